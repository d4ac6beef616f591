// GJK distance and penetration depth beside Bullet's btGjkPairDetector (btVoronoiSimplexSolver,
// btGjkEpaPenetrationDepthSolver) over btConvexHullShape, on the same hulls and poses in the
// same run: unit cubes and hulls of 64 and 512 vertices (points on a sphere), their cores
// apart by 0.1, touching, and overlapping by 0.05 and 0.5, with margins of 0.06 on both
// sides, so that 0.1 apart is within the margins' sum and the distance is computed in full. Body 2 turns slowly along a sequence of poses. Warm: our
// simplex and Bullet's detector (its cached axis) carry over from pose to pose; cold: both
// start afresh each query. An iteration is the whole sequence; "ratio" is ours over Bullet's.

#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "convex/CxGjk.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kPoses = 128;
const double kMargin = 0.06;
const double kGaps[] = {0.1, 0.0, -0.05, -0.5};
const char* const kShapeNames[] = {"cube", "hull64", "hull512"};

std::vector<QoVector3> shapePoints(int shape)
{
    if (shape == 0) {
        std::vector<QoVector3> v(8);
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 3; ++k)
                v[i][k] = (i >> k & 1) ? 0.5 : -0.5;
        return v;
    }
    // A Fibonacci lattice on the sphere of radius 0.5: every point is a hull vertex.
    const int n = shape == 1 ? 64 : 512;
    std::vector<QoVector3> v(n);
    const double golden = M_PI * (3.0 - sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        const double z = 1.0 - (2.0 * i + 1.0) / n, rho = sqrt(1.0 - z * z);
        v[i][0] = 0.5 * rho * cos(golden * i);
        v[i][1] = 0.5 * rho * sin(golden * i);
        v[i][2] = 0.5 * z;
    }
    return v;
}

// The signed distance of the cores (negative: the depth), the margins kept out of the way.
double signedDistance(CnvPolyhedron* p1, const lsTransform& t1, CnvPolyhedron* p2, const lsTransform& t2)
{
    const Convex c1{p1, &t1, 5.0}, c2{p2, &t2, 5.0};
    Simplex s;
    lsVec3 dir, normal;
    SimplexInit(&s, nullptr, nullptr, &dir, &c1, &c2);
    return GjkMe(&c1, &c2, &s, nullptr, nullptr, &normal);
}

// Body 1 fixed and tilted; body 2 turning about a skew axis and placed along x: where the
// cores are gap apart, or, for a negative gap, pushed on by −gap from where they touch. Moving
// body 2 out along x from beside body 1's centre the distance only grows, so bisection finds
// the place.
std::vector<lsTransform> sequence(CnvPolyhedron* p1, const lsTransform& t1, CnvPolyhedron* p2, double gap)
{
    std::vector<lsTransform> out(kPoses);
    for (int i = 0; i < kPoses; ++i) {
        lsTransform& t = out[i];
        pose(t.m, 0.36, 0.48, 0.8, 0.3 + 0.01 * i, 0, 0, 0);
        double lo = 0.0, hi = 3.0;
        for (int k = 0; k < 60; ++k) {
            const double mid = 0.5 * (lo + hi);
            t.setTranslation(lsVec3(mid, 0.05 * sin(0.05 * i), 0.03));
            (signedDistance(p1, t1, p2, t) < fmax(gap, 0.0) ? lo : hi) = mid;
        }
        t.setTranslation(lsVec3(0.5 * (lo + hi) + fmin(gap, 0.0), 0.05 * sin(0.05 * i), 0.03));
    }
    return out;
}

void BM_QocGjkHulls(benchmark::State& state)
{
    QocDefaultInit();
    const int shape = (int)state.range(0);
    const double gap = kGaps[state.range(1)];
    const bool warm = state.range(2) != 0;
    state.SetLabel(std::string(kShapeNames[shape]) + (warm ? " warm" : " cold"));
    std::vector<QoVector3> points = shapePoints(shape);
    QocConvexMeshID mesh = QocConvexMeshCreateHull(points.data(), (int)points.size(), kMargin);
    if (!mesh) {
        state.SkipWithError("hull failed");
        return;
    }
    CnvPolyhedron* poly = QocConvexMeshGetPolyhedron(mesh);
    lsTransform t1;
    pose(t1.m, 0.0, 0.6, 0.8, 0.2, 0, 0, 0);
    const std::vector<lsTransform> t2 = sequence(poly, t1, poly, gap);
    double sink = 0.0;

    Simplex simplex;
    bool started = false;
    const Convex c1{poly, &t1, kMargin};
    const auto ours = [&]() {
        lsVec3 dir, normal;
        for (int i = 0; i < kPoses; ++i) {
            const Convex c2{poly, &t2[i], kMargin};
            if (!warm || !started)
                SimplexInit(&simplex, nullptr, nullptr, &dir, &c1, &c2);
            started = true;
            sink += GjkMe(&c1, &c2, &simplex, nullptr, nullptr, &normal);
        }
    };

    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    // The same hull vertices, each scanned by Bullet's support function.
    std::vector<btVector3> verts;
    for (int i = 0; i < poly->vertices.n; ++i) {
        const CnvReal* p = poly->vertices.head[i].position;
        verts.push_back(btVector3(p[0], p[1], p[2]));
    }
    btConvexHullShape hullA(&verts[0][0], (int)verts.size(), sizeof(btVector3));
    btConvexHullShape hullB(&verts[0][0], (int)verts.size(), sizeof(btVector3));
    hullA.setMargin(kMargin);
    hullB.setMargin(kMargin);
    btVoronoiSimplexSolver solver;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector detector(&hullA, &hullB, &solver, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = toBullet(t1.m);
    std::vector<btTransform> bt;
    for (const lsTransform& t : t2)
        bt.push_back(toBullet(t.m));
    struct Closest : btDiscreteCollisionDetectorInterface::Result {
        double distance = 0.0;
        void setShapeIdentifiersA(int, int) override {}
        void setShapeIdentifiersB(int, int) override {}
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override { distance = depth; }
    } result;
    // Both answer the same question: Bullet's distance is between the shapes grown by their
    // margins, ours between the cores. The largest disagreement is kept as a counter.
    double worst = 0.0;
    for (int i = 0; i < kPoses; ++i) {
        Simplex fresh;
        lsVec3 dir, normal;
        const Convex c2{poly, &t2[i], kMargin};
        SimplexInit(&fresh, nullptr, nullptr, &dir, &c1, &c2);
        const double mine = GjkMe(&c1, &c2, &fresh, nullptr, nullptr, &normal) - 2 * kMargin;
        input.m_transformB = bt[i];
        detector.setCachedSeparatingAxis(btVector3(0, 1, 0));
        detector.getClosestPoints(input, result, nullptr);
        worst = fmax(worst, fabs(mine - result.distance));
    }
    state.counters["maxDiff"] = worst;
    peer = [&]() {
        for (int i = 0; i < kPoses; ++i) {
            if (!warm)
                detector.setCachedSeparatingAxis(btVector3(0, 1, 0));
            input.m_transformB = bt[i];
            detector.getClosestPoints(input, result, nullptr);
            sink += result.distance;
        }
    };
#endif
    compare(state, kPoses, ours, peer);
    benchmark::DoNotOptimize(sink);
    QocConvexMeshDestroy(mesh);
}

// Shape (cube, 64, 512 vertices) × gap (0.1, 0, −0.05, −0.5) × cold or warm.
BENCHMARK(BM_QocGjkHulls)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}, {0, 1}})->UseManualTime();

} // namespace
