/*
 * Implements two kinds of wheel joint between a chassis in body slot 0 and a wheel in slot 1,
 * largely through one macro expanded once per kind. Each record holds a reference frame per body
 * (row 0 steering axis, row 1 hinge axis, row 2 their cross product, row 3 attachment point) and
 * an array of limits for travel, steering and spin. Setters convert world axes into the bodies'
 * frames, and getters convert them back with the present pose. The wheel body keeps a pointer into
 * the record for its friction directions, so attaching, releasing and resetting must keep the two
 * in step.
 */
#include "QodWheels.h"

#include <float.h>
#include <math.h>

#include "QoVectorKernel.h"
#include "QodBody.h"
#include "QodKindTable.h"
#include "QodVectorOps.h"
#include "QodWorld.h"
#include "QodcJointBuilders.h"

namespace {

// The limits follow the row header in both kinds.
QodcLimit* limitOf(QodBaseConstraint* c, int i)
{
    // The address is computed from the header's size, not from a member, so that one helper serves
    // both record types. It holds only while the limit array starts directly behind bclH in each
    // of them; a field put in between would shift every limit. The index is not checked. For i = 2
    // the result lies sizeof(QodcConstraintHeader) plus two QodcLimit sizes past bclH.
    return reinterpret_cast<QodcLimit*>(reinterpret_cast<char*>(&c->bclH) + sizeof(QodcConstraintHeader)) + i;
}
// Index 2 is the rotation about the steering axis in both kinds; the wheel constraint's yaw spring
// uses this same entry.
QodcLimit* steering(QodBaseConstraint* c) { return limitOf(c, 2); }

} // namespace

// Every change of slot 1, through either body setter, moves the friction-direction
// callback: a body that stops being the wheel must not keep reading this record's frame.
void QodWheelSetBody(QodBaseConstraint* c, QodBody* b, int i)
{
    // The release has to run before BaseConstraintSetBody, because it finds the old wheel through
    // head.body[1]. Setting the same wheel again is fine: its callback is taken off here and
    // installed again below. A null body in slot 1 just leaves the old wheel released.
    if (i == 1) {
        QodWheelReleaseWheelBody(c);
    }
    BaseConstraintSetBody(c, b, i);
    // The callback data is the address of the hinge row itself, so a later change of the hinge
    // axis reaches the wheel without a new installation. If the body already has this callback
    // from another wheel record, the newer record takes it over.
    if (i == 1 && b &&
        (!b->frictionDirectionCB || b->frictionDirectionCB == QodBodyFrictionDirectionPerpendicularToAxisCB)) {
        // The hinge axis in the wheel's frame: contacts of the wheel take their friction
        // directions across and along the rolling direction. A callback of another kind
        // that the body already has (its part's subscriber) is its owner's and stays.
        QodBodySetFrictionDirectionCB(b, QodBodyFrictionDirectionPerpendicularToAxisCB, c->bclH.ref[1][1]);
    }
}

// Takes the friction-direction callback off the present wheel, but only if it points into this
// record. The test compares the data pointer and not the function, since another wheel joint would
// install the same function with its own row. With no wheel, or on a second call, nothing happens.
void QodWheelReleaseWheelBody(QodBaseConstraint* c)
{
    QodBody* wheel = c->head.body[1];
    if (wheel && wheel->frictionDirectionCBData == static_cast<void*>(c->bclH.ref[1][1])) {
        QodBodySetFrictionDirectionCB(wheel, nullptr, nullptr);
    }
}

namespace {

// A body that was the wheel of the record before its reset keeps no friction-direction
// callback into it.
void resetWheelFields(QodBaseConstraint* c)
{
    // Clearing these solver body pointers first does no harm, as the release looks at
    // head.body[1]. That slot must still hold the old wheel when the reset gets here, or its
    // callback would go on pointing into this record.
    c->bclH.b[0] = c->bclH.b[1] = nullptr;
    QodWheelReleaseWheelBody(c);
}

// The steering motor stops at the steering lock; the first bouncelessCount limits are
// travels whose stops do not bounce.
void createWheelFields(QodBaseConstraint* c, int bouncelessCount)
{
    steering(c)->bMotorStopAtLock = 1;
    // A count of 1 covers limit 0, the travel along the steering axis; a count of 2 covers limits
    // 0 and 1. Both stops of each covered limit get restitution 0.
    for (int i = 0; i < bouncelessCount; ++i) {
        limitOf(c, i)->limit[0].restitution = limitOf(c, i)->limit[1].restitution = 0.0;
    }
}

void setPosition(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z)
{
    // The same world point goes into both frames, so the two attachment points coincide at the
    // moment of the call and drift apart only as the bodies move.
    for (int i = 0; i < 2; ++i) {
        QodConstraintBodySetPosition(c, i, x, y, z);
        // Row 3 is a position, so its fourth component is 1, as usual for homogeneous coordinates.
        c->bclH.ref[i][3][3] = 1.0;
    }
}

// Stores the world axis as row `row` (0 steering, 1 hinge) of both frames and
// recomputes their third rows.
void setAxisRow(QodBaseConstraint* c, int row, QoReal x, QoReal y, QoReal z)
{
    // The axis is normalised in a local copy. For example (0, 0, 2) has squared length 4, is
    // scaled by 0.5 and becomes (0, 0, 1).
    QoReal a[3] = {x, y, z};
    const QoReal l2 = QoDot3(a, a);
    if (l2 > 0.0) {
        const QoReal inv = 1.0 / sqrt(l2);
        a[0] *= inv, a[1] *= inv, a[2] *= inv;
    } else {
        // A zero vector has no direction and would lead to a division by zero, so the world x axis
        // stands in for it. A NaN in the input also lands here, because the comparison above is
        // then false.
        a[0] = 1.0, a[1] = a[2] = 0.0;
    }
    for (int i = 0; i < 2; ++i) {
        QoVector4* ref = c->bclH.ref[i];
        // Each frame stores the axis relative to its own body, with the pose that body has now, so
        // both bodies should be in their assembly pose at this time.
        QodConvertCOMVector(nullptr, a, c->head.body[i], ref[row]);
        // The third row depends on both axes, so it is recomputed whichever of the two was set.
        // With unit rows its length is the sine of the angle between them: 1 when steering and
        // hinge are perpendicular, 0 when they are parallel.
        QoCross3(ref[2], ref[0], ref[1]);
    }
}

void setHingeAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z)
{
    setAxisRow(c, 1, x, y, z);
    // The wheel also gets the axis as its fast spin axis, in world coordinates and with the length
    // the caller gave. Only a wheel that is already attached receives it, so attach the bodies
    // before setting the hinge axis.
    if (c->head.body[1]) {
        QodBodySetFastSpinAxis(c->head.body[1], x, y, z);
    }
}

void worldAxis(const QodBaseConstraint* c, int slot, int row, QoReal* v)
{
    // The stored row is relative to the body in this slot and is converted with that body's
    // present pose, so the result turns with the body.
    QodConvertCOMVector(c->head.body[slot], c->bclH.ref[slot][row], nullptr, v);
}

const QoReal* angularVelocityOf(const QodsBody* b) { return b ? b->velrot : nullptr; }

// Gives (w1 - w0) along the axis, the spin of the second body as seen from the first. A null
// velocity counts as a body at rest. With 5 for the wheel and 2 for the chassis about a unit axis
// the result is 3.
QoReal relativeSpinAbout(const QoReal* w0, const QoReal* w1, const QoReal* axis)
{
    QoReal r = 0.0;
    if (w1) {
        r += QoDot3(w1, axis);
    }
    if (w0) {
        r -= QoDot3(w0, axis);
    }
    return r;
}

QoReal steeringAngleRate(const QodBaseConstraint* c)
{
    QoReal s[3];
    // The steering axis is taken from the chassis frame, since the wheel is what turns about it.
    // The velocities come from the solver bodies in bclH.b, and one that is null counts as at
    // rest.
    worldAxis(c, 0, 0, s);
    return relativeSpinAbout(angularVelocityOf(c->bclH.b[0]), angularVelocityOf(c->bclH.b[1]), s);
}

QoReal hingeAngleRate(const QodBaseConstraint* c)
{
    QoReal h[3];
    // The hinge axis is taken from the wheel's frame, so it follows the steering. Unlike the
    // steering rate, the velocities are read from the host bodies in head.body.
    worldAxis(c, 1, 1, h);
    // Both start at zero so that an empty slot behaves like a body at rest.
    QoVector3 w0 = {0, 0, 0}, w1 = {0, 0, 0};
    if (c->head.body[0]) {
        QodBodyGetAngularVelocity(c->head.body[0], w0);
    }
    if (c->head.body[1]) {
        QodBodyGetAngularVelocity(c->head.body[1], w1);
    }
    return relativeSpinAbout(w0, w1, h);
}

// Gives the velocity of the chassis attachment point minus that of the wheel, measured along the
// steering axis of the chassis. With a z axis, a chassis rising at 1 and a wheel rising at 3, the
// rate is -2.
QoReal travelRate(const QodBaseConstraint* c)
{
    QoReal s[3];
    worldAxis(c, 0, 0, s);
    QoReal v[3] = {0.0, 0.0, 0.0};
    if (const QodsBody* chassis = c->bclH.b[0]) {
        // The chassis attachment point's velocity: p + w x r.
        QoReal r[3], wxr[3];
        // The attachment point is stored relative to the chassis and has to be rotated into world
        // directions before the cross product. For a chassis turning at (0, 1, 0) and r = (1, 0,
        // 0) the point gains (0, 0, -1), which counts even if the chassis centre stands still.
        QodRotateRow3(r, c->bclH.ref[0][3], chassis->tm);
        QoCross3(wxr, chassis->velrot, r);
        for (int k = 0; k < 3; ++k) {
            v[k] = chassis->vel[k] + wxr[k];
        }
    }
    if (const QodsBody* wheel = c->bclH.b[1]) {
        for (int k = 0; k < 3; ++k) {
            // The wheel enters with its linear velocity alone, so its spin does not show up as
            // travel.
            v[k] -= wheel->vel[k];
        }
    }
    return QoDot3(s, v);
}

// Turns a stored compliance back into the stiffness a caller would have given. Compliance 0 means
// rigid and reads as DBL_MAX, 0.0005 reads as 2000, and an infinite compliance reads as 0.
QoReal stiffnessOf(QoReal compliance) { return compliance == 0.0 ? DBL_MAX : 1.0 / compliance; }

void setSpringCoordinate(QodcLimit* l, QoReal Kp, QoReal Kd, QoReal reference)
{
    // The force range is unbounded in both directions, so the spring's force follows from Kp and
    // Kd alone.
    QodLimitSetLock(l, reference, -DBL_MAX, DBL_MAX);
    QodLimitSetLockSpring(l, Kp, Kd);
    // No stiffness means no spring, so the lock is switched off. This has to come last, so that
    // neither call above can switch it on again.
    if (Kp == 0.0) {
        QodLimitActivateLock(l, 0);
    }
}

// Stops are stored as given: no absolute values, and Kp 0 is an infinite compliance.
void setStop(QodcLimit* l, int side, QoReal position, QoReal Kp, QoReal Kd)
{
    // Side 0 is the low stop and side 1 the high one. A Kp of 2000 is stored as compliance 0.0005,
    // and DBL_MAX as 0, a rigid stop. Nothing is switched on here: the limit has its own
    // activation call, which covers both stops.
    QodcSingleLimit& s = l->limit[side];
    s.stop = position;
    s.damping = Kd;
    s.compliance = Kp == DBL_MAX ? 0.0 : 1.0 / Kp;
}

} // namespace

void QodCarWheel2CreateFields(QodBaseConstraint* c) { createWheelFields(c, 1); }
void QodWheelConstraintCreateFields(QodBaseConstraint* c)
{
    // A count of 0 marks the wheel table as empty until QodWheelConstraintSetWheelTable supplies
    // one.
    reinterpret_cast<QodWheelConstraint*>(c)->bclWheelConstraint.nWheelTable = 0;
    createWheelFields(c, 2);
}
void QodCarWheel2ResetFields(QodBaseConstraint* c)
{
    resetWheelFields(c);
    QodcCarWheel2& w = reinterpret_cast<QodCarWheel2*>(c)->bclCarWheel2;
    w.mTransversalOffset = w.mLongitudinalOffset = 0.0;
}
void QodWheelConstraintResetFields(QodBaseConstraint* c) { resetWheelFields(c); }

// The functions both kinds share, named after the kind (Kind), its kind id (tag), its
// travel coordinate (Travel) and the limit index of its spin angle (hinge).
#define QOD_WHEEL_KIND(Kind, tag, Travel, hinge)                                                                       \
    QOD_KIND_FUNCTIONS(Kind, tag)                                                                                      \
    void Qod##Kind##SetBodies(QodBaseConstraint* c, QodBody* chassis, QodBody* wheel)                                  \
    {                                                                                                                  \
        BaseConstraintSetBodies(c, chassis, wheel);                                                                    \
    }                                                                                                                  \
    void Qod##Kind##SetPosition(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z) { setPosition(c, x, y, z); }       \
    void Qod##Kind##SetSteeringAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z) { setAxisRow(c, 0, x, y, z); } \
    void Qod##Kind##SetHingeAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z) { setHingeAxis(c, x, y, z); }     \
    void Qod##Kind##GetSteeringAxis(const QodBaseConstraint* c, QoReal* v) { worldAxis(c, 0, 0, v); }                  \
    void Qod##Kind##GetHingeAxis(const QodBaseConstraint* c, QoReal* v) { worldAxis(c, 1, 1, v); }                     \
    QoReal Qod##Kind##GetSteeringAngle(QodBaseConstraint* c) { return QodConstraintLimitGetPosition(c, 2); }           \
    QoReal Qod##Kind##GetHingeAngle(QodBaseConstraint* c) { return QodConstraintLimitGetCurrentPosition(c, hinge); }   \
    QoReal Qod##Kind##Get##Travel##Height(QodBaseConstraint* c) { return QodConstraintLimitGetPosition(c, 0); }        \
    QoReal Qod##Kind##GetSteeringAngleRate(const QodBaseConstraint* c) { return steeringAngleRate(c); }                \
    QoReal Qod##Kind##GetHingeAngleRate(const QodBaseConstraint* c) { return hingeAngleRate(c); }                      \
    QoReal Qod##Kind##Get##Travel##Rate(const QodBaseConstraint* c) { return travelRate(c); }                          \
    QoReal Qod##Kind##GetDesiredSteeringAngle(QodBaseConstraint* c) { return steering(c)->lock_position; }             \
    QoReal Qod##Kind##GetSteeringMotorDesiredVelocity(QodBaseConstraint* c) { return steering(c)->motor_desired_vel; } \
    QoReal Qod##Kind##GetSteeringMotorMaxForce(QodBaseConstraint* c) { return steering(c)->motor_fmax; }               \
    int Qod##Kind##IsSteeringLocked(QodBaseConstraint* c) { return QodLimitIsLocked(steering(c)); }                    \
    QoReal Qod##Kind##GetHingeMotorDesiredVelocity(QodBaseConstraint* c)                                               \
    {                                                                                                                  \
        return limitOf(c, hinge)->motor_desired_vel;                                                                   \
    }                                                                                                                  \
    QoReal Qod##Kind##GetHingeMotorMaxForce(QodBaseConstraint* c) { return limitOf(c, hinge)->motor_fmax; }            \
    QoReal Qod##Kind##Get##Travel##HighLimit(QodBaseConstraint* c) { return limitOf(c, 0)->limit[1].stop; }            \
    QoReal Qod##Kind##Get##Travel##LowLimit(QodBaseConstraint* c) { return limitOf(c, 0)->limit[0].stop; }             \
    QoReal Qod##Kind##Get##Travel##Reference(QodBaseConstraint* c) { return limitOf(c, 0)->lock_position; }            \
    QoReal Qod##Kind##Get##Travel##Kp(QodBaseConstraint* c) { return stiffnessOf(limitOf(c, 0)->lock_compliance); }    \
    QoReal Qod##Kind##Get##Travel##Kd(QodBaseConstraint* c) { return limitOf(c, 0)->lock_damping; }                    \
    void Qod##Kind##SetSteeringAngle(QodBaseConstraint* c, QoReal angle)                                               \
    {                                                                                                                  \
        QodLimitSetLock(steering(c), angle, -DBL_MAX, DBL_MAX);                                                        \
    }                                                                                                                  \
    void Qod##Kind##SetSteeringLock(QodBaseConstraint* c, QoBool)                                                      \
    {                                                                                                                  \
        QodLimitSetLock(steering(c), steering(c)->position, -DBL_MAX, DBL_MAX);                                        \
    }                                                                                                                  \
    void Qod##Kind##SetSteeringLimitedForceMotor(QodBaseConstraint* c, QoReal v, QoReal f_min, QoReal f_max)           \
    {                                                                                                                  \
        QodLimitSetMotor(steering(c), v, f_min, f_max);                                                                \
    }                                                                                                                  \
    void Qod##Kind##SetHingeLimitedForceMotor(QodBaseConstraint* c, QoReal v, QoReal f_min, QoReal f_max)              \
    {                                                                                                                  \
        QodLimitSetMotor(limitOf(c, hinge), v, f_min, f_max);                                                          \
    }                                                                                                                  \
    void Qod##Kind##Set##Travel(QodBaseConstraint* c, QoReal Kp, QoReal Kd, QoReal reference)                          \
    {                                                                                                                  \
        setSpringCoordinate(limitOf(c, 0), Kp, Kd, reference);                                                         \
    }                                                                                                                  \
    void Qod##Kind##Set##Travel##HiLimit(QodBaseConstraint* c, QoReal hilimit, QoReal Kp, QoReal Kd)                   \
    {                                                                                                                  \
        setStop(limitOf(c, 0), 1, hilimit, Kp, Kd);                                                                    \
    }                                                                                                                  \
    void Qod##Kind##Set##Travel##LoLimit(QodBaseConstraint* c, QoReal lolimit, QoReal Kp, QoReal Kd)                   \
    {                                                                                                                  \
        setStop(limitOf(c, 0), 0, lolimit, Kp, Kd);                                                                    \
    }                                                                                                                  \
    void Qod##Kind##SetSteeringHiLimit(QodBaseConstraint* c, QoReal hilimit, QoReal Kp, QoReal Kd)                     \
    {                                                                                                                  \
        setStop(steering(c), 1, hilimit, Kp, Kd);                                                                      \
    }                                                                                                                  \
    void Qod##Kind##SetSteeringLoLimit(QodBaseConstraint* c, QoReal lolimit, QoReal Kp, QoReal Kd)                     \
    {                                                                                                                  \
        setStop(steering(c), 0, lolimit, Kp, Kd);                                                                      \
    }                                                                                                                  \
    void Qod##Kind##ActivateSteeringLimit(QodBaseConstraint* c, QoBool on)                                             \
    {                                                                                                                  \
        QodLimitActivateLimits(steering(c), on);                                                                       \
    }                                                                                                                  \
    int Qod##Kind##SteeringLimitIsActive(QodBaseConstraint* c) { return QodLimitIsActive(steering(c)); }

// Each expansion defines a full set of functions by pasting the names together, for example
// QodCarWheel2GetSuspensionHeight and QodWheelConstraintGetVerticalHeight. A change in the macro
// therefore changes both kinds, which differ only in the names, the kind id and the index of the
// spin limit. The steering and travel getters use QodConstraintLimitGetPosition, whereas the hinge
// angle uses QodConstraintLimitGetCurrentPosition.
QOD_WHEEL_KIND(CarWheel2, QodcCARWHEEL2, Suspension, kQodCarWheel2Hinge)
QOD_WHEEL_KIND(WheelConstraint, QodcWHEELCONSTRAINT, Vertical, kQodWheelConstraintHinge)

void QodCarWheel2ActivateSuspensionLimit(QodBaseConstraint* c, QoBool on) { QodLimitActivateLimits(limitOf(c, 0), on); }
int QodCarWheel2SuspensionLimitIsActive(QodBaseConstraint* c) { return QodLimitIsActive(limitOf(c, 0)); }

// --- wheel constraint only -------------------------------------------------------------

namespace {
QodcLimit* lateral(QodBaseConstraint* c) { return limitOf(c, kQodWheelConstraintLateral); }
} // namespace

QoReal QodWheelConstraintGetLateralReference(QodBaseConstraint* c) { return lateral(c)->lock_position; }
// The stiffness is worked out from the stored compliance, so it may differ from the value given to
// the setter in the last digits.
QoReal QodWheelConstraintGetLateralKp(QodBaseConstraint* c) { return stiffnessOf(lateral(c)->lock_compliance); }
QoReal QodWheelConstraintGetLateralKd(QodBaseConstraint* c) { return lateral(c)->lock_damping; }
QoReal QodWheelConstraintGetYawKp(QodBaseConstraint* c) { return stiffnessOf(steering(c)->lock_compliance); }
QoReal QodWheelConstraintGetYawKd(QodBaseConstraint* c) { return steering(c)->lock_damping; }

void QodWheelConstraintSetLateral(QodBaseConstraint* c, QoReal Kp, QoReal Kd, QoReal reference)
{
    setSpringCoordinate(lateral(c), Kp, Kd, reference);
}
void QodWheelConstraintSetYaw(QodBaseConstraint* c, QoReal Kp, QoReal Kd, QoReal reference)
{
    // The yaw spring is the lock of the steering limit, the one that the steering angle setter
    // uses too. The later of the two calls decides the lock position, and GetDesiredSteeringAngle
    // reads that same field.
    setSpringCoordinate(steering(c), Kp, Kd, reference);
}
void QodWheelConstraintSetLateralHiLimit(QodBaseConstraint* c, QoReal hilimit, QoReal Kp, QoReal Kd)
{
    // This stores the stop only; QodWheelConstraintActivateLateralLimit turns the low and high
    // stops on or off together.
    setStop(lateral(c), 1, hilimit, Kp, Kd);
}
void QodWheelConstraintSetLateralLoLimit(QodBaseConstraint* c, QoReal lolimit, QoReal Kp, QoReal Kd)
{
    setStop(lateral(c), 0, lolimit, Kp, Kd);
}
void QodWheelConstraintActivateVerticalLimit(QodBaseConstraint* c, QoBool on)
{
    QodLimitActivateLimits(limitOf(c, 0), on);
}
void QodWheelConstraintActivateLateralLimit(QodBaseConstraint* c, QoBool on) { QodLimitActivateLimits(lateral(c), on); }
int QodWheelConstraintVerticalLimitIsActive(QodBaseConstraint* c) { return QodLimitIsActive(limitOf(c, 0)); }
int QodWheelConstraintLateralLimitIsActive(QodBaseConstraint* c) { return QodLimitIsActive(lateral(c)); }

void QodWheelConstraintSetWheelTable(QodBaseConstraint* c, int n, QoReal* columns[6])
{
    if (!c) {
        return;
    }
    QodcWheelConstraint& w = reinterpret_cast<QodWheelConstraint*>(c)->bclWheelConstraint;
    w.nWheelTable = n;
    for (int k = 0; k < 6; ++k) {
        // Only the six column pointers are copied, not the numbers behind them. The caller keeps
        // the arrays and must leave them in place while the record refers to them. The columns
        // array itself may go after the call, but it must have six entries whatever n is.
        w.wheelTable[k] = columns[k];
    }
}
