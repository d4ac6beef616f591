#ifndef QOD_BODY_H
#define QOD_BODY_H

#include "QodExport.h"
QOD_API_BEGIN

/// The rigid body of the dynamics library: its pose in the body frame and in the
/// centre-of-mass frame, mass and inertia, velocities, the forces and impulses gathered
/// for the next step, its sleep and motion state, and the solver's body record.

#include "QoTypes.h"
#include "QoPool.h"
#include "QodsBody.h"
#include "QodPartitioner.h"

namespace Bk {
class BkPart;
}

struct QodWorld;
struct QodBaseConstraint;
struct QodBody;
typedef QodBody* QodBodyID;
typedef QodBaseConstraint* QodContactID;

/// Per-body sleep thresholds.
struct QodAutoDisableParams {
    QoReal vel_thresh;    ///< linear velocity below which the body may rest
    QoReal velrot_thresh; ///< angular velocity threshold
    QoReal acc_thresh;    ///< linear acceleration threshold
    QoReal accrot_thresh; ///< angular acceleration threshold
    int alive_window;     ///< steps a freshly enabled body counts as moving
};

/// One node of a body's list of constraints (from the world's node pool).
struct QoCListNode {
    QodBaseConstraint* constraint; ///< the listed constraint
    QoCListNode* next;             ///< next node
    QoCListNode** tome;            ///< the pointer that points to this node
};

/// Chooses the friction directions of a chain of the body's contacts.
typedef void (*QodFrictionDirectionCB)(QodBodyID body, QodContactID contacts);
/// Visits one constraint of a body.
typedef void (*QodConstraintIteratorCB)(QodBaseConstraint* c, void* data);

/// Bits of `stateFlags`.
enum QodBodyStateFlag { kQodBodyIsDynamic = 0, kQodBodyIsFrozen = 1, kQodBodyIsKinematic = 2 };

struct QodBody {
    QoMatrix4 bodyTM;                        ///< body frame to world
    QoMatrix4 comToBodyTM;                   ///< inverse of the centre-of-mass relative transform
    QoVector4 impulseLinear;                 ///< linear impulse gathered since the last packing (world)
    QoVector4 impulseAngular;                ///< angular impulse about the centre of mass (world)
    QodsBody zorBody;                        ///< the solver's body record
    QoBool useBodyOffset;                    ///< 1 once a non-identity centre-of-mass transform was set
    QoBool impulseAdded;                     ///< 1 while impulses wait to be turned into force
    QodWorld* world;                         ///< owning world, or null
    QodBody* next;                           ///< next body of the world's list of all bodies
    QodBody** tome;                          ///< the pointer that points to this body in that list
    QodBody* enabledNext;                    ///< next body of the world's enabled list
    QodBody** enabledTome;                   ///< the pointer that points to this body in the enabled list
    Bk::BkPart* mPart;                       ///< owning object-layer part, or null
    int partitionIndex;                      ///< partition of the current step; -1 for none
    bool processedByPartitioner;             ///< listed by this step's partitioner
    QoReal mass;                             ///< mass
    QodAutoDisableParams autoDisableParams;  ///< sleep thresholds
    QoCListNode* constraintList;             ///< constraints attached to the body
    QodFrictionDirectionCB frictionDirectionCB; ///< friction-direction callback, or null
    void* frictionDirectionCBData;           ///< the callback's data
    int enabledTime;                         ///< steps since last enabled; -1 while disabled
    unsigned int stateFlags;                 ///< bit 0 frozen, bit 1 kinematic; 0 dynamic
    QoReal safeTime;                         ///< largest safe advance time (continuous collision)
    QoVector3 lastForce;                     ///< applied plus constraint force of the last step
    QoVector3 lastTorque;                    ///< applied plus constraint torque of the last step
    QoVector3 savedForce;                    ///< applied force kept by QodBodySaveUserForces
    QoVector3 savedTorque;                   ///< applied torque kept likewise
    QodGraphNodeData node_data;              ///< the partitioner's per-body state
    QodBody* rootParent;                     ///< body that stands for this one in partitioning
};

// --- creation and destruction ---------------------------------------------------------

/// A body from the pool, reset and outside any world; null when the pool gives none.
QodBody* QodBodyCreateInPool(QoPool* pool);
/// A body from the world's pool, inserted into the world; null (nothing inserted) on failure.
QodBody* QodBodyCreate(QodWorld* w);
/// Puts every field back to its default; the body ends disabled and dynamic.
void QodBodyReset(QodBody* b);
/// Marks the body dead and returns it to the pool.
void QodBodyDestroyInPool(QodBody* b, QoPool* pool);
/// Removes the body from its world and returns it to the world's pool.
void QodBodyDestroy(QodBody* b);
/// Not provided: creates a body in w, then reports a fatal error.
QodBody* QodBodyCopy(QodBody* b, QodWorld* w);

// --- pose -----------------------------------------------------------------------------

QoVector4* QodBodyGetTransformPtr(QodBody* b);
/// Copies the 16 reals of the body transform.
void QodBodyGetTransform(const QodBody* b, QoVector4* m);
/// Sets the body transform and derives the centre-of-mass transform.
void QodBodySetTransform(QodBody* b, const QoVector4* m);
/// Sets the body transform while every non-contact constraint keeps its world attachment.
void QodBodySetTransformAndUpdateConstraintAttachments(QodBody* b, const QoVector4* m);
void QodBodyGetPosition(const QodBody* b, QoReal* p);
void QodBodySetPosition(QodBody* b, QoReal x, QoReal y, QoReal z);
/// The 3 by 3 rotation of the body transform.
void QodBodyGetOrientation(const QodBody* b, QoVector3* R);
void QodBodySetOrientation(QodBody* b, const QoVector3* R);
/// The orientation quaternion (w, x, y, z).
void QodBodyGetQuaternion(const QodBody* b, QoReal* q);
/// Sets the rotation from a quaternion, normalised unless its squared length is near 1;
/// a (near) zero quaternion gives the identity.
void QodBodySetQuaternion(QodBody* b, QoReal qw, QoReal qx, QoReal qy, QoReal qz);
/// The centre-of-mass frame relative to the body frame.
void QodBodyGetCenterOfMassRelativeTransform(const QodBody* b, QoVector4* t);
/// Moves the centre-of-mass frame within the body; constraint attachments stay fixed in the body.
void QodBodySetCenterOfMassRelativeTransform(QodBody* b, const QoVector4* t);
void QodBodyGetCenterOfMassPosition(const QodBody* b, QoReal* p);
QoVector4* QodBodyGetCenterOfMassTransformPtr(QodBody* b);
/// Sets the pose and the velocities that carry the body from its old pose there within dt.
void QodBodyMoveTo(QodBody* b, const QoVector4* newTm, QoReal dt);

// --- mass and inertia -----------------------------------------------------------------

QoReal QodBodyGetMass(const QodBody* b);
void QodBodySetMass(QodBody* b, QoReal m);
/// Copies the 3 by 3 inertia tensor.
void QodBodyGetInertiaTensor(const QodBody* b, QoVector3* I);
void QodBodySetInertiaTensor(QodBody* b, const QoVector3* I);
/// Sets the mass and scales the inertia by the same ratio.
void QodBodySetMassAndScaleInertiaTensor(QodBody* b, QoReal m);
void QodBodySetSphericalInertiaTensor(QodBody* b, QoReal i);
void QodBodySetSphericalInertiaFlag(QodBody* b, QoBool v);
int QodBodyIsSphericalInertiaFlagSet(const QodBody* b);

// --- velocities and accelerations -----------------------------------------------------

void QodBodyGetLinearVelocity(const QodBody* b, QoReal* v);
void QodBodySetLinearVelocity(QodBody* b, QoReal dx, QoReal dy, QoReal dz);
void QodBodyGetAngularVelocity(const QodBody* b, QoReal* w);
void QodBodySetAngularVelocity(QodBody* b, QoReal wx, QoReal wy, QoReal wz);
QoReal* QodBodyGetLinearVelocityPtr(QodBody* b);
QoReal* QodBodyGetAngularVelocityPtr(QodBody* b);
QoReal* QodBodyGetLinearAccelerationPtr(QodBody* b);
QoReal* QodBodyGetAngularAccelerationPtr(QodBody* b);
void QodBodyGetLinearAcceleration(const QodBody* b, QoReal* a);
void QodBodyGetAngularAcceleration(const QodBody* b, QoReal* a);
/// Velocity of a world point moving with the body; zero for a null body.
void QodBodyGetVelocityAtPoint(const QodBody* b, const QoReal* p, QoReal* v);
/// Acceleration of a world point moving with the body; zero for a null body.
void QodBodyGetAccelerationAtPoint(const QodBody* b, const QoReal* p, QoReal* a);
QoReal QodBodyGetLinearVelocityDamping(const QodBody* b);
void QodBodySetLinearVelocityDamping(QodBody* b, QoReal d);
QoReal QodBodyGetAngularVelocityDamping(const QodBody* b);
void QodBodySetAngularVelocityDamping(QodBody* b, QoReal d);
QoReal QodBodyGetKineticEnergy(const QodBody* b);
/// Zeroes velocities and accelerations; nothing for a null body.
void QodBodyResetVelocityAndAcceleration(QodBody* b);
/// Sets the fast-spin axis from a world direction ((1, 0, 0) for a zero axis).
void QodBodySetFastSpinAxis(QodBody* b, QoReal x, QoReal y, QoReal z);
/// Sets the fast-spin axis from a centre-of-mass-frame direction.
void QodBodySetFastSpinAxisRel(QodBody* b, QoReal x, QoReal y, QoReal z);
void QodBodySetNoFastSpinAxis(QodBody* b);
int QodBodyIsFastSpinAxisSet(const QodBody* b);
void QodBodyGetFastSpinAxis(const QodBody* b, QoReal* v);

// --- forces, torques and impulses (world frame) ---------------------------------------

void QodBodyAddForce(QodBody* b, QoReal fx, QoReal fy, QoReal fz);
void QodBodyAddForceAtPosition(QodBody* b, const QoReal* f, const QoReal* p);
void QodBodyAddForceAtLocalPosition(QodBody* b, const QoReal* f, const QoReal* lp);
void QodBodyAddTorque(QodBody* b, QoReal tx, QoReal ty, QoReal tz);
void QodBodyAddImpulse(QodBody* b, QoReal ix, QoReal iy, QoReal iz);
void QodBodyAddImpulseAtPosition(QodBody* b, const QoReal* i, const QoReal* p);
void QodBodyGetForce(const QodBody* b, QoReal* f);
void QodBodyGetTorque(const QodBody* b, QoReal* t);
/// Keeps applied plus constraint force as the last force, then clears both; null tolerated.
void QodBodyResetForces(QodBody* b);
void QodBodyGetLastForce(const QodBody* b, QoReal* f);
void QodBodyGetLastTorque(const QodBody* b, QoReal* t);
void QodBodySaveUserForces(QodBody* b);
void QodBodyRestoreUserForces(QodBody* b);

// --- state ----------------------------------------------------------------------------

int QodBodyIsEnabled(const QodBody* b);
int QodBodyIsFrozen(const QodBody* b);
int QodBodyIsKinematic(const QodBody* b);
int QodBodyIsDynamic(const QodBody* b);
/// Links a dynamic body into its world's enabled list and tells its geometries they move.
void QodBodyEnable(QodBody* b);
void QodBodyEnableNoCB(QodBody* b);
/// Unlinks the body from the enabled list and tells its geometries they are static.
void QodBodyDisable(QodBody* b);
void QodBodyDisableNoCB(QodBody* b);
void QodBodyFreeze(QodBody* b);
void QodBodyUnFreeze(QodBody* b);
void QodBodyMakeKinematic(QodBody* b);
void QodBodyMakeDynamic(QodBody* b);
/// Enables a dynamic body, or else the dynamic bodies its constraints join it to.
void QodBodyEnableConnectedBodies(QodBody* b);
int QodBodyGetEnabledTime(const QodBody* b);
/// Sets the enabled time; nothing while the body is disabled.
void QodBodySetEnabledTime(QodBody* b, int steps);
/// Zeroes forces, momenta, velocities, accelerations and impulses; restarts the alive window.
void QodBodyResetDynamics(QodBody* b);
/// Sets the body again in every slot of its constraints that holds it.
void QodBodyUpdateConstraintToNewState(QodBody* b);

// --- constraints of a body ------------------------------------------------------------

/// Calls cb once for each distinct constraint of the body.
void QodBodyForAllConstraints(QodBody* b, QodConstraintIteratorCB cb, void* data);
void QodBodyDisableConstraints(QodBody* b);
void QodBodyDestroyConstraints(QodBody* b);

// --- sleeping -------------------------------------------------------------------------

/// The module-wide default copied by later resets.
void QodBodySetDefaultAutoDisableParams(QodAutoDisableParams params);
void QodBodyGetDefaultAutoDisableParams(QodAutoDisableParams* params);
QoReal QodBodyGetAutoDisableVelocityThreshold(const QodBody* b);
QoReal QodBodyGetAutoDisableAngularVelocityThreshold(const QodBody* b);
QoReal QodBodyGetAutoDisableAccelerationThreshold(const QodBody* b);
QoReal QodBodyGetAutoDisableAngularAccelerationThreshold(const QodBody* b);
int QodBodyGetAutoDisableAliveWindow(const QodBody* b);
void QodBodySetAutoDisableVelocityThreshold(QodBody* b, QoReal v);
void QodBodySetAutoDisableAngularVelocityThreshold(QodBody* b, QoReal v);
void QodBodySetAutoDisableAccelerationThreshold(QodBody* b, QoReal v);
void QodBodySetAutoDisableAngularAccelerationThreshold(QodBody* b, QoReal v);
void QodBodySetAutoDisableAliveWindow(QodBody* b, int steps);
/// 1 when a velocity or acceleration exceeds its threshold or the alive window is not over.
int QodBodyIsMovingTest(const QodBody* b);

// --- other accessors ------------------------------------------------------------------

QodWorld* QodBodyGetWorld(const QodBody* b);
QodBody* QodBodyGetFirst(QodWorld* w);
QodBody* QodBodyGetNext(const QodBody* b);
int QodBodyGetPartition(const QodBody* b);
int QodBodyGetLastPartitionIndex(const QodBody* b);
void QodBodySetUserGroup(QodBody* b, int g);
int QodBodyGetUserGroup(const QodBody* b);
/// Always 0.
int QodBodyGetGroup(const QodBody* b);
void QodBodySetSafeTime(QodBody* b, QoReal t);
QoReal QodBodyGetSafeTime(const QodBody* b);
void QodBodySetFrictionDirectionCB(QodBody* b, QodFrictionDirectionCB cb, void* data);

/// Friction directions perpendicular to / along (projected) a body-frame axis given as data.
void QodBodyFrictionDirectionPerpendicularToAxisCB(QodBodyID body, QodContactID contacts);
void QodBodyFrictionDirectionParallelToAxisCB(QodBodyID body, QodContactID contacts);

// --- utilities ------------------------------------------------------------------------

/// A direction from one body frame to another (null: the world).
void QodConvertVector(const QodBody* from, const QoReal* f, const QodBody* to, QoReal* t);
/// A point from one body frame to another (null: the world).
void QodConvertPositionVector(const QodBody* from, const QoReal* f, const QodBody* to, QoReal* t);
/// A direction between centre-of-mass frames (null: the world).
void QodConvertCOMVector(const QodBody* from, const QoReal* f, const QodBody* to, QoReal* t);
/// A point between centre-of-mass frames (null: the world).
void QodConvertCOMPositionVector(const QodBody* from, const QoReal* f, const QodBody* to, QoReal* t);
void QodMakeInertiaTensorSphere(QoReal mass, QoReal radius, QoVector3* I);
void QodMakeInertiaTensorBox(QoReal mass, QoReal lx, QoReal ly, QoReal lz, QoVector3* I);
void QodConvertSoftnessDampingToEpsilonGamma(QoReal softness, QoReal damping, QoReal* epsilon, QoReal* gamma,
                                             QoReal h);
/// As above from a stiffness; the largest double counts as rigid (epsilon 0, gamma 1).
void QodConvertStiffnessDampingToEpsilonGamma(QoReal stiffness, QoReal damping, QoReal* epsilon, QoReal* gamma,
                                              QoReal h);
/// Derives the centre-of-mass transform and quaternion from the body transform.
void UpdateCOMTransform(QodBody* b);
/// Derives the body transform from the integrated centre-of-mass transform.
void UpdateBodyTransform(QodBody* b);

QOD_API_END

#endif
