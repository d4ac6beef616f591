#ifndef QOD_JOINTS_H
#define QOD_JOINTS_H

#include "QodExport.h"
QOD_API_BEGIN

/// Records of the joint kinds. Kinds with coordinates keep their limits first.

#include "QodKindRecord.h"
#include "QodcLimit.h"

/// The row-side record of the ball-and-socket joint: the two attachment points meet; every rotation is free.
struct QodcBSJoint {
    QodcConstraintHeader head;
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
/// The row-side record of the hinge: one rotation about the axis, its angle limited, driven or locked.
struct QodcHinge {
    QodcConstraintHeader head;
    QodcLimit limit;             ///< the hinge angle
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
/// The row-side record of the prismatic joint: travel along the axis only, no rotation.
struct QodcPrismatic {
    QodcConstraintHeader head;
    QodcLimit limit; ///< the travel
};
/// The row-side record of the universal joint: two rotations, about each body's primary axis.
struct QodcUniversal {
    QodcConstraintHeader head;
    QodcLimit limit[2];          ///< the two angles
    QoReal axis1_dot_axis2;      ///< cosine between the two axes as set
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
/// The row-side record of the homokinetic joint: a constant-velocity coupling of the two primary axes.
struct QodcHomokinetic {
    QodcConstraintHeader head;
    double q[2][4];              ///< attachment orientations as quaternions
    int use_q[2];                ///< q[i] is in use
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
/// The row-side record of the linear-1 constraint: one linear row, along its axis.
struct QodcLinear1 {
    QodcConstraintHeader head;
};
/// The row-side record of the linear-2 constraint: two linear rows, across its axis.
struct QodcLinear2 {
    QodcConstraintHeader head;
};
/// The row-side record of the linear-3 constraint: three linear rows: the attachment points meet.
struct QodcLinear3 {
    QodcConstraintHeader head;
};
/// The row-side record of the angular-3 constraint: three angular rows: the attachment frames keep their relative orientation.
struct QodcAngular3 {
    QodcConstraintHeader head;
    QoBool bEnableRotation; ///< rotation about the primary axis is free
};
/// The row-side record of the spring: a force along the line between the attachment points.
struct QodcSpring {
    QodcConstraintHeader head;
    QodcLimit limit; ///< the distance
};
/// The row-side record of the cone limit: the angle between the two primary axes kept within a cone.
struct QodcConeLimit {
    QodcConstraintHeader head;
    QoReal cone_half_angle;     ///< half opening angle
    QoReal cos_cone_half_angle; ///< its cosine
    QoReal compliance;          ///< softness of the cone
    QoReal damping;             ///< damping of the cone
};
/// The row-side record of the cylindrical joint: travel along and rotation about the axis.
struct QodcCylindrical {
    QodcConstraintHeader head;
    QodcLimit limit[2]; ///< travel and angle
};
/// The row-side record of the distance joint: the attachment points held within a rest length.
struct QodcDistance {
    QodcConstraintHeader head;
    QodcLimit limit; ///< not counted among the kind's limits
    QoReal distance; ///< the held distance
};
/// The row-side record of the double hinge: two hinges a held distance apart.
struct QodcDoubleHinge {
    QodcConstraintHeader head;
    QodcLimit limit[3]; ///< distance and two angles
};
/// The row-side record of the A1P3 joint: one angle and three positions as coordinates.
struct QodcA1P3Joint {
    QodcConstraintHeader head;
    QodcLimit limit[4]; ///< one angle, three positions
};
/// The row-side record of the A2P3 joint: two angles and three positions as coordinates.
struct QodcA2P3Joint {
    QodcConstraintHeader head;
    QodcLimit limit[5]; ///< two angles, three positions
};
/// The row-side record of the motor joint: one driven angle.
struct QodcMotorJoint {
    QodcConstraintHeader head;
    QodcLimit limit; ///< the driven angle
};

/// The whole ball-and-socket joint record: the dynamics header, then QodcBSJoint.
QOD_KIND_RECORD(QodBSJoint, bclBSJoint, QodcBSJoint);
/// The whole hinge record: the dynamics header, then QodcHinge.
QOD_KIND_RECORD(QodHinge, bclHinge, QodcHinge);
/// The whole prismatic joint record: the dynamics header, then QodcPrismatic.
QOD_KIND_RECORD(QodPrismatic, bclPrismatic, QodcPrismatic);
/// The whole universal joint record: the dynamics header, then QodcUniversal.
QOD_KIND_RECORD(QodUniversal, bclUniversal, QodcUniversal);
/// The whole homokinetic joint record: the dynamics header, then QodcHomokinetic.
QOD_KIND_RECORD(QodHomokinetic, bclHomokinetic, QodcHomokinetic);
/// The whole linear-1 constraint record: the dynamics header, then QodcLinear1.
QOD_KIND_RECORD(QodLinear1, bclLinear1, QodcLinear1);
/// The whole linear-2 constraint record: the dynamics header, then QodcLinear2.
QOD_KIND_RECORD(QodLinear2, bclLinear2, QodcLinear2);
/// The whole linear-3 constraint record: the dynamics header, then QodcLinear3.
QOD_KIND_RECORD(QodLinear3, bclLinear3, QodcLinear3);
/// The whole angular-3 constraint record: the dynamics header, then QodcAngular3.
QOD_KIND_RECORD(QodAngular3, bclAngular3, QodcAngular3);
/// The whole spring record: the dynamics header, then QodcSpring.
QOD_KIND_RECORD(QodSpring, bclSpring, QodcSpring);
/// The whole cone limit record: the dynamics header, then QodcConeLimit.
QOD_KIND_RECORD(QodConeLimit, bclConeLimit, QodcConeLimit);
/// The whole cylindrical joint record: the dynamics header, then QodcCylindrical.
QOD_KIND_RECORD(QodCylindrical, bclCylindrical, QodcCylindrical);
/// The whole distance joint record: the dynamics header, then QodcDistance.
QOD_KIND_RECORD(QodDistance, bclDistance, QodcDistance);
/// The whole double hinge record: the dynamics header, then QodcDoubleHinge.
QOD_KIND_RECORD(QodDoubleHinge, bclDoubleHinge, QodcDoubleHinge);
/// The whole A1P3 joint record: the dynamics header, then QodcA1P3Joint.
QOD_KIND_RECORD(QodA1P3Joint, bclA1P3Joint, QodcA1P3Joint);
/// The whole A2P3 joint record: the dynamics header, then QodcA2P3Joint.
QOD_KIND_RECORD(QodA2P3Joint, bclA2P3Joint, QodcA2P3Joint);
/// The whole motor joint record: the dynamics header, then QodcMotorJoint.
QOD_KIND_RECORD(QodMotorJoint, bclMotorJoint, QodcMotorJoint);

// Handles of the plain kinds: every one is the common record pointer.
/// Handle of a ball-and-socket joint.
typedef QodBaseConstraint* QodBSJointID;
/// Handle of a hinge.
typedef QodBaseConstraint* QodHingeID;
/// Handle of a prismatic joint.
typedef QodBaseConstraint* QodPrismaticID;
/// Handle of a universal joint.
typedef QodBaseConstraint* QodUniversalID;
/// Handle of a homokinetic joint.
typedef QodBaseConstraint* QodHomokineticID;
/// Handle of a linear-1 constraint.
typedef QodBaseConstraint* QodLinear1ID;
/// Handle of a linear-2 constraint.
typedef QodBaseConstraint* QodLinear2ID;
/// Handle of a linear-3 constraint.
typedef QodBaseConstraint* QodLinear3ID;
/// Handle of a angular-3 constraint.
typedef QodBaseConstraint* QodAngular3ID;
/// Handle of a spring.
typedef QodBaseConstraint* QodSpringID;
/// Handle of a cone limit.
typedef QodBaseConstraint* QodConeLimitID;
/// Handle of a cylindrical joint.
typedef QodBaseConstraint* QodCylindricalID;
/// Handle of a distance joint.
typedef QodBaseConstraint* QodDistanceID;
/// Handle of a double hinge.
typedef QodBaseConstraint* QodDoubleHingeID;
/// Handle of a A1P3 joint.
typedef QodBaseConstraint* QodA1P3JointID;
/// Handle of a A2P3 joint.
typedef QodBaseConstraint* QodA2P3JointID;
/// Handle of a motor joint.
typedef QodBaseConstraint* QodMotorJointID;

// --- creation and reset -------------------------------------------------------------
//
// For every kind K: QodKCreateInPool takes a record from the pool (null when the pool
// gives none), sets the kind's id, row bound, limits and row builder, then resets it;
// QodKCreate does the same from the world's constraint pool and inserts the record into
// the world; QodKReset disables an enabled record, puts its limits and kind fields back
// to their defaults, resets the common record and sets the friction records' reference
// bodies to those of the kind's coordinates. A limit keeps its type, coordinate and
// reference body across a reset.

struct QodWorld;

/// A ball-and-socket joint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodBSJointCreateInPool(QoPool* pool);
/// A ball-and-socket joint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodBSJointCreate(QodWorld* w);
/// Puts the ball-and-socket joint back to its defaults, disabled.
void QodBSJointReset(QodBaseConstraint* c);
/// A hinge from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodHingeCreateInPool(QoPool* pool);
/// A hinge from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodHingeCreate(QodWorld* w);
/// Puts the hinge back to its defaults, disabled.
void QodHingeReset(QodBaseConstraint* c);
/// A prismatic joint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodPrismaticCreateInPool(QoPool* pool);
/// A prismatic joint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodPrismaticCreate(QodWorld* w);
/// Puts the prismatic joint back to its defaults, disabled.
void QodPrismaticReset(QodBaseConstraint* c);
/// A universal joint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodUniversalCreateInPool(QoPool* pool);
/// A universal joint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodUniversalCreate(QodWorld* w);
/// Puts the universal joint back to its defaults, disabled.
void QodUniversalReset(QodBaseConstraint* c);
/// A homokinetic joint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodHomokineticCreateInPool(QoPool* pool);
/// A homokinetic joint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodHomokineticCreate(QodWorld* w);
/// Puts the homokinetic joint back to its defaults, disabled.
void QodHomokineticReset(QodBaseConstraint* c);
/// A linear-1 constraint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodLinear1CreateInPool(QoPool* pool);
/// A linear-1 constraint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodLinear1Create(QodWorld* w);
/// Puts the linear-1 constraint back to its defaults, disabled.
void QodLinear1Reset(QodBaseConstraint* c);
/// A linear-2 constraint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodLinear2CreateInPool(QoPool* pool);
/// A linear-2 constraint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodLinear2Create(QodWorld* w);
/// Puts the linear-2 constraint back to its defaults, disabled.
void QodLinear2Reset(QodBaseConstraint* c);
/// A linear-3 constraint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodLinear3CreateInPool(QoPool* pool);
/// A linear-3 constraint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodLinear3Create(QodWorld* w);
/// Puts the linear-3 constraint back to its defaults, disabled.
void QodLinear3Reset(QodBaseConstraint* c);
/// A angular-3 constraint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodAngular3CreateInPool(QoPool* pool);
/// A angular-3 constraint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodAngular3Create(QodWorld* w);
/// Puts the angular-3 constraint back to its defaults, disabled.
void QodAngular3Reset(QodBaseConstraint* c);
/// A spring from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodSpringCreateInPool(QoPool* pool);
/// A spring from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodSpringCreate(QodWorld* w);
/// Puts the spring back to its defaults, disabled.
void QodSpringReset(QodBaseConstraint* c);
/// A cone limit from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodConeLimitCreateInPool(QoPool* pool);
/// A cone limit from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodConeLimitCreate(QodWorld* w);
/// Puts the cone limit back to its defaults, disabled.
void QodConeLimitReset(QodBaseConstraint* c);
/// A cylindrical joint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodCylindricalCreateInPool(QoPool* pool);
/// A cylindrical joint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodCylindricalCreate(QodWorld* w);
/// Puts the cylindrical joint back to its defaults, disabled.
void QodCylindricalReset(QodBaseConstraint* c);
/// A distance joint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodDistanceCreateInPool(QoPool* pool);
/// A distance joint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodDistanceCreate(QodWorld* w);
/// Puts the distance joint back to its defaults, disabled.
void QodDistanceReset(QodBaseConstraint* c);
/// A double hinge from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodDoubleHingeCreateInPool(QoPool* pool);
/// A double hinge from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodDoubleHingeCreate(QodWorld* w);
/// Puts the double hinge back to its defaults, disabled.
void QodDoubleHingeReset(QodBaseConstraint* c);
/// A A1P3 joint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodA1P3JointCreateInPool(QoPool* pool);
/// A A1P3 joint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodA1P3JointCreate(QodWorld* w);
/// Puts the A1P3 joint back to its defaults, disabled.
void QodA1P3JointReset(QodBaseConstraint* c);
/// A A2P3 joint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodA2P3JointCreateInPool(QoPool* pool);
/// A A2P3 joint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodA2P3JointCreate(QodWorld* w);
/// Puts the A2P3 joint back to its defaults, disabled.
void QodA2P3JointReset(QodBaseConstraint* c);
/// A motor joint from the pool, outside any world and disabled; null when the pool gives none.
QodBaseConstraint* QodMotorJointCreateInPool(QoPool* pool);
/// A motor joint from the world's pool, in the world; it acts once enabled. Null on failure.
QodBaseConstraint* QodMotorJointCreate(QodWorld* w);
/// Puts the motor joint back to its defaults, disabled.
void QodMotorJointReset(QodBaseConstraint* c);

// --- accessors ----------------------------------------------------------------------

/// Sets the axis from body 1 (or the world origin when slot 1 is empty) towards the
/// point, (1, 0, 0) when they coincide, and the attachment point at body 0's position.
/// Refused with a warning when slot 0 holds no body.
void QodLinear1SetPosition(QodBaseConstraint* J, QoReal x, QoReal y, QoReal z);

/// The primary axis of slot bodyindex's attachment frame, in world coordinates.
void QodUniversalGetAxis(QodBaseConstraint* J, unsigned bodyindex, QoReal* axis);

/// Whether the angular-3 kind leaves the turn about the primary axis free.
void QodAngular3EnableRotation(QodBaseConstraint* J, QoBool enable);
/// 1 when the turn about the primary axis is left free, else 0.
QoBool QodAngular3RotationIsEnabled(const QodBaseConstraint* J);

// The spring keeps its values in its distance limit's lock. Every spring accessor does
// nothing, or returns 0, for a record that is not a spring.
/// The length at which the spring exerts no force (the lock position).
void QodSpringSetNaturalLength(QodBaseConstraint* J, QoReal length);
/// The length at which the spring exerts no force.
QoReal QodSpringGetNaturalLength(const QodBaseConstraint* J);
/// DBL_MAX makes the spring rigid; 0 removes its stiffness.
void QodSpringSetStiffness(QodBaseConstraint* J, QoReal k);
/// The stiffness; DBL_MAX when rigid.
QoReal QodSpringGetStiffness(const QodBaseConstraint* J);
/// The damping of the spring's stretch rate.
void QodSpringSetDamping(QodBaseConstraint* J, QoReal d);
/// The damping.
QoReal QodSpringGetDamping(const QodBaseConstraint* J);
/// The largest force the spring exerts; its lower bound stays -DBL_MAX.
void QodSpringSetMaxSpringForce(QodBaseConstraint* J, QoReal f);
/// The largest force the spring exerts.
QoReal QodSpringGetMaxSpringForce(const QodBaseConstraint* J);
/// The distance of the attachment points measured in the last step.
QoReal QodSpringGetLength(const QodBaseConstraint* J);

/// Stores the half opening angle and its cosine.
void QodConeLimitSetConeHalfAngle(QodBaseConstraint* c, QoReal theta);
/// The half opening angle, in radians.
QoReal QodConeLimitGetConeHalfAngle(const QodBaseConstraint* c);
/// DBL_MAX makes the cone rigid; 0 removes its stiffness.
void QodConeLimitSetStiffness(QodBaseConstraint* c, QoReal kp);
/// The stiffness of the cone; DBL_MAX when rigid.
QoReal QodConeLimitGetStiffness(const QodBaseConstraint* c);
/// The damping of the cone.
void QodConeLimitSetDamping(QodBaseConstraint* c, QoReal kd);
/// The damping of the cone.
QoReal QodConeLimitGetDamping(const QodBaseConstraint* c);

/// The travel along the axis (limit 0).
QodcLimit* QodCylindricalGetLinearLimit(QodBaseConstraint* J);
/// The angle about the axis (limit 1).
QodcLimit* QodCylindricalGetRotationalLimit(QodBaseConstraint* J);

/// The rest length of the distance kind: it pulls only when stretched beyond it.
void QodDistanceSetDistance(QodBaseConstraint* J, QoReal d);
/// The rest length.
QoReal QodDistanceGetDistance(const QodBaseConstraint* J);

// Limits of the multi-coordinate kinds; an index out of range gives null.
/// The angle (limit 0).
QodcLimit* QodA1P3JointGetRotationalLimit(QodBaseConstraint* J);
/// The travel along axis i = 0, 1, 2 (limit 1 + i).
QodcLimit* QodA1P3JointGetLinearLimit(QodBaseConstraint* J, int i);
/// Angle i = 0 (about body 0's axis) or 1 (body 1's): limit i.
QodcLimit* QodA2P3JointGetRotationalLimit(QodBaseConstraint* J, int i);
/// The travel along axis i = 0, 1, 2 (limit 2 + i).
QodcLimit* QodA2P3JointGetLinearLimit(QodBaseConstraint* J, int i);
/// The driven coordinate (limit 0).
QodcLimit* QodMotorJointGetRotationalLimit(QodBaseConstraint* J);

QOD_API_END

#endif
