/*
 * Builds single-row constraints that couple the motion of several bodies: gears, screws,
 * differentials and distances. Most builders sum weighted body motions into the zeroed Jacobian
 * blocks, so that J v is the rate of the coupled quantity, then set target and bounds and hand the
 * row to QodcEndConstraint; a return of 0 from an early exit means no row this step. Gear ratio,
 * differential and sum of distances feed position error into the target speed and leave phi at 0,
 * while contact gear and coupled distance write phi. Shaft positions are kept in the constraint
 * between steps and must be measured before an error is formed from them.
 */
#include "QodcCouplingBuilders.h"

#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodCoupled.h"
#include "QodVectorOps.h"
#include "QodcBuilderFrame.h"
#include "QodcConstraintRowFlags.h"
#include "QodcCouplingRows.h"
#include "QodcEndConstraint.h"
#include "QodcRowFactors.h"
#include "QodcRowPrimitives.h"

#include <float.h>
#include <math.h>
#include <string.h>

using namespace QodcCoupling;

namespace {

const int kAngularVelocityRow = kQodcAngular | kQodcVelocity;
const int kLinearVelocityRow = kQodcLinear | kQodcVelocity;

void normaliseOr(QoReal* v, const QoReal* fallback)
{
    const QoReal l = sqrt(QoDot3(v, v));
    if (l > 0.0) {
        for (int k = 0; k < 3; ++k) {
            v[k] /= l;
        }
    } else {
        // The fallback is copied as it stands, so it has to be a unit vector if the caller needs
        // one.
        QodCopy3(v, fallback);
    }
}

// Frame dst: a copy of src whose y axis is turned into the plane of src's x axis and n.
void engageFrame(QoVector4* dst, const QoVector4* src, const QoReal* n)
{
    static const QoReal unitX[3] = {1.0, 0.0, 0.0};
    QodCopy4x4(dst, src);
    // z = x cross n and y = z cross x, so y is the part of n perpendicular to the shaft: x = (1,
    // 0, 0) and n = (0, 1, 0) give z = (0, 0, 1) and y = (0, 1, 0). If n runs along the shaft, z
    // falls back to world x. The origin and x axis stay those of src.
    QoCross3(dst[2], src[0], n);
    normaliseOr(dst[2], unitX);
    QoReal y[3];
    QoCross3(y, dst[2], src[0]);
    normaliseOr(y, n);
    QodCopy3(dst[1], y);
}

void measureGear(QodcGearRatio* g, QoMatrix4* W)
{
    // Each shaft is measured against its own reference: frame 0 against frame 2, frame 1 against
    // frame 3.
    UpdateGearPos(W, &g->pos[0], 0, 2, g->velocityIndex[0]);
    UpdateGearPos(W, &g->pos[1], 1, 3, g->velocityIndex[1]);
}

void measureDifferential(QodcDifferential* d, const QoMatrix4* W)
{
    for (int k = 0; k < 3; ++k) {
        UpdateGearPos(W, &d->pos[k], k, k + 3, d->velocityIndex[k]);
    }
}

const QoReal kZero3[3] = {0.0, 0.0, 0.0};
// A slot without a body belongs to the world and does not move.
const QoReal* linearVelocity(const QodsBody* b) { return b ? b->vel : kZero3; }

} // namespace

// --- coordinates -----------------------------------------------------------------------

void UpdateGearPos(const QoMatrix4* w, double* pos, int i, int j, int velocityIndex)
{
    // An angular position is worked out from its previous value, so *pos must persist between
    // calls. A linear one is computed afresh.
    if (isAngular(velocityIndex)) {
        *pos = QodcUpdateRotationalPosition(*pos, w[j][2], w[i][2], w[i][1]);
        return;
    }
    // The offset is taken along the moving frame's own x axis: origins at x = 3 and x = 1 with an
    // unturned frame give 2.
    const QoReal d[3] = {w[i][3][0] - w[j][3][0], w[i][3][1] - w[j][3][1], w[i][3][2] - w[j][3][2]};
    *pos = QoDot3(d, w[i][0]);
}

void FixGearRatioReferenceFrame(const QodcGearRatio*, QoMatrix4* w, QoReal* n, QoReal* dist)
{
    static const QoReal unitX[3] = {1.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
        n[k] = w[0][3][k] - w[1][3][k];
    }
    *dist = sqrt(QoDot3(n, n));
    normaliseOr(n, unitX);
    if (*dist < 1e-7) {
        // Centres this close give no dependable direction, so the reference frame's y axis stands
        // in. It has to be read before engageFrame overwrites w[2].
        QodCopy3(n, w[2][1]);
    }
    // The reference frames are replaced by shaft frames whose y axes follow the line of centres,
    // so the shaft angles are measured from that line.
    engageFrame(w[2], w[0], n);
    engageFrame(w[3], w[1], n);
}

void QodcUpdateGearPositions(QodcConstraintHeader* head)
{
    QodcGearRatio* g = reinterpret_cast<QodcGearRatio*>(head);
    QoMatrix4 W[6];
    QoVector3 p[6];
    QoReal d01[3], n[3], dist;
    QodcComputeWorldFrames(head, W, p, d01);
    if (g->engageMode) {
        // QodcAddGearRatio rebuilds the reference frames in the same way before measuring; both
        // must do so, or the stored angles would refer to different frames.
        FixGearRatioReferenceFrame(g, W, n, &dist);
    }
    measureGear(g, W);
}

void QodcUpdateDifferentialGearPositions(QodcConstraintHeader* head)
{
    QoMatrix4 W[6];
    QoVector3 p[6];
    QoReal d01[3];
    QodcComputeWorldFrames(head, W, p, d01);
    measureDifferential(reinterpret_cast<QodcDifferential*>(head), W);
}

// --- gear ratio ------------------------------------------------------------------------

int QodcAddGearRatio(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcGearRatio* g = static_cast<QodcGearRatio*>(constraint);
    QodcConstraintHeader* head = &g->head;
    if (!rowsFit(head, 1)) {
        return 0;
    }
    QodcBuilderFrame b;
    QodcBuilderFrameBegin(&b, clist, head, params);
    QoReal n[3] = {1.0, 0.0, 0.0}, dist = 0.0;
    if (g->engageMode) {
        FixGearRatioReferenceFrame(g, b.W, n, &dist);
    }

    QoReal lower = g->min_torque, upper = g->max_torque, target = g->differential;
    if (g->positional) {
        measureGear(g, b.W);
        // The coupled position is pos0 + ratio * pos1 plus an offset, the same weights as in the
        // Jacobian. With ratio 2, pos0 = -1, pos1 = 0.5 and an offset of 0.1, e is 0.1.
        QoReal e = g->ratio * g->pos[1] + g->pos[0] + g->differentialposition;
        if (g->backLash > 1e-7) {
            // Beyond the free play the teeth touch on one side and can only push that way;
            // inside it they are apart and the gears turn freely.
            if (e < -g->backLash) {
                e += g->backLash;
                lower = 0.0;
            } else if (e > g->backLash) {
                // Only the part beyond the play counts: e = 0.1 with a play of 0.04 leaves 0.06,
                // and the upper bound of 0 lets the row push e down but not up.
                e -= g->backLash;
                upper = 0.0;
            } else {
                // No row is added, but the shaft positions were measured above, so their angles
                // stay current while the teeth are apart.
                return 0;
            }
        }
        // The correction is subtracted so that the target speed works against the error.
        target = g->differential -
                 correctionRate(e, g->positionOffsetMeanLifetime, "QodcAddGearRatio", "positionOffsetMeanLifetime");
    }

    addCoordinate(b.G[0][0], g->velocityIndex[0], b.W[0][0], b.p[0], 1.0);
    addCoordinate(b.G[1][0], g->velocityIndex[1], b.W[1][0], b.p[1], g->ratio);
    if (!g->engageMode) {
        addCoordinate(b.G[2][0], g->velocityIndex[0], b.W[g->refBodyAxis[0]][0], b.p[2], -1.0);
        // When both shafts react on one body, the second reaction is added to block 2, so that the
        // body has a single block.
        QoReal* j3 = sameBody(head, 2, 3) ? b.G[2][0] : b.G[3][0];
        addCoordinate(j3, g->velocityIndex[1], b.W[g->refBodyAxis[1]][0], b.p[3], -g->ratio);
    } else {
        // Without reaction bodies the gears' centres carry the coupling: their relative
        // travel rolls the gears against each other, which the target takes out. The
        // lever of that rolling is dist / (ratio + 1); a ratio of -1 has none.
        const QoReal* v0 = linearVelocity(head->b[0]);
        const QoReal* v1 = linearVelocity(head->b[1]);
        const QoReal r[3] = {v0[0] - v1[0], v0[1] - v1[1], v0[2] - v1[2]};
        const QoReal ratioPlusOne = g->ratio + 1.0;
        // Each condition guards the correction: coincident centres or a ratio of -1 would break
        // the lever, and centres at relative rest have nothing to take out.
        if (fabs(dist) > 1e-7 && sqrt(QoDot3(r, r)) > 1e-7 && ratioPlusOne != 0.0) {
            // Equals dist / (ratio + 1): a distance of 3 with ratio 2 gives 3 - 2 = 1.
            const QoReal lever = dist - dist * g->ratio / ratioPlusOne;
            const QoReal* a0 = b.W[0][0];
            const QoReal* a1 = b.W[1][0];
            QoReal rn[3];
            QoCross3(rn, r, n);
            // Travel along the line of centres drops out of the cross product; what remains is
            // travel across it, which rolls the gears.
            target -= QoDot3(rn, a0) / lever;
            // Travel along the first shaft is counted about the second one. For parallel shafts q
            // x n is perpendicular to both axes and the term is zero, so it matters only for
            // crossed shafts.
            const QoReal along = QoDot3(r, a0);
            const QoReal q[3] = {along * a0[0], along * a0[1], along * a0[2]};
            if (sqrt(QoDot3(q, q)) > 1e-7) {
                QoReal qn[3];
                QoCross3(qn, q, n);
                target -= QoDot3(qn, a1) / lever;
            }
        }
    }
    // The first shaft's coordinate alone decides whether the row is angular or linear, even if the
    // second is of the other kind.
    const int flags = isAngular(g->velocityIndex[0]) ? kAngularVelocityRow : kLinearVelocityRow;
    setRow(&b.cursor, 0, 0.0, target, lower, upper, flags);
    return QodcEndConstraint(clist, head, &b.cursor, 1, params);
}

// --- contact gear ----------------------------------------------------------------------

int QodcAddContactGear(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcContactGear* g = static_cast<QodcContactGear*>(constraint);
    QodcConstraintHeader* head = &g->head;
    if (!g->inContact || !rowsFit(head, 1)) {
        return 0;
    }
    // The play is split evenly about zero. A backlash of 0.2 gives h = 0.1: an offset of 0.05 adds
    // no row, 0.15 gives phi = 0.05 and -0.15 gives phi = -0.05.
    const QoReal h = g->backLash / 2.0;
    const QoReal o = g->offsetPosition;
    if (h != 0.0 && fabs(o) < h) {
        return 0;
    }
    QodcBuilderFrame b;
    QodcBuilderFrameBegin(&b, clist, head, params);
    QoReal d[3];
    QoVector3 arms[2];
    for (int k = 0; k < 3; ++k) {
        d[k] = g->pos[0][k] - g->pos[1][k];
    }
    // The row acts at the tooth contact points rather than at the attachment origins, so the
    // frame's own lever arms do not apply.
    leverArm(head, 0, g->pos[0], arms[0]);
    leverArm(head, 1, g->pos[1], arms[1]);
    QodsInputRowFactors* f = &b.cursor;
    // This call also writes phi and unbounded limits, so the values below must be set after it.
    QodcSetDot2Constraint(f, b.G, 0, d, g->fdir, arms, 0, 1);

    // Beyond the free play the teeth push only on the side they touch.
    if (h == 0.0) {
        f->lower[0] = -g->max_force_forward;
        f->upper[0] = g->max_force_reverse;
        f->phi[0] = o;
    } else if (o >= h) {
        f->lower[0] = -g->max_force_forward;
        f->upper[0] = 0.0;
        f->phi[0] = o - h;
    } else {
        f->lower[0] = 0.0;
        f->upper[0] = g->max_force_reverse;
        f->phi[0] = o + h;
    }
    f->v0[0] = 0.0;
    // A stiffness of DBL_MAX marks rigid teeth, which get no softness of their own.
    if (g->stiffness != DBL_MAX) {
        // Teeth without stiffness are a damper; the softness is written so that it stays
        // finite in that case instead of dividing by the stiffness.
        const QoReal compliance = g->stiffness == 0.0 ? DBL_MAX : 1.0 / g->stiffness;
        QodcComputeSoftness(params, compliance, g->damping, &f->xepsilon[0], &f->xgamma[0]);
        f->flags[0] |= kQodcControlled;
    }
    return QodcEndConstraint(clist, head, f, 1, params);
}

// --- screw -----------------------------------------------------------------------------

int QodcAddScrewJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcScrewJoint* s = static_cast<QodcScrewJoint*>(constraint);
    QodcConstraintHeader* head = &s->head;
    if (!rowsFit(head, 1)) {
        return 0;
    }
    QodcBuilderFrame b;
    QodcBuilderFrameBegin(&b, clist, head, params);
    const int angular = 3, linear = 0;
    // Together the four terms make J v the turning speed of slot 0 against slot 2, less ratio
    // times the linear speed of slot 1 against slot 3. With ratio 100 and no differential, a
    // travel of 0.02 per second goes with 2 radians per second. No position is tracked, so drift
    // is not corrected.
    addAxis(b.G[0][0], angular, b.W[0][0], 1.0);
    addAxis(b.G[2][0], angular, b.W[s->refBodyAxis[0]][0], -1.0);
    addCoordinate(b.G[1][0], linear, b.W[1][0], b.p[1], -s->ratio);
    QoReal* j3 = sameBody(head, 2, 3) ? b.G[2][0] : b.G[3][0];
    addCoordinate(j3, linear, b.W[s->refBodyAxis[1]][0], b.p[3], s->ratio);
    setRow(&b.cursor, 0, 0.0, s->differential, s->min_torque, s->max_torque, kAngularVelocityRow);
    return QodcEndConstraint(clist, head, &b.cursor, 1, params);
}

// --- differential ----------------------------------------------------------------------

int QodcAddDifferential(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcDifferential* d = static_cast<QodcDifferential*>(constraint);
    QodcConstraintHeader* head = &d->head;
    if (!rowsFit(head, 1)) {
        return 0;
    }
    QodcBuilderFrame b;
    QodcBuilderFrameBegin(&b, clist, head, params);
    QoReal target = 0.0;
    if (d->positional) {
        measureDifferential(d, b.W);
        // Uses the same three ratios as the Jacobian below, so that the row's speed is the rate of
        // change of this error.
        const QoReal e =
            d->ratio[0] * d->pos[0] + d->ratio[1] * d->pos[1] + d->ratio[2] * d->pos[2] + d->differentialposition;
        target = -correctionRate(e, d->positionOffsetMeanLifetime, "QodcAddDifferential", "positionOffsetMeanLifetime");
    }
    // Shafts that share a reference body put all their reactions on that body's one block.
    const int reaction[3] = {3, sameBody(head, 4, 3) ? 3 : 4, sameBody(head, 5, 3) ? 3 : sameBody(head, 5, 4) ? 4 : 5};
    const int angular = 3;
    for (int k = 0; k < 3; ++k) {
        addAxis(b.G[k][0], angular, b.W[k][0], d->ratio[k]);
        addAxis(b.G[reaction[k]][0], angular, b.W[d->refBodyAxis[k]][0], -d->ratio[k]);
    }
    setRow(&b.cursor, 0, 0.0, target, d->min_torque, d->max_torque, kAngularVelocityRow);
    return QodcEndConstraint(clist, head, &b.cursor, 1, params);
}

// --- sum of distances ------------------------------------------------------------------

int QodcAddSumDistance(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcSumDistance* s = static_cast<QodcSumDistance*>(constraint);
    QodcConstraintHeader* head = &s->head;
    if (!rowsFit(head, 1)) {
        return 0;
    }
    const int slots = head->n_bodies < 6 ? head->n_bodies : 6;
    auto present = [&](int i) { return i < slots && head->r[i] != nullptr; };
    int segments = 0;
    // The chain runs until the first piece that has no body at either end or no positive line
    // count; later entries are ignored. Counts of 2, 1, 0 over four slots with bodies give two
    // segments. The limit of five matches the six frames.
    while (segments < 5 && segments + 1 < slots && (present(segments) || present(segments + 1)) &&
           s->line_count[segments] > 0.0) {
        ++segments;
    }
    if (segments == 0) {
        return 0;
    }
    QodcBuilderFrame b;
    QodcBuilderFrameBegin(&b, clist, head, params);

    // L and its gradient with respect to each attachment point: a piece of length l from
    // a to b adds l and moves b's gradient by the unit direction from a to b (and a's by
    // its opposite). A fixed mid point takes no gradient. A piece of length 0 has no
    // direction and adds nothing to the gradient.
    QoReal L = 0.0;
    QoReal grad[6][3] = {};
    auto piece = [&](const QoReal* from, const QoReal* to, QoReal weight, QoReal* gradFrom, QoReal* gradTo) {
        const QoReal u[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
        const QoReal l = sqrt(QoDot3(u, u));
        // Each piece counts as often as the line runs along it: a length of 1.5 with a count of 2
        // adds 3.
        L += weight * l;
        if (l > 0.0) {
            for (int k = 0; k < 3; ++k) {
                if (gradFrom) {
                    gradFrom[k] -= weight * u[k] / l;
                }
                if (gradTo) {
                    gradTo[k] += weight * u[k] / l;
                }
            }
        }
    };
    for (int k = 0; k < segments; ++k) {
        const QoReal* a = b.W[k][3];
        const QoReal* e = b.W[k + 1][3];
        const QoReal weight = s->line_count[k];
        // A mid point splits the line into two straight pieces. It is fixed in the world, so only
        // the outer ends can pull on a body.
        if (s->mid_point_enabled[k]) {
            piece(a, s->mid_point_position[k], weight, grad[k], nullptr);
            piece(s->mid_point_position[k], e, weight, nullptr, grad[k + 1]);
        } else {
            piece(a, e, weight, grad[k], grad[k + 1]);
        }
    }
    // There is one attachment point more than there are segments. Inner points have gathered
    // gradient from the pieces on both sides.
    for (int i = 0; i <= segments; ++i) {
        const int linear = 0;
        // The weight of -1 makes J v the rate of distance - L, the same quantity that is corrected
        // below.
        addCoordinate(b.G[i][0], linear, grad[i], b.p[i], -1.0);
    }
    const QoReal v0 =
        s->differential - correctionRate(s->distance - L, s->responseTime, "QodcAddSumDistance", "responseTime");
    setRow(&b.cursor, 0, 0.0, v0, s->min_force, s->max_force, kLinearVelocityRow);
    return QodcEndConstraint(clist, head, &b.cursor, 1, params);
}

// --- coupled distance ------------------------------------------------------------------

int QodcAddCoupledDistance(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcCoupledDistance* c = static_cast<QodcCoupledDistance*>(constraint);
    QodcConstraintHeader* head = &c->head;
    if (!rowsFit(head, 1)) {
        return 0;
    }
    QodcBuilderFrame b;
    QodcBuilderFrameBegin(&b, clist, head, params);
    const QoReal* a = b.W[0][0];
    const QoReal d[3] = {b.W[1][3][0] - b.W[2][3][0], b.W[1][3][1] - b.W[2][3][1], b.W[1][3][2] - b.W[2][3][2]};
    QoReal ad[3];
    // phi is a . d, and a turns with body 0, so its rate holds (w0 x a) . d, which equals w0 . (a
    // x d). Body 0 therefore gets an angular part and no linear one: moving it without turning
    // leaves phi unchanged.
    QoCross3(ad, a, d);
    const int angular = 3, linear = 0;
    addAxis(b.G[0][0], angular, ad, 1.0);
    // Slots 1 and 2 take opposite signs because d is the separation of their origins. With their
    // lever arms, the turning of these bodies is counted too.
    addCoordinate(b.G[1][0], linear, a, b.p[1], 1.0);
    addCoordinate(b.G[2][0], linear, a, b.p[2], -1.0);
    // Flags 0: the end of the constraint treats the row as a linear velocity row.
    setRow(&b.cursor, 0, QoDot3(a, d), 0.0, c->min_force, c->max_force, 0);
    return QodcEndConstraint(clist, head, &b.cursor, 1, params);
}
