#ifndef QODC_LIMIT_H
#define QODC_LIMIT_H

#include "QodExport.h"
QOD_API_BEGIN

/// Limits, motors and locks of one constraint coordinate: two stops, a lock that holds a
/// position (optionally moving and soft), a motor that drives the velocity, and a simple
/// position controller built on the motor. Kinds with coordinates keep their limit records
/// directly behind the row header.

#include "QoTypes.h"

struct QodBaseConstraint;

/// One stop of a coordinate.
struct QodcSingleLimit {
    QoReal stop;        ///< position of the stop (metres or radians)
    QoReal compliance;  ///< softness (inverse stiffness); 0 rigid
    QoReal damping;     ///< damping of a soft stop
    QoReal restitution; ///< bounce coefficient in [0, 1]
    QoReal velocity;    ///< velocity at which the stop itself moves
    QoReal maxForce;    ///< largest force of the stop's row
};

enum QodConstraintControlStateEnum {
    kQodConstraintControlFree = 0,
    kQodConstraintControlLockActive = 1,
    kQodConstraintControlMotorActive = 2,
    kQodConstraintControlControllerActive = 3
};

enum QodLimitStateEnum { kQodLimitInactive = 0, kQodLimitActive = 1, kQodLimitExceeded = 2 };

enum QodLimitTypeEnum {
    kQodLimitTypeLinear = 0,
    kQodLimitTypeAngular = 1,
    kQodLimitTypeDistance = 2,
    kQodLimitTypeCount = 3
};

/// One coordinate of a constraint and everything that acts on it.
struct QodcLimit {
    QoReal overshoot;         ///< how far the coordinate lies beyond the stop it passed; 0 inside
    QoReal position;          ///< the coordinate as last computed, without the offset
    QoReal lock_position;     ///< position the lock holds (also the desired position)
    QoReal lock_velocity;     ///< velocity of the lock position
    QoReal lock_compliance;   ///< lock softness; 0 rigid, DBL_MAX no stiffness
    QoReal lock_damping;      ///< lock damping
    QoReal lock_fmax;         ///< upper force bound of the lock
    QoReal lock_fmin;         ///< lower force bound of the lock
    QoReal previous_position; ///< position of the previous computation
    QoReal m_offset;          ///< offset added when the coordinate is reported or compared
    QoReal velocity;          ///< the coordinate's velocity as last computed
    QodcSingleLimit limit[2]; ///< lower (0) and upper (1) stop
    QoReal motor_desired_vel; ///< motor's desired velocity
    QoReal motor_fmax;        ///< motor's upper force bound
    QoReal motor_fmin;        ///< motor's lower force bound
    QoReal motor_loss;        ///< motor's loss
    QodConstraintControlStateEnum currentControlState; ///< free, locked, motorised or controller
    QodLimitStateEnum currentLimitState;               ///< inactive, active or exceeded
    QodLimitTypeEnum type;                             ///< linear, angular or distance
    int coord;                                         ///< axis row of the reference frame; -1 for a distance
    int bodyRef;                                       ///< body slot of the reference frame
    int lastStepRow;                                   ///< row the stop, lock or motor used in the last step
    QoBool bForceCalculatePosition;                    ///< measure the coordinate every step
    QoBool bMotorStopAtLock;                           ///< the motor becomes a lock on reaching the lock position
};

typedef QodcLimit* QodLimitID;
typedef QodcSingleLimit* QodSingleLimitID;

// --- stops ----------------------------------------------------------------------------

void QodSingleLimitReset(QodcSingleLimit* sl);
void QodSingleLimitSetStop(QodcSingleLimit* sl, QoReal v);
QoReal QodSingleLimitGetStop(const QodcSingleLimit* sl);
void QodSingleLimitSetVelocity(QodcSingleLimit* sl, QoReal v);
QoReal QodSingleLimitGetVelocity(const QodcSingleLimit* sl);
/// Stores the compliance of |k|: DBL_MAX rigid, 0 without stiffness.
void QodSingleLimitSetStiffness(QodcSingleLimit* sl, QoReal k);
QoReal QodSingleLimitGetStiffness(const QodcSingleLimit* sl);
/// Stores |d|.
void QodSingleLimitSetDamping(QodcSingleLimit* sl, QoReal d);
QoReal QodSingleLimitGetDamping(const QodcSingleLimit* sl);
/// Stores e clamped to [0, 1]; not a number gives 1.
void QodSingleLimitSetRestitution(QodcSingleLimit* sl, QoReal e);
QoReal QodSingleLimitGetRestitution(const QodcSingleLimit* sl);

// --- limit record ---------------------------------------------------------------------

/// The defaults; type, coord and bodyRef are kept.
void QodLimitReset(QodcLimit* l);
QodcSingleLimit* QodLimitGetLowerLimit(QodcLimit* l);
QodcSingleLimit* QodLimitGetUpperLimit(QodcLimit* l);
/// Copies the stop, stiffness, damping and restitution of sl into the lower stop, moving
/// the upper stop up to it and clamping the lock position between them.
void QodLimitSetLowerLimit(QodcLimit* l, const QodcSingleLimit* sl);
/// The same for the upper stop.
void QodLimitSetUpperLimit(QodcLimit* l, const QodcSingleLimit* sl);
void QodLimitActivateLimits(QodcLimit* l, QoBool on);
int QodLimitIsActive(const QodcLimit* l);
int QodLimitGetState(const QodcLimit* l);
void QodLimitSetState(QodcLimit* l, int s);
/// position + m_offset.
QoReal QodLimitGetPosition(const QodcLimit* l);
QoReal QodLimitGetOffset(const QodcLimit* l);
void QodLimitSetOffset(QodcLimit* l, QoReal v);
QoReal QodLimitGetOvershoot(const QodcLimit* l);
QoReal QodLimitGetVelocity(const QodcLimit* l);
int QodLimitGetType(const QodcLimit* l);
int QodLimitIsLinear(const QodcLimit* l);
int QodLimitIsAngular(const QodcLimit* l);
int QodLimitIsDistance(const QodcLimit* l);
int QodLimitIsFree(const QodcLimit* l);
int QodLimitIsLocked(const QodcLimit* l);
int QodLimitIsMotorized(const QodcLimit* l);
QoBool QodLimitGetForceCalculatePosition(const QodcLimit* l);
void QodLimitSetForceCalculatePosition(QodcLimit* l, QoBool v);
QoBool QodLimitGetMotorStopAtLock(const QodcLimit* l);
void QodLimitSetMotorStopAtLock(QodcLimit* l, QoBool v);

// --- motor ----------------------------------------------------------------------------

/// Stores the desired velocity and the two bounds in order.
void QodLimitSetMotorParameters(QodcLimit* l, QoReal desiredVelocity, QoReal force_min, QoReal force_max);
/// The same, then the coordinate is motorised.
void QodLimitSetMotor(QodcLimit* l, QoReal desiredVelocity, QoReal f_min, QoReal f_max);
void QodLimitSetLimitedForceMotor(QodcLimit* l, QoReal desiredVelocity, QoReal f_min, QoReal f_max);
/// Motorised when on, free when not; free whenever both motor bounds are 0.
void QodLimitActivateMotor(QodcLimit* l, QoBool on);
QoReal QodLimitGetMotorDesiredVelocity(const QodcLimit* l);
QoReal QodLimitGetMotorMaxForce(const QodcLimit* l);
QoReal QodLimitGetMotorMinForce(const QodcLimit* l);
void QodLimitSetMotorLoss(QodcLimit* l, QoReal v);
QoReal QodLimitGetMotorLoss(const QodcLimit* l);
/// Drives toward the desired position at maxSpeed, slowing linearly within the gap.
void QodLimitController(QodcLimit* l, QoReal desiredPosition, QoReal gap, QoReal maxSpeed, QoReal minForce,
                        QoReal maxForce);

// --- lock -----------------------------------------------------------------------------

void QodLimitSetLockForces(QodcLimit* l, QoReal f_min, QoReal f_max);
void QodLimitSetLockParameters(QodcLimit* l, QoReal position, QoReal f_min, QoReal f_max);
/// The same, then the coordinate is locked.
void QodLimitSetLock(QodcLimit* l, QoReal position, QoReal f_min, QoReal f_max);
/// Locked when on, free when not.
void QodLimitActivateLock(QodcLimit* l, QoBool on);
void QodLimitSetLockPosition(QodcLimit* l, QoReal p);
QoReal QodLimitGetLockPosition(const QodcLimit* l);
QoReal QodLimitGetDesiredPosition(const QodcLimit* l);
void QodLimitSetLockVelocity(QodcLimit* l, QoReal v);
QoReal QodLimitGetLockVelocity(const QodcLimit* l);
QoReal QodLimitGetLockMaxForce(const QodcLimit* l);
QoReal QodLimitGetLockMinForce(const QodcLimit* l);
/// Stiffness DBL_MAX is rigid, 0 is no stiffness.
void QodLimitSetLockSpring(QodcLimit* l, QoReal stiffness, QoReal damping);
QoReal QodLimitGetLockSpringStiffness(const QodcLimit* l);
QoReal QodLimitGetLockSpringDamping(const QodcLimit* l);

// --- limits of a constraint -----------------------------------------------------------

int QodConstraintGetLimitCount(const QodBaseConstraint* c);
/// Limit i behind the row header, or null when i is out of range.
QodcLimit* QodConstraintGetIndexedLimit(QodBaseConstraint* c, int i);
QodcLimit* QodConstraintGetLimit(QodBaseConstraint* c);
/// Copies src into limit i when it exists and has the same type.
void QodConstraintSetLimit(QodBaseConstraint* c, const QodcLimit* src, int i);
/// The coordinate measured now plus the offset; the stored position is left.
QoReal QodConstraintLimitGetCurrentPosition(QodBaseConstraint* c, int i);
QoReal QodConstraintLimitGetPosition(QodBaseConstraint* c, int i);
QoReal QodConstraintLimitGetVelocity(QodBaseConstraint* c, int i);
/// Sets the offset so that the coordinate reads p in its present configuration.
void QodConstraintLimitSetCurrentPosition(QodBaseConstraint* c, int i, QoReal p);
void QodConstraintLimitSetInternalPosition(QodBaseConstraint* c, int i, QoReal p);
QoReal QodConstraintLimitGetInternalPosition(QodBaseConstraint* c, int i);
/// Total force of the coordinate's rows in the last step.
QoReal QodConstraintLimitGetForce(QodBaseConstraint* c, int i);
/// The part due to the lock or motor.
QoReal QodConstraintLimitGetControllerForce(QodBaseConstraint* c, int i);
/// The part due to the stop.
QoReal QodConstraintLimitGetLimitForce(QodBaseConstraint* c, int i);

// --- kinematic update -----------------------------------------------------------------

/// Moves stops that have a velocity and lock positions that have a lock velocity by one step.
void QodConstraintUpdateKinematic(QodBaseConstraint* c, QoReal h);
/// Keeps the record in the kinematic-update list exactly while a limit needs it.
void QodConstraintResetNeedKinematicUpdate(QodBaseConstraint* c);

QOD_API_END

#endif
