// The cylinder pair tests beside Bullet's GJK with EPA penetration depth on btCylinderShapeZ
// and btCapsuleShapeZ in the same poses and run: cylinder-cylinder stacked, side by side and
// rim to rim (the iterative rim stage; reported only), and cylinder-capsule. An iteration is a
// batch of calls; the "ratio" counter is our total time over Bullet's.

#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocCylinderPairs.h"
#include "QocFramework.h"
#include "QocPrimitives.h"
#include "QocRequest.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kCalls = 1000;

/// Our pair: two models on the given geometries and poses, a default request, room for 4.
struct OurPair {
    QoMatrix4 tm1, tm2;
    QocModel m1, m2;
    QocModelPair p;
    QocRequest request;
    QocContact contacts[4];
    QocIntersectResult result;

    OurPair(QocGeometryID g1, QocGeometryID g2)
    {
        memset(&m1, 0, sizeof m1);
        memset(&m2, 0, sizeof m2);
        m1.mGeometry = g1;
        m2.mGeometry = g2;
        m1.mGlobalTM = tm1;
        m2.mGlobalTM = tm2;
        m1.mPadding = m2.mPadding = 0.0005;
        QocModelPairReset(&p, &m1, &m2);
        QocRequestInit(&request);
        p.request = &request;
        memset(&result, 0, sizeof result);
        result.pair = &p;
        result.contacts = contacts;
        result.contactMaxCount = 4;
    }
    ~OurPair()
    {
        QocGeometryDestroy(m1.mGeometry);
        QocGeometryDestroy(m2.mGeometry);
    }
};

#ifdef BRAKAN_BENCH_BULLET
/// Counts the points a detector reports.
struct CountingResult : btDiscreteCollisionDetectorInterface::Result {
    int count = 0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override { count += depth < 0; }
};
#endif

/// Runs fn on our pair and Bullet's GJK with EPA on the two shapes in the same poses.
template <class ShapeA, class ShapeB>
void pairBench(benchmark::State& state, OurPair& ours, int (*fn)(QocModelPair*, QocIntersectResult*), ShapeA* a,
               ShapeB* b)
{
    const auto run = [&] {
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(fn(&ours.p, &ours.result));
    };
#ifdef BRAKAN_BENCH_BULLET
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector detector(a, b, &simplex, &epa);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = toBullet(ours.tm1);
    input.m_transformB = toBullet(ours.tm2);
    const auto peer = [&] {
        for (int i = 0; i < kCalls; ++i) {
            CountingResult out;
            detector.getClosestPoints(input, out, nullptr);
            benchmark::DoNotOptimize(out.count);
        }
    };
    compare(state, kCalls, run, peer);
#else
    (void)a;
    (void)b;
    compare(state, kCalls, run, nullptr);
#endif
}

void BM_QocCylinderCylinderIntersect(benchmark::State& state)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    const double r2 = state.range(0) == 2 ? 1.0 : 0.5;
    OurPair ours(QocCylinderCreate(1.0, 1.0), QocCylinderCreate(r2, 1.0));
    pose(ours.tm1, 0, 0, 1, 0, 0, 0, 0);
    switch (state.range(0)) {
    case 0: // stacked on the top face, 0.1 deep
        pose(ours.tm2, 0, 0, 1, 0.3, 0.1, 0.05, 0.9);
        break;
    case 1: // side by side, parallel, 0.02 deep
        pose(ours.tm2, 0, 0, 1, 0.3, 1.48, 0, 0.2);
        break;
    default: // tilted by 1 rad, corner to corner 0.034 apart: the rim stage decides
        // (a tolerance of 0.1 so that no earlier axis rejects the pair)
        ours.m1.mPadding = ours.m2.mPadding = 0.05;
        pose(ours.tm2, sqrt(0.5), -sqrt(0.5), 0, 1.0, 1.4, 1.4, 1.1);
        break;
    }
#ifdef BRAKAN_BENCH_BULLET
    btCylinderShapeZ a(btVector3(1.0, 1.0, 0.5)), b(btVector3(r2, r2, 0.5));
    pairBench(state, ours, QocCylinderCylinderIntersect, &a, &b);
#else
    pairBench(state, ours, QocCylinderCylinderIntersect, (void*)nullptr, (void*)nullptr);
#endif
}
BENCHMARK(BM_QocCylinderCylinderIntersect)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();

void BM_QocCylinderCapsuleIntersect(benchmark::State& state)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    OurPair ours(QocCylinderCreate(1.0, 2.0), QocCapsuleCreate(0.2, 4.0));
    pose(ours.tm1, 0, 0, 1, 0, 0, 0, 0);
    pose(ours.tm2, 0, 1, 0, M_PI / 2, 0, 1.15, 0.1); // across the side, 0.05 deep
#ifdef BRAKAN_BENCH_BULLET
    btCylinderShapeZ a(btVector3(1.0, 1.0, 1.0));
    btCapsuleShapeZ b(0.2, 4.0);
    pairBench(state, ours, QocCylinderCapsuleIntersect, &a, &b);
#else
    pairBench(state, ours, QocCylinderCapsuleIntersect, (void*)nullptr, (void*)nullptr);
#endif
}
BENCHMARK(BM_QocCylinderCapsuleIntersect)->UseManualTime();

} // namespace
