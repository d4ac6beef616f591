// The triangle-pair kernels of the mesh contact, distance and penetration queries beside
// Bullet's double-precision GImpact triangle tests and GJK, on the same seeded pairs in the
// same run: a third of the pairs crossing, a third disjoint, a third coplanar. The "ratio"
// counter is our total time over the peer's.
//   yes/no TriTriIsect       vs btPrimitiveTriangle::overlap_test_conservative (planes built inside)
//   contact TriTriIsect      vs btPrimitiveTriangle::find_triangle_collision_clip_method
//   TriTriDist (disjoint)    vs btGjkPairDetector on two btTriangleShape, zero margins
//   CxSODistTriTri           vs the contact form of TriTriIsect on the same intersecting pairs
//                            (the contact generators measure the separation of those only)

#include "mesh/CxSODistTriTri.h"
#include "mesh/TriTriDist.h"
#include "mesh/TriTriIsctTest.h"
#include "math/lsVec3.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <random>
#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/Gimpact/btTriangleShapeEx.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kPairs = 768;

struct Pair {
    lsVec3 a[3], b[3], na, nb;
};

lsVec3 unitNormal(const lsVec3* v) { return (v[1] - v[0]).cross(v[2] - v[0]).normalized(); }

// Kind 0 crossing or near (both about the origin), 1 disjoint (apart by 3), 2 coplanar.
std::vector<Pair> seededPairs(int kindMask)
{
    std::mt19937 rng(76);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<Pair> out;
    for (int i = 0; (int)out.size() < kPairs; ++i) {
        const int kind = i % 3;
        Pair p;
        const lsVec3 shift = kind == 1 ? lsVec3(3.0, u(rng), u(rng)) : lsVec3(0.2 * u(rng), 0.2 * u(rng), 0.0);
        for (int k = 0; k < 3; ++k) {
            p.a[k] = lsVec3(u(rng), u(rng), kind == 2 ? 0.3 : u(rng));
            p.b[k] = shift + lsVec3(u(rng), u(rng), kind == 2 ? 0.3 : u(rng));
        }
        p.na = unitNormal(p.a);
        p.nb = unitNormal(p.b);
        if (kindMask & (1 << kind))
            out.push_back(p);
    }
    return out;
}

// The contact form on every pair: the number of points it gives, summed.
double ourContactPoints(const std::vector<Pair>& pairs)
{
    double sum = 0;
    for (const Pair& p : pairs) {
        lsVec3 pts[kTriTriIsectMaxPts];
        int n;
        if (TriTriIsect(p.a[0].v, p.a[1].v, p.a[2].v, p.b[0].v, p.b[1].v, p.b[2].v, pts, 6, n))
            sum += n;
    }
    return sum;
}

#ifdef BRAKAN_BENCH_BULLET
btVector3 bt(const lsVec3& v) { return btVector3(v[0], v[1], v[2]); }

void setPrimitive(btPrimitiveTriangle& t, const lsVec3* v)
{
    for (int k = 0; k < 3; ++k)
        t.m_vertices[k] = bt(v[k]);
    t.m_margin = 0;
    t.buildTriPlane();
}

// GImpact's test(a, b) on every pair, its planes built each time, summed into sink.
template <class Test> std::function<void()> gimpactPeer(const std::vector<Pair>& pairs, double& sink, Test test)
{
    return [&pairs, &sink, test]() {
        for (const Pair& p : pairs) {
            btPrimitiveTriangle a, b;
            setPrimitive(a, p.a);
            setPrimitive(b, p.b);
            sink += test(a, b);
        }
    };
}
#endif

void BM_TriTriIsectYesNo(benchmark::State& state)
{
    const std::vector<Pair> pairs = seededPairs(7);
    double sink = 0;
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    peer = gimpactPeer(pairs, sink, [](btPrimitiveTriangle& a, btPrimitiveTriangle& b) {
        return a.overlap_test_conservative(b) ? 1.0 : 0.0;
    });
#endif
    compare(
        state, kPairs,
        [&]() {
            for (const Pair& p : pairs)
                sink += TriTriIsect(p.a[0].v, p.a[1].v, p.a[2].v, p.b[0].v, p.b[1].v, p.b[2].v);
        },
        peer);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_TriTriIsectYesNo)->UseManualTime();

void BM_TriTriIsectContacts(benchmark::State& state)
{
    const std::vector<Pair> pairs = seededPairs(7);
    double sink = 0;
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    peer = gimpactPeer(pairs, sink, [](btPrimitiveTriangle& a, btPrimitiveTriangle& b) {
        GIM_TRIANGLE_CONTACT contact;
        return a.find_triangle_collision_clip_method(b, contact) ? (double)contact.m_point_count : 0.0;
    });
#endif
    compare(
        state, kPairs, [&]() { sink += ourContactPoints(pairs); }, peer);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_TriTriIsectContacts)->UseManualTime();

void BM_TriTriDist(benchmark::State& state)
{
    const std::vector<Pair> pairs = seededPairs(2);
    double sink = 0;
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    std::vector<btTriangleShape> shapes;
    shapes.reserve(2 * pairs.size());
    for (const Pair& p : pairs) {
        shapes.emplace_back(bt(p.a[0]), bt(p.a[1]), bt(p.a[2]));
        shapes.emplace_back(bt(p.b[0]), bt(p.b[1]), bt(p.b[2]));
        shapes[shapes.size() - 2].setMargin(0);
        shapes.back().setMargin(0);
    }
    btTransform id;
    id.setIdentity();
    peer = [&]() {
        for (size_t i = 0; i < pairs.size(); ++i) {
            btVoronoiSimplexSolver simplex;
            btGjkPairDetector gjk(&shapes[2 * i], &shapes[2 * i + 1], &simplex, nullptr);
            btGjkPairDetector::ClosestPointInput input;
            input.m_transformA = id;
            input.m_transformB = id;
            btPointCollector r;
            gjk.getClosestPoints(input, r, nullptr);
            sink += r.m_distance;
        }
    };
#endif
    compare(
        state, kPairs,
        [&]() {
            for (const Pair& p : pairs) {
                TriTriDist d(&p.a[0], &p.a[1], &p.a[2], &p.b[0], &p.b[1], &p.b[2], &p.na, &p.nb);
                lsVec3 p0, p1;
                sink += d.getMinDist(&p0, &p1);
            }
        },
        peer);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_TriTriDist)->UseManualTime();

void BM_CxSODistTriTri(benchmark::State& state)
{
    std::vector<Pair> pairs;
    for (const Pair& p : seededPairs(7))
        if (TriTriIsect(p.a[0].v, p.a[1].v, p.a[2].v, p.b[0].v, p.b[1].v, p.b[2].v))
            pairs.push_back(p);
    double sink = 0;
    compare(
        state, (int)pairs.size(),
        [&]() {
            for (const Pair& p : pairs) {
                CxSODistTriTri s(&p.a[0], &p.a[1], &p.a[2], &p.b[0], &p.b[1], &p.b[2], &p.na, &p.nb, &p.nb);
                if (s.process())
                    sink += s.dist;
            }
        },
        [&]() { sink += ourContactPoints(pairs); });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_CxSODistTriTri)->UseManualTime();

} // namespace
