/*
 * Turns one contact into solver rows: the normal row first, then one row for each friction axis
 * the material enables. The Jacobian has to be filled before restitution and sliding are judged,
 * because both speeds are measured as J v. The sliding speed then decides whether the contact
 * slides or sticks, and a sticking one can carry its accumulated slip as a position error.
 * Friction bounds come last, since they use the scale that decision left. Tangent direction, slip
 * and flags live in the contact and carry over between steps.
 */
#include "QodcContactBuilder.h"

#include "Bk/BkContactMaterial.h"
#include "QoMessage.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodContact.h"
#include "QodcBuilderFrame.h"
#include "QodcConstraintRowFlags.h"
#include "QodcEndConstraint.h"
#include "QodcRowFactors.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace {

typedef Bk::BkMaterialBase Material;

inline bool hasAxis(const Bk::BkContactMaterial& m, int axis) { return m.model[axis] != Material::kFrictionModelNone; }

// v normalised, or (1, 0, 0) when it is zero.
void unitOrX(QoReal* v)
{
    const QoReal l = sqrt(QoDot3(v, v));
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    } else {
        v[0] = 1;
        v[1] = v[2] = 0;
    }
}

// The tangent directions t1 and t2 of the contact.
void contactDirections(QodcContact* k, QoReal* t1, QoReal* t2)
{
    const Bk::BkContactMaterial& m = k->params;
    const QoReal* n = k->normal;
    t1[0] = 1;
    t1[1] = t1[2] = 0;
    t2[0] = t2[1] = t2[2] = 0;
    // A secondary axis needs two tangents that fit together. With a primary axis alone t1 is
    // enough, and with neither t1 stays at world x and t2 at zero.
    if (hasAxis(m, Material::kFrictionAxisLinearSecondary) || hasAxis(m, Material::kFrictionAxisAngularSecondary)) {
        if (m.options & Material::kContactOptionUseDirection) {
            // A unit direction perpendicular to n gives a unit secondary direction.
            QoCross3(t2, k->direction, n);
            // n x (d x n) is d less its part along n, so t1 follows the given direction within the
            // tangent plane.
            QoCross3(t1, n, t2);
            unitOrX(t1);
        } else {
            // The two components used are chosen so that their length cannot be zero for a unit
            // normal. For n = (0, 1, 0) the test is 0 > 1, so the other branch gives t1 = (0, 0,
            // 1) and t2 = (1, 0, 0).
            if (fabs(n[0]) + fabs(n[2]) > fabs(n[1])) {
                const QoReal l = sqrt(n[2] * n[2] + n[0] * n[0]);
                t1[0] = n[2] / l;
                t1[1] = 0;
                t1[2] = -n[0] / l;
            } else {
                const QoReal l = sqrt(n[2] * n[2] + n[1] * n[1]);
                t1[0] = 0;
                t1[1] = -n[2] / l;
                t1[2] = n[1] / l;
            }
            QoCross3(t2, n, t1);
            // Written back so that the contact's direction is the one its primary row acts along.
            memcpy(k->direction, t1, sizeof(QoVector3));
        }
    } else if (hasAxis(m, Material::kFrictionAxisLinearPrimary) || hasAxis(m, Material::kFrictionAxisAngularPrimary)) {
        const QoReal* d = k->direction;
        const QoReal dn = QoDot3(d, n);
        for (int i = 0; i < 3; ++i) {
            // Removes the part along the normal: d = (1, 1, 0) with n = (0, 1, 0) leaves (1, 0,
            // 0). A direction parallel to n leaves nothing and falls back to world x.
            t1[i] = d[i] - dn * n[i];
        }
        unitOrX(t1);
    }
}

// J v of one row over the bodies that have a velocity.
QoReal rowRate(const QodcConstraintHeader& h, QodsGBlock* G, int row)
{
    QoReal s = 0;
    for (int k = 0; k < 2; ++k) {
        const QoReal* v = h.velocity[k];
        if (!v) {
            continue;
        }
        const QoReal* j = G[k][row];
        // The velocity keeps its angular part at 4 to 6, so index 3 is stepped over, while the
        // Jacobian row is packed without a gap.
        s += j[0] * v[0] + j[1] * v[1] + j[2] * v[2] + j[3] * v[4] + j[4] * v[5] + j[5] * v[6];
    }
    return s;
}

// Scales the row's epsilon down when its sliding speed exceeds the threshold, so that
// a fast slide is held less softly than a slow creep; returns whether it slides.
bool slowSlide(QodsInputRowFactors* f, int row, QoReal speed, QoReal thr)
{
    // Written as a negation so that a speed that is not a number counts as not sliding.
    if (!(speed > thr)) {
        return false;
    }
    const QoReal ratio = thr / speed;
    // The ratio enters squared: a speed of 2 against a threshold of 1 leaves a quarter of the
    // epsilon. A row whose epsilon is 0 is unchanged.
    f->xepsilon[row] *= ratio * ratio;
    return true;
}

} // namespace

// Stores the contact point in each body's own coordinates, which anchors it to both bodies. It
// reads tm0 and tm1, so these must be current before the call.
void computeContactRelativePosition(QodcContact* contact)
{
    QoReal* rel[2] = {contact->posRel0, contact->posRel1};
    const QoMatrix4* tm[2] = {contact->tm0, contact->tm1};
    for (int k = 0; k < 2; ++k) {
        if (!tm[k]) {
            // Without a transform the side is the world, and the world point is its own anchor.
            memcpy(rel[k], contact->cpos, sizeof(QoVector3));
            continue;
        }
        const QoMatrix4& m = *tm[k];
        QoReal d[3] = {contact->cpos[0] - m[3][0], contact->cpos[1] - m[3][1], contact->cpos[2] - m[3][2]};
        for (int i = 0; i < 3; ++i) {
            // The rows of the transform are the body's axes, so these dot products rotate the
            // world offset into the body's frame.
            rel[k][i] = QoDot3(d, m[i]);
        }
    }
}

// Fills both Jacobian blocks in the order normal, linear axes, angular axes, leaving no gap for a
// disabled axis. QodcAddContact numbers its rows the same way, and the two must stay in step. When
// v is given it receives the three directions, even those without a row.
void QodcGetContactJacobian(QodcContact* contact, QodsGBlock* G, QoVector3* v)
{
    const QodcConstraintHeader& h = contact->head;
    const Bk::BkContactMaterial& m = contact->params;
    const QoReal* n = contact->normal;
    QoReal t1[3];
    QoReal t2[3];
    contactDirections(contact, t1, t2);
    if (v) {
        memcpy(v[0], n, sizeof(QoVector3));
        memcpy(v[1], t1, sizeof(QoVector3));
        memcpy(v[2], t2, sizeof(QoVector3));
    }

    const QoReal* linear[3] = {n, t1, t2};
    const bool linearOn[3] = {true, hasAxis(m, Material::kFrictionAxisLinearPrimary),
                              hasAxis(m, Material::kFrictionAxisLinearSecondary)};
    int rows = 0;
    for (int k = 0; k < 2; ++k) {
        if (!h.velocity[k] || !h.r[k]) {
            continue;
        }
        // Opposite signs make J v the velocity of body 0 relative to body 1 at the contact point.
        const QoReal s = k == 0 ? 1.0 : -1.0;
        const QoReal* origin = h.r[k][3];
        const QoReal r[3] = {contact->cpos[0] - origin[0], contact->cpos[1] - origin[1], contact->cpos[2] - origin[2]};
        int row = 0;
        for (int a = 0; a < 3; ++a) {
            if (!linearOn[a]) {
                continue;
            }
            QoReal* j = G[k][row++];
            QoReal rx[3];
            // The angular part is r x a because (w x r) . a equals w . (r x a).
            QoCross3(rx, r, linear[a]);
            for (int i = 0; i < 3; ++i) {
                j[i] = s * linear[a][i];
                j[3 + i] = s * rx[i];
            }
        }
        rows = row;
    }
    if (rows == 0) {
        // If neither block was written, the linear rows must still be counted, or the angular rows
        // would start at the wrong index. With both linear axes on they start at row 3.
        rows = 1 + (linearOn[1] ? 1 : 0) + (linearOn[2] ? 1 : 0);
    }

    // Angular rows, written for both blocks whatever the bodies' velocities.
    const QoReal* angular[3] = {n, t1, t2};
    for (int a = 0; a < 3; ++a) {
        if (!hasAxis(m, Material::kFrictionAxisAngularNormal + a)) {
            continue;
        }
        QoReal* j0 = G[0][rows];
        QoReal* j1 = G[1][rows];
        for (int i = 0; i < 3; ++i) {
            j0[i] = j1[i] = 0;
            j0[3 + i] = angular[a][i];
            j1[3 + i] = -angular[a][i];
        }
        ++rows;
    }
}

void QodcContactGetSlipVelocity(QodcConstraintHeader* head, QoReal* v)
{
    v[0] = v[1] = v[2] = 0;
    if (!head || head->tag != QodcCONTACT) {
        return;
    }
    // Six rows hold the normal and five friction axes, because the Jacobian routine writes the
    // angular rows too.
    QodsGRow scratch[2][6];
    memset(scratch, 0, sizeof scratch);
    QodsGBlock G[2] = {scratch[0], scratch[1]};
    QodcContact* contact = reinterpret_cast<QodcContact*>(head);
    QodcGetContactJacobian(contact, G, nullptr);
    for (int row = 0; row < 3; ++row) {
        // Rows are read by position: with both linear axes on they are the normal, primary and
        // secondary speeds. A row that was not written gives 0.
        v[row] = rowRate(*head, G, row);
    }
}

int QodcAddContact(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcContact* k = static_cast<QodcContact*>(constraint);
    QodcConstraintHeader& h = k->head;
    const Bk::BkContactMaterial& m = k->params;
    QodcBuilderFrame frame;
    QodcBuilderFrameBegin(&frame, clist, &h, params);
    QodsInputRowFactors* f = &frame.cursor;
    // Refreshed here because computeContactRelativePosition reads them further down.
    k->tm0 = reinterpret_cast<QoMatrix4*>(h.r[0]);
    k->tm1 = reinterpret_cast<QoMatrix4*>(h.r[1]);

    // Only the rows this contact writes are touched: the store may hold no more.
    int rowCount = 1;
    for (int a = 0; a < Material::kFrictionAxisCount; ++a) {
        rowCount += hasAxis(m, a) ? 1 : 0;
    }
    for (int i = 0; i < rowCount; ++i) {
        f->phi[i] = f->v0[i] = f->lower[i] = f->upper[i] = f->xepsilon[i] = f->xgamma[i] = 0;
        f->flags[i] = 0;
    }

    // Normal row.
    const bool compliant = m.options & Material::kContactOptionCompliant;
    QoReal S = 1;
    // Overlap makes phi negative, so correcting it pushes the bodies apart. The lower bound is the
    // pull the contact may exert; at 0 it can only push.
    f->phi[0] = -k->penetration;
    f->lower[0] = -m.max_adhesive_force;
    f->upper[0] = DBL_MAX;
    f->flags[0] = kQodcLinear | kQodcPosition;
    if (compliant) {
        S = k->surface;
        if (S <= 0) {
            QoWarning(0, "QodBclAddContact: invalid contact surface, the contact surface is reset to 1.\n");
            S = 1;
        }
        // Stiffness and damping both grow with the contact surface: doubling S halves the
        // compliance and doubles the damping.
        QodcComputeSoftness(params, m.compliance / S, m.damping * S, &f->xepsilon[0], &f->xgamma[0]);
        f->flags[0] |= kQodcControlled;
    }

    // Friction rows, in axis order; rowOf[axis] is 0 for an axis without a row.
    int rowOf[Material::kFrictionAxisCount] = {0, 0, 0, 0, 0};
    int rows = 1;
    for (int a = 0; a < Material::kFrictionAxisCount; ++a) {
        if (!hasAxis(m, a)) {
            continue;
        }
        // Rows are numbered without gaps. With only the primary and angular normal axes on, these
        // get rows 1 and 2.
        const int r = rows++;
        rowOf[a] = r;
        f->flags[r] = kQodcVelocity | (a < Material::kFrictionAxisAngularNormal ? kQodcLinear : kQodcAngular);
        // The friction row aims at the material's slide speed, so a non-zero value drives the
        // surfaces past each other like a conveyor belt.
        f->v0[r] = m.slide[a];
        if (m.slip[a] > 0) {
            f->xepsilon[r] = m.slip[a] * params->h_inv;
            f->xgamma[r] = 0;
            f->flags[r] |= kQodcControlled;
        }
    }

    QodcGetContactJacobian(k, f->G, nullptr);

    if (m.restitution > 0) {
        const QoReal vn = rowRate(h, f->G, 0);
        if (vn < -m.velThreshold) {
            // An approach gives a negative vn, so the target is a separating speed: restitution
            // 0.5 at vn = -4 asks for 2. Approaches no faster than the threshold get no bounce,
            // which lets resting contacts settle.
            f->v0[0] = -m.restitution * vn;
            // An impact leaves at e times its approach speed. Correcting, on top of that, the
            // depth the last step carried the bodies into would push them apart faster and
            // give the impact energy it never had; the bounce itself takes them out of it, and
            // what depth is left once they separate is corrected in the steps that follow.
            // A compliant contact's depth is its spring's stretch and keeps its force.
            if (!compliant && f->phi[0] < 0) {
                f->xepsilon[0] = params->diag[0];
                f->xgamma[0] = 0;
                f->flags[0] |= kQodcControlled;
            }
        }
    }

    if (rows == 1) {
        return QodcEndConstraint(clist, &h, f, rows, params);
    }

    QoReal scale[Material::kFrictionAxisCount] = {1, 1, 1, 1, 1};
    const QoReal thr = k->slidingVelocityThreshold;
    const int r1 = rowOf[Material::kFrictionAxisLinearPrimary];
    const int r2 = rowOf[Material::kFrictionAxisLinearSecondary];
    if ((r1 != 0) != (r2 != 0)) {
        const int r = r1 ? r1 : r2;
        // With a single linear axis, sliding only adjusts the softness; no slip is accumulated and
        // no static scale is applied.
        slowSlide(f, r, fabs(rowRate(h, f->G, r) - f->v0[r]), thr);
    } else if (r1 && r2) {
        k->flags |= QodcContactFlagFrictionPlaneActive;
        // Sliding is measured against the row's target speed, so a contact moving exactly at its
        // slide speed counts as sticking.
        const QoReal u = rowRate(h, f->G, r1) - f->v0[r1];
        const QoReal w = rowRate(h, f->G, r2) - f->v0[r2];
        // Both results are taken before they are combined, because a short-circuit would skip the
        // second row's softness change.
        const bool slides1 = slowSlide(f, r1, fabs(u), thr);
        const bool slides2 = slowSlide(f, r2, fabs(w), thr);
        if (slides1 || slides2) {
            // Sliding along either tangent breaks the hold: the accumulated slip is dropped and
            // the anchors move to the present contact point.
            k->slip_displacement[0] = k->slip_displacement[1] = 0;
            computeContactRelativePosition(k);
        } else {
            const bool continuing = k->flags & QodcContactFlagMatched;
            scale[Material::kFrictionAxisLinearPrimary] = m.staticFrictionScale[Material::kFrictionAxisLinearPrimary];
            scale[Material::kFrictionAxisLinearSecondary] =
                m.staticFrictionScale[Material::kFrictionAxisLinearSecondary];
            if (continuing) {
                // An angular row that held last step sticks again with the static scale.
                for (int a = Material::kFrictionAxisAngularNormal; a < Material::kFrictionAxisCount; ++a) {
                    // The flags are looked up by this step's row numbers, so the reading relies on
                    // the same axes having been enabled when they were written.
                    if (rowOf[a] && !(h.dynamic_flags[rowOf[a]] & kQodsConstraintForceLimitReached)) {
                        scale[a] = m.staticFrictionScale[a];
                    }
                }
            }
            if (!m.mIntegratedSlipDisplacementActivated) {
                k->slip_displacement[0] = k->slip_displacement[1] = 0;
                computeContactRelativePosition(k);
            } else {
                if (f->phi[0] > 0) {
                    // A separated contact cannot hold, so earlier slip is dropped before this
                    // step's share is added.
                    k->slip_displacement[0] = k->slip_displacement[1] = 0;
                }
                // The slip of one step is speed times step: 0.1 over a step of 0.02 adds 0.002.
                const QoReal du = u * params->stepsize;
                const QoReal dw = w * params->stepsize;
                if (continuing) {
                    k->slip_displacement[0] += du;
                    k->slip_displacement[1] += dw;
                } else {
                    // A new contact starts with this step's slip alone and sets its anchors; a
                    // continuing one keeps the anchors it had.
                    k->slip_displacement[0] = du;
                    k->slip_displacement[1] = dw;
                    computeContactRelativePosition(k);
                }
                // The sticking contact holds the slip it accumulated as a position error.
                for (int i = 0; i < 2; ++i) {
                    const int r = i == 0 ? r1 : r2;
                    f->phi[r] = k->slip_displacement[i];
                    f->flags[r] = (f->flags[r] & ~kQodcVelocity) | kQodcPosition;
                    if (compliant) {
                        // A compliant contact holds tangentially with the same softness as its
                        // normal row, replacing any slip softness set earlier.
                        QodcComputeSoftness(params, m.compliance / S, m.damping * S, &f->xepsilon[r], &f->xgamma[r]);
                        f->flags[r] |= kQodcControlled;
                    } else {
                        f->flags[r] &= ~kQodcControlled;
                    }
                }
            }
        }
    }

    for (int a = 0; a < Material::kFrictionAxisCount; ++a) {
        const int r = rowOf[a];
        if (!r) {
            continue;
        }
        switch (m.model[a]) {
        case Material::kFrictionModelBox:
            // Dividing tests for overflow without forming the product: with scale 2 and a force of
            // DBL_MAX the test fails and the row becomes unbounded.
            if (DBL_MAX / scale[a] > m.boxMaxForce[a]) {
                f->lower[r] = -scale[a] * m.boxMaxForce[a];
                f->upper[r] = scale[a] * m.boxMaxForce[a];
            } else {
                f->lower[r] = -DBL_MAX;
                f->upper[r] = DBL_MAX;
            }
            break;
        case Material::kFrictionModelScaledBox: {
            // The solver's scaled-box loop sets the bounds from the normal force.
            f->lower[r] = -0.0;
            f->upper[r] = 0.0;
            ++clist->use_scaled_box_friction;
            const int row = frame.r0 + r;
            // The entry sits at the row's place in the store, but its value is the distance back
            // to the normal row. With r0 = 10 and r = 2, entry 12 holds 2, and 12 - 2 is the
            // normal row.
            clist->reference_normal[row] = (uint32_t)r;
            clist->friction_coefficient[row] = scale[a] * m.sbCoefficient[a];
            break;
        }
        default: break;
        }
    }
    return QodcEndConstraint(clist, &h, f, rows, params);
}
