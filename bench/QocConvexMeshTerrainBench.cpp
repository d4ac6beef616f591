// A 64-vertex hull (a prism over a 32-gon, radius 1, half height 0.25) resting 0.01 deep on a
// plane, on a flat 64 × 64 vertex height field of unit cells and on a triangle list of the same
// triangles, beside Bullet on the same scenes: btConvexHullShape against btStaticPlaneShape,
// btHeightfieldTerrainShape and a btBvhTriangleMeshShape of those triangles. Each Bullet pair's
// algorithm is found once and run every call into a btManifoldResult whose manifold it keeps, as
// in a simulation. The hull has no margin against the plane (our plane test measures the hull
// without it) and a margin of 0.02 on the terrain. An iteration is a batch of calls; "ratio" is
// our time over Bullet's.

#include "QoPool.h"
#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "QocPlane.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocTriangleList.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>

#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kCalls = 1000;
const int kGrid = 64; // vertices along each side
const double kMargin = 0.02, kDepth = 0.01, kHalfHeight = 0.25;

std::vector<QoVector3> prism()
{
    std::vector<QoVector3> v(64);
    for (int i = 0; i < 64; ++i) {
        const double a = 2.0 * M_PI * (i % 32) / 32;
        v[i][0] = cos(a);
        v[i][1] = sin(a);
        v[i][2] = i < 32 ? -kHalfHeight : kHalfHeight;
    }
    return v;
}

// The field's grid as the field splits it: cell (i, j) into (i, j), (i+1, j), (i, j+1) and
// (i+1, j), (i+1, j+1), (i, j+1), indexed as the field indexes its triangles.
struct FieldTriangles {
    std::vector<QoReal> heights, vertices;
    std::vector<QocUserTriangle> triangles;
    QoReal up[3] = {0, 0, 1};

    FieldTriangles() : heights((size_t)kGrid * kGrid, 0.0)
    {
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                vertices.push_back(i);
                vertices.push_back(j);
                vertices.push_back(heights[(size_t)i + (size_t)j * kGrid]);
            }
        auto at = [&](int i, int j) { return vertices.data() + 3 * (j * kGrid + i); };
        for (int j = 0; j + 1 < kGrid; ++j)
            for (int i = 0; i + 1 < kGrid; ++i) {
                QoReal* lower[3] = {at(i, j), at(i + 1, j), at(i, j + 1)};
                QoReal* upper[3] = {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                for (QoReal** corners : {lower, upper}) {
                    QocUserTriangle u;
                    QocUserTriangleInit(&u);
                    for (int k = 0; k < 3; ++k)
                        u.vertices[k] = corners[k];
                    u.normal = up;
                    u.index = (int)triangles.size();
                    triangles.push_back(u);
                }
            }
    }
    // The triangles of the cells the box (lo, hi) overlaps.
    int serve(const QoReal* lo, const QoReal* hi, QocTriangleList* l) const
    {
        const int cells = kGrid - 1;
        const int i0 = (int)fmax(0, floor(lo[0])), i1 = (int)fmin(cells - 1, floor(hi[0]));
        const int j0 = (int)fmax(0, floor(lo[1])), j1 = (int)fmin(cells - 1, floor(hi[1]));
        int n = 0;
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                for (int t = 0; t < 2 && n < l->triangleMaxCount; ++t)
                    l->triangleList[n++] = triangles[(size_t)2 * (j * cells + i) + t];
        l->triangleCount = n;
        return n;
    }
};

FieldTriangles& field()
{
    static FieldTriangles f;
    return f;
}

int serveField(QocModelPair*, const QoReal* lo, const QoReal* hi, QocTriangleList* l)
{
    return field().serve(lo, hi, l);
}

enum Scene { kPlane = 0, kHeightField = 1, kTriangleList = 2 };

/// Our pair of the hull (model 1) and the scene's terrain, with a contact pool and a scratch list.
struct OurTerrainPair : OurPair {
    QoPool pool;
    QocTriangleList* scratch;
    std::vector<QocUserTriangle> scratchBuffer;
    int (*test)(QocModelPair*, QocIntersectResult*);

    static QocGeometryID terrain(int scene)
    {
        if (scene == kPlane)
            return QocPlaneCreate();
        if (scene == kHeightField)
            return QocRGHeightFieldCreate(field().heights.data(), nullptr, kGrid, kGrid, 1, 1, 0, 0);
        return QocTriangleListCreate2(kGrid, kGrid, 2, nullptr, serveField, nullptr);
    }
    static QocGeometryID hull(int scene)
    {
        std::vector<QoVector3> v = prism();
        return QocConvexMeshCreateHull(v.data(), (int)v.size(), scene == kPlane ? 0.0 : kMargin);
    }

    explicit OurTerrainPair(int scene) : OurPair(hull(scene), terrain(scene)), scratchBuffer(64)
    {
        QoPoolInit(&pool, 1, 400 * (int)sizeof(QocContact), 8);
        result.contactPool = &pool;
        scratch = (QocTriangleList*)QocTriangleListCreate(0, 0, 0, nullptr);
        QocTriangleListSetList(&scratch->m_g, scratchBuffer.data(), 0, (int)scratchBuffer.size());
        result.userTriangleList = scratch;
        const double lift = scene == kPlane ? 0.0 : kMargin;
        pose(tm1, 0, 0, 1, 0.1, 20.3, 20.6, kHalfHeight + lift - kDepth);
        pose(tm2, 0, 0, 1, 0, 0, 0, 0);
        test = scene == kPlane         ? QocConvexMeshPlaneIntersect
               : scene == kHeightField ? QocConvexMeshRGHeightFieldIntersect
                                       : QocConvexMeshTriangleListIntersect;
    }
    ~OurTerrainPair()
    {
        QocGeometryDestroy(&scratch->m_g);
        QoPoolTerm(&pool);
        QocGeometryDestroy(m1.mGeometry);
        QocGeometryDestroy(m2.mGeometry);
    }
    int run()
    {
        test(&p, &result);
        return result.contactCount;
    }
};

#ifdef BRAKAN_BENCH_BULLET
/// The same scene in Bullet; the terrain shapes sit where ours lie.
struct BulletTerrain {
    btConvexHullShape hull;
    btStaticPlaneShape plane{btVector3(0, 0, 1), 0};
    btHeightfieldTerrainShape heightField{kGrid, kGrid, field().heights.data(), -1.0, 1.0, 2, false};
    BulletTriangles list{field().triangles, field().vertices};
    QoMatrix4 terrainPose;

    explicit BulletTerrain(int scene)
    {
        std::vector<QoVector3> v = prism();
        for (const QoVector3& p : v)
            hull.addPoint(btVector3(p[0], p[1], p[2]), false);
        hull.recalcLocalAabb();
        hull.setMargin(scene == kPlane ? 0.0 : kMargin);
        // Bullet centres a height field on its bounds.
        const double c = 0.5 * (kGrid - 1);
        pose(terrainPose, 0, 0, 1, 0, scene == kHeightField ? c : 0, scene == kHeightField ? c : 0, 0);
    }
    btCollisionShape* terrain(int scene)
    {
        if (scene == kPlane)
            return &plane;
        if (scene == kHeightField)
            return &heightField;
        return &list.shape;
    }
};

/// Runs the pair's algorithm into a manifold result and keeps the manifold, as a simulation does.
int runKeeping(PeerPair& peer)
{
    btManifoldResult out(&peer.wa, &peer.wb);
    peer.algorithm->processCollision(&peer.wa, &peer.wb, peer.info, &out);
    peer.manifolds.resize(0);
    peer.algorithm->getAllContactManifolds(peer.manifolds);
    int n = 0;
    for (int i = 0; i < peer.manifolds.size(); ++i)
        n += peer.manifolds[i]->getNumContacts();
    return n;
}
#endif

void BM_ConvexMeshTerrain(benchmark::State& state)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocConvexMeshRegisterType();
    QocConvexMeshRGHeightFieldRegisterInteraction(); // makes the shared triangle
    const int scene = (int)state.range(0);
    OurTerrainPair ours(scene);
    const auto run = [&] {
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(ours.run());
    };
    run();
    state.counters["contacts"] = ours.result.contactCount;
#ifdef BRAKAN_BENCH_BULLET
    BulletTerrain bullet(scene);
    PeerPair peer(&bullet.hull, ours.tm1, bullet.terrain(scene), bullet.terrainPose);
    int peerContacts = 0;
    const auto peerRun = [&] {
        for (int i = 0; i < kCalls; ++i)
            peerContacts = runKeeping(peer);
        benchmark::DoNotOptimize(peerContacts);
    };
    peerRun();
    state.counters["peerContacts"] = peerContacts;
    compare(state, kCalls, run, peerRun);
#else
    compare(state, kCalls, run, nullptr);
#endif
}
BENCHMARK(BM_ConvexMeshTerrain)->Arg(kPlane)->Arg(kHeightField)->Arg(kTriangleList)->UseManualTime();

} // namespace
