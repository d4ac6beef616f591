// Swept intersection, safe time and distance queries. A fast-moving model can pass through a
// thin partner within one step, so its pair is tested along the way: both models advance in
// sub-steps along their velocities, their boxes are compared at each, and the pair's
// intersect function runs where they overlap.

#include "QocPathIntersect.h"

#include <float.h>
#include <math.h>
#include <new>
#include <string.h>

#include "Bk/BkThread.h"
#include "QoMath.h"
#include "QocComposite.h"
#include "QocContact.h"
#include "QocConvexMesh.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocRequest.h"
#include "QocSpace.h"
#include "math/lsVec3.h"

QoReal gQocSubSteppingPenetrationFactor = 0.5;

namespace {

const QoReal kPoseTolerance = 0.0001;

inline lsVec3 vectorOr0(const QoReal* v) { return v ? lsVec3(v) : lsVec3(0.0, 0.0, 0.0); }

inline lsVec3 halfExtents(const QocModel* m)
{
    const QoReal* b = m->mBounds;
    return lsVec3((b[1] - b[0]) / 2.0, (b[3] - b[2]) / 2.0, (b[5] - b[4]) / 2.0);
}

// Closed intervals on all three axes.
inline bool boundsOverlap(const QoReal* a, const QoReal* b)
{
    for (int i = 0; i < 3; ++i)
        if (a[2 * i] > b[2 * i + 1] || b[2 * i] > a[2 * i + 1])
            return false;
    return true;
}

inline void recomputeBounds(QocModel* m)
{
    QoReal lo[3], hi[3];
    if (QocModelIsComposite(m))
        QocCompositeGetAABB(m->mGeometry, m->mGlobalTM, lo, hi, m->mBounds);
    else
        QocGeometryGetAABB(m->mGeometry, m->mGlobalTM, lo, hi, m->mBounds);
}

// Only a model that a space holds frozen keeps its bounds through a sweep; a model in no space
// is boxed at each pose like a dynamic one.
inline bool heldFrozen(QocModel* m) { return m->mSpace && QocSpaceModelIsFrozen(m); }

inline void stampModels(QocIntersectResult* result, QocModel* m1, QocModel* m2)
{
    const uint64_t n = result->contactCount > 0 ? (uint64_t)result->contactCount : 0;
    const uint64_t count = n < result->contactMaxCount ? n : result->contactMaxCount;
    for (uint64_t i = 0; i < count; ++i) {
        result->contacts[i].model1 = m1;
        result->contacts[i].model2 = m2;
    }
}

inline void clearResult(QocIntersectResult* result)
{
    result->contactCount = 0;
    result->groupCount = 0;
    result->touch = 0;
}

inline QocRequest* requestOf(const QocModelPair* p) { return p->request ? p->request : QocGetDefaultRequestPtr(); }

// One model's pose along the sweep: its transform and rotation at the start.
struct SweptModel {
    QocModel* model;
    QoMatrix4Ptr start;
    QoVector4 quaternion;
    QoMatrix4 pose;

    void begin(QocModel* m)
    {
        model = m;
        start = m->mGlobalTM;
        // Only a turning model needs its rotation as a quaternion.
        const lsVec3 w = vectorOr0(m->angularVelocity);
        if (w[0] != 0.0 || w[1] != 0.0 || w[2] != 0.0)
            QoQuaternionFromTM(quaternion, start);
    }
    void moveTo(QoReal t)
    {
        QocModel* m = model;
        const lsVec3 v = vectorOr0(m->linearVelocity);
        const lsVec3 a = vectorOr0(m->linearAcceleration);
        const lsVec3 w = vectorOr0(m->angularVelocity);
        const bool turns = w[0] != 0.0 || w[1] != 0.0 || w[2] != 0.0;
        // A model at rest stays where it stands, with the bounds it has there.
        if (!turns && v == lsVec3(0.0, 0.0, 0.0) && a == lsVec3(0.0, 0.0, 0.0))
            return;
        if (!turns) {
            // A model that does not turn keeps its rotation exactly, and its centre of mass
            // moves as its origin does.
            memcpy(pose, start, sizeof(QoMatrix4));
            const lsVec3 d = (v + a * (0.5 * t)) * t;
            for (int i = 0; i < 3; ++i)
                pose[3][i] += d[i];
        } else {
            QoMatrix4TMUpdateFromVelocitiesAndLinearAccelAroundCOM(pose, kPoseTolerance, t, v.ptr(), a.ptr(), w.ptr(),
                                                                   start, quaternion, m->mCOMOffset);
        }
        m->mGlobalTM = pose;
        if (!heldFrozen(m))
            recomputeBounds(m);
    }
    void end() { model->mGlobalTM = start; }
};

// The sub-steps from the first index on, coarse strides first; returns with the pair's
// transforms and request restored.
void sweep(QocModelPair* p, QocIntersectResult* result, QoReal time, QoReal startTime, int n)
{
    QocRequest* own = requestOf(p);
    QocRequest* savedRequest = p->request;
    const QoReal factor = own->maxPenetrationFactor;
    int stride = 1;
    if (n > 2) {
        const QoReal k = (1.0 / factor) * gQocSubSteppingPenetrationFactor;
        if (k >= 1.0)
            stride = k < (QoReal)(n / 2) ? (int)k : n / 2;
    }
    SweptModel s1, s2;
    s1.begin(p->model1);
    s2.begin(p->model2);
    // Coarse sub-steps only ask whether the pair touches.
    QocRequest probe = *own;
    if (stride > 1)
        p->request = &probe;

    const QoReal dt = time / n;
    int i = 0;
    if (startTime > 0.0) {
        const QoReal first = n * startTime / time;
        i = first < (QoReal)(n - 1) ? (int)first : n - 1;
    }
    const QocIntersectFn fn = p->m_intersectFn;
    while (i < n) {
        const QoReal t = i * dt;
        const bool probing = i > 0 && stride > 1;
        if (i > 0) {
            if (stride > 1)
                probe.contactMaxCount = 0;
            s1.moveTo(t);
            s2.moveTo(t);
        }
        if (!boundsOverlap(p->model1->mBounds, p->model2->mBounds)) {
            if (stride >= 2 && i < n - 1)
                i = i + stride >= n ? n - 1 : i + stride;
            else
                ++i;
            continue;
        }
        result->touch = fn ? fn(p, result) : 0;
        if (result->touch) {
            if (stride < 2 || i < stride) {
                // A probe that touched wrote no contacts: run the test again with the pair's
                // own request, so the contacts of this sub-step reach the result.
                if (probing) {
                    p->request = savedRequest;
                    result->touch = fn(p, result);
                }
                result->safeTime = t;
                break;
            }
            // Contact lies within the last stride: walk it again one sub-step at a time.
            clearResult(result);
            p->request = savedRequest;
            i = i - stride + 1;
            stride = 1;
            continue;
        }
        i += stride;
    }
    s1.end();
    s2.end();
    p->request = savedRequest;
}

} // namespace

int QocGetPathIntersectSubStep(QocModelID m1, QocModelID m2, QoReal time, QoReal f)
{
    const lsVec3 dv = ((vectorOr0(m1->linearVelocity) - vectorOr0(m2->linearVelocity)) +
                       (vectorOr0(m1->linearAcceleration) - vectorOr0(m2->linearAcceleration)) * (time / 2.0))
                          .abs();
    const lsVec3 h1 = halfExtents(m1);
    const lsVec3 h2 = halfExtents(m2);
    // The speed of a box corner due to rotation, per axis.
    const lsVec3 r1 = h1.cross(vectorOr0(m1->angularVelocity)).abs();
    const lsVec3 r2 = h2.cross(vectorOr0(m2->angularVelocity)).abs();
    lsVec3 r, L;
    if (!m1->mFastMoving) {
        r = r2;
        L = h2;
    } else if (!m2->mFastMoving) {
        r = r1;
        L = h1;
    } else {
        r = r1 + r2;
        for (int i = 0; i < 3; ++i)
            L[i] = 0.5 * (h1[i] < h2[i] ? h1[i] : h2[i]);
    }
    int count = 1;
    for (int i = 0; i < 3; ++i) {
        const QoReal travel = (r[i] + dv[i]) * time;
        // No travel needs no sub-step; a zero size or factor, or values that are not numbers,
        // end at the cap.
        if (travel == 0.0)
            continue;
        const QoReal q = travel / (L[i] * f);
        if (!(q < (QoReal)kQocPathIntersectMaxSubSteps))
            return kQocPathIntersectMaxSubSteps;
        if (q > count)
            count = (int)q;
    }
    return count;
}

FastMovingThreadLocker::FastMovingThreadLocker(QocIntersectThreadedData* data, QocModelPair* p)
    : threadedData(data), pair(p)
{
    QocModel* a = p->model1;
    QocModel* b = p->model2;
    Bk::BkMutex* gen = data->fastMovingMutexGen;
    if (gen)
        Bk::BkMutexLock(gen);
    if (!a->mMutex)
        a->mMutex = Bk::BkMutexCreate();
    if (!b->mMutex)
        b->mMutex = Bk::BkMutexCreate();
    if (gen)
        Bk::BkMutexUnlock(gen);
    // Always the lower address first, so that two workers never wait on each other.
    if (b < a) {
        QocModel* t = a;
        a = b;
        b = t;
    }
    if (a->mMutex)
        Bk::BkMutexLock(a->mMutex);
    if (b != a && b->mMutex)
        Bk::BkMutexLock(b->mMutex);
}

FastMovingThreadLocker::~FastMovingThreadLocker()
{
    QocModel* a = pair->model1;
    QocModel* b = pair->model2;
    if (b != a && b->mMutex)
        Bk::BkMutexUnlock(b->mMutex);
    if (a->mMutex)
        Bk::BkMutexUnlock(a->mMutex);
}

QoBool QocGenericPathIntersectFn(QocModelPair* p, QocIntersectResult* result, QoReal time, QoReal startTime)
{
    QocModel* const m1 = p->model1;
    QocModel* const m2 = p->model2;
    if (!m1 || !m2 || !m1->mGeometry || !m2->mGeometry || !m1->mGlobalTM || !m2->mGlobalTM) {
        QocIntersect(p, result);
        return result->touch;
    }
    if (!m1->mFastMoving && !m2->mFastMoving) {
        QocIntersect(p, result);
        return result->touch;
    }
    const bool composite = QocModelIsComposite(m1) || QocModelIsComposite(m2);
    QocIntersectThreadedData* threaded = result->threadedData;

    // A composite pair holds its two models; any other works on private copies, so that the
    // poses and bounds written below stay its own.
    FastMovingThreadLocker* locker = nullptr;
    alignas(FastMovingThreadLocker) unsigned char lockerStorage[sizeof(FastMovingThreadLocker)];
    QocModel copy1, copy2;
    if (threaded) {
        if (composite) {
            locker = new (lockerStorage) FastMovingThreadLocker(threaded, p);
        } else {
            copy1 = *m1;
            copy2 = *m2;
            p->model1 = &copy1;
            p->model2 = &copy2;
        }
    }
    QoReal saved1[6], saved2[6];
    for (int i = 0; i < 6; ++i) {
        saved1[i] = m1->mBounds[i];
        saved2[i] = m2->mBounds[i];
    }

    clearResult(result);
    result->pair = p;
    result->safeTime = 0.0;
    const int n = QocGetPathIntersectSubStep(p->model1, p->model2, time, requestOf(p)->maxPenetrationFactor);
    if (n == 1)
        QocIntersect(p, result);
    else
        sweep(p, result, time, startTime, n);

    if (composite) {
        // The sweep moved both boxes: each model gets its own back, unless the space holds it.
        QocModel* models[2] = {m1, m2};
        const QoReal* saved[2] = {saved1, saved2};
        for (int k = 0; k < 2; ++k) {
            QocModel* m = models[k];
            if (heldFrozen(m))
                continue;
            if (QocModelIsComposite(m))
                recomputeBounds(m);
            else
                for (int i = 0; i < 6; ++i)
                    m->mBounds[i] = saved[k][i];
        }
        if (locker)
            locker->~FastMovingThreadLocker();
    } else {
        p->model1 = m1;
        p->model2 = m2;
        stampModels(result, m1, m2);
    }
    result->pair = p;
    return result->touch;
}

QoBool QocGenericPathIntersectWithSafeTime(QocModelPair* p, QocIntersectResult* result, QoReal time)
{
    result->contactCount = 0;
    result->groupCount = 0;
    QocSafeTimeResult first = {p, time};
    if (!p->m_safetimeFn || !p->m_safetimeFn(p, time, &first)) {
        result->touch = 0;
        return 0;
    }
    return QocGenericPathIntersectFn(p, result, time, first.time);
}

int QOCNULLFn(QocModelPair*, QocIntersectResult* result)
{
    result->contactCount = 0;
    result->groupCount = 0;
    return 0;
}

// True for a convex mesh, and for a composite holding one among its children or holes at any
// depth: a composite's child tests run the child pair functions, so they too reach the convex
// code, which keeps shared scratch.
static bool holdsConvex(const QocModel* m)
{
    const int convex = QocConvexMeshGetTypeId();
    if (convex < 0 || !m || !m->mGeometry)
        return false;
    if (m->mGeometry->mID == convex)
        return true;
    if (!QocModelIsComposite(const_cast<QocModel*>(m)))
        return false;
    QocComposite* c = reinterpret_cast<QocComposite*>(m->mGeometry);
    for (size_t i = 0; i < c->m_models.size(); ++i)
        if (holdsConvex(c->m_models[i]))
            return true;
    for (size_t i = 0; i < c->m_holes.size(); ++i)
        if (holdsConvex(c->m_holes[i]))
            return true;
    return false;
}

QoBool QocPathIntersect(QocModelPair* p, QocIntersectResult* result, QoReal time)
{
    result->contactCount = 0;
    result->groupCount = 0;
    result->safeTime = 0.0;
    result->pair = p;
    if (!p->m_intersectFn) {
        result->touch = 0;
        return 0;
    }
    QocModel* m1 = p->model1;
    QocModel* m2 = p->model2;
    // The convex code keeps shared scratch: one pair that reaches it at a time, for the whole
    // call. Child tests of a composite run without threaded data and so never lock again here,
    // which keeps the order model mutexes after the convex mutex.
    Bk::BkMutex* convex = nullptr;
    if (result->threadedData && (holdsConvex(m1) || holdsConvex(m2))) {
        convex = result->threadedData->convexMutex;
        if (convex)
            Bk::BkMutexLock(convex);
    }
    if (((m1 && m1->mFastMoving) || (m2 && m2->mFastMoving)) && time > 0.0) {
        if (p->m_pathIntersectFn)
            result->touch = p->m_pathIntersectFn(p, result, time);
        else
            result->touch = QocGenericPathIntersectFn(p, result, time, 0.0);
    } else {
        const bool stamp = !QocModelIsComposite(m1) && !QocModelIsComposite(m2);
        result->touch = p->m_intersectFn(p, result);
        if (result->contactCount > 0 && stamp)
            stampModels(result, p->model1, p->model2);
    }
    if (convex)
        Bk::BkMutexUnlock(convex);
    return 1;
}

QoBool QocIntersectAt(QocModelPair* p, QocIntersectResult* result, QoReal time)
{
    QocModel* models[2] = {p->model1, p->model2};
    QoMatrix4Ptr saved[2] = {nullptr, nullptr};
    QoMatrix4 poses[2];
    for (int k = 0; k < 2; ++k) {
        QocModel* m = models[k];
        if (!m || !m->mGlobalTM)
            continue;
        saved[k] = m->mGlobalTM;
        const lsVec3 v = vectorOr0(m->linearVelocity);
        const lsVec3 w = vectorOr0(m->angularVelocity);
        QoMatrix4TMUpdateFromVelocitiesAroundCOM(poses[k], kPoseTolerance, time, v.ptr(), w.ptr(), saved[k], nullptr,
                                                 m->mCOMOffset);
        m->mGlobalTM = poses[k];
    }
    const QoBool ran = QocIntersect(p, result);
    for (int k = 0; k < 2; ++k)
        if (saved[k])
            models[k]->mGlobalTM = saved[k];
    result->safeTime = time;
    return ran;
}

QoBool QocSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    const QocModel* m1 = p->model1;
    const QocModel* m2 = p->model2;
    if (p->m_safetimeFn && m1 && m2 && m1->linearVelocity && m1->angularVelocity && m2->linearVelocity &&
        m2->angularVelocity) {
        p->m_safetimeFn(p, maxTime, result);
        return 1;
    }
    result->time = maxTime;
    return p->m_safetimeFn ? 1 : 0;
}

void QocDistanceRequestInit(QocDistanceRequest* request)
{
    request->min = 0.0;
    request->max = DBL_MAX;
    request->relativeError = 0.0;
}

// Looks the pair up and, when it has the function asked for, puts its models in the order the
// function is written for (they stay so).
template <typename Fn> static Fn lookUp(QocModelPair* p, Fn QocInteractions::*field)
{
    QoBool swap = 0;
    QocInteractions* fns = QocInteractionTableGetInteractions(p, &swap);
    Fn fn = fns->*field;
    if (fn && swap) {
        QocModel* m = p->model1;
        p->model1 = p->model2;
        p->model2 = m;
    }
    return fn;
}

QoBool QocApproximateDistance(QocModelPair* p, QocDistanceRequest* request, QocDistanceResult* result)
{
    result->pair = p;
    if (QocApproximateDistanceFn fn = lookUp(p, &QocInteractions::approxDistanceFn)) {
        fn(p, request, result);
        return 1;
    }
    result->distanceLB = result->distanceUB = DBL_MAX;
    return 0;
}

QoBool QocDistance(QocModelPair* p, QocDistanceResult* result)
{
    result->pair = p;
    if (QocDistanceFn fn = lookUp(p, &QocInteractions::distanceFn)) {
        fn(p, result);
        return 1;
    }
    QocDistanceRequest request;
    QocDistanceRequestInit(&request);
    return QocApproximateDistance(p, &request, result);
}
