#include "QodcRowFactors.h"

#include "Bk/BkConstraintFriction.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodVectorOps.h"
#include "QodcBuilderFrame.h"
#include "QodcLimit.h"
#include "QodcRowPrimitives.h"

#include <float.h>
#include <math.h>

namespace {

const QoReal kStopTolerance = 1e-14;

// Bodies a constraint reaches through its velocity pointers: linear velocity
// first, angular velocity four reals further.
const QoReal* linearVelocity(const QodcConstraintHeader* c, int k) { return c->velocity[k]; }
const QoReal* angularVelocity(const QodcConstraintHeader* c, int k)
{
    return c->velocity[k] ? c->velocity[k] + 4 : nullptr;
}

void setSoftRow(QodsInputRowFactors* f, const QodcConstraintParameters* params, int row, QoReal compliance,
                QoReal damping)
{
    QodcComputeSoftness(params, compliance, damping, &f->xepsilon[row], &f->xgamma[row]);
}

QoReal coordinate(const QodcLimit* limit) { return limit->position + limit->m_offset; }

// Keeps an angle within pi of the previous value, so a coordinate that turns several
// times keeps counting.
QoReal unwrap(QoReal angle, QoReal previous)
{
    const QoReal twoPi = 2.0 * M_PI;
    if (angle > previous + M_PI) {
        angle += twoPi * (trunc((previous + M_PI - angle) / twoPi) - 1.0);
    } else if (previous > angle + M_PI) {
        angle += twoPi * (trunc((previous - M_PI - angle) / twoPi) + 1.0);
    }
    return angle;
}

const int cOtherBody[2] = {1, 0};
const int cPlaneAxis1[2][3] = {{1, 2, 0}, {2, 0, 1}};
const int cPlaneAxis2[2][3] = {{2, 0, 1}, {1, 2, 0}};

} // namespace

void QodcComputeSoftness(const QodcConstraintParameters* params, QoReal compliance, QoReal damping, QoReal* epsilon,
                         QoReal* gamma)
{
    // A damping of exactly DBL_MAX marks a row without position correction; a rigid
    // row has no softness.
    if (damping == DBL_MAX || compliance == 0.0) {
        *gamma = damping == DBL_MAX ? 0.0 : 1.0;
        *epsilon = 0.0;
        return;
    }
    // gamma = 1 / (1 + c d / h) and epsilon = c gamma / h^2, written with s = h / c as
    // gamma = s / (s + d) and epsilon = (1 / h) / (s + d): the same values, but a
    // compliance of DBL_MAX (no stiffness) gives the damper it stands for instead of
    // overflowing into a NaN. Without damping such a row is as soft as a double allows.
    const QoReal s = (1.0 / params->h_inv) / compliance;
    if (s + damping == 0.0) {
        // h / c below the smallest double and no damping: the limit of the same formulas
        // instead of 0 / 0.
        *gamma = 1.0;
        *epsilon = DBL_MAX;
        return;
    }
    *gamma = s / (s + damping);
    *epsilon = fmin(params->h_inv / (s + damping), DBL_MAX);
}

// ---------------------------------------------------------------------------
// Softness and bounds

void QodcSetRowFactorsToLock(QodsInputRowFactors* f, const QodcConstraintParameters* params, int row,
                             const QodcLimit* limit)
{
    f->lower[row] = limit->lock_fmin;
    f->upper[row] = limit->lock_fmax;
    f->phi[row] = coordinate(limit) - limit->lock_position;
    f->v0[row] = limit->lock_velocity;
    setSoftRow(f, params, row, limit->lock_compliance, limit->lock_damping);
    f->flags[row] |= kQodcControlled;
}

void QodcSetRowFactorsToSpring(QodsInputRowFactors* f, const QodcConstraintParameters* params, int row,
                               QoReal compliance, QoReal damping, QoReal stretch, QoReal minForce, QoReal maxForce)
{
    f->lower[row] = minForce;
    f->upper[row] = maxForce;
    f->phi[row] = stretch;
    setSoftRow(f, params, row, compliance, damping);
    f->flags[row] |= kQodcControlled;
}

void QodcSetRowFactorsToMotor(QodsInputRowFactors* f, const QodcConstraintParameters* params, int row,
                              const QodcLimit* limit)
{
    const QoReal m = limit->motor_desired_vel;
    QoReal v0 = m;
    if (limit->currentLimitState != kQodLimitInactive) {
        // Slow the motor so that it covers at most nine tenths of the way left to a
        // stop in one step, and never reverses it.
        const QoReal x = coordinate(limit);
        const QoReal h = params->stepsize;
        const QoReal x1 = x + m * h;
        if (limit->limit[0].stop + kStopTolerance > x1) {
            v0 = (limit->limit[0].stop - x) * 0.9 / h;
        } else if (x1 > limit->limit[1].stop - kStopTolerance) {
            v0 = (limit->limit[1].stop - x) * 0.9 / h;
        }
        if (v0 * m <= 0.0) {
            v0 = 0.0;
        }
    }
    f->lower[row] = limit->motor_fmin;
    f->upper[row] = limit->motor_fmax;
    f->phi[row] = 0.0;
    f->v0[row] = v0;
    f->xepsilon[row] = params->h_inv * limit->motor_loss;
    f->xgamma[row] = 0.0;
    f->flags[row] = (f->flags[row] & ~(kQodcPosition | kQodcVelocity)) | kQodcVelocity | kQodcControlled;
}

namespace {

// The common start of both stop rows: the stop that was passed, or null when the
// row carries no stop (inside the stops, or a stop disabled by a negative compliance).
const QodcSingleLimit* passedStop(QodsInputRowFactors* f, int row, const QodcLimit* limit)
{
    f->flags[row] |= kQodcControlled;
    if (limit->overshoot == 0.0) {
        return nullptr;
    }
    const QodcSingleLimit* s = &limit->limit[limit->overshoot < 0.0 ? 0 : 1];
    if (s->compliance < 0.0) {
        // A disabled stop must not push, whatever the geometric row left in the bounds.
        f->lower[row] = f->upper[row] = 0.0;
        f->phi[row] = f->v0[row] = 0.0;
        return nullptr;
    }
    return s;
}

// Restitution: a coordinate still moving out of the stop is sent back at the stop's
// own velocity less the restituted part of the relative velocity.
QoReal bounceVelocity(const QodcLimit* limit, const QodcSingleLimit* s)
{
    const QoReal dv = (limit->velocity - s->velocity) * s->restitution;
    return limit->overshoot * dv >= 0.0 ? s->velocity - dv : s->velocity;
}

// A rigid stop that bounces the coordinate back sends it at the restituted speed only.
// Correcting, on top of that, the overshoot the last step carried it into would send it
// back faster and give the bounce energy it never had; the bounce itself takes it out of
// the overshoot. The row keeps the step's smallest softness. A compliant stop's overshoot
// is its spring's stretch and keeps its force.
void bounceWithoutCorrection(QodsInputRowFactors* f, const QodcConstraintParameters* params, int row,
                             const QodcLimit* limit, const QodcSingleLimit* s, QoReal compliance)
{
    const bool bounces = s->restitution > 0.0 && limit->overshoot * (limit->velocity - s->velocity) > 0.0;
    if (!bounces || compliance != 0.0) {
        return;
    }
    f->xgamma[row] = 0.0;
    f->xepsilon[row] = fmax(f->xepsilon[row], params->diag[f->flags[row] & kQodcAngular ? 1 : 0]);
}

void setStopOnlyBounds(QodsInputRowFactors* f, int row, const QodcLimit* limit, const QodcSingleLimit* s)
{
    if (limit->overshoot < 0.0) {
        f->lower[row] = 0.0;
        f->upper[row] = s->maxForce;
    } else {
        f->lower[row] = -s->maxForce;
        f->upper[row] = 0.0;
    }
}

} // namespace

void QodcSetRowFactorsToLimitBounce(QodsInputRowFactors* f, const QodcConstraintParameters* params, int row,
                                    const QodcLimit* limit)
{
    const QodcSingleLimit* s = passedStop(f, row, limit);
    if (!s) {
        return;
    }
    const bool below = limit->overshoot < 0.0;
    f->phi[row] = limit->overshoot;
    setSoftRow(f, params, row, s->compliance, s->damping);
    f->v0[row] = bounceVelocity(limit, s);

    if (limit->currentControlState != kQodConstraintControlMotorActive) {
        setStopOnlyBounds(f, row, limit, s);
        bounceWithoutCorrection(f, params, row, limit, s, s->compliance);
        return;
    }
    const QoReal m = limit->motor_desired_vel;
    if ((below && m <= 0.0) || (!below && m >= 0.0)) {
        // The motor pushes into the stop: the stop holds on its side, the motor's bound on the other.
        f->lower[row] = below ? limit->motor_fmin : -s->maxForce;
        f->upper[row] = below ? s->maxForce : limit->motor_fmax;
        bounceWithoutCorrection(f, params, row, limit, s, s->compliance);
    } else {
        // The motor pulls away from the stop: it drives, with the wider of the two bounds.
        f->v0[row] = m;
        f->lower[row] = fmin(limit->motor_fmin, -s->maxForce);
        f->upper[row] = fmax(s->maxForce, limit->motor_fmax);
    }
}

void QodcSetRowFactorsToLimitBounce2(QodsInputRowFactors* f, const QodcConstraintParameters* params, int row,
                                     const QodcLimit* limit)
{
    const QodcSingleLimit* s = passedStop(f, row, limit);
    if (!s) {
        return;
    }
    QoReal phi = limit->overshoot;
    QoReal c = s->compliance;
    if (c > 0.0) {
        // The stop in parallel with the lock spring. A rigid lock makes the pair rigid
        // (the general formula would divide zero by zero at the lock position).
        const QoReal lc = limit->lock_compliance;
        const QoReal e = coordinate(limit) - limit->lock_position;
        if (lc == 0.0) {
            c = 0.0;
        } else {
            c = limit->overshoot / (limit->overshoot / c + e / lc);
            if (c > lc && fabs(e / lc) > fabs(limit->overshoot / c)) {
                phi = e;
                c = lc;
            }
        }
    }
    f->phi[row] = phi;
    setSoftRow(f, params, row, c, s->damping);
    f->v0[row] = bounceVelocity(limit, s);
    setStopOnlyBounds(f, row, limit, s);
    bounceWithoutCorrection(f, params, row, limit, s, c);
}

int QodcSetDriver(QodsInputRowFactors* f, int row, QoReal lower, QoReal upper, QoReal v0)
{
    f->lower[row] = lower;
    f->upper[row] = upper;
    f->v0[row] = v0;
    return 0;
}

int QodcLimitSetDriver(QodsInputRowFactors* f, const QodcConstraintParameters* params, int row, QodcLimit* limit)
{
    limit->lastStepRow = row;
    if (limit->currentLimitState == kQodLimitExceeded) {
        QodcSetRowFactorsToLimitBounce(f, params, row, limit);
    } else if (limit->currentControlState == kQodConstraintControlLockActive) {
        QodcSetRowFactorsToLock(f, params, row, limit);
    } else if (limit->currentControlState == kQodConstraintControlMotorActive) {
        QodcSetRowFactorsToMotor(f, params, row, limit);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Limit state

QoBool QodcGetAxisOvershoot(QodcLimit* limit)
{
    limit->overshoot = 0.0;
    if (limit->currentLimitState == kQodLimitInactive) {
        return 0;
    }
    limit->currentLimitState = kQodLimitActive;
    const QoReal x = coordinate(limit);
    if (x < limit->limit[0].stop - kStopTolerance) {
        limit->overshoot = x - limit->limit[0].stop;
    } else if (x > limit->limit[1].stop + kStopTolerance) {
        limit->overshoot = x - limit->limit[1].stop;
    } else {
        return 0;
    }
    const QoReal m = limit->motor_desired_vel;
    if (m != 0.0) {
        return limit->overshoot * m > 0.0;
    }
    return limit->overshoot != 0.0;
}

QoBool QodcLimitUpdateControlState(QodcLimit* limit)
{
    if (limit->currentControlState == kQodConstraintControlMotorActive && limit->bMotorStopAtLock) {
        // The coordinate reached or crossed the lock position during the step.
        const QoReal a = limit->lock_position - limit->previous_position - limit->m_offset;
        const QoReal b = limit->lock_position - limit->position - limit->m_offset;
        if (a * b <= 0.0) {
            limit->currentControlState = kQodConstraintControlLockActive;
        }
    }
    if (limit->currentLimitState == kQodLimitInactive) {
        return limit->currentControlState != kQodConstraintControlFree;
    }
    if (limit->overshoot == 0.0) {
        limit->currentLimitState = kQodLimitActive;
        return limit->currentControlState != kQodConstraintControlFree;
    }
    limit->currentLimitState = kQodLimitExceeded;
    return 1;
}

QoReal QodcGetBodiesRelLinearVelocityAlong(const QodcConstraintHeader* c, const QoReal* along, const QoVector3* p)
{
    QoReal s = 0.0;
    for (int k = 0; k < 2; ++k) {
        const QoReal* lin = linearVelocity(c, k);
        if (!lin) {
            continue;
        }
        QoReal wp[3];
        QoCross3(wp, angularVelocity(c, k), p[k]);
        const QoReal v = QoDot3(lin, along) + QoDot3(wp, along);
        s += k == 0 ? v : -v;
    }
    return s;
}

QoReal QodcGetBodiesRelAngularVelocityAbout(const QodcConstraintHeader* c, const QoReal* about)
{
    QoReal s = 0.0;
    if (c->velocity[0]) {
        s += QoDot3(angularVelocity(c, 0), about);
    }
    if (c->velocity[1]) {
        s -= QoDot3(angularVelocity(c, 1), about);
    }
    return s;
}

QoReal QodcGetBodiesRelOrbitalVelocityAbout(const QodcConstraintHeader* c, const QoReal* about, QoReal radius,
                                            const QoReal* nd01)
{
    if (radius < 1e-7) {
        return 0.0;
    }
    QoReal dv[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        if (c->velocity[1]) {
            dv[i] += c->velocity[1][i];
        }
        if (c->velocity[0]) {
            dv[i] -= c->velocity[0][i];
        }
    }
    QoReal orbit[3];
    QoCross3(orbit, dv, nd01);
    for (int i = 0; i < 3; ++i) {
        orbit[i] /= radius;
        if (c->velocity[0]) {
            orbit[i] -= c->velocity[0][4 + i];
        }
    }
    return QoDot3(orbit, about);
}

QoBool QodcUpdateLinearLimit(QodcConstraintHeader* c, const QodcConstraintParameters*, QodcLimit* limit,
                             const QoMatrix4* w, const QoVector3* p, const QoReal* d01)
{
    const QoReal* a = w[limit->bodyRef][limit->coord];
    limit->previous_position = limit->position;
    limit->position = QoDot3(a, d01);
    limit->velocity = QodcGetBodiesRelLinearVelocityAlong(c, a, p);
    return QodcGetAxisOvershoot(limit);
}

void QodcUpdateRotationalLimit(QodcConstraintHeader* c, const QodcConstraintParameters*, QodcLimit* limit,
                               const QoMatrix4* w)
{
    limit->velocity = QodcGetBodiesRelAngularVelocityAbout(c, w[limit->bodyRef][limit->coord]);
    QodcGetAxisOvershoot(limit);
}

void QodcUpdateOrbitalLimit(QodcConstraintHeader* c, const QodcConstraintParameters*, QodcLimit* limit,
                            const QoMatrix4* w, QoReal radius, const QoReal* r)
{
    limit->velocity = QodcGetBodiesRelOrbitalVelocityAbout(c, w[limit->bodyRef][limit->coord], radius, r);
    QodcGetAxisOvershoot(limit);
}

void QodcUpdateRotationalPosition(QodcConstraintHeader*, QodcLimit* limit, const QoMatrix4* w)
{
    const int b = limit->bodyRef;
    const QoReal* x = w[cOtherBody[b]][cPlaneAxis1[b][limit->coord]];
    const QoReal* u = w[b][cPlaneAxis1[b][limit->coord]];
    const QoReal* v = w[b][cPlaneAxis2[b][limit->coord]];
    limit->previous_position = limit->position;
    limit->position = unwrap(-atan2(QoDot3(x, v), QoDot3(x, u)), limit->previous_position);
}

void QodcUpdateRotationalPosition(QodcConstraintHeader*, QodcLimit* limit, const QoReal* x, const QoReal* u,
                                  const QoReal* v)
{
    limit->previous_position = limit->position;
    limit->position = QodcUpdateRotationalPosition(limit->previous_position, x, u, v);
}

QoReal QodcUpdateRotationalPosition(QoReal previous_position, const QoReal* x, const QoReal* u, const QoReal* v)
{
    return unwrap(atan2(QoDot3(x, v), QoDot3(x, u)), previous_position);
}

// ---------------------------------------------------------------------------
// Limit readers of the constraint API

namespace {

struct WorldFrames {
    QoMatrix4 W[6];
    QoVector3 p[6];
    QoReal d01[3];
    explicit WorldFrames(const QodcConstraintHeader* head) { QodcComputeWorldFrames(head, W, p, d01); }
};

} // namespace

QoReal QodcConstraintGetLimitLinearPosition(QodcConstraintHeader* head, QodcLimit* limit)
{
    WorldFrames fr(head);
    limit->position = QoDot3(fr.d01, fr.W[limit->bodyRef][limit->coord]);
    return limit->position;
}

QoReal QodcConstraintGetLimitDistancePosition(QodcConstraintHeader* head, QodcLimit* limit)
{
    WorldFrames fr(head);
    limit->position = sqrt(QoDot3(fr.d01, fr.d01));
    return limit->position;
}

QoReal QodcConstraintGetLimitRotationalPosition(QodcConstraintHeader* head, QodcLimit* limit)
{
    WorldFrames fr(head);
    if (head->tag == QodcDOUBLEHINGE) {
        static const int c1[3] = {1, 2, 0};
        static const int c2[3] = {2, 0, 1};
        QoReal x[3] = {1.0, 0.0, 0.0};
        const QoReal L = sqrt(QoDot3(fr.d01, fr.d01));
        if (L > 0.0) {
            for (int i = 0; i < 3; ++i) {
                x[i] = fr.d01[i] / L;
            }
        }
        const QoMatrix4& ref = fr.W[limit->bodyRef];
        QodcUpdateRotationalPosition(head, limit, x, ref[c1[limit->coord]], ref[c2[limit->coord]]);
    } else {
        QodcUpdateRotationalPosition(head, limit, fr.W);
    }
    return limit->position;
}

QoReal QodcConstraintLimitGetCurrentVelocity(QodBaseConstraint* c, int lid)
{
    QodcConstraintHeader* head = &c->bclH;
    if (!c->head.body[0] && !c->head.body[1]) {
        return 0.0;
    }
    QodcLimit* limit = QodConstraintGetIndexedLimit(c, lid);
    if (!limit) {
        return 0.0;
    }
    WorldFrames fr(head);
    switch (limit->type) {
    case kQodLimitTypeAngular:
        limit->velocity = QodcGetBodiesRelAngularVelocityAbout(head, fr.W[limit->bodyRef][limit->coord]);
        break;
    case kQodLimitTypeDistance: {
        limit->velocity = 0.0;
        const QoReal d2 = QoDot3(fr.d01, fr.d01);
        if (d2 > 1e-14) {
            QoReal v = 0.0;
            if (head->velocity[0]) {
                v += QoDot3(head->velocity[0], fr.d01);
            }
            if (head->velocity[1]) {
                v -= QoDot3(head->velocity[1], fr.d01);
            }
            limit->velocity = v / sqrt(d2);
        }
        break;
    }
    case kQodLimitTypeLinear:
        limit->velocity = QodcGetBodiesRelLinearVelocityAlong(head, fr.W[limit->bodyRef][limit->coord], fr.p);
        break;
    default: return 0.0;
    }
    return limit->velocity;
}

// ---------------------------------------------------------------------------
// Friction rows

int QodcAddFriction(QodcConstraintHeader* head, QodsInputRowFactors* f, QodsGBlock* G, int start_row,
                    const QoMatrix4* w, const QoVector3* p, const QodcConstraintParameters* params)
{
    return QodcAddFrictionWithin(head, f, G, start_row, start_row + 6, w, p, params);
}

int QodcAddFrictionWithin(QodcConstraintHeader* head, QodsInputRowFactors* f, QodsGBlock* G, int start_row, int end_row,
                          const QoMatrix4* w, const QoVector3* p, const QodcConstraintParameters* params)
{
    QoReal d01[3];
    for (int i = 0; i < 3; ++i) {
        d01[i] = w[0][3][i] - w[1][3][i];
    }
    int row = start_row;
    for (int k = 0; k < 6; ++k) {
        Bk::BkConstraintFriction* fr = &head->friction[k];
        if (!fr->getEnabled() || !(fr->getMaxForce() > 0.0) || row >= end_row) {
            // A record left without a row, also when the constraint's rows are used up.
            fr->setLastStepRow(0);
            continue;
        }
        const int ref = fr->getPartReferenceIndex();
        if (k < 3) {
            QodcSetDot2Constraint(f, G, row, d01, w[ref][k], p, ref, 1);
            f->flags[row] = (f->flags[row] & ~kQodcAngular) | kQodcLinear;
        } else {
            QodcSetAxialConstraint(f, G, row, w[ref][k - 3], 1);
            f->flags[row] = (f->flags[row] & ~kQodcLinear) | kQodcAngular;
        }
        setFrictionRow(head, fr, f, params, row);
        ++row;
    }
    return row - start_row;
}

void setFrictionRow(QodcConstraintHeader* head, Bk::BkConstraintFriction* friction, QodsInputRowFactors* f,
                    const QodcConstraintParameters* params, int row)
{
    // A row that stayed inside its bound in the last step held: static friction applies.
    QoReal scale = 1.0;
    const int last = friction->getLastStepRow();
    if (last > 0 && last < 16 && !(head->dynamic_flags[last] & kQodsConstraintForceLimitReached)) {
        scale = friction->getStaticFrictionScale();
    }
    const QoReal bound = friction->getMaxForce() * scale;
    f->lower[row] = -bound;
    f->upper[row] = bound;
    f->phi[row] = 0.0;
    f->v0[row] = 0.0;
    friction->setLastStepRow(row);
    f->flags[row] =
        (f->flags[row] & ~(kQodcPosition | kQodcVelocity | kQodcControlled)) | kQodcVelocity | kQodcControlled;
    f->xepsilon[row] = params->h_inv * friction->getLoss();
    f->xgamma[row] = 0.0;
}

// ---------------------------------------------------------------------------
// Step-wide row parameters

void QodcUpdateConstraintParameters(QodcConstraintParameters* p, int, QoReal, QoReal, QoReal, QoReal h)
{
    p->stepsize = h;
    p->h_inv = 1.0 / h;
    p->h_inv_2 = p->h_inv * p->h_inv;
    p->rhs[0] = 1.0 / (1.0 + p->linear_damping * p->linear_compliance * p->h_inv);
    p->diag[0] = p->linear_compliance * p->rhs[0] * p->h_inv_2;
    p->rhs[1] = 1.0 / (1.0 + p->angular_damping * p->angular_compliance * p->h_inv);
    p->diag[1] = p->angular_compliance * p->rhs[1] * p->h_inv_2;
    p->diag[2] = p->linear_kinetic_loss * p->h_inv;
    p->diag[3] = p->angular_kinetic_loss * p->h_inv;
}

void QodcSetCriticalConstraintParameters(QodcConstraintParameters* p, QoReal linear_compliance,
                                         QoReal angular_compliance, QoReal time_step, QoReal half_life)
{
    const QoReal h = time_step == 0.0 ? 1.0 / 60.0 : time_step;
    p->linear_compliance = linear_compliance;
    p->angular_compliance = angular_compliance;
    p->linear_damping = linear_compliance == 0.0 ? 0.0 : h * half_life / linear_compliance;
    p->angular_damping = angular_compliance == 0.0 ? 0.0 : h * half_life / angular_compliance;
    p->linear_kinetic_loss = linear_compliance / h;
    p->angular_kinetic_loss = angular_compliance / h;
}
