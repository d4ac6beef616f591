/*
 * Creates collision models in pools, ties them to pose and velocity storage owned by the caller,
 * and answers box, sphere and mass queries about them. A model keeps pointers to its geometry,
 * matrices and velocity vectors, so that storage must outlive its use by the model. With a
 * relative transform the caller drives a reference pose and the update callback derives the global
 * one; without it the caller drives the global pose directly. The box queries run that update
 * first, and moving a model runs it last. The framework object supplies the default pool and
 * tolerance, so QocModelInit must come before QocModelCreate.
 */
#include "QocModel.h"

#include <string.h>

#include "Bk/BkThread.h"
#include "QoMath.h"
#include "QoMessage.h"
#include "QocComposite.h"
#include "QocFramework.h"
#include "QocSpace.h"
#include "frame/QocContactTolerance.h"

// New models point their velocities and acceleration here until they are given arrays of their
// own. QocModelMoveTo recognises it by address, not by its values, so a caller's own zero vector
// is still written to.
QoVector3 QocDefault0Velocity = {0.0, 0.0, 0.0};

// Used for models made while the framework is stopped (in a caller's pool).

// The tolerance the pose integration is given; its meaning is the integrator's.
static const QoReal kPoseTolerance = 0.0001;

QoBool QocModelInit(int modelMaxCount)
{
    // The pool lives inside the framework object, so that object must exist first; otherwise 0 is
    // returned and nothing is set up.
    if (!gQocFramework)
        return 0;
    QoPoolInit(&gQocFramework->modelPool, modelMaxCount, (int)sizeof(QocModel), 0);
    QoPoolSetPoolName(&gQocFramework->modelPool, "QocModel");
    return 1;
}

void QocModelTerm()
{
    if (gQocFramework)
        QoPoolTerm(&gQocFramework->modelPool);
}

QocModelID QocModelCreate(QocGeometryID g)
{
    if (!gQocFramework) {
        QoWarning(0, "QocModelCreate: the collision framework is not running.\n");
        return nullptr;
    }
    return QocModelCreateInPool(g, &gQocFramework->modelPool);
}

// Works without a running framework as long as the caller brings a pool. Returns null if there is
// no pool or it yields no struct. A model made in a caller's pool should go back through
// QocModelDestroyInPool with the same pool, since QocModelDestroy returns plain models to the
// framework's pool.
QocModelID QocModelCreateInPool(QocGeometryID g, QoPool* pool)
{
    if (!pool)
        return nullptr;
    QocModel* m = (QocModel*)QoPoolGetStruct(pool);
    if (!m)
        return nullptr;
    m->mGeometry = g;
    // Until a pose is set, the box queries return without writing their corners, and the bounding
    // sphere stays in the geometry's own coordinates.
    m->mGlobalTM = nullptr;
    m->linearVelocity = QocDefault0Velocity;
    m->angularVelocity = QocDefault0Velocity;
    m->linearAcceleration = QocDefault0Velocity;
    m->mParent = nullptr;
    // The tolerance is copied at creation, so changing the default later affects only models
    // created afterwards.
    m->mPadding = gQocFramework ? gQocFramework->mDefaultPadding : kQocDefaultContactTolerance;
    m->mCollisionGeometry = nullptr;
    m->mParticleSystem = nullptr;
    m->mAuxTM = nullptr;
    m->mSpace = nullptr;
    m->mSpaceID = -1;
    m->mTransformUpdateFn = nullptr;
    m->mSetVelocityPtrFn = QocModelSetVelocityPtr;
    m->mRelTM = nullptr;
    m->mRefTM = nullptr;
    m->mBody = nullptr;
    m->mNext = nullptr;
    // With density 1, the mass of a model that is not a composite equals its volume.
    m->mDensity = 1.0;
    m->mRequestID = 0;
    m->mResponseID = 0;
    m->mCOMOffset[0] = m->mCOMOffset[1] = m->mCOMOffset[2] = 0.0;
    m->mFastMoving = false;
    m->mTemporaryDisabledStatus = kNotTemporaryDisabled;
    m->mIntersectFilter = nullptr;
    m->mMutex = nullptr;
    return m;
}

static void destroyMutex(QocModelID m)
{
    if (m->mMutex) {
        Bk::BkMutexDestroy(m->mMutex);
        // Clearing the pointer makes a second call do nothing.
        m->mMutex = nullptr;
    }
}

void QocModelDestroy(QocModelID m)
{
    if (!m)
        return;
    // The mutex has to go first: once the struct is back in its pool, the model's fields may no
    // longer be read.
    destroyMutex(m);
    // A composite has its own teardown, so it must not be put straight back into the pool like a
    // plain model.
    if (QocModelIsComposite(m))
        QocCompositeModelDestroy(m);
    else if (gQocFramework)
        QoPoolPutStruct(&gQocFramework->modelPool, m);
}

void QocModelDestroyInPool(QocModelID m, QoPool* pool)
{
    if (!m || !pool)
        return;
    destroyMutex(m);
    if (QocModelIsComposite(m))
        QocCompositeModelDestroyInPool(m, pool);
    else
        QoPoolPutStruct(pool, m);
}

void QocModelSetDefaultContactTolerance(const QoReal& padding)
{
    if (gQocFramework)
        gQocFramework->mDefaultPadding = padding;
}

QoReal QocModelGetDefaultContactTolerance()
{
    return gQocFramework ? gQocFramework->mDefaultPadding : kQocDefaultContactTolerance;
}

// ---------------------------------------------------------------------------
// Accessors

QocGeometryID QocModelGetGeometry(QocModelID m) { return m->mGeometry; }
void QocModelSetGeometry(QocModelID m, QocGeometryID g) { m->mGeometry = g; }
QoMatrix4Ptr QocModelGetTransformPtr(QocModelID m) { return m->mGlobalTM; }
// Only the pointer is kept. Later changes to the caller's matrix are seen by the model, and the
// matrix must stay alive.
void QocModelSetTransformPtr(QocModelID m, QoMatrix4 tm) { m->mGlobalTM = tm; }
QoReal* QocModelGetLinearVelocityPtr(QocModelID m) { return m->linearVelocity; }
// The array is borrowed and may also be written: QocModelMoveTo stores the velocity it derives
// there.
void QocModelSetLinearVelocityPtr(QocModelID m, QoReal* v) { m->linearVelocity = v; }
QoReal* QocModelGetAngularVelocityPtr(QocModelID m) { return m->angularVelocity; }
void QocModelSetAngularVelocityPtr(QocModelID m, QoReal* w) { m->angularVelocity = w; }

// Replaces all three pointers at once and is the default for mSetVelocityPtrFn. A null
// acceleration is read as zero by QocModelGetPathAABB; a null velocity makes that query return
// only the current box and stops QocModelMoveTo from deriving velocities.
void QocModelSetVelocityPtr(QocModelID m, QoReal* linear, QoReal* angular, QoReal* linearAcceleration)
{
    m->linearVelocity = linear;
    m->angularVelocity = angular;
    m->linearAcceleration = linearAcceleration;
}

QoReal QocModelGetContactTolerance(QocModelID m) { return m->mPadding; }
void QocModelSetContactTolerance(QocModelID m, QoReal padding) { m->mPadding = padding; }
Bk::BkCollisionGeometry* QocModelGetCollisionGeometry(QocModelID m) { return m->mCollisionGeometry; }
void QocModelSetCollisionGeometry(QocModelID m, Bk::BkCollisionGeometry* cg) { m->mCollisionGeometry = cg; }
Bk::BkParticleSystem* QocModelGetParticleSystem(QocModelID m) { return m->mParticleSystem; }
void QocModelSetParticleSystem(QocModelID m, Bk::BkParticleSystem* ps) { m->mParticleSystem = ps; }
void* QocModelGetBodyData(QocModelID m) { return m->mBody; }
void QocModelSetBodyData(QocModelID m, void* body) { m->mBody = body; }
int QocModelGetRequestID(QocModelID m) { return m->mRequestID; }
void QocModelSetRequestID(QocModelID m, int id) { m->mRequestID = id; }
int QocModelGetResponseID(QocModelID m) { return m->mResponseID; }
void QocModelSetResponseID(QocModelID m, int id) { m->mResponseID = id; }
QocModelUpdateFn QocModelGetUpdateCallback(QocModelID m) { return m->mTransformUpdateFn; }
void QocModelSetUpdateCallback(QocModelID m, QocModelUpdateFn fn) { m->mTransformUpdateFn = fn; }
QoReal QocModelGetDensity(QocModelID m) { return m->mDensity; }
void QocModelSetDensity(QocModelID m, QoReal density) { m->mDensity = density; }
QocModelTemporaryDisabledStatus QocModelGetTemporaryDisabledStatus(QocModelID m) { return m->mTemporaryDisabledStatus; }

// ---------------------------------------------------------------------------
// Transforms

void QocModelSetRelativeTransformPtrs(QocModelID m, QoMatrix4 relativeTM, QoMatrix4 referenceTM, QoMatrix4 compoundTM)
{
    m->mRelTM = relativeTM;
    m->mRefTM = referenceTM;
    m->mGlobalTM = compoundTM;
    // This overwrites any callback set earlier through QocModelSetUpdateCallback, even when
    // relativeTM is null. A custom callback therefore has to be set after this call.
    m->mTransformUpdateFn = relativeTM ? QocModelCompoundTransforms : nullptr;
}

void QocModelGetRelativeTransformPtrs(QocModelID m, QoMatrix4Ptr* relativeTM, QoMatrix4Ptr* referenceTM)
{
    if (relativeTM)
        *relativeTM = m->mRelTM;
    if (referenceTM)
        *referenceTM = m->mRefTM;
}

void QocModelCompoundTransforms(QocModelID m)
{
    // All three matrices are needed; if one is missing, the global pose keeps its last value.
    if (m->mGlobalTM && m->mRelTM && m->mRefTM)
        QoMatrix4TMCompound(m->mGlobalTM, m->mRelTM, m->mRefTM);
}

void QocModelSetReferenceTransformPtr(QocModelID m, QoMatrix4 tm)
{
    // With a relative transform, mGlobalTM is an output that the next update overwrites, so the
    // caller's pose has to go in as the reference instead.
    if (m->mRelTM)
        m->mRefTM = tm;
    else
        m->mGlobalTM = tm;
}

QoMatrix4Ptr QocModelGetReferenceTransformPtr(QocModelID m) { return m->mRelTM ? m->mRefTM : m->mGlobalTM; }

void QocModelUpdate(QocModelID m)
{
    if (m->mTransformUpdateFn)
        m->mTransformUpdateFn(m);
}

void QocModelMoveTo(QocModelID m, const QoMatrix4 newTM, QoReal timeStep)
{
    // This is the matrix the caller drives: the reference pose if there is a relative transform,
    // else the global pose. With neither set there is nothing to move.
    QoReal(*ref)[4] = QocModelGetReferenceTransformPtr(m);
    if (!ref)
        return;
    QoReal* v = m->linearVelocity;
    QoReal* w = m->angularVelocity;
    // The velocities are derived into the borrowed arrays, but never into the shared zero
    // vector: writing there would set every default model in motion.
    if (v && w && timeStep > 1e-7 && v != QocDefault0Velocity) {
        // The angular array is tested separately, so a model with its own linear array but the
        // default angular one still gets a linear velocity.
        if (w != QocDefault0Velocity) {
            // The rotation of the step as a quaternion q: for a small turn θ about a,
            // (q.x, q.y, q.z) = sin(θ/2)·a ≈ (θ/2)·a, hence ω = 2·q.xyz / h.
            QoMatrix4 R;
            QoVector4 q;
            QoMatrix4TMCompoundRotationInverseSecond(R, newTM, ref);
            QoQuaternionFromTM(q, R);
            // q[0] is the scalar part, hence the i + 1. A turn of 0.02 rad about z in 0.01 s gives
            // q[3] ≈ 0.01 and w[2] ≈ 200 · 0.01 = 2 rad/s.
            for (int i = 0; i < 3; ++i)
                w[i] = (2.0 / timeStep) * q[i + 1];
        }
        // Row 3 of a pose holds its translation, so a move of 0.5 in a step of 0.1 gives a
        // velocity of 5.
        for (int i = 0; i < 3; ++i)
            v[i] = (newTM[3][i] - ref[3][i]) / timeStep;
    }
    // The old pose is overwritten only now because both velocities are differences against it.
    // memmove also allows newTM to be the very matrix being driven.
    memmove(ref, newTM, sizeof(QoMatrix4));
    // Must follow the copy, so that the global pose is compounded from the new reference.
    QocModelUpdate(m);
}

void QocModelSetCOMRelativePosition(QocModelID m, const QoReal offset[3])
{
    // Without a relative transform the offset is already in the model's frame. It is stored
    // negated, as the vector from the centre of mass to the model's origin.
    if (!m->mRelTM) {
        for (int i = 0; i < 3; ++i)
            m->mCOMOffset[i] = -offset[i];
        return;
    }
    const QoReal(*r)[4] = m->mRelTM;
    QoVector3 d;
    for (int i = 0; i < 3; ++i)
        d[i] = offset[i] - r[3][i];
    // The dot products with the rows of mRelTM turn the offset from the reference frame into the
    // model's. With no rotation, a translation of (0,0,2) and an offset of (1,0,0), d is (1,0,-2)
    // and the stored value (-1,0,2). The result is not recomputed when mRelTM changes, so call
    // this again after such a change.
    for (int i = 0; i < 3; ++i)
        m->mCOMOffset[i] = -(r[i][0] * d[0] + r[i][1] * d[1] + r[i][2] * d[2]);
}

// ---------------------------------------------------------------------------
// Queries

void QocModelGetAABB(QocModelID m, QoReal minCorner[3], QoReal maxCorner[3])
{
    // Brings mGlobalTM in line with the reference pose before it is used for the box.
    QocModelUpdate(m);
    if (m->mGeometry && m->mGlobalTM)
        QocGeometryGetAABB(m->mGeometry, m->mGlobalTM, minCorner, maxCorner, m->mBounds);
}

void QocModelGetAABB_PathCompatible(QocModelID m, QoReal minCorner[3], QoReal maxCorner[3], QoReal)
{
    // The duration is ignored; the parameter gives this function the same signature as
    // QocModelGetPathAABB, so either fits the same function pointer.
    QocModelGetAABB(m, minCorner, maxCorner);
}

void QocModelGetPathAABB(QocModelID m, QoReal minCorner[3], QoReal maxCorner[3], QoReal motionDuration)
{
    QocModelUpdate(m);
    if (!m->mGeometry || !m->mGlobalTM)
        return;
    // The current box is the whole answer for a model that is not marked fast moving, lacks a
    // velocity array, or has a duration of zero.
    QocGeometryGetAABB(m->mGeometry, m->mGlobalTM, minCorner, maxCorner, m->mBounds);
    // A duration that is not a number counts as non-zero, as != says.
    if (!m->linearVelocity || !m->angularVelocity || !m->mFastMoving || !(motionDuration != 0.0))
        return;

    const QoReal* a = m->linearAcceleration ? m->linearAcceleration : QocDefault0Velocity;
    // The predicted pose goes into a local matrix, so the query never moves the model.
    QoMatrix4 predicted;
    QoMatrix4TMUpdateFromVelocitiesAndLinearAccelAroundCOM(predicted, kPoseTolerance, motionDuration, m->linearVelocity,
                                                           a, m->angularVelocity, m->mGlobalTM, nullptr, m->mCOMOffset);
    // Separate bounds keep the predicted box out of mBounds, which belongs to the current pose.
    QoReal lo[3], hi[3], bounds[6];
    QocGeometryGetAABB(m->mGeometry, predicted, lo, hi, bounds);
    // Grows the result to enclose both boxes: an x range of 0 to 1 now and 4 to 5 at the predicted
    // pose becomes 0 to 5.
    for (int i = 0; i < 3; ++i) {
        if (lo[i] < minCorner[i])
            minCorner[i] = lo[i];
        if (hi[i] > maxCorner[i])
            maxCorner[i] = hi[i];
    }
    // A composite places its sub-models while boxing; leave them at the current pose.
    if (QocModelIsComposite(m))
        QocGeometryGetAABB(m->mGeometry, m->mGlobalTM, lo, hi, m->mBounds);
}

void QocModelGetBSphere(QocModelID m, QoReal centre[3], QoReal* radius)
{
    if (!m->mGeometry)
        return;
    QoVector3 local;
    QocGeometryGetBSphere(m->mGeometry, local, radius);
    const QoReal(*tm)[4] = m->mGlobalTM;
    // Without a pose the centre is returned in the geometry's own coordinates.
    if (!tm) {
        for (int i = 0; i < 3; ++i)
            centre[i] = local[i];
        return;
    }
    // Points are row vectors here: the centre is multiplied by the rotation rows, then the
    // translation in row 3 is added. The radius needs no change under a rigid pose.
    for (int i = 0; i < 3; ++i)
        centre[i] = local[0] * tm[0][i] + local[1] * tm[1][i] + local[2] * tm[2][i] + tm[3][i];
}

QoI16 QocModelGetMassProperties(QocModelID m, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume, QoReal* mass)
{
    // Volume and mass are optional outputs, but both are needed further down, so a null pointer is
    // redirected to a local.
    QoReal localVolume = 0.0, localMass = 0.0;
    if (!volume)
        volume = &localVolume;
    if (!mass)
        mass = &localMass;
    QoI16 code;
    if (QocModelIsComposite(m)) {
        QoReal massPerDensity = 0.0;
        // A composite reports its mass for a model density of 1, so the density scales that mass
        // rather than the volume.
        code = QocCompositeGetMassPropertiesAndMass(m->mGeometry, relTM, inertia, volume, &massPerDensity);
        *mass = m->mDensity * massPerDensity;
    } else {
        code = QocGeometryGetMassProperties(m->mGeometry, relTM, inertia, volume);
        *mass = *volume * m->mDensity;
    }
    // Every geometry's inertia, a composite's too, is per unit mass.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inertia[i][j] *= *mass;

    if (m->mRelTM) {
        // The model's axes are the rows r_i of R in the reference frame; a tensor of the
        // model frame reads Rᵀ·I·R in the reference frame.
        const QoReal(*R)[4] = m->mRelTM;
        // Scratch matrices are needed because every output element depends on several elements of
        // the input tensor.
        QoReal IR[3][3], out[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                IR[i][j] = inertia[i][0] * R[0][j] + inertia[i][1] * R[1][j] + inertia[i][2] * R[2][j];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                out[i][j] = R[0][i] * IR[0][j] + R[1][i] * IR[1][j] + R[2][i] * IR[2][j];
        for (int i = 0; i < 3; ++i) {
            inertia[i][i] = out[i][i];
            // Rounding can make the two mirrored elements differ slightly; storing their mean in
            // both keeps the tensor exactly symmetric.
            for (int j = i + 1; j < 3; ++j)
                inertia[i][j] = inertia[j][i] = 0.5 * (out[i][j] + out[j][i]);
        }
        // The centre of mass goes through the relative transform as a point. It is built in t
        // because every component needs all three old ones.
        QoVector3 t;
        for (int j = 0; j < 3; ++j)
            t[j] = relTM[3][0] * R[0][j] + relTM[3][1] * R[1][j] + relTM[3][2] * R[2][j] + R[3][j];
        for (int j = 0; j < 3; ++j)
            relTM[3][j] = t[j];
    }
    return code;
}

void QocModelSetTemporaryDisabledStatus(QocModelID m, QocModelTemporaryDisabledStatus status)
{
    // With equal states excluded here, the test below can only mean entering or leaving the
    // long-term state, never staying in it.
    if (status == m->mTemporaryDisabledStatus)
        return;
    // Only a model in a space is parked or unparked, and only when the long-term state begins or
    // ends. Other changes just store the status, which is written after the space has been told.
    if (m->mSpace &&
        (status == kTemporaryDisabledLongTerm || m->mTemporaryDisabledStatus == kTemporaryDisabledLongTerm))
        QocSpaceParkModel(m, status == kTemporaryDisabledLongTerm);
    m->mTemporaryDisabledStatus = status;
}
