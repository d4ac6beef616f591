// The box and cylinder triangle kernels beside Bullet's GJK with its EPA penetration depth
// (btGjkPairDetector with btGjkEpaPenetrationDepthSolver) on a btBoxShape or btCylinderShapeZ
// and a btTriangleShape, on the same seeded poses in the same run. Ours includes taking the
// triangle into the shape's frame. The "ratio" counter is our total time over Bullet's.

#include "math/CxTriangleNE.h"
#include "math/QocBoxTriangle.h"
#include "math/QocCylinderTriangle.h"
#include "math/lsTransform.h"

#include <benchmark/benchmark.h>

#include <string.h>
#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kCases = 256;
const QoReal kTri[3][3] = {{-1.5, -1.0, 0.2}, {1.8, -0.6, -0.1}, {-0.2, 1.7, 0.4}};

#ifdef BRAKAN_BENCH_BULLET
struct DepthResult : btDiscreteCollisionDetectorInterface::Result {
    double depth = 0.0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar d) override { depth = d; }
};
#endif

// Runs ours(localTriangle) per pose against the peer shape's GJK-EPA on the same pose.
template <class Ours>
void kernelBench(benchmark::State& state, Ours ours
#ifdef BRAKAN_BENCH_BULLET
                 ,
                 btConvexShape* peerShape
#endif
)
{
    std::mt19937 rng(11);
    std::vector<lsTransform> poses(kCases);
    for (lsTransform& p : poses) {
        QoMatrix4 tm;
        randomPose(rng, tm, 1.2);
        p = lsTransformFrom(tm);
    }
    double sink = 0.0;
    std::function<void()> peer;
#ifdef BRAKAN_BENCH_BULLET
    btTriangleShape triangle(btVector3(kTri[0][0], kTri[0][1], kTri[0][2]), btVector3(kTri[1][0], kTri[1][1], kTri[1][2]),
                             btVector3(kTri[2][0], kTri[2][1], kTri[2][2]));
    triangle.setMargin(0);
    std::vector<btTransform> bt;
    for (lsTransform& p : poses) bt.push_back(toBullet(reinterpret_cast<QoReal(*)[4]>(&p)));
    btTransform id;
    id.setIdentity();
    peer = [&]() {
        for (int i = 0; i < kCases; ++i) {
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            btGjkPairDetector gjk(peerShape, &triangle, &simplex, &epa);
            btGjkPairDetector::ClosestPointInput input;
            input.m_transformA = bt[i];
            input.m_transformB = id;
            DepthResult r;
            gjk.getClosestPoints(input, r, nullptr);
            sink += r.depth;
        }
    };
#endif
    compare(state, kCases, [&]() {
        for (int i = 0; i < kCases; ++i) {
            lsVec3 v[3];
            for (int k = 0; k < 3; ++k) v[k] = poses[i].inverseTransform(lsVec3(kTri[k][0], kTri[k][1], kTri[k][2]));
            CxTriangleNE tri;
            tri.SetVertices(&v[0], &v[1], &v[2]);
            tri.ComputeAll();
            sink += ours(tri);
        }
    }, peer);
    benchmark::DoNotOptimize(sink);
}

// One kernel call's outputs and cursors.
struct Points {
    lsVec3 pos[kQocTriangleKernelRoom];
    lsReal sep[kQocTriangleKernelRoom];
    int tag[kQocTriangleKernelRoom];
    lsVec3* p = pos;
    lsReal* s = sep;
    int* t = tag;
    lsReal outSep = 0.0, pn = 0.0;
    lsVec3 n;
    QoI16 dims = 0;
};

void BM_QocOverlapOBBTri(benchmark::State& state)
{
    const lsReal r[3] = {0.5, 0.4, 0.7};
    auto ours = [&](const CxTriangleNE& tri) {
        Points o;
        OverlapOBBTri(o.outSep, o.n, o.pn, o.p, o.s, o.dims, 0.001, r, tri, o.t, kQocTriangleKernelRoom);
        return o.outSep;
    };
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape peer(btVector3(r[0], r[1], r[2]));
    peer.setMargin(0);
    kernelBench(state, ours, &peer);
#else
    kernelBench(state, ours);
#endif
}
BENCHMARK(BM_QocOverlapOBBTri)->UseManualTime();

void BM_QocOverlapCylTri(benchmark::State& state)
{
    auto ours = [&](const CxTriangleNE& tri) {
        Points o;
        OverlapCylTri(o.outSep, o.n, o.pn, o.p, o.dims, 0.001, 0.5, 0.7, tri, 0.99, 0, o.s, o.t, kQocTriangleKernelRoom);
        return o.outSep;
    };
#ifdef BRAKAN_BENCH_BULLET
    btCylinderShapeZ peer(btVector3(0.5, 0.5, 0.7));
    peer.setMargin(0);
    kernelBench(state, ours, &peer);
#else
    kernelBench(state, ours);
#endif
}
BENCHMARK(BM_QocOverlapCylTri)->UseManualTime();

} // namespace
