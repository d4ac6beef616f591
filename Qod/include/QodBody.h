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
/// Handle of a body.
typedef QodBody* QodBodyID;
/// Handle of a contact: the common constraint record pointer.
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

/// A rigid body; the functions below are its interface, the fields the library's.
struct QodBody {
    QoMatrix4 bodyTM;                           ///< body frame to world
    QoMatrix4 comToBodyTM;                      ///< inverse of the centre-of-mass relative transform
    QoVector4 impulseLinear;                    ///< linear impulse gathered since the last packing (world)
    QoVector4 impulseAngular;                   ///< angular impulse about the centre of mass (world)
    QodsBody zorBody;                           ///< the solver's body record
    QoBool useBodyOffset;                       ///< 1 once a non-identity centre-of-mass transform was set
    QoBool impulseAdded;                        ///< 1 while impulses wait to be turned into force
    QodWorld* world;                            ///< owning world, or null
    QodBody* next;                              ///< next body of the world's list of all bodies
    QodBody** tome;                             ///< the pointer that points to this body in that list
    QodBody* enabledNext;                       ///< next body of the world's enabled list
    QodBody** enabledTome;                      ///< the pointer that points to this body in the enabled list
    Bk::BkPart* mPart;                          ///< owning object-layer part, or null
    int partitionIndex;                         ///< partition of the current step; -1 for none
    bool processedByPartitioner;                ///< listed by this step's partitioner
    QoReal mass;                                ///< mass
    QodAutoDisableParams autoDisableParams;     ///< sleep thresholds
    QoCListNode* constraintList;                ///< constraints attached to the body
    QodFrictionDirectionCB frictionDirectionCB; ///< friction-direction callback, or null
    void* frictionDirectionCBData;              ///< the callback's data
    int enabledTime;                            ///< steps since last enabled; -1 while disabled
    unsigned int stateFlags;                    ///< bit 0 frozen, bit 1 kinematic; 0 dynamic
    QoReal safeTime;                            ///< largest safe advance time (continuous collision)
    QoVector3 lastForce;                        ///< applied plus constraint force of the last step
    QoVector3 lastTorque;                       ///< applied plus constraint torque of the last step
    QoVector3 savedForce;                       ///< applied force kept by QodBodySaveUserForces
    QoVector3 savedTorque;                      ///< applied torque kept likewise
    QodGraphNodeData node_data;                 ///< the partitioner's per-body state
    QodBody* rootParent;                        ///< body that stands for this one in partitioning
};

// --- creation and destruction ---------------------------------------------------------

/// A body from the pool, reset and outside any world; null when the pool gives none.
QodBody* QodBodyCreateInPool(QoPool* pool);
/// A body from the world's pool, inserted into the world but disabled until QodBodyEnable;
/// null (nothing inserted) on failure.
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

/// The body transform (body frame to world; rows 0 to 2 the axes, row 3 the origin), in place.
QoVector4* QodBodyGetTransformPtr(QodBody* b);
/// Copies the 16 reals of the body transform.
void QodBodyGetTransform(const QodBody* b, QoVector4* m);
/// Sets the body transform and derives the centre-of-mass transform; refused, with a warning,
/// when an entry of its rotation or translation is not finite (as are the setters below).
void QodBodySetTransform(QodBody* b, const QoVector4* m);
/// Sets the body transform while every non-contact constraint keeps its world attachment.
void QodBodySetTransformAndUpdateConstraintAttachments(QodBody* b, const QoVector4* m);
/// The origin of the body frame, in world coordinates.
void QodBodyGetPosition(const QodBody* b, QoReal* p);
/// Moves the origin of the body frame to a world point; the centre of mass follows.
void QodBodySetPosition(QodBody* b, QoReal x, QoReal y, QoReal z);
/// The 3 by 3 rotation of the body transform.
void QodBodyGetOrientation(const QodBody* b, QoVector3* R);
/// Sets the 3 by 3 rotation of the body transform (rows: the body axes in world coordinates).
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
/// The centre of mass, in world coordinates.
void QodBodyGetCenterOfMassPosition(const QodBody* b, QoReal* p);
/// The centre-of-mass transform (centre-of-mass frame to world), in place.
QoVector4* QodBodyGetCenterOfMassTransformPtr(QodBody* b);
/// Sets the pose and the velocities that carry the body from its old pose there within dt.
void QodBodyMoveTo(QodBody* b, const QoVector4* newTm, QoReal dt);

// --- mass and inertia -----------------------------------------------------------------

/// The mass.
QoReal QodBodyGetMass(const QodBody* b);
/// Sets the mass (finite and above 0, else refused with a warning); the inertia tensor is left as it is.
void QodBodySetMass(QodBody* b, QoReal m);
/// Copies the 3 by 3 inertia tensor.
void QodBodyGetInertiaTensor(const QodBody* b, QoVector3* I);
/// Sets the 3 by 3 inertia tensor about the centre of mass, in its frame; a singular one keeps the body from turning.
/// Refused, with a warning, when an entry is not finite, it is not symmetric or an axis has a negative moment.
void QodBodySetInertiaTensor(QodBody* b, const QoVector3* I);
/// Sets the mass and scales the inertia by the same ratio.
void QodBodySetMassAndScaleInertiaTensor(QodBody* b, QoReal m);
/// Sets the inertia tensor to i on every axis about the centre of mass.
void QodBodySetSphericalInertiaTensor(QodBody* b, QoReal i);
/// Sets or clears the spherical-inertia mark; the tensor itself is not changed.
void QodBodySetSphericalInertiaFlag(QodBody* b, QoBool v);
/// Non-zero when the inertia is marked spherical.
int QodBodyIsSphericalInertiaFlagSet(const QodBody* b);

// --- velocities and accelerations -----------------------------------------------------

/// The velocity of the centre of mass, in world coordinates.
void QodBodyGetLinearVelocity(const QodBody* b, QoReal* v);
/// Sets the velocity of the centre of mass, in world coordinates.
void QodBodySetLinearVelocity(QodBody* b, QoReal dx, QoReal dy, QoReal dz);
/// The angular velocity, in world coordinates.
void QodBodyGetAngularVelocity(const QodBody* b, QoReal* w);
/// Sets the angular velocity, in world coordinates.
void QodBodySetAngularVelocity(QodBody* b, QoReal wx, QoReal wy, QoReal wz);
/// The linear velocity (world) in place.
QoReal* QodBodyGetLinearVelocityPtr(QodBody* b);
/// The angular velocity (world) in place.
QoReal* QodBodyGetAngularVelocityPtr(QodBody* b);
/// The linear acceleration of the last step (world) in place.
QoReal* QodBodyGetLinearAccelerationPtr(QodBody* b);
/// The angular acceleration of the last step (world) in place.
QoReal* QodBodyGetAngularAccelerationPtr(QodBody* b);
/// The linear acceleration of the centre of mass in the last step, in world coordinates.
void QodBodyGetLinearAcceleration(const QodBody* b, QoReal* a);
/// The angular acceleration in the last step, in world coordinates.
void QodBodyGetAngularAcceleration(const QodBody* b, QoReal* a);
/// Velocity of a world point moving with the body; zero for a null body.
void QodBodyGetVelocityAtPoint(const QodBody* b, const QoReal* p, QoReal* v);
/// Acceleration of a world point moving with the body; zero for a null body.
void QodBodyGetAccelerationAtPoint(const QodBody* b, const QoReal* p, QoReal* a);
/// The linear velocity damping.
QoReal QodBodyGetLinearVelocityDamping(const QodBody* b);
/// Sets the linear velocity damping d (finite, at least 0): a drag force -d v, taken into the solve implicitly.
void QodBodySetLinearVelocityDamping(QodBody* b, QoReal d);
/// The angular velocity damping.
QoReal QodBodyGetAngularVelocityDamping(const QodBody* b);
/// Sets the angular velocity damping (finite, at least 0): a drag torque against the angular velocity.
void QodBodySetAngularVelocityDamping(QodBody* b, QoReal d);
/// The kinetic energy, translation plus rotation: (m v.v + w.I w) / 2.
QoReal QodBodyGetKineticEnergy(const QodBody* b);
/// Zeroes velocities and accelerations; nothing for a null body.
void QodBodyResetVelocityAndAcceleration(QodBody* b);
/// Sets the fast-spin axis from a world direction ((1, 0, 0) for a zero axis).
void QodBodySetFastSpinAxis(QodBody* b, QoReal x, QoReal y, QoReal z);
/// Sets the fast-spin axis from a centre-of-mass-frame direction.
void QodBodySetFastSpinAxisRel(QodBody* b, QoReal x, QoReal y, QoReal z);
/// Removes the fast-spin axis.
void QodBodySetNoFastSpinAxis(QodBody* b);
/// Non-zero while a fast-spin axis is set.
int QodBodyIsFastSpinAxisSet(const QodBody* b);
/// The fast-spin axis as stored.
void QodBodyGetFastSpinAxis(const QodBody* b, QoReal* v);

// --- forces, torques and impulses (world frame) ---------------------------------------

/// Adds a force at the centre of mass, in world coordinates, for the next step.
void QodBodyAddForce(QodBody* b, QoReal fx, QoReal fy, QoReal fz);
/// Adds a world force at a world point: the force and its torque about the centre of mass.
void QodBodyAddForceAtPosition(QodBody* b, const QoReal* f, const QoReal* p);
/// Adds a world force at a point given in the body frame.
void QodBodyAddForceAtLocalPosition(QodBody* b, const QoReal* f, const QoReal* lp);
/// Adds a torque, in world coordinates, for the next step.
void QodBodyAddTorque(QodBody* b, QoReal tx, QoReal ty, QoReal tz);
/// Adds a linear impulse (world) that the next step turns into a change of velocity.
void QodBodyAddImpulse(QodBody* b, QoReal ix, QoReal iy, QoReal iz);
/// Adds a world impulse at a world point: linear and about the centre of mass.
void QodBodyAddImpulseAtPosition(QodBody* b, const QoReal* i, const QoReal* p);
/// The force applied so far for the next step, in world coordinates.
void QodBodyGetForce(const QodBody* b, QoReal* f);
/// The torque applied so far for the next step, in world coordinates.
void QodBodyGetTorque(const QodBody* b, QoReal* t);
/// Keeps applied plus constraint force as the last force, then clears both; null tolerated.
void QodBodyResetForces(QodBody* b);
/// The applied plus constraint force of the last step, in world coordinates.
void QodBodyGetLastForce(const QodBody* b, QoReal* f);
/// The applied plus constraint torque of the last step, in world coordinates.
void QodBodyGetLastTorque(const QodBody* b, QoReal* t);
/// Keeps the applied force and torque, for QodBodyRestoreUserForces.
void QodBodySaveUserForces(QodBody* b);
/// Puts back the applied force and torque kept by QodBodySaveUserForces.
void QodBodyRestoreUserForces(QodBody* b);

// --- state ----------------------------------------------------------------------------

/// Non-zero while the body is in the enabled list: only enabled bodies are stepped.
int QodBodyIsEnabled(const QodBody* b);
/// Non-zero while the body is frozen.
int QodBodyIsFrozen(const QodBody* b);
/// Non-zero while the body is kinematic.
int QodBodyIsKinematic(const QodBody* b);
/// Non-zero while the body is neither frozen nor kinematic.
int QodBodyIsDynamic(const QodBody* b);
/// Links a dynamic body into its world's enabled list and tells its geometries they move:
/// a body takes part in steps only once enabled. Nothing for a frozen or kinematic body.
void QodBodyEnable(QodBody* b);
/// QodBodyEnable without telling the geometries.
void QodBodyEnableNoCB(QodBody* b);
/// Unlinks the body from the enabled list and tells its geometries they are static.
void QodBodyDisable(QodBody* b);
/// QodBodyDisable without telling the geometries.
void QodBodyDisableNoCB(QodBody* b);
/// Freezes the body: disabled, it stays where it is and constraints see it as fixed.
void QodBodyFreeze(QodBody* b);
/// Ends the freeze; a body that is not kinematic is enabled again with its dynamics reset.
void QodBodyUnFreeze(QodBody* b);
/// Makes the body kinematic: no longer moved by forces or constraints; the host poses it (QodBodyMoveTo).
void QodBodyMakeKinematic(QodBody* b);
/// Makes a frozen or kinematic body dynamic again and enables it.
void QodBodyMakeDynamic(QodBody* b);
/// Enables a dynamic body, or else the dynamic bodies its constraints join it to.
void QodBodyEnableConnectedBodies(QodBody* b);
/// Steps since the body was last enabled; -1 while disabled.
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
/// Disables every constraint of the body.
void QodBodyDisableConstraints(QodBody* b);
/// Disables and destroys every constraint of the body.
void QodBodyDestroyConstraints(QodBody* b);

// --- sleeping -------------------------------------------------------------------------

/// The module-wide default copied by later resets.
void QodBodySetDefaultAutoDisableParams(QodAutoDisableParams params);
/// The module-wide default sleep thresholds.
void QodBodyGetDefaultAutoDisableParams(QodAutoDisableParams* params);
/// The linear velocity below which the body may sleep.
QoReal QodBodyGetAutoDisableVelocityThreshold(const QodBody* b);
/// The angular velocity below which the body may sleep.
QoReal QodBodyGetAutoDisableAngularVelocityThreshold(const QodBody* b);
/// The linear acceleration below which the body may sleep.
QoReal QodBodyGetAutoDisableAccelerationThreshold(const QodBody* b);
/// The angular acceleration below which the body may sleep.
QoReal QodBodyGetAutoDisableAngularAccelerationThreshold(const QodBody* b);
/// Steps a freshly enabled body counts as moving.
int QodBodyGetAutoDisableAliveWindow(const QodBody* b);
/// Sets the linear velocity below which the body may sleep.
void QodBodySetAutoDisableVelocityThreshold(QodBody* b, QoReal v);
/// Sets the angular velocity below which the body may sleep.
void QodBodySetAutoDisableAngularVelocityThreshold(QodBody* b, QoReal v);
/// Sets the linear acceleration below which the body may sleep.
void QodBodySetAutoDisableAccelerationThreshold(QodBody* b, QoReal v);
/// Sets the angular acceleration below which the body may sleep.
void QodBodySetAutoDisableAngularAccelerationThreshold(QodBody* b, QoReal v);
/// Sets the steps a freshly enabled body counts as moving.
void QodBodySetAutoDisableAliveWindow(QodBody* b, int steps);
/// 1 when a velocity or acceleration exceeds its threshold or the alive window is not over.
int QodBodyIsMovingTest(const QodBody* b);

// --- other accessors ------------------------------------------------------------------

/// The owning world, or null.
QodWorld* QodBodyGetWorld(const QodBody* b);
/// The first of all the world's bodies (enabled or not), newest first; null for none.
QodBody* QodBodyGetFirst(QodWorld* w);
/// The next body of its world; null after the last.
QodBody* QodBodyGetNext(const QodBody* b);
/// The body's partition in the current step; -1 for none.
int QodBodyGetPartition(const QodBody* b);
/// The solver's partition index of the body in the last step.
int QodBodyGetLastPartitionIndex(const QodBody* b);
/// Puts the body in user group g (the grouping with that id, when one exists).
void QodBodySetUserGroup(QodBody* b, int g);
/// The user group.
int QodBodyGetUserGroup(const QodBody* b);
/// Always 0.
int QodBodyGetGroup(const QodBody* b);
/// Sets the largest time the body may advance safely (continuous collision).
void QodBodySetSafeTime(QodBody* b, QoReal t);
/// The largest time the body may advance safely.
QoReal QodBodyGetSafeTime(const QodBody* b);
/// Sets the callback that chooses the friction directions of the body's contacts (null: none).
void QodBodySetFrictionDirectionCB(QodBody* b, QodFrictionDirectionCB cb, void* data);

/// Friction directions perpendicular to the body-frame axis given as data.
void QodBodyFrictionDirectionPerpendicularToAxisCB(QodBodyID body, QodContactID contacts);
/// Friction directions along the (projected) body-frame axis given as data.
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
/// The inertia tensor of a solid sphere about its centre.
void QodMakeInertiaTensorSphere(QoReal mass, QoReal radius, QoVector3* I);
/// The inertia tensor of a solid box of side lengths lx, ly, lz about its centre, in its axes.
void QodMakeInertiaTensorBox(QoReal mass, QoReal lx, QoReal ly, QoReal lz, QoVector3* I);
/// A row's softness epsilon and correction gamma at step h from a compliance (softness) and damping.
void QodConvertSoftnessDampingToEpsilonGamma(QoReal softness, QoReal damping, QoReal* epsilon, QoReal* gamma, QoReal h);
/// As above from a stiffness; the largest double counts as rigid (epsilon 0, gamma 1).
void QodConvertStiffnessDampingToEpsilonGamma(QoReal stiffness, QoReal damping, QoReal* epsilon, QoReal* gamma,
                                              QoReal h);
/// Derives the centre-of-mass transform and quaternion from the body transform.
void UpdateCOMTransform(QodBody* b);
/// Derives the body transform from the integrated centre-of-mass transform.
void UpdateBodyTransform(QodBody* b);

QOD_API_END

#endif
