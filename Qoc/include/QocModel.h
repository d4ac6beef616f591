#ifndef QOC_MODEL_H
#define QOC_MODEL_H

#include "QocExport.h"
QOC_API_BEGIN

/// A collision model places one geometry in the world. It does not own its placement:
/// the transform, velocities and acceleration are borrowed arrays (in the object layer,
/// the dynamics body's), so the model always sees the current state without copying.
/// Around that it keeps what collision detection needs per object: the last world box,
/// the contact tolerance, request and response ids, density, centre-of-mass offset,
/// fast-moving flag, disabled status, back pointers and the broad-phase slot.
///
/// Models come from the framework's model pool or from a caller's pool, are created,
/// destroyed and configured on the host thread outside a step, and never free the arrays
/// they point to, nor their geometry.

#include "QoPool.h"
#include "QoTypes.h"
#include "QocGeometry.h"

namespace Bk {
class BkCollisionGeometry;
class BkParticleSystem;
class BkIntersectFilter;
struct BkMutex;
} // namespace Bk

struct QocModel;
typedef QocModel* QocModelID;

/// Refreshes a model's world transform before a box query.
typedef void (*QocModelUpdateFn)(QocModelID m);
/// Sets a model's three velocity pointers (composites hand them down to their children).
typedef void (*QocModelSetVelocityPtrFn)(QocModelID m, QoReal* linear, QoReal* angular, QoReal* linearAcceleration);

/// Temporary disabled status: long-term disabled models are parked out of the broad phase.
enum QocModelTemporaryDisabledStatus {
    kNotTemporaryDisabled = 0,
    kTemporaryDisabledShortTerm = 1,
    kTemporaryDisabledLongTerm = 2
};

struct QocModel {
    QocGeometryID mGeometry;                     ///< placed geometry (borrowed)
    QoReal mBounds[6];                           ///< last world box: min x, max x, min y, max y, min z, max z
    QoMatrix4Ptr mGlobalTM;                      ///< world transform (borrowed)
    QoReal* linearVelocity;                      ///< world linear velocity (borrowed)
    QoReal* angularVelocity;                     ///< world angular velocity (borrowed)
    QoReal* linearAcceleration;                  ///< world linear acceleration (borrowed)
    QocModelID mParent;                          ///< composite model containing this one, or null
    QoReal mPadding;                             ///< contact tolerance
    Bk::BkCollisionGeometry* mCollisionGeometry; ///< owning object-layer collision geometry, or null
    Bk::BkParticleSystem* mParticleSystem;       ///< owning particle system, or null
    void* mAuxTM;                                ///< auxiliary transform; not used by the library
    void* mSpace;                                ///< broad-phase space holding the model, or null
    QoI32 mSpaceID;                              ///< slot in that space; -1 when not inserted
    QocModelUpdateFn mTransformUpdateFn;         ///< refreshes mGlobalTM before box queries, or null
    QocModelSetVelocityPtrFn mSetVelocityPtrFn;  ///< how velocity pointers are set on this model
    QoMatrix4Ptr mRelTM;                         ///< transform relative to the reference frame, or null
    QoMatrix4Ptr mRefTM;                         ///< reference frame (the body's transform) when mRelTM is set
    void* mBody;                                 ///< the host's body data
    QocModelID mNext;                            ///< next model in a composite's list
    QoReal mDensity;                             ///< density for mass properties
    int mRequestID;                              ///< selects the pair's contact request
    int mResponseID;                             ///< selects the pair's response in the object layer
    QoVector3 mCOMOffset;                        ///< minus the body's centre of mass, in the model's frame
    bool mFastMoving;                            ///< swept intersection and swept bounds
    QocModelTemporaryDisabledStatus mTemporaryDisabledStatus; ///< disabled status
    Bk::BkIntersectFilter* mIntersectFilter;                  ///< per-model filter of the object layer, or null
    Bk::BkMutex* mMutex; ///< lock for threaded swept tests, made on first need, or null
};

/// The shared zero vector standing for no motion; new models point all three velocity
/// pointers at it, and nothing ever writes through such a pointer.
extern QoVector3 QocDefault0Velocity;

// ---------------------------------------------------------------------------
// Life

/// Initialises the framework's model pool with room for modelMaxCount models; returns 1.
QoBool QocModelInit(int modelMaxCount);
/// Terminates the framework's model pool.
void QocModelTerm();
/// A model from the framework's pool; null when the pool yields nothing.
QocModelID QocModelCreate(QocGeometryID g);
/// A model from the given pool, with the initial values of a new model; null when the pool
/// yields nothing. The bounds become valid with the first box query.
QocModelID QocModelCreateInPool(QocGeometryID g, QoPool* pool);
/// Destroys the model's mutex and returns it to the framework's pool (composites go to their
/// own destroy). Does not remove it from a space.
void QocModelDestroy(QocModelID m);
/// The same, back to the given pool.
void QocModelDestroyInPool(QocModelID m, QoPool* pool);
/// The framework's default padding, given to each new model.
void QocModelSetDefaultContactTolerance(const QoReal& padding);
QoReal QocModelGetDefaultContactTolerance();

// ---------------------------------------------------------------------------
// Accessors (each reads or writes its one field, unchecked)

QocGeometryID QocModelGetGeometry(QocModelID m);
void QocModelSetGeometry(QocModelID m, QocGeometryID g);
QoMatrix4Ptr QocModelGetTransformPtr(QocModelID m);
/// Stores the pointer, not the matrix.
void QocModelSetTransformPtr(QocModelID m, QoMatrix4 tm);
QoReal* QocModelGetLinearVelocityPtr(QocModelID m);
void QocModelSetLinearVelocityPtr(QocModelID m, QoReal* v);
QoReal* QocModelGetAngularVelocityPtr(QocModelID m);
void QocModelSetAngularVelocityPtr(QocModelID m, QoReal* w);
/// The three velocity pointers at once.
void QocModelSetVelocityPtr(QocModelID m, QoReal* linear, QoReal* angular, QoReal* linearAcceleration);
QoReal QocModelGetContactTolerance(QocModelID m);
void QocModelSetContactTolerance(QocModelID m, QoReal padding);
Bk::BkCollisionGeometry* QocModelGetCollisionGeometry(QocModelID m);
void QocModelSetCollisionGeometry(QocModelID m, Bk::BkCollisionGeometry* cg);
Bk::BkParticleSystem* QocModelGetParticleSystem(QocModelID m);
void QocModelSetParticleSystem(QocModelID m, Bk::BkParticleSystem* ps);
void* QocModelGetBodyData(QocModelID m);
void QocModelSetBodyData(QocModelID m, void* body);
int QocModelGetRequestID(QocModelID m);
void QocModelSetRequestID(QocModelID m, int id);
int QocModelGetResponseID(QocModelID m);
void QocModelSetResponseID(QocModelID m, int id);
QocModelUpdateFn QocModelGetUpdateCallback(QocModelID m);
void QocModelSetUpdateCallback(QocModelID m, QocModelUpdateFn fn);
QoReal QocModelGetDensity(QocModelID m);
void QocModelSetDensity(QocModelID m, QoReal density);
QocModelTemporaryDisabledStatus QocModelGetTemporaryDisabledStatus(QocModelID m);

// ---------------------------------------------------------------------------
// Transforms

/// Sets the relative, reference and compound transforms; with a relative transform the
/// world transform is compounded before every box query.
void QocModelSetRelativeTransformPtrs(QocModelID m, QoMatrix4 relativeTM, QoMatrix4 referenceTM, QoMatrix4 compoundTM);
void QocModelGetRelativeTransformPtrs(QocModelID m, QoMatrix4Ptr* relativeTM, QoMatrix4Ptr* referenceTM);
/// World transform = relative transform followed by the reference frame.
void QocModelCompoundTransforms(QocModelID m);
/// Sets mRefTM when the model has a relative transform, else mGlobalTM.
void QocModelSetReferenceTransformPtr(QocModelID m, QoMatrix4 tm);
/// mRefTM when the model has a relative transform, else mGlobalTM.
QoMatrix4Ptr QocModelGetReferenceTransformPtr(QocModelID m);
/// Calls the transform update callback when set.
void QocModelUpdate(QocModelID m);
/// Moves the reference frame to newTM and, over a time step above 1e-7, derives the linear
/// and angular velocities into the borrowed arrays (never into QocDefault0Velocity).
void QocModelMoveTo(QocModelID m, const QoMatrix4 newTM, QoReal timeStep);
/// Sets the centre-of-mass offset from the body's centre of mass in the reference frame.
void QocModelSetCOMRelativePosition(QocModelID m, const QoReal offset[3]);

// ---------------------------------------------------------------------------
// Queries

/// Refreshes the transform and writes the world box into the corners and mBounds; nothing
/// is written without a geometry.
void QocModelGetAABB(QocModelID m, QoReal minCorner[3], QoReal maxCorner[3]);
/// QocModelGetAABB with the signature of QocModelGetPathAABB; the duration is ignored.
void QocModelGetAABB_PathCompatible(QocModelID m, QoReal minCorner[3], QoReal maxCorner[3], QoReal duration);
/// The box swept over the coming motion of a fast-moving model (the current box otherwise);
/// mBounds keeps the current box.
void QocModelGetPathAABB(QocModelID m, QoReal minCorner[3], QoReal maxCorner[3], QoReal motionDuration);
/// The geometry's bounding sphere with its centre in world coordinates; nothing is written
/// without a geometry.
void QocModelGetBSphere(QocModelID m, QoReal centre[3], QoReal* radius);
/// Inertia scaled to the model's mass (in the reference frame for a relative model),
/// centre-of-mass frame, volume and mass; returns the geometry's code.
QoI16 QocModelGetMassProperties(QocModelID m, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume, QoReal* mass);
/// Stores the status; a model in a space entering or leaving long-term disabling is parked
/// or brought back first.
void QocModelSetTemporaryDisabledStatus(QocModelID m, QocModelTemporaryDisabledStatus status);

QOC_API_END

#endif
