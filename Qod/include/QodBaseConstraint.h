#ifndef QOD_BASE_CONSTRAINT_H
#define QOD_BASE_CONSTRAINT_H

#include "QodExport.h"
QOD_API_BEGIN

/// The common constraint record: the dynamics header (world membership, bodies, list
/// links, results, the kind's functions) followed by the row header (kind id, attachment
/// frames, solver-body pointers, per-row softness and bounds, friction, solver results).
/// Every kind's record begins with it; kinds differ by the function pointers they store.

#include "Bk/BkConstraintFriction.h"
#include "QoPool.h"
#include "QoTypes.h"
#include "QodPartitioner.h"
#include "QodsConstraints.h"

namespace Bk {
class BkConstraint;
}

struct QodWorld;
struct QodBody;
#include "QodsBody.h"
struct QodsConstraints;
struct QodBaseConstraint;
struct QodcConstraintParameters;
/// The handle of any constraint record.
typedef QodBaseConstraint* QodConstraintID;

/// Kind ids.
enum QodcJointType {
    QodcBSJOINT = 0,
    QodcHINGE = 1,
    QodcPRISMATIC = 2,
    QodcCARWHEEL2 = 3,
    QodcWHEELCONSTRAINT = 4,
    QodcCONTACT = 5,
    QodcFIXEDPATH = 6,
    QodcRPROJOINT = 7,
    QodcUNIVERSAL = 8,
    QodcHOMOKINETIC = 9,
    QodcLINEAR1 = 10,
    QodcLINEAR2 = 11,
    QodcLINEAR3 = 12,
    QodcANGULAR3 = 13,
    QodcSPRING = 14,
    QodcCONELIMIT = 15,
    QodcGEARRATIO = 16,
    QodcCONTACTGEAR = 17,
    QodcSCREWJOINT = 18,
    QodcWINCHJOINT = 19,
    QodcDOUBLEWINCHJOINT = 20,
    QodcSUMDISTANCE = 21,
    QodcCYLINDRICAL = 22,
    QodcDISTANCE = 23,
    QodcDOUBLEHINGE = 24,
    QodcDIFFERENTIAL = 25,
    QodcCOUPLEDDISTANCE = 26,
    QodcA1P3JOINT = 27,
    QodcA2P3JOINT = 28,
    QodcMOTORJOINT = 29,
    QodcUSER = 30,
    QodcGENERICCONSTRAINT = 31,
    QodcJointTypeCount = 32
};

/// Bits the solver writes back per row. The combinations kQodsConstraintForceLimitReachedUp (3)
/// and kQodsConstraintForceLimitReachedDown (5) come with the row store (QodsConstraints.h).
enum kQodsDynamicFlagsEnum {
    kQodsConstraintForceLimitReached = 1,
    kQodsConstraintForceLimitUp = 2,
    kQodsConstraintForceLimitDown = 4,
    kQodsConstraintOverride = 8,
    kQodsConstraintCompliance = 16,
    kQodsConstraintDamping = 32,
    kQodsConstraintOverrideCompliance = 24,
    kQodsConstraintOverrideDamping = 40
};

/// How the partitioner treats a constraint.
enum QodConstraintWeakFlag { kQodConstraintStrong = 0, kQodConstraintTemporaryWeak = 1, kQodConstraintForceWeak = 2 };

/// Writes a kind's rows; returns the number of rows written.
typedef int (*QodcAddConstraintFn)(QodsConstraints* rows, void* header, const QodcConstraintParameters* params);
/// A kind's per-step kinematic update, given the time step h.
typedef void (*QodConstraintUpdateKinematicFn)(QodBaseConstraint* c, QoReal h);
/// A kind's setter of slots 0 and 1.
typedef void (*QodConstraintSetBodyFn)(QodBaseConstraint* c, QodBody* b0, QodBody* b1);
/// A kind's setter of one slot.
typedef void (*QodConstraintSet1BodyFn)(QodBaseConstraint* c, QodBody* body, int slot);
/// A kind's setter of its axis from a world direction.
typedef void (*QodConstraintSetAxisFn)(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);

struct QoCListNode;

/// The dynamics header.
struct QodConstraintHeader {
    QodWorld* world;                 ///< owning world; null until inserted
    QodBaseConstraint* enabledNext;  ///< next record of the world's enabled list
    QodBaseConstraint** enabledTome; ///< pointer that points to this record there; null when disabled
    QodBody* body[6];                ///< bodies; a null slot is the fixed world
    QoCListNode* cNode[6];           ///< per slot, the node listing this record on the body while enabled
    double resultForce[6][4];        ///< force applied to each body in the last step
    double resultTorque[6][4];       ///< torque likewise
    QoBool flag;                     ///< visit mark of traversals; cleared on reset and disable
    QoBool merged;                   ///< all parts of the constraint are one merged body
    QoBool needKinematicUpdate;      ///< wants its kinematic update each step
    int kinematicUpdateIndex;        ///< index in the world's kinematic list; -1 when not listed
    QodcAddConstraintFn bclFunction; ///< row builder
    QodConstraintUpdateKinematicFn updateKinematicFunction; ///< per-step kinematic update
    QodConstraintSetBodyFn setBodyFunc;                     ///< sets slots 0 and 1
    QodConstraintSet1BodyFn set1BodyFunc;                   ///< sets one slot
    QodConstraintSetAxisFn setAxisFunc;                     ///< sets the axis
    int iNumLimits;                                         ///< number of limit records of the kind
    Bk::BkConstraint* mConstraint;                          ///< owning object-layer constraint, or null
    QodGraphEdgeData edge_data;                             ///< the partitioner's per-constraint state
    int weak;                                               ///< QodConstraintWeakFlag
};

/// The row header.
struct QodcConstraintHeader {
    int tag;                              ///< kind id; -1 once back in the pool
    int n_bodies;                         ///< body slots in use
    int max_rows;                         ///< most rows the builder writes
    double ref[6][4][4];                  ///< attachment frame of each slot in its body's centre-of-mass frame
    QodsBody* b[6];                       ///< solver body of a dynamic slot body while enabled, else null
    QoVector4* r[6];                      ///< the slot body's centre-of-mass transform
    QoReal* velocity[6];                  ///< the slot body's linear velocity (angular follows); null when frozen
    QoReal* q[6];                         ///< the slot body's orientation quaternion
    int bRelaxConstraint[16];             ///< per row: 1 when relaxed
    bool hasProportionalFriction;         ///< a friction record is proportional and enabled
    Bk::BkConstraintFriction friction[6]; ///< 0 to 2 linear along the axes, 3 to 5 angular about them
    QodBody* bodySeenAsKinematic;         ///< a body to treat as kinematic; the strongest when set
    QodBody* strongestBody;               ///< cache of QodConstraintFindStrongestBody
    double compliance[16];                ///< per row: relaxation compliance; 0 rigid
    double damping[16];                   ///< per row: relaxation damping
    double loss[16];                      ///< per row: relaxation loss
    double lower[16];                     ///< per row: lower force bound
    double upper[16];                     ///< per row: upper force bound
    int flags[16];                        ///< per row: mode bits written by the builder
    int dynamic_flags[16];                ///< per row: bits written back by the solver
    int gflag;                            ///< mark of the partitioner, packer and contact builder
    double lambda[17];                    ///< per row: the solver's multiplier of the last step
    double phi[16];                       ///< per row: the constraint error of the last step
};

/// The prefix of every kind's record.
struct QodBaseConstraint {
    QodConstraintHeader head;
    QodcConstraintHeader bclH;
};

/// Byte size of a constraint pool element: the largest kind record.
int getQodConstraintUnionSize();
/// The same size, fixed when the library is loaded.
extern const int QodConstraintUnionSize;

// --- creation and destruction ---------------------------------------------------------

/// A record from the pool with the common fields initialised; null when the pool gives none.
QodBaseConstraint* BaseConstraintCreateInPool(QoPool* pool);
/// The same from the world's pool, counted in the world.
QodBaseConstraint* BaseConstraintCreate(QodWorld* w);
/// Puts the common fields back to their defaults; neither unlinks nor counts.
void BaseConstraintReset(QodBaseConstraint* c);
/// Clears the results of the last step.
void QodConstraintResetDynamics(QodBaseConstraint* c);
/// Disables the record, ends the objects its kind keeps inside it (a contact's material)
/// and returns it to the pool; nothing for a record already returned.
void QodConstraintDestroyInPool(QodBaseConstraint* c, QoPool* pool);
/// Ends the objects the record's kind keeps inside it (a contact's material), leaving the
/// record in place; for the destroy paths and the world's own destruction only.
void QodConstraintDestroyKindData(QodBaseConstraint* c);
/// Uncounts the record from its world and returns it to the world's pool.
void QodConstraintDestroy(QodBaseConstraint* c);

// --- identity, iteration and results --------------------------------------------------

/// The kind id (QodcJointType); -1 for a record back in its pool.
int QodConstraintGetTypeId(const QodBaseConstraint* c);
/// The owning world; null until the record is inserted.
QodWorld* QodConstraintGetWorld(const QodBaseConstraint* c);
/// The first of the world's enabled constraints (disabled ones are not listed); null for none.
QodBaseConstraint* QodConstraintGetFirst(QodWorld* w);
/// The next enabled constraint of the world; null after the last.
QodBaseConstraint* QodConstraintGetNext(const QodBaseConstraint* c);
/// Body of slot i; null for a null record.
QodBody* QodConstraintGetBody(const QodBaseConstraint* c, unsigned i);
/// The force the constraint applied to the body of slot i in the last step, in world coordinates.
void QodConstraintGetForce(const QodBaseConstraint* c, unsigned i, QoReal* f);
/// The torque it applied to slot i's body in the last step, about its centre of mass, in world axes.
void QodConstraintGetTorque(const QodBaseConstraint* c, unsigned i, QoReal* t);
/// Row i's multiplier from the last solve (a force, or an impulse per step for impulse rows).
QoReal QodConstraintGetLambda(const QodBaseConstraint* c, int i);
/// Row i's constraint error measured in the last step.
QoReal QodConstraintGetPhi(const QodBaseConstraint* c, int i);
/// Row i's mode bits as its row builder wrote them in the last step.
int QodConstraintGetModes(const QodBaseConstraint* c, int i);
/// 1 at the upper bound, -1 at the lower, else 0.
int QodConstraintForceLimitReached(const QodBaseConstraint* c, int i);
/// 1 when compliance was overridden, -1 when damping was, else 0.
int QodConstraintComplianceOverride(const QodBaseConstraint* c, int i);
/// How the partitioner treats the constraint (QodConstraintWeakFlag).
int QodConstraintGetWeak(const QodBaseConstraint* c);
/// Sets how the partitioner treats the constraint (QodConstraintWeakFlag).
void QodConstraintSetWeak(QodBaseConstraint* c, int mode);

// --- bodies and enable state ----------------------------------------------------------

/// Sets slot i through the kind's body setter; a null body is the fixed world.
void QodConstraintSetBody(QodBaseConstraint* c, unsigned i, QodBody* b);
/// Sets slots 0 and 1 through the kind's setter; null is the fixed world. Set the bodies
/// before the attachment points and axes: those are stored relative to the bodies' poses at the time.
void QodConstraintSetBodies(QodBaseConstraint* c, QodBody* b0, QodBody* b1);
/// The common body setter: slot 0 then slot 1 through the kind's one-slot setter.
void BaseConstraintSetBodies(QodBaseConstraint* c, QodBody* b0, QodBody* b1);
/// Sets slot i to b; a new body keeps the slot's frame where it is in the world.
void BaseConstraintSetBody(QodBaseConstraint* c, QodBody* b, int i);
/// Links the record into its world and its bodies' lists: a constraint takes part in steps
/// only once enabled. Nothing when slots 0 and 1 are empty or the record has no world.
void QodConstraintEnable(QodBaseConstraint* c);
/// Unlinks the record from its world's enabled list and its bodies' lists; it keeps its settings.
void QodConstraintDisable(QodBaseConstraint* c);
/// 1 while the record is in its world's enabled list (it takes part in steps), else 0.
int QodConstraintIsEnabled(const QodBaseConstraint* c);
/// Enables every dynamic body of the record.
void QodConstraintEnableBodies(QodBaseConstraint* c);
/// Wakes the other bodies when one of them is moving.
void QodConstraintEnableBodiesIfMoving(QodBaseConstraint* c);
/// The body that dominates the constraint, or null when none does.
QodBody* QodConstraintFindStrongestBody(QodBaseConstraint* c);
/// Caches QodConstraintFindStrongestBody for the row builders.
void QodConstraintUpdateStrongestBody(QodBaseConstraint* c);

// --- attachment points ----------------------------------------------------------------

/// Sets slot i's attachment point from world coordinates, for the body's present pose.
void QodConstraintBodySetPosition(QodBaseConstraint* c, int i, QoReal x, QoReal y, QoReal z);
/// Sets slot i's attachment point in its body's frame (world coordinates for an empty slot).
void QodConstraintBodySetPositionRel(QodBaseConstraint* c, int i, QoReal x, QoReal y, QoReal z);
/// Sets slot i's attachment point in its body's centre-of-mass frame.
void QodConstraintBodyCOMSetPositionRel(QodBaseConstraint* c, int i, QoReal x, QoReal y, QoReal z);
/// Sets both attachment points to one world point (a contact's position for a contact).
void QodConstraintSetPosition(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
/// Slot i's attachment point in world coordinates, at its body's present pose.
void QodConstraintBodyGetPosition(const QodBaseConstraint* c, int i, QoReal* p);
/// Slot i's attachment point in its body's frame.
void QodConstraintBodyGetPositionRel(const QodBaseConstraint* c, int i, QoReal* p);
/// Slot i's attachment point in its body's centre-of-mass frame.
void QodConstraintBodyCOMGetPositionRel(const QodBaseConstraint* c, int i, QoReal* p);
/// Slot 1's attachment point in world coordinates (a contact's position for a contact).
void QodConstraintGetPosition(const QodBaseConstraint* c, QoReal* p);

// --- attachment axes ------------------------------------------------------------------

/// Sets the joint axis from a world direction through the kind's axis setter (both slots).
void QodConstraintSetAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
/// The common axis setter: a frame around the world direction (made unit) for every slot.
void BaseConstraintSetAxis(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
/// Sets slot i's attachment frame around a world direction, made unit ((1, 0, 0) when zero).
void QodConstraintBodySetAxis(QodBaseConstraint* c, int i, QoReal x, QoReal y, QoReal z);
/// Sets slot i's primary and secondary axes from world directions, each made unit.
void QodConstraintBodySetAxes(QodBaseConstraint* c, int i, QoReal px, QoReal py, QoReal pz, QoReal sx, QoReal sy,
                              QoReal sz);
/// Sets the primary and secondary axes of slots 0 and 1 from world directions.
void QodConstraintSetAxes(QodBaseConstraint* c, QoReal px, QoReal py, QoReal pz, QoReal sx, QoReal sy, QoReal sz);
/// Sets slot i's attachment frame around a direction in its body's centre-of-mass frame.
void QodConstraintBodySetPrimaryAxisRel(QodBaseConstraint* c, int i, QoReal x, QoReal y, QoReal z);
/// Sets slot i's primary and secondary axes in its body's centre-of-mass frame.
void QodConstraintBodySetAxesRel(QodBaseConstraint* c, int i, const QoReal* p, const QoReal* s);
/// Slot i's primary axis in world coordinates.
void QodConstraintBodyGetAxis(const QodBaseConstraint* c, int i, QoReal* a);
/// Slot i's primary and secondary axes in world coordinates.
void QodConstraintBodyGetAxes(const QodBaseConstraint* c, int i, QoReal* p, QoReal* s);
/// Slot i's primary and secondary axes in its body's centre-of-mass frame.
void QodConstraintBodyGetAxesRel(const QodBaseConstraint* c, int i, QoReal* p, QoReal* s);
/// Slot 1's primary axis in world coordinates (a contact's normal for a contact).
void QodConstraintGetAxis(const QodBaseConstraint* c, QoReal* a);
/// Slot 1's primary and secondary axes in world coordinates.
void QodConstraintGetAxes(const QodBaseConstraint* c, QoReal* p, QoReal* s);

// --- row relaxation -------------------------------------------------------------------

/// Softens row i; a zero stiffness is refused with a warning.
void QodConstraintRelaxConstraint(QodBaseConstraint* c, int i, QoReal stiffness, QoReal damping, QoReal loss);
/// Row i's stiffness (the largest double when rigid), damping and loss.
void QodConstraintGetRelaxConstraint(const QodBaseConstraint* c, int i, QoReal* stiffness, QoReal* damping,
                                     QoReal* loss);
/// Sets row i's stiffness (the largest double is rigid); zero is refused with a warning.
void QodConstraintSetRelaxConstraintStiffness(QodBaseConstraint* c, int i, QoReal k);
/// Row i's stiffness; the largest double when the row is rigid.
QoReal QodConstraintGetRelaxConstraintStiffness(const QodBaseConstraint* c, int i);
/// Sets row i's damping; the row is softened only while relaxed.
void QodConstraintSetRelaxConstraintDamping(QodBaseConstraint* c, int i, QoReal v);
/// Row i's damping.
QoReal QodConstraintGetRelaxConstraintDamping(const QodBaseConstraint* c, int i);
/// Sets row i's loss; the row is softened only while relaxed.
void QodConstraintSetRelaxConstraintLoss(QodBaseConstraint* c, int i, QoReal v);
/// Row i's loss.
QoReal QodConstraintGetRelaxConstraintLoss(const QodBaseConstraint* c, int i);
/// Sets row i's lower and upper force bounds.
void QodConstraintSetRelaxConstraintMinMaxForce(QodBaseConstraint* c, int i, QoReal min, QoReal max);
/// Row i's lower and upper force bounds.
void QodConstraintGetRelaxConstraintMinMaxForce(const QodBaseConstraint* c, int i, QoReal* min, QoReal* max);
/// Row i uses its stiffness, damping and loss from the next step on.
void QodConstraintEnableRelaxation(QodBaseConstraint* c, int i);
/// Row i is rigid again from the next step on; its values are kept.
void QodConstraintDisableRelaxation(QodBaseConstraint* c, int i);
/// 1 while row i is relaxed, else 0.
int QodConstraintIsConstraintRelaxed(const QodBaseConstraint* c, int i);

// --- locking --------------------------------------------------------------------------

/// 1 when the kind can be locked rigid and has room for six rows, else 0.
int QodConstraintIsLockableConstraint(const QodBaseConstraint* c);
/// Swaps in the lock builder; a kind that cannot be locked warns and gives 0.
QoBool QodConstraintLockConstraint(QodBaseConstraint* c);
/// 1 while the lock builder replaces the kind's own, else 0.
int QodConstraintIsLockedConstraint(const QodBaseConstraint* c);
/// Restores the kind's own builder.
void QodConstraintUnlockConstraint(QodBaseConstraint* c);

// --- kinematic update -----------------------------------------------------------------

/// Lists or unlists the record in its world's kinematic-update list.
void QodConstraintSetNeedKinematicUpdate(QodBaseConstraint* c, QoBool v);

QOD_API_END

#endif
