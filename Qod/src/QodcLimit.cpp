/*
 * Keeps the settings and state of a constraint coordinate: its two stops, its motor, its lock and
 * the offset added to the measured position. Setters only fill a QodcLimit record; the row
 * builders later turn it into solver rows, and the force queries read the solver's multipliers
 * back through lastStepRow. Lock and motor share one control state, so switching one on replaces
 * the other, while the stops have a separate state. Functions taking a constraint and an index
 * find the record first and do nothing, or return zero or null, when the index is out of range.
 * QodConstraintUpdateKinematic moves stops and locks that have a velocity of their own.
 */
#include "QodcLimit.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "QodBaseConstraint.h"
#include "QodcRowFactors.h"

// --- stops ----------------------------------------------------------------------------

void QodSingleLimitReset(QodcSingleLimit* sl)
{
    // Zero compliance means a rigid stop, so a reset stop is infinitely stiff with no bounce. The
    // stop position 0 is only a placeholder for a full limit, which QodLimitReset overwrites.
    sl->stop = 0.0;
    sl->compliance = 0.0;
    sl->damping = 0.0;
    sl->restitution = 0.0;
    sl->velocity = 0.0;
    sl->maxForce = DBL_MAX;
}

void QodSingleLimitSetStop(QodcSingleLimit* sl, QoReal v) { sl->stop = v; }
QoReal QodSingleLimitGetStop(const QodcSingleLimit* sl) { return sl->stop; }
void QodSingleLimitSetVelocity(QodcSingleLimit* sl, QoReal v) { sl->velocity = v; }
QoReal QodSingleLimitGetVelocity(const QodcSingleLimit* sl) { return sl->velocity; }

// A stiffness is stored as its compliance; the largest double and 0 swap roles.
static QoReal complianceOf(QoReal stiffness)
{
    if (stiffness == DBL_MAX)
        return 0.0;
    // Dividing by zero would store an infinity; the largest finite double stands for no stiffness
    // instead. Ordinary values are inverted, so a stiffness of 200 is stored as 0.005.
    if (stiffness == 0.0)
        return DBL_MAX;
    return 1.0 / stiffness;
}
static QoReal stiffnessOf(QoReal compliance)
{
    if (compliance == 0.0)
        return DBL_MAX;
    // 1 / DBL_MAX is tiny but not zero, so without this test a lock spring set to stiffness 0
    // would not read back as exactly 0.
    if (compliance == DBL_MAX)
        return 0.0;
    return 1.0 / compliance;
}

// The sign is dropped before the inversion, so -200 and 200 both store a compliance of 0.005.
void QodSingleLimitSetStiffness(QodcSingleLimit* sl, QoReal k) { sl->compliance = complianceOf(fabs(k)); }

QoReal QodSingleLimitGetStiffness(const QodcSingleLimit* sl)
{
    return sl->compliance == 0.0 ? DBL_MAX : 1.0 / sl->compliance;
}

void QodSingleLimitSetDamping(QodcSingleLimit* sl, QoReal d) { sl->damping = fabs(d); }
QoReal QodSingleLimitGetDamping(const QodcSingleLimit* sl) { return sl->damping; }

void QodSingleLimitSetRestitution(QodcSingleLimit* sl, QoReal e)
{
    // A NaN fails both range comparisons below and would be stored as it is, so it is caught first
    // and becomes 1. Other values are clamped to 0..1: -0.2 gives 0 and 1.7 gives 1.
    if (isnan(e))
        e = 1.0;
    else if (e < 0.0)
        e = 0.0;
    else if (e > 1.0)
        e = 1.0;
    sl->restitution = e;
}

QoReal QodSingleLimitGetRestitution(const QodcSingleLimit* sl) { return sl->restitution; }

// --- limit record ---------------------------------------------------------------------

void QodLimitReset(QodcLimit* l)
{
    // The type is not written here, so a record keeps its kind through a reset, and the kind must
    // be set separately.
    l->overshoot = l->position = l->lock_position = l->lock_velocity = 0.0;
    l->lock_compliance = l->lock_damping = 0.0;
    l->lock_fmax = DBL_MAX;
    // The lower bound is the negative of the largest double, not the smallest positive one, so the
    // reset lock can push without limit in both directions.
    l->lock_fmin = -DBL_MAX;
    l->previous_position = l->m_offset = l->velocity = 0.0;
    l->motor_desired_vel = 0.0;
    l->motor_fmax = DBL_MAX;
    l->motor_fmin = -DBL_MAX;
    l->motor_loss = 0.0;
    l->lastStepRow = 0;
    // A reset coordinate is free and its stops are off; the unlimited motor and lock forces above
    // take effect only once a control state is chosen.
    l->currentControlState = kQodConstraintControlFree;
    l->currentLimitState = kQodLimitInactive;
    l->bForceCalculatePosition = 0;
    l->bMotorStopAtLock = 0;
    QodSingleLimitReset(&l->limit[0]);
    QodSingleLimitReset(&l->limit[1]);
    // These two lines must follow the stop resets, which set both stops to 0. In the other order
    // the range would collapse to the single point 0 instead of being unbounded.
    l->limit[1].stop = DBL_MAX;
    l->limit[0].stop = -DBL_MAX;
}

QodcSingleLimit* QodLimitGetLowerLimit(QodcLimit* l) { return &l->limit[0]; }
QodcSingleLimit* QodLimitGetUpperLimit(QodcLimit* l) { return &l->limit[1]; }

// Copies one stop in (which = 0 lower, 1 upper); the other stop gives way to it and the
// lock position is clamped between the two.
static void setStop(QodcLimit* l, int which, const QodcSingleLimit* sl)
{
    QodcSingleLimit& s = l->limit[which];
    s.stop = sl->stop;
    QodSingleLimitSetStiffness(&s, QodSingleLimitGetStiffness(sl));
    QodSingleLimitSetDamping(&s, sl->damping);
    QodSingleLimitSetRestitution(&s, sl->restitution);
    QodcSingleLimit& lower = l->limit[0];
    QodcSingleLimit& upper = l->limit[1];
    // The stop just set wins, which keeps lower <= upper. With stops at 0 and 1, setting the lower
    // one to 3 moves the upper one to 3 as well and leaves a range of one point.
    if (lower.stop > upper.stop) {
        if (which == 0)
            upper.stop = lower.stop;
        else
            lower.stop = upper.stop;
    }
    // This runs after the stops have been put in order, so it clamps against the final range, and
    // it does so even when the lock is not engaged. With stops 2 and 5, a lock position of 0
    // becomes 2.
    if (lower.stop > l->lock_position)
        l->lock_position = lower.stop;
    else if (l->lock_position > upper.stop)
        l->lock_position = upper.stop;
}

void QodLimitSetLowerLimit(QodcLimit* l, const QodcSingleLimit* sl) { setStop(l, 0, sl); }
void QodLimitSetUpperLimit(QodcLimit* l, const QodcSingleLimit* sl) { setStop(l, 1, sl); }

void QodLimitActivateLimits(QodcLimit* l, QoBool on)
{
    // Switching on a limit that is currently exceeded puts it back to plain active.
    // QodLimitIsActive counts exceeded as active too, since it only compares with inactive.
    l->currentLimitState = on ? kQodLimitActive : kQodLimitInactive;
}
int QodLimitIsActive(const QodcLimit* l) { return l->currentLimitState != kQodLimitInactive; }
int QodLimitGetState(const QodcLimit* l) { return l->currentLimitState; }
void QodLimitSetState(QodcLimit* l, int s) { l->currentLimitState = (QodLimitStateEnum)s; }
// The stored position is the raw measurement; callers see it shifted by m_offset. Code that
// compares with a stop or a desired position has to use the shifted value.
QoReal QodLimitGetPosition(const QodcLimit* l) { return l->position + l->m_offset; }
QoReal QodLimitGetOffset(const QodcLimit* l) { return l->m_offset; }
void QodLimitSetOffset(QodcLimit* l, QoReal v) { l->m_offset = v; }
QoReal QodLimitGetOvershoot(const QodcLimit* l) { return l->overshoot; }
QoReal QodLimitGetVelocity(const QodcLimit* l) { return l->velocity; }
int QodLimitGetType(const QodcLimit* l) { return l->type; }
int QodLimitIsLinear(const QodcLimit* l) { return l->type == kQodLimitTypeLinear; }
int QodLimitIsAngular(const QodcLimit* l) { return l->type == kQodLimitTypeAngular; }
int QodLimitIsDistance(const QodcLimit* l) { return l->type == kQodLimitTypeDistance; }
int QodLimitIsFree(const QodcLimit* l) { return l->currentControlState == kQodConstraintControlFree; }
int QodLimitIsLocked(const QodcLimit* l) { return l->currentControlState == kQodConstraintControlLockActive; }
int QodLimitIsMotorized(const QodcLimit* l) { return l->currentControlState == kQodConstraintControlMotorActive; }
QoBool QodLimitGetForceCalculatePosition(const QodcLimit* l) { return l->bForceCalculatePosition; }
void QodLimitSetForceCalculatePosition(QodcLimit* l, QoBool v) { l->bForceCalculatePosition = v; }
QoBool QodLimitGetMotorStopAtLock(const QodcLimit* l) { return l->bMotorStopAtLock; }
void QodLimitSetMotorStopAtLock(QodcLimit* l, QoBool v) { l->bMotorStopAtLock = v; }

// --- motor ----------------------------------------------------------------------------

void QodLimitSetMotorParameters(QodcLimit* l, QoReal desiredVelocity, QoReal force_min, QoReal force_max)
{
    l->motor_desired_vel = desiredVelocity;
    // The bounds may come in either order: 10 and -10 are stored as minimum -10 and maximum 10.
    // Later code relies on motor_fmin not exceeding motor_fmax.
    l->motor_fmin = force_min < force_max ? force_min : force_max;
    l->motor_fmax = force_min < force_max ? force_max : force_min;
}

void QodLimitSetMotor(QodcLimit* l, QoReal desiredVelocity, QoReal f_min, QoReal f_max)
{
    // Parameters are stored first, then the motor is engaged, which also ends an active lock.
    // Unlike QodLimitActivateMotor, this engages the motor even when both force bounds are 0.
    QodLimitSetMotorParameters(l, desiredVelocity, f_min, f_max);
    l->currentControlState = kQodConstraintControlMotorActive;
}

void QodLimitSetLimitedForceMotor(QodcLimit* l, QoReal desiredVelocity, QoReal f_min, QoReal f_max)
{
    QodLimitSetMotor(l, desiredVelocity, f_min, f_max);
}

void QodLimitActivateMotor(QodcLimit* l, QoBool on)
{
    // A motor whose bounds are both 0 can exert nothing, so switching it on leaves the coordinate
    // free. Switching it off also frees a coordinate that was locked, because the control state is
    // shared.
    bool noForce = l->motor_fmin == 0.0 && l->motor_fmax == 0.0;
    l->currentControlState = on && !noForce ? kQodConstraintControlMotorActive : kQodConstraintControlFree;
}

QoReal QodLimitGetMotorDesiredVelocity(const QodcLimit* l) { return l->motor_desired_vel; }
QoReal QodLimitGetMotorMaxForce(const QodcLimit* l) { return l->motor_fmax; }
QoReal QodLimitGetMotorMinForce(const QodcLimit* l) { return l->motor_fmin; }
void QodLimitSetMotorLoss(QodcLimit* l, QoReal v) { l->motor_loss = v; }
QoReal QodLimitGetMotorLoss(const QodcLimit* l) { return l->motor_loss; }

void QodLimitController(QodcLimit* l, QoReal desiredPosition, QoReal gap, QoReal maxSpeed, QoReal minForce,
                        QoReal maxForce)
{
    // The error is taken in the shifted coordinate, so desiredPosition is in the same terms as
    // QodLimitGetPosition.
    QoReal e = QodLimitGetPosition(l) - desiredPosition;
    QoReal speed;
    // Outside the gap the motor runs at full speed towards the target; inside, the speed falls
    // linearly to 0. With gap 0.1 and maxSpeed 2, an error of 0.05 gives -0.05 * 2 / 0.1 = -1, and
    // an error of 0.3 gives -2. The two formulas agree at the edge of the gap, so the speed does
    // not jump there.
    if (e < -gap)
        speed = maxSpeed;
    else if (e > gap)
        speed = -maxSpeed;
    else if (gap == 0.0)
        speed = 0.0; // on target with no gap: -e·maxSpeed/gap would be 0/0
    else
        speed = -e * maxSpeed / gap;
    // The speed holds only until the next call, so the function has to be called again as the
    // position changes. Each call also re-engages the motor and overwrites its force bounds.
    QodLimitSetLimitedForceMotor(l, speed, minForce, maxForce);
}

// --- lock -----------------------------------------------------------------------------

void QodLimitSetLockForces(QodcLimit* l, QoReal f_min, QoReal f_max)
{
    l->lock_fmin = f_min < f_max ? f_min : f_max;
    l->lock_fmax = f_min < f_max ? f_max : f_min;
}

void QodLimitSetLockParameters(QodcLimit* l, QoReal position, QoReal f_min, QoReal f_max)
{
    QodLimitSetLockForces(l, f_min, f_max);
    // The position is stored as given, without clamping to the stops; the clamp happens when a
    // stop is set or while the lock is moving.
    l->lock_position = position;
}

void QodLimitSetLock(QodcLimit* l, QoReal position, QoReal f_min, QoReal f_max)
{
    QodLimitSetLockParameters(l, position, f_min, f_max);
    l->currentControlState = kQodConstraintControlLockActive;
}

void QodLimitActivateLock(QodcLimit* l, QoBool on)
{
    // Switching the lock off frees the coordinate completely; a motor that was running before the
    // lock is not restored.
    l->currentControlState = on ? kQodConstraintControlLockActive : kQodConstraintControlFree;
}

void QodLimitSetLockPosition(QodcLimit* l, QoReal p) { l->lock_position = p; }
QoReal QodLimitGetLockPosition(const QodcLimit* l) { return l->lock_position; }
QoReal QodLimitGetDesiredPosition(const QodcLimit* l) { return l->lock_position; }
void QodLimitSetLockVelocity(QodcLimit* l, QoReal v) { l->lock_velocity = v; }
QoReal QodLimitGetLockVelocity(const QodcLimit* l) { return l->lock_velocity; }
QoReal QodLimitGetLockMaxForce(const QodcLimit* l) { return l->lock_fmax; }
QoReal QodLimitGetLockMinForce(const QodcLimit* l) { return l->lock_fmin; }

void QodLimitSetLockSpring(QodcLimit* l, QoReal stiffness, QoReal damping)
{
    // The spring takes effect only while the lock is engaged or shares a row with a stop; storing
    // it does not change the control state.
    l->lock_damping = damping;
    l->lock_compliance = complianceOf(stiffness);
}

QoReal QodLimitGetLockSpringStiffness(const QodcLimit* l) { return stiffnessOf(l->lock_compliance); }
QoReal QodLimitGetLockSpringDamping(const QodcLimit* l) { return l->lock_damping; }

// --- limits of a constraint -----------------------------------------------------------

int QodConstraintGetLimitCount(const QodBaseConstraint* c) { return c->head.iNumLimits; }

QodcLimit* QodConstraintGetIndexedLimit(QodBaseConstraint* c, int i)
{
    // Callers rely on null for a bad index, including a constraint with no limits, where even
    // index 0 is refused.
    if (i < 0 || i >= c->head.iNumLimits)
        return nullptr;
    // The limits of every kind follow the row header directly.
    QodcLimit* first = (QodcLimit*)((char*)&c->bclH + sizeof(QodcConstraintHeader));
    // The step is the size of one QodcLimit, so the limits of a constraint must lie next to each
    // other, with no field between them or ahead of the first.
    return first + i;
}

QodcLimit* QodConstraintGetLimit(QodBaseConstraint* c) { return QodConstraintGetIndexedLimit(c, 0); }

void QodConstraintSetLimit(QodBaseConstraint* c, const QodcLimit* src, int i)
{
    QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
    // A record of another type, or a bad index, is ignored without notice. A match copies the
    // whole record, run-time state such as position, control state and lastStepRow included, so
    // QodcLimit must remain plain data that can be copied bytewise.
    if (l && l->type == src->type)
        memcpy(l, src, sizeof(QodcLimit));
}

QoReal QodConstraintLimitGetCurrentPosition(QodBaseConstraint* c, int i)
{
    QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
    if (!l)
        return 0.0;
    // Both values are saved because the angle reader unwraps against the last value; letting a
    // query change them could shift the builder's next unwrapping.
    QoReal position = l->position, previous = l->previous_position;
    QoReal x = 0.0;
    switch (l->type) {
    case kQodLimitTypeLinear: x = QodcConstraintGetLimitLinearPosition(&c->bclH, l); break;
    case kQodLimitTypeAngular: x = QodcConstraintGetLimitRotationalPosition(&c->bclH, l); break;
    case kQodLimitTypeDistance: x = QodcConstraintGetLimitDistancePosition(&c->bclH, l); break;
    default: break;
    }
    // The readers store what they measure; a query must leave the builder's state alone.
    l->position = position;
    l->previous_position = previous;
    // The offset is added after measuring, so the result is in the same terms as
    // QodLimitGetPosition. A limit of any other type measures as 0 and returns just the offset.
    return x + l->m_offset;
}

QoReal QodConstraintLimitGetPosition(QodBaseConstraint* c, int i)
{
    QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
    if (!l)
        return 0.0;
    // A builder skips measuring a coordinate that is free, inactive and not forced, so its stored
    // position may be old. In that case the position is measured now from the frames.
    if (QodLimitIsActive(l) || l->bForceCalculatePosition)
        return QodLimitGetPosition(l);
    return QodConstraintLimitGetCurrentPosition(c, i);
}

QoReal QodConstraintLimitGetVelocity(QodBaseConstraint* c, int i)
{
    QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
    if (!l)
        return 0.0;
    if (QodLimitIsActive(l) || l->bForceCalculatePosition)
        return l->velocity;
    return QodcConstraintLimitGetCurrentVelocity(c, i);
}

void QodConstraintLimitSetCurrentPosition(QodBaseConstraint* c, int i, QoReal p)
{
    QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
    if (!l)
        return;
    // The old offset is cleared first because the query below adds it. With a raw measurement of
    // 0.3 and p = 1, x is 0.3 and the new offset 0.7; an old offset of 0.2 left in place would
    // give x = 0.5, an offset of 0.5, and a later measurement of 0.8 instead of 1.
    l->m_offset = 0.0;
    QoReal x = QodConstraintLimitGetCurrentPosition(c, i);
    l->position = x;
    l->m_offset = p - x;
}

// Sets the raw coordinate and its history together, leaving m_offset alone, so the value reported
// by QodLimitGetPosition becomes p plus the offset.
void QodConstraintLimitSetInternalPosition(QodBaseConstraint* c, int i, QoReal p)
{
    QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
    if (l)
        l->position = l->previous_position = p;
}

QoReal QodConstraintLimitGetInternalPosition(QodBaseConstraint* c, int i)
{
    QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
    return l ? l->position : 0.0;
}

QoReal QodConstraintLimitGetForce(QodBaseConstraint* c, int i)
{
    QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
    if (!l)
        return 0.0;
    bool exceeded = l->currentLimitState == kQodLimitExceeded;
    bool locked = QodLimitIsLocked(l);
    // Without an exceeded stop, a lock or a motor the limit has no row in the step, and
    // lastStepRow may still point at a row from earlier, so the multiplier must not be read.
    if (!exceeded && !locked && !QodLimitIsMotorized(l))
        return 0.0;
    const double* lambda = c->bclH.lambda;
    int r = l->lastStepRow;
    QoReal f = lambda[r];
    // A locked coordinate beyond its stop has the stop row just before the lock row;
    // row 0 has nothing before it.
    if (locked && exceeded && r > 0)
        f += lambda[r - 1];
    return f;
}

QoReal QodConstraintLimitGetControllerForce(QodBaseConstraint* c, int i)
{
    QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
    if (!l)
        return 0.0;
    const double* lambda = c->bclH.lambda;
    int r = l->lastStepRow;
    if (l->currentLimitState != kQodLimitExceeded)
        return QodLimitIsLocked(l) || QodLimitIsMotorized(l) ? lambda[r] : 0.0;
    switch (l->currentControlState) {
    case kQodConstraintControlLockActive: return r > 0 ? lambda[r - 1] : lambda[r];
    case kQodConstraintControlMotorActive: {
        QoReal v = l->motor_desired_vel;
        // With a motor at an exceeded stop, one row carries both forces. A multiplier against the
        // motor's direction is all stop force; otherwise the motor is taken to push at its full
        // bound, so v = 2 with motor_fmax = 10 reports 10.
        if (lambda[r] * v < 0.0)
            return 0.0;
        if (v > 0.0)
            return l->motor_fmax;
        if (v < 0.0)
            return l->motor_fmin;
        return 0.0;
    }
    case kQodConstraintControlControllerActive: return lambda[r];
    default: return 0.0;
    }
}

QoReal QodConstraintLimitGetLimitForce(QodBaseConstraint* c, int i)
{
    QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
    if (!l || l->currentLimitState != kQodLimitExceeded)
        return 0.0;
    QoReal lambda = c->bclH.lambda[l->lastStepRow];
    switch (l->currentControlState) {
    case kQodConstraintControlFree:
    case kQodConstraintControlLockActive: return lambda;
    case kQodConstraintControlMotorActive: {
        // Counterpart of the motor case in QodConstraintLimitGetControllerForce: the motor's full
        // bound is taken out of the shared row. With v = 2, motor_fmax = 10, a multiplier of 30
        // and a negative overshoot, the stop's share is 30 - 10 = 20.
        QoReal v = l->motor_desired_vel;
        if (l->overshoot * lambda > 0.0)
            return 0.0;
        if (v * lambda <= 0.0)
            return lambda;
        return v > 0.0 ? lambda - l->motor_fmax : lambda - l->motor_fmin;
    }
    default: return 0.0;
    }
}

// --- kinematic update -----------------------------------------------------------------

void QodConstraintUpdateKinematic(QodBaseConstraint* c, QoReal h)
{
    // The same 1e-14 margin within which QodcGetAxisOvershoot treats a coordinate as inside its
    // stops.
    const QoReal eps = 1e-14;
    for (int k = 0; k < c->head.iNumLimits; ++k) {
        QodcLimit* l = QodConstraintGetIndexedLimit(c, k);
        QodcSingleLimit& lower = l->limit[0];
        QodcSingleLimit& upper = l->limit[1];
        bool active = QodLimitIsActive(l);
        bool locked = QodLimitIsLocked(l);
        if (active && (lower.velocity != 0.0 || upper.velocity != 0.0)) {
            QoReal lo = lower.stop + lower.velocity * h;
            QoReal hi = upper.stop + upper.velocity * h;
            // With the lower stop at 0 moving at 1 and h = 0.5, lo would be 0.5; a lock held at
            // 0.2 stops it at 0.2.
            if (locked) {
                // A moving stop does not pass a held lock.
                if (l->lock_position > hi)
                    hi = l->lock_position;
                if (l->lock_position < lo)
                    lo = l->lock_position;
            }
            // Stops that would meet or cross are both left where they were for this step, which
            // keeps the range from closing or inverting.
            if (hi > lo) {
                lower.stop = lo;
                upper.stop = hi;
            }
            // Tested after the stops have moved, using the stored position: a stop that has swept
            // past the coordinate must have enabled bodies to push.
            QoReal x = l->position + l->m_offset;
            if (lower.stop - eps > x || x > upper.stop + eps)
                QodConstraintEnableBodies(c);
        }
        // The lock moves after the stops, so it is checked against their new places. With the
        // upper stop at 1, a lock at 0.95 moving at 1 for h = 0.1 reaches 1.05, is set just inside
        // 1 and loses its velocity, so it no longer asks for updates.
        if (locked && l->lock_velocity != 0.0) {
            l->lock_position += l->lock_velocity * h;
            if (active) {
                if (l->lock_position < lower.stop) {
                    l->lock_position = lower.stop + eps;
                    l->lock_velocity = 0.0;
                } else if (l->lock_position > upper.stop) {
                    l->lock_position = upper.stop - eps;
                    l->lock_velocity = 0.0;
                }
            }
        }
    }
}

void QodConstraintResetNeedKinematicUpdate(QodBaseConstraint* c)
{
    // Decides from the limits whether QodConstraintUpdateKinematic has work to do. Stop velocities
    // count only while the limit is active, and a lock velocity only while locked, matching the
    // conditions in that function.
    bool needed = false;
    for (int k = 0; k < c->head.iNumLimits && !needed; ++k) {
        const QodcLimit* l = QodConstraintGetIndexedLimit(c, k);
        // A lock velocity that is not a number compares unequal to 0 and counts as moving.
        if (QodLimitIsLocked(l) && l->lock_velocity != 0.0)
            needed = true;
        if (QodLimitIsActive(l) && (l->limit[0].velocity != 0.0 || l->limit[1].velocity != 0.0))
            needed = true;
    }
    if (needed) {
        // The setter is called only when the flag really changes, so repeated calls with unchanged
        // limits have no further effect.
        if (c->head.needKinematicUpdate != 1)
            QodConstraintSetNeedKinematicUpdate(c, 1);
    } else if (c->head.needKinematicUpdate) {
        QodConstraintSetNeedKinematicUpdate(c, 0);
    }
}
