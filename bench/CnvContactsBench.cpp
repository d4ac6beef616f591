// Full convex contact generation (GJK warm-started from the pair's record, then the contacts)
// beside Bullet's convex-hull path on the same hulls and poses: btGjkPairDetector with
// btGjkEpaPenetrationDepthSolver for the normal and depth, then
// btPolyhedralContactClipping::clipHullAgainstHull on hulls with polyhedral features. Cases: a
// cube resting on a cube (margin path and brute-force path), a tilted cube on its edge, and two
// 64-vertex hulls face to face. An iteration is a batch of calls; "ratio" is our time over Bullet's.

#include "QoPool.h"
#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "convex/CnvContacts.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>

#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btPolyhedralContactClipping.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kCalls = 1000;

std::vector<QoVector3> boxPoints(double h)
{
    std::vector<QoVector3> v(8);
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            v[i][k] = (i >> k & 1) ? h : -h;
    return v;
}

// A prism over a regular n-gon of radius r, half height hz: 2n vertices.
std::vector<QoVector3> prismPoints(int n, double r, double hz)
{
    std::vector<QoVector3> v(2 * n);
    for (int i = 0; i < 2 * n; ++i) {
        const double a = 2.0 * M_PI * (i % n) / n;
        v[i][0] = r * cos(a);
        v[i][1] = r * sin(a);
        v[i][2] = i < n ? -hz : hz;
    }
    return v;
}

struct Case {
    std::vector<QoVector3> upper, lower;
    double fatness;
    // The upper body's pose (axis, angle, shift); the lower one sits at the origin.
    double ax, ay, az, angle, tx, ty, tz;
};

Case caseOf(int which)
{
    const double s2 = sqrt(2.0);
    switch (which) {
    case 0: // cube on cube, margins 0.05, surfaces 0.01 deep
        return {boxPoints(0.5), boxPoints(1.0), 0.05, 0, 0, 1, 0.3, 0.1, 0.05, 1.59};
    case 1: // the same without margins, 0.01 deep: the brute-force builder
        return {boxPoints(0.5), boxPoints(1.0), 0.0, 0, 0, 1, 0.3, 0.1, 0.05, 1.49};
    case 2: // a cube turned 45° about y resting on its edge, margins 0.05
        return {boxPoints(0.5), boxPoints(1.0), 0.05, 0, 1, 0, M_PI / 4, 0.1, 0.05, 1.09 + 0.5 * s2};
    default: // two 64-vertex prisms face to face, turned against each other, margins 0.05
        return {prismPoints(32, 1.0, 0.25), prismPoints(32, 1.0, 0.25), 0.05, 0, 0, 1, 0.05, 0.1, 0.05, 0.59};
    }
}

QocGeometryID hullOf(std::vector<QoVector3>& v, double fatness)
{
    return QocConvexMeshCreateHull(v.data(), (int)v.size(), fatness);
}

/// Our pair on the two hulls (which it owns), with a contact pool and the pair's warm-start record.
struct OurConvexPair : OurPair {
    QoPool pool;
    GjkCoherence coherence;
    Convex c1, c2;

    explicit OurConvexPair(Case& c) : OurPair(hullOf(c.upper, c.fatness), hullOf(c.lower, c.fatness))
    {
        QoPoolInit(&pool, 1, 400 * (int)sizeof(QocContact), 8);
        result.contactPool = &pool;
        memset(&coherence, 0, sizeof coherence);
        pose(tm1, c.ax, c.ay, c.az, c.angle, c.tx, c.ty, c.tz);
        pose(tm2, 0, 0, 1, 0, 0, 0, 0);
        c1 = {QocConvexMeshGetPolyhedron(m1.mGeometry), &lsTransformFrom(tm1), c.fatness};
        c2 = {QocConvexMeshGetPolyhedron(m2.mGeometry), &lsTransformFrom(tm2), c.fatness};
    }
    ~OurConvexPair()
    {
        QoPoolTerm(&pool);
        QocConvexMeshDestroy(m1.mGeometry);
        QocConvexMeshDestroy(m2.mGeometry);
    }
    int run()
    {
        const QoReal eps = 0.0;
        ConvexConvexFn1(&result, &c1, &c2, eps, &coherence, (size_t)request.contactMaxCount);
        return result.contactCount;
    }
};

#ifdef BRAKAN_BENCH_BULLET
/// Counts the clipped contact points.
struct CountingResult : btDiscreteCollisionDetectorInterface::Result {
    int count = 0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar) override { ++count; }
};

/// Bullet's hull with polyhedral features.
struct BulletHull {
    btConvexHullShape shape;
    BulletHull(const std::vector<QoVector3>& v, double margin)
    {
        for (const QoVector3& p : v)
            shape.addPoint(btVector3(p[0], p[1], p[2]), false);
        shape.recalcLocalAabb();
        shape.setMargin(margin);
        shape.initializePolyhedralFeatures();
    }
};
#endif

void BM_CnvConvexContacts(benchmark::State& state)
{
    QocDefaultInit();
    Case c = caseOf((int)state.range(0));
    OurConvexPair ours(c);
    const auto run = [&] {
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(ours.run());
    };
    run();
    state.counters["contacts"] = ours.result.contactCount;
#ifdef BRAKAN_BENCH_BULLET
    BulletHull a(c.upper, c.fatness), b(c.lower, c.fatness);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector detector(&a.shape, &b.shape, &simplex, &epa);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = toBullet(ours.tm1);
    input.m_transformB = toBullet(ours.tm2);
    btVertexArray worldVertsB1, worldVertsB2;
    // Points within the margins count, as our margin path reports them.
    const btScalar threshold = 2 * c.fatness + 0.0005;
    int peerContacts = 0;
    const auto peer = [&] {
        for (int i = 0; i < kCalls; ++i) {
            btPointCollector gjk;
            detector.getClosestPoints(input, gjk, nullptr);
            CountingResult out;
            const btVector3 axis = detector.getCachedSeparatingAxis();
            if (gjk.m_hasResult && axis.length2() > SIMD_EPSILON) {
                worldVertsB1.resize(0);
                btPolyhedralContactClipping::clipHullAgainstHull(axis.normalized(), *a.shape.getConvexPolyhedron(),
                                                                 *b.shape.getConvexPolyhedron(), input.m_transformA,
                                                                 input.m_transformB, -1e30 - threshold, threshold,
                                                                 worldVertsB1, worldVertsB2, out);
            }
            peerContacts = out.count;
            benchmark::DoNotOptimize(out.count);
        }
    };
    peer();
    state.counters["peerContacts"] = peerContacts;
    compare(state, kCalls, run, peer);
#else
    compare(state, kCalls, run, nullptr);
#endif
}
BENCHMARK(BM_CnvConvexContacts)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime();

} // namespace
