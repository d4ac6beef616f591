#ifndef QOD_JOINTS_H
#define QOD_JOINTS_H

#include "QodExport.h"
QOD_API_BEGIN

/// Records of the joint kinds. Kinds with coordinates keep their limits first.

#include "QodKindRecord.h"
#include "QodcLimit.h"

struct QodcBSJoint {
    QodcConstraintHeader head;
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
struct QodcHinge {
    QodcConstraintHeader head;
    QodcLimit limit;             ///< the hinge angle
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
struct QodcPrismatic {
    QodcConstraintHeader head;
    QodcLimit limit; ///< the travel
};
struct QodcUniversal {
    QodcConstraintHeader head;
    QodcLimit limit[2];          ///< the two angles
    QoReal axis1_dot_axis2;      ///< cosine between the two axes as set
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
struct QodcHomokinetic {
    QodcConstraintHeader head;
    double q[2][4];              ///< attachment orientations as quaternions
    int use_q[2];                ///< q[i] is in use
    int linearAxisReferenceBody; ///< slot whose frame orients the linear rows; -1 the world axes
};
struct QodcLinear1 {
    QodcConstraintHeader head;
};
struct QodcLinear2 {
    QodcConstraintHeader head;
};
struct QodcLinear3 {
    QodcConstraintHeader head;
};
struct QodcAngular3 {
    QodcConstraintHeader head;
    QoBool bEnableRotation; ///< rotation about the primary axis is free
};
struct QodcSpring {
    QodcConstraintHeader head;
    QodcLimit limit; ///< the distance
};
struct QodcConeLimit {
    QodcConstraintHeader head;
    QoReal cone_half_angle;     ///< half opening angle
    QoReal cos_cone_half_angle; ///< its cosine
    QoReal compliance;          ///< softness of the cone
    QoReal damping;             ///< damping of the cone
};
struct QodcCylindrical {
    QodcConstraintHeader head;
    QodcLimit limit[2]; ///< travel and angle
};
struct QodcDistance {
    QodcConstraintHeader head;
    QodcLimit limit; ///< not counted among the kind's limits
    QoReal distance; ///< the held distance
};
struct QodcDoubleHinge {
    QodcConstraintHeader head;
    QodcLimit limit[3]; ///< distance and two angles
};
struct QodcA1P3Joint {
    QodcConstraintHeader head;
    QodcLimit limit[4]; ///< one angle, three positions
};
struct QodcA2P3Joint {
    QodcConstraintHeader head;
    QodcLimit limit[5]; ///< two angles, three positions
};
struct QodcMotorJoint {
    QodcConstraintHeader head;
    QodcLimit limit; ///< the driven angle
};

QOD_KIND_RECORD(QodBSJoint, bclBSJoint, QodcBSJoint);
QOD_KIND_RECORD(QodHinge, bclHinge, QodcHinge);
QOD_KIND_RECORD(QodPrismatic, bclPrismatic, QodcPrismatic);
QOD_KIND_RECORD(QodUniversal, bclUniversal, QodcUniversal);
QOD_KIND_RECORD(QodHomokinetic, bclHomokinetic, QodcHomokinetic);
QOD_KIND_RECORD(QodLinear1, bclLinear1, QodcLinear1);
QOD_KIND_RECORD(QodLinear2, bclLinear2, QodcLinear2);
QOD_KIND_RECORD(QodLinear3, bclLinear3, QodcLinear3);
QOD_KIND_RECORD(QodAngular3, bclAngular3, QodcAngular3);
QOD_KIND_RECORD(QodSpring, bclSpring, QodcSpring);
QOD_KIND_RECORD(QodConeLimit, bclConeLimit, QodcConeLimit);
QOD_KIND_RECORD(QodCylindrical, bclCylindrical, QodcCylindrical);
QOD_KIND_RECORD(QodDistance, bclDistance, QodcDistance);
QOD_KIND_RECORD(QodDoubleHinge, bclDoubleHinge, QodcDoubleHinge);
QOD_KIND_RECORD(QodA1P3Joint, bclA1P3Joint, QodcA1P3Joint);
QOD_KIND_RECORD(QodA2P3Joint, bclA2P3Joint, QodcA2P3Joint);
QOD_KIND_RECORD(QodMotorJoint, bclMotorJoint, QodcMotorJoint);

// Handles of the plain kinds: every one is the common record pointer.
typedef QodBaseConstraint* QodBSJointID;
typedef QodBaseConstraint* QodHingeID;
typedef QodBaseConstraint* QodPrismaticID;
typedef QodBaseConstraint* QodUniversalID;
typedef QodBaseConstraint* QodHomokineticID;
typedef QodBaseConstraint* QodLinear1ID;
typedef QodBaseConstraint* QodLinear2ID;
typedef QodBaseConstraint* QodLinear3ID;
typedef QodBaseConstraint* QodAngular3ID;
typedef QodBaseConstraint* QodSpringID;
typedef QodBaseConstraint* QodConeLimitID;
typedef QodBaseConstraint* QodCylindricalID;
typedef QodBaseConstraint* QodDistanceID;
typedef QodBaseConstraint* QodDoubleHingeID;
typedef QodBaseConstraint* QodA1P3JointID;
typedef QodBaseConstraint* QodA2P3JointID;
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

QodBaseConstraint* QodBSJointCreateInPool(QoPool* pool);
QodBaseConstraint* QodBSJointCreate(QodWorld* w);
void QodBSJointReset(QodBaseConstraint* c);
QodBaseConstraint* QodHingeCreateInPool(QoPool* pool);
QodBaseConstraint* QodHingeCreate(QodWorld* w);
void QodHingeReset(QodBaseConstraint* c);
QodBaseConstraint* QodPrismaticCreateInPool(QoPool* pool);
QodBaseConstraint* QodPrismaticCreate(QodWorld* w);
void QodPrismaticReset(QodBaseConstraint* c);
QodBaseConstraint* QodUniversalCreateInPool(QoPool* pool);
QodBaseConstraint* QodUniversalCreate(QodWorld* w);
void QodUniversalReset(QodBaseConstraint* c);
QodBaseConstraint* QodHomokineticCreateInPool(QoPool* pool);
QodBaseConstraint* QodHomokineticCreate(QodWorld* w);
void QodHomokineticReset(QodBaseConstraint* c);
QodBaseConstraint* QodLinear1CreateInPool(QoPool* pool);
QodBaseConstraint* QodLinear1Create(QodWorld* w);
void QodLinear1Reset(QodBaseConstraint* c);
QodBaseConstraint* QodLinear2CreateInPool(QoPool* pool);
QodBaseConstraint* QodLinear2Create(QodWorld* w);
void QodLinear2Reset(QodBaseConstraint* c);
QodBaseConstraint* QodLinear3CreateInPool(QoPool* pool);
QodBaseConstraint* QodLinear3Create(QodWorld* w);
void QodLinear3Reset(QodBaseConstraint* c);
QodBaseConstraint* QodAngular3CreateInPool(QoPool* pool);
QodBaseConstraint* QodAngular3Create(QodWorld* w);
void QodAngular3Reset(QodBaseConstraint* c);
QodBaseConstraint* QodSpringCreateInPool(QoPool* pool);
QodBaseConstraint* QodSpringCreate(QodWorld* w);
void QodSpringReset(QodBaseConstraint* c);
QodBaseConstraint* QodConeLimitCreateInPool(QoPool* pool);
QodBaseConstraint* QodConeLimitCreate(QodWorld* w);
void QodConeLimitReset(QodBaseConstraint* c);
QodBaseConstraint* QodCylindricalCreateInPool(QoPool* pool);
QodBaseConstraint* QodCylindricalCreate(QodWorld* w);
void QodCylindricalReset(QodBaseConstraint* c);
QodBaseConstraint* QodDistanceCreateInPool(QoPool* pool);
QodBaseConstraint* QodDistanceCreate(QodWorld* w);
void QodDistanceReset(QodBaseConstraint* c);
QodBaseConstraint* QodDoubleHingeCreateInPool(QoPool* pool);
QodBaseConstraint* QodDoubleHingeCreate(QodWorld* w);
void QodDoubleHingeReset(QodBaseConstraint* c);
QodBaseConstraint* QodA1P3JointCreateInPool(QoPool* pool);
QodBaseConstraint* QodA1P3JointCreate(QodWorld* w);
void QodA1P3JointReset(QodBaseConstraint* c);
QodBaseConstraint* QodA2P3JointCreateInPool(QoPool* pool);
QodBaseConstraint* QodA2P3JointCreate(QodWorld* w);
void QodA2P3JointReset(QodBaseConstraint* c);
QodBaseConstraint* QodMotorJointCreateInPool(QoPool* pool);
QodBaseConstraint* QodMotorJointCreate(QodWorld* w);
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
QoBool QodAngular3RotationIsEnabled(const QodBaseConstraint* J);

// The spring keeps its values in its distance limit's lock. Every spring accessor does
// nothing, or returns 0, for a record that is not a spring.
/// The length at which the spring exerts no force (the lock position).
void QodSpringSetNaturalLength(QodBaseConstraint* J, QoReal length);
QoReal QodSpringGetNaturalLength(const QodBaseConstraint* J);
/// DBL_MAX makes the spring rigid; 0 removes its stiffness.
void QodSpringSetStiffness(QodBaseConstraint* J, QoReal k);
QoReal QodSpringGetStiffness(const QodBaseConstraint* J);
void QodSpringSetDamping(QodBaseConstraint* J, QoReal d);
QoReal QodSpringGetDamping(const QodBaseConstraint* J);
/// The largest force the spring exerts; its lower bound stays -DBL_MAX.
void QodSpringSetMaxSpringForce(QodBaseConstraint* J, QoReal f);
QoReal QodSpringGetMaxSpringForce(const QodBaseConstraint* J);
/// The distance of the attachment points measured in the last step.
QoReal QodSpringGetLength(const QodBaseConstraint* J);

/// Stores the half opening angle and its cosine.
void QodConeLimitSetConeHalfAngle(QodBaseConstraint* c, QoReal theta);
QoReal QodConeLimitGetConeHalfAngle(const QodBaseConstraint* c);
/// DBL_MAX makes the cone rigid; 0 removes its stiffness.
void QodConeLimitSetStiffness(QodBaseConstraint* c, QoReal kp);
QoReal QodConeLimitGetStiffness(const QodBaseConstraint* c);
void QodConeLimitSetDamping(QodBaseConstraint* c, QoReal kd);
QoReal QodConeLimitGetDamping(const QodBaseConstraint* c);

/// The travel along the axis (limit 0) and the angle about it (limit 1).
QodcLimit* QodCylindricalGetLinearLimit(QodBaseConstraint* J);
QodcLimit* QodCylindricalGetRotationalLimit(QodBaseConstraint* J);

/// The rest length of the distance kind: it pulls only when stretched beyond it.
void QodDistanceSetDistance(QodBaseConstraint* J, QoReal d);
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
