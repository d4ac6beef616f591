#ifndef QOD_WHEELS_H
#define QOD_WHEELS_H

#include "QodExport.h"
QOD_API_BEGIN

/// Records and functions of the wheel kinds: the car wheel (kind 3) and the wheel
/// constraint (kind 4). Both join a wheel body (slot 1) to the chassis that carries it
/// (slot 0): the wheel spins about its hinge axis, steers about a steering axis fixed in
/// the chassis and travels along the steering axis on a suspension; the wheel constraint
/// adds a lateral travel and can carry a table that shapes the wheel's pose along its
/// travel. In both slots' attachment frames row 0 is the steering axis, row 1 the hinge
/// axis, row 2 their cross product and row 3 the wheel centre. Every coordinate is a
/// limit record, so stops, locks, springs and motors work as on any joint.

#include "QodKindRecord.h"
#include "QodcLimit.h"

struct QodcCarWheel2 {
    QodcConstraintHeader head;
    QodcLimit limit[3];         ///< suspension travel, spin angle, steering angle
    QoReal mTransversalOffset;  ///< kept for the object layer
    QoReal mLongitudinalOffset; ///< kept for the object layer
};
struct QodcWheelConstraint {
    QodcConstraintHeader head;
    QodcLimit limit[4];    ///< vertical travel, lateral travel, steering angle, spin angle
    int nWheelTable;       ///< rows of the wheel table
    QoReal* wheelTable[6]; ///< the caller's table columns
};

QOD_KIND_RECORD(QodCarWheel2, bclCarWheel2, QodcCarWheel2);
QOD_KIND_RECORD(QodWheelConstraint, bclWheelConstraint, QodcWheelConstraint);

struct QodWorld;
struct QodBody;

/// Limit indices of the car wheel.
enum { kQodCarWheel2Suspension = 0, kQodCarWheel2Hinge = 1, kQodCarWheel2Steering = 2 };
/// Limit indices of the wheel constraint.
enum {
    kQodWheelConstraintVertical = 0,
    kQodWheelConstraintLateral = 1,
    kQodWheelConstraintSteering = 2,
    kQodWheelConstraintHinge = 3
};

// --- creation -------------------------------------------------------------------------
//
// CreateInPool takes a record from the pool (null when it gives none), sets the kind's
// id, row bound (14), limits and functions, resets it, then sets the coordinates: the
// steering motor stops at its lock position and the travel stops do not bounce. Create
// does the same from w's pool and inserts the record into w. Reset disables an enabled
// record, empties both slots, resets every limit (which also clears the steering
// motor's stop at lock), resets the common record, sets the friction records' reference
// bodies to those of the coordinates and clears the car wheel's offsets; a wheel table
// stays.

QodBaseConstraint* QodCarWheel2CreateInPool(QoPool* pool);
QodBaseConstraint* QodCarWheel2Create(QodWorld* w);
void QodCarWheel2Reset(QodBaseConstraint* c);
QodBaseConstraint* QodWheelConstraintCreateInPool(QoPool* pool);
QodBaseConstraint* QodWheelConstraintCreate(QodWorld* w);
void QodWheelConstraintReset(QodBaseConstraint* c);

/// Sets the chassis (slot 0) and the wheel (slot 1). The wheel body that leaves slot 1
/// loses the friction-direction callback this record gave it (one set by another owner,
/// such as the body's part, stays); a new wheel body without a callback of another kind takes
/// friction directions across its hinge axis, so its contacts' friction follows the
/// rolling direction. The
/// same holds when slot 1 is set alone (QodConstraintSetBody) and when a reset empties it.
void QodCarWheel2SetBodies(QodBaseConstraint* c, QodBody* chassis, QodBody* wheel);
void QodWheelConstraintSetBodies(QodBaseConstraint* c, QodBody* chassis, QodBody* wheel);
/// Called when a wheel record of either kind is destroyed: a wheel body whose
/// friction-direction callback still reads this record's frame loses it, so it never
/// reads the record once it is back in its pool. A callback another record set stays.
void QodWheelReleaseWheelBody(QodBaseConstraint* c);

// --- frames ---------------------------------------------------------------------------

/// The world point becomes the wheel centre of both slots.
void QodCarWheel2SetPosition(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
/// The world axis, normalised ((1, 0, 0) when zero), becomes row 0 of both frames;
/// row 2 follows.
void QodCarWheel2SetSteeringAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
/// The same for the hinge axis (row 1); the wheel body, when set, also takes the axis as
/// given as its fast-spin axis.
void QodCarWheel2SetHingeAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
/// The steering axis of the chassis frame in the world.
void QodCarWheel2GetSteeringAxis(const QodBaseConstraint* c, QoReal* v);
/// The hinge axis of the wheel frame in the world.
void QodCarWheel2GetHingeAxis(const QodBaseConstraint* c, QoReal* v);
void QodWheelConstraintSetPosition(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
void QodWheelConstraintSetSteeringAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
void QodWheelConstraintSetHingeAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
void QodWheelConstraintGetSteeringAxis(const QodBaseConstraint* c, QoReal* v);
void QodWheelConstraintGetHingeAxis(const QodBaseConstraint* c, QoReal* v);

// --- coordinates ----------------------------------------------------------------------

/// The steering angle (the stored one while the steering limit is measured each step).
QoReal QodCarWheel2GetSteeringAngle(QodBaseConstraint* c);
/// The spin angle measured now.
QoReal QodCarWheel2GetHingeAngle(QodBaseConstraint* c);
/// The suspension travel.
QoReal QodCarWheel2GetSuspensionHeight(QodBaseConstraint* c);
/// Relative angular velocity of the solver bodies about the steering axis; an empty
/// solver slot counts as still.
QoReal QodCarWheel2GetSteeringAngleRate(const QodBaseConstraint* c);
/// Relative angular velocity of the bodies about the hinge axis.
QoReal QodCarWheel2GetHingeAngleRate(const QodBaseConstraint* c);
/// Rate of the travel along the steering axis: the chassis attachment point's velocity
/// minus the wheel's, from the solver bodies.
QoReal QodCarWheel2GetSuspensionRate(const QodBaseConstraint* c);
QoReal QodWheelConstraintGetSteeringAngle(QodBaseConstraint* c);
QoReal QodWheelConstraintGetHingeAngle(QodBaseConstraint* c);
QoReal QodWheelConstraintGetVerticalHeight(QodBaseConstraint* c);
QoReal QodWheelConstraintGetSteeringAngleRate(const QodBaseConstraint* c);
QoReal QodWheelConstraintGetHingeAngleRate(const QodBaseConstraint* c);
QoReal QodWheelConstraintGetVerticalRate(const QodBaseConstraint* c);

// --- readers --------------------------------------------------------------------------
//
// Desired steering angle: the steering lock position. Kp readers give DBL_MAX for a
// rigid lock, else the inverse of the lock compliance; Kd readers the lock damping;
// references the lock positions; high and low limits the upper and lower stops.

QoReal QodCarWheel2GetDesiredSteeringAngle(QodBaseConstraint* c);
QoReal QodCarWheel2GetSteeringMotorDesiredVelocity(QodBaseConstraint* c);
QoReal QodCarWheel2GetSteeringMotorMaxForce(QodBaseConstraint* c);
int QodCarWheel2IsSteeringLocked(QodBaseConstraint* c);
QoReal QodCarWheel2GetHingeMotorDesiredVelocity(QodBaseConstraint* c);
QoReal QodCarWheel2GetHingeMotorMaxForce(QodBaseConstraint* c);
QoReal QodCarWheel2GetSuspensionHighLimit(QodBaseConstraint* c);
QoReal QodCarWheel2GetSuspensionLowLimit(QodBaseConstraint* c);
QoReal QodCarWheel2GetSuspensionReference(QodBaseConstraint* c);
QoReal QodCarWheel2GetSuspensionKp(QodBaseConstraint* c);
QoReal QodCarWheel2GetSuspensionKd(QodBaseConstraint* c);
QoReal QodWheelConstraintGetDesiredSteeringAngle(QodBaseConstraint* c);
QoReal QodWheelConstraintGetSteeringMotorDesiredVelocity(QodBaseConstraint* c);
QoReal QodWheelConstraintGetSteeringMotorMaxForce(QodBaseConstraint* c);
int QodWheelConstraintIsSteeringLocked(QodBaseConstraint* c);
QoReal QodWheelConstraintGetHingeMotorDesiredVelocity(QodBaseConstraint* c);
QoReal QodWheelConstraintGetHingeMotorMaxForce(QodBaseConstraint* c);
QoReal QodWheelConstraintGetVerticalHighLimit(QodBaseConstraint* c);
QoReal QodWheelConstraintGetVerticalLowLimit(QodBaseConstraint* c);
QoReal QodWheelConstraintGetVerticalReference(QodBaseConstraint* c);
QoReal QodWheelConstraintGetVerticalKp(QodBaseConstraint* c);
QoReal QodWheelConstraintGetVerticalKd(QodBaseConstraint* c);
QoReal QodWheelConstraintGetLateralReference(QodBaseConstraint* c);
QoReal QodWheelConstraintGetLateralKp(QodBaseConstraint* c);
QoReal QodWheelConstraintGetLateralKd(QodBaseConstraint* c);
QoReal QodWheelConstraintGetYawKp(QodBaseConstraint* c);
QoReal QodWheelConstraintGetYawKd(QodBaseConstraint* c);

// --- drivers --------------------------------------------------------------------------

/// Locks the steering at the angle with unbounded force.
void QodCarWheel2SetSteeringAngle(QodBaseConstraint* c, QoReal angle);
/// Locks the steering at its stored lock position with unbounded force, whatever the flag.
void QodCarWheel2SetSteeringLock(QodBaseConstraint* c, QoBool lock);
/// Motorises the steering (or the spin) at velocity v within the force bounds.
void QodCarWheel2SetSteeringLimitedForceMotor(QodBaseConstraint* c, QoReal v, QoReal f_min, QoReal f_max);
void QodCarWheel2SetHingeLimitedForceMotor(QodBaseConstraint* c, QoReal v, QoReal f_min, QoReal f_max);
/// Locks the travel at reference on a spring of stiffness Kp and damping Kd; Kp 0 leaves
/// the travel free.
void QodCarWheel2SetSuspension(QodBaseConstraint* c, QoReal Kp, QoReal Kd, QoReal reference);
/// Sets a stop's position and softness: damping Kd, compliance 0 for Kp DBL_MAX, else 1/Kp.
void QodCarWheel2SetSuspensionHiLimit(QodBaseConstraint* c, QoReal hilimit, QoReal Kp, QoReal Kd);
void QodCarWheel2SetSuspensionLoLimit(QodBaseConstraint* c, QoReal lolimit, QoReal Kp, QoReal Kd);
void QodCarWheel2SetSteeringHiLimit(QodBaseConstraint* c, QoReal hilimit, QoReal Kp, QoReal Kd);
void QodCarWheel2SetSteeringLoLimit(QodBaseConstraint* c, QoReal lolimit, QoReal Kp, QoReal Kd);
/// Switches a coordinate's stops on or off, and tells whether they are on.
void QodCarWheel2ActivateSuspensionLimit(QodBaseConstraint* c, QoBool on);
void QodCarWheel2ActivateSteeringLimit(QodBaseConstraint* c, QoBool on);
int QodCarWheel2SuspensionLimitIsActive(QodBaseConstraint* c);
int QodCarWheel2SteeringLimitIsActive(QodBaseConstraint* c);

void QodWheelConstraintSetSteeringAngle(QodBaseConstraint* c, QoReal angle);
void QodWheelConstraintSetSteeringLock(QodBaseConstraint* c, QoBool lock);
void QodWheelConstraintSetSteeringLimitedForceMotor(QodBaseConstraint* c, QoReal v, QoReal f_min, QoReal f_max);
void QodWheelConstraintSetHingeLimitedForceMotor(QodBaseConstraint* c, QoReal v, QoReal f_min, QoReal f_max);
void QodWheelConstraintSetVertical(QodBaseConstraint* c, QoReal Kp, QoReal Kd, QoReal reference);
void QodWheelConstraintSetLateral(QodBaseConstraint* c, QoReal Kp, QoReal Kd, QoReal reference);
/// The steering coordinate as a yaw spring.
void QodWheelConstraintSetYaw(QodBaseConstraint* c, QoReal Kp, QoReal Kd, QoReal reference);
void QodWheelConstraintSetVerticalHiLimit(QodBaseConstraint* c, QoReal hilimit, QoReal Kp, QoReal Kd);
void QodWheelConstraintSetVerticalLoLimit(QodBaseConstraint* c, QoReal lolimit, QoReal Kp, QoReal Kd);
void QodWheelConstraintSetLateralHiLimit(QodBaseConstraint* c, QoReal hilimit, QoReal Kp, QoReal Kd);
void QodWheelConstraintSetLateralLoLimit(QodBaseConstraint* c, QoReal lolimit, QoReal Kp, QoReal Kd);
void QodWheelConstraintSetSteeringHiLimit(QodBaseConstraint* c, QoReal hilimit, QoReal Kp, QoReal Kd);
void QodWheelConstraintSetSteeringLoLimit(QodBaseConstraint* c, QoReal lolimit, QoReal Kp, QoReal Kd);
void QodWheelConstraintActivateVerticalLimit(QodBaseConstraint* c, QoBool on);
void QodWheelConstraintActivateLateralLimit(QodBaseConstraint* c, QoBool on);
void QodWheelConstraintActivateSteeringLimit(QodBaseConstraint* c, QoBool on);
int QodWheelConstraintVerticalLimitIsActive(QodBaseConstraint* c);
int QodWheelConstraintLateralLimitIsActive(QodBaseConstraint* c);
int QodWheelConstraintSteeringLimitIsActive(QodBaseConstraint* c);

/// Points the record at the caller's table of n rows: columns[0] the travel along the
/// steering axis (strictly ascending), columns 1 and 2 corrections of the wheel centre's
/// second and third coordinates, columns 3 to 5 corrections of the wheel frame's Euler
/// angles. The caller keeps the columns alive; a table of fewer than two rows is not
/// applied. Nothing for a null record.
void QodWheelConstraintSetWheelTable(QodBaseConstraint* c, int n, QoReal* columns[6]);

QOD_API_END

#endif
