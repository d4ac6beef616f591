// The triangle mesh's tree: its build over 1,000 and 100,000 triangles (with and without the
// tighter box fit), the refit of a deformable mesh, whole and over a tenth of it, and the box
// overlap tests of every descent. Each case runs Bullet's counterpart in the same run when it is
// installed: a btBvhTriangleMeshShape over the same vertex array (its build, refitTree and
// partialRefitTree) and GImpact's btAABB::overlapping_trans_cache with the full test.

#ifdef BRAKAN_BENCH_BULLET
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/Gimpact/btBoxCollision.h>
#include <btBulletCollisionCommon.h>
#endif

#include "QocBenchCompare.h"
#include "QocBenchSurface.h"

#include "QocFramework.h"
#include "QocTriangleMesh.h"
#include "mesh/CxTriangleMesh.h"
#include "mesh/ObbDisjoint.h"

#include <math.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using qocbench::Surface;

void BM_TriangleMeshBuild(benchmark::State& state)
{
    const int n = (int)state.range(0);
    gQocTriangleMeshFitTighter = (int)state.range(1);
    Surface s(n, 0);
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    peer = [&] {
        auto shape = std::make_unique<qocbench::BulletTriangles>(s.triangles, s.vertices);
        benchmark::DoNotOptimize(shape.get());
    };
#endif
    qocbench::compare(
        state, s.count(), [&] { benchmark::DoNotOptimize(QocTriangleMeshBuild(s.mesh)); }, peer);
    gQocTriangleMeshFitTighter = 1;
}
BENCHMARK(BM_TriangleMeshBuild)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The refit of a deformable mesh: whole (range(1) 10) or over the slab holding a tenth of its
// triangles (range(1) 1).
void BM_TriangleMeshRefit(benchmark::State& state)
{
    const int n = (int)state.range(0);
    const bool whole = state.range(1) == 10;
    Surface s(n, QocTriangleMeshOptionDeformAllowed);
    QocTriangleMeshBuild(s.mesh);
    const double x1 = whole ? s.cells + 1.0 : 0.1 * s.cells;
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    qocbench::BulletTriangles bullet(s.triangles, s.vertices);
    const btVector3 lo(-1, -1, -2), hi(s.cells + 1.0, s.cells + 1.0, 2), sliceHi(x1, s.cells + 1.0, 2);
    peer = [&] {
        if (whole)
            bullet.shape.refitTree(lo, hi);
        else
            bullet.shape.partialRefitTree(lo, sliceHi);
    };
#endif
    qocbench::compare(
        state, whole ? s.count() : s.count() / 10,
        [&] {
            if (whole)
                QocTriangleMeshDeform(s.mesh);
            else
                QocTriangleMeshDeformInBBox(s.mesh, -1, -1, -2, x1, s.cells + 1.0, 2);
        },
        peer);
}
BENCHMARK(BM_TriangleMeshRefit)->Args({100000, 10})->Args({100000, 1})->UseManualTime()->Unit(benchmark::kMillisecond);

// Seeded pairs of unit-sized boxes, about half of them overlapping.
struct BoxPairs {
    static const int kCount = 1024;
    std::vector<lsTransform> rel, worldA, worldB;
    std::vector<lsVec3> a, b;
    std::vector<CxObb> A, B;
    std::vector<BVTransform> TA, TB;
#ifdef BRAKAN_BENCH_BULLET
    std::vector<btAABB> boxA, boxB;
    std::vector<BT_BOX_BOX_TRANSFORM_CACHE> cache;
    std::vector<btTransform> btA, btB;
#endif

#ifdef BRAKAN_BENCH_BULLET
    static btAABB centred(const lsVec3& e)
    {
        btAABB box;
        box.m_min = btVector3(-e[0], -e[1], -e[2]);
        box.m_max = btVector3(e[0], e[1], e[2]);
        return box;
    }
#endif

    BoxPairs()
    {
        std::mt19937 rng(17);
        std::uniform_real_distribution<double> u(0.2, 1.0);
        for (int k = 0; k < kCount; ++k) {
            lsTransform wa, wb, r;
            qocbench::randomPose(rng, wa.m, 1.2);
            qocbench::randomPose(rng, wb.m, 1.2);
            r.thisIsFirstThenInverseSecond(wb, wa);
            worldA.push_back(wa);
            worldB.push_back(wb);
            rel.push_back(r);
            a.emplace_back(u(rng), u(rng), u(rng));
            b.emplace_back(u(rng), u(rng), u(rng));
            CxObb ba, bb;
            ba.mBox.ext = a.back();
            bb.mBox.ext = b.back();
            ba.mTm.setIdentity();
            bb.mTm.setIdentity();
            A.push_back(ba);
            B.push_back(bb);
            TA.emplace_back(&wa);
            TB.emplace_back(&wb);
#ifdef BRAKAN_BENCH_BULLET
            const lsVec3 &ea = a.back(), &eb = b.back();
            boxA.push_back(centred(ea));
            boxB.push_back(centred(eb));
            btA.push_back(qocbench::toBullet(wa.m));
            btB.push_back(qocbench::toBullet(wb.m));
            BT_BOX_BOX_TRANSFORM_CACHE c;
            c.calc_from_homogenic(btA.back(), btB.back());
            cache.push_back(c);
#endif
        }
    }
};

// range(0): 0 obbDisjoint on the relative placement against Bullet's test on a cached relative
// transform; 1 separation of two placed node boxes against Bullet's test with its cache made
// from the two transforms each time.
void BM_BoxOverlapTests(benchmark::State& state)
{
    static const BoxPairs pairs;
    const bool placed = state.range(0) == 1;
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    peer = [&] {
        int hits = 0;
        for (int k = 0; k < BoxPairs::kCount; ++k) {
            if (placed) {
                BT_BOX_BOX_TRANSFORM_CACHE c;
                c.calc_from_homogenic(pairs.btA[k], pairs.btB[k]);
                hits += pairs.boxA[k].overlapping_trans_cache(pairs.boxB[k], c, true);
            } else {
                hits += pairs.boxA[k].overlapping_trans_cache(pairs.boxB[k], pairs.cache[k], true);
            }
        }
        benchmark::DoNotOptimize(hits);
    };
#endif
    qocbench::compare(
        state, BoxPairs::kCount,
        [&] {
            int apart = 0;
            for (int k = 0; k < BoxPairs::kCount; ++k)
                apart += placed ? separation(pairs.A[k], pairs.TA[k], pairs.B[k], pairs.TB[k]) != 0
                                : obbDisjoint(pairs.rel[k], pairs.a[k], pairs.b[k]) != 0;
            benchmark::DoNotOptimize(apart);
        },
        peer);
}
BENCHMARK(BM_BoxOverlapTests)->Arg(0)->Arg(1)->UseManualTime();

} // namespace
