// Mesh-mesh, mesh-height-field and mesh-triangle-list contacts beside Bullet's double-precision
// build in the same run, on the same triangles: two 5,120-triangle spheres of radius 1
// overlapping by 5 % of the radius, and the small box sunk 0.01 into the big one of the tests
// (12 triangles each), against two btGImpactMeshShape; the sphere sunk 5 % into a 256 × 256
// height field of 0.1 m cells against btGImpactMeshShape on a btHeightfieldTerrainShape; and
// the sphere on a triangle list served by a 100 × 100 grid of unit cells against
// btGImpactMeshShape on a btBvhTriangleMeshShape of its triangles. Bullet's algorithm is found
// once (GImpact's registered on the dispatcher) and run each iteration into a
// btManifoldResult. Counters: contacts kept per query (ours with a request of 4) and Bullet's.

#ifdef BRAKAN_BENCH_BULLET
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <btBulletCollisionCommon.h>
#endif

#include "QocBenchCompare.h"

#include "QoPool.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocTriangleList.h"
#include "QocTriangleMesh.h"
#include "mesh/CxTriangleMesh.h"

#include <map>
#include <memory>
#include <vector>

namespace {

using qocbench::compare;

/// An indexed triangle surface linked into a built mesh; the arrays stay for Bullet's shapes.
struct IndexedMesh {
    std::vector<QoReal> vertices;
    std::vector<int> indices;
    std::vector<CxHalfEdge> halfEdges;
    std::vector<lsVec3> normals;
    QocTriangleMeshID mesh = nullptr;

    int count() const { return (int)indices.size() / 3; }
    lsVec3 at(int v) const { return lsVec3(&vertices[(size_t)(3 * v)]); }
    void link()
    {
        for (int t = 0; t < count(); ++t) {
            for (int k = 0; k < 3; ++k)
                halfEdges.push_back({reinterpret_cast<lsVec3*>(&vertices[(size_t)(3 * indices[(size_t)(3 * t + k)])]),
                                     -1, -2.0f, -2.0f});
            const lsVec3 a = at(indices[(size_t)(3 * t)]), b = at(indices[(size_t)(3 * t + 1)]),
                         c = at(indices[(size_t)(3 * t + 2)]);
            normals.push_back((b - a).cross(c - a).normalized());
        }
        mesh = QocTriangleMeshCreate(0);
        QocTriangleMeshLinkData(mesh, halfEdges.data(), reinterpret_cast<QoVector3*>(normals.data()), count());
        QocTriangleMeshBuild(mesh);
    }
    ~IndexedMesh() { QocTriangleMeshDestroy(mesh); }
};

/// The icosahedron of radius r subdivided four times: 5,120 triangles wound outward.
void icosphere(IndexedMesh& m, double r)
{
    const double g = (1 + sqrt(5.0)) / 2;
    std::vector<lsVec3> v = {lsVec3(-1, g, 0), lsVec3(1, g, 0), lsVec3(-1, -g, 0), lsVec3(1, -g, 0),
                             lsVec3(0, -1, g), lsVec3(0, 1, g), lsVec3(0, -1, -g), lsVec3(0, 1, -g),
                             lsVec3(g, 0, -1), lsVec3(g, 0, 1), lsVec3(-g, 0, -1), lsVec3(-g, 0, 1)};
    std::vector<int> f = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                          4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                          6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (lsVec3& p : v)
        p = p.normalized();
    for (int level = 0; level < 4; ++level) {
        std::map<std::pair<int, int>, int> mid;
        auto middle = [&](int a, int b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = mid.find(key);
            if (it != mid.end())
                return it->second;
            v.push_back((v[(size_t)a] + v[(size_t)b]).normalized());
            return mid[key] = (int)v.size() - 1;
        };
        std::vector<int> next;
        for (size_t t = 0; t < f.size(); t += 3) {
            const int a = f[t], b = f[t + 1], c = f[t + 2], ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f.swap(next);
    }
    for (const lsVec3& p : v)
        m.vertices.insert(m.vertices.end(), {r * p[0], r * p[1], r * p[2]});
    m.indices = f;
    m.link();
}

/// The box [lo, hi] as 12 triangles wound outward.
void boxSurface(IndexedMesh& m, const lsVec3& lo, const lsVec3& hi)
{
    for (int i = 0; i < 8; ++i)
        m.vertices.insert(m.vertices.end(), {i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]});
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const lsVec3 inside = (lo + hi) * 0.5;
    for (const auto& q : faces)
        for (int t = 0; t < 2; ++t) {
            int a = q[0], b = q[1 + t], c = q[2 + t];
            if ((m.at(b) - m.at(a)).cross(m.at(c) - m.at(a)).dot(m.at(a) - inside) < 0)
                std::swap(b, c);
            m.indices.insert(m.indices.end(), {a, b, c});
        }
    m.link();
}

/// Our pair of two models with a request of 4 and a contact pool.
struct OurPair {
    QoMatrix4 tm1, tm2;
    QocModel m1, m2;
    QocModelPair p;
    QocRequest request;
    QoPool pool;
    QocContact contacts[64];
    QocTriangleList scratch;
    std::vector<QocUserTriangle> scratchBuffer = std::vector<QocUserTriangle>(4096);
    QocIntersectResult result;

    OurPair(QocGeometry* g1, const QoMatrix4 at1, QocGeometry* g2, const QoMatrix4 at2)
    {
        memset(&m1, 0, sizeof m1);
        memset(&m2, 0, sizeof m2);
        memcpy(tm1, at1, sizeof tm1);
        memcpy(tm2, at2, sizeof tm2);
        m1.mGeometry = g1, m1.mGlobalTM = tm1, m1.mPadding = 0.0005;
        m2.mGeometry = g2, m2.mGlobalTM = tm2, m2.mPadding = 0.0005;
        m1.linearVelocity = m1.angularVelocity = m2.linearVelocity = m2.angularVelocity = QocDefault0Velocity;
        QocModelPairReset(&p, &m1, &m2);
        QocRequestInit(&request);
        request.contactMaxCount = 4;
        p.request = &request;
        QoPoolInit(&pool, 1, 1000 * (int)sizeof(QocContact), 4);
        QocTriangleListInit(&scratch);
        scratch.triangleList = scratchBuffer.data();
        scratch.triangleMaxCount = (int)scratchBuffer.size();
    }
    ~OurPair() { QoPoolTerm(&pool); }
    int run(QocIntersectFn fn)
    {
        memset(&result, 0, sizeof result);
        result.pair = &p;
        result.contacts = contacts;
        result.contactMaxCount = 64;
        result.contactPool = &pool;
        result.userTriangleList = &scratch;
        fn(&p, &result);
        return result.contactCount;
    }
};

void identityAt(QoMatrix4 tm, double x, double y, double z) { qocbench::pose(tm, 0, 0, 1, 0, x, y, z); }

struct Layer {
    Layer()
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
        QocTriangleMeshRegisterType();
        QocTriangleListRegisterType();
        QocRGHeightFieldRegisterType();
        QocTriangleMeshTriangleMeshRegisterInteraction();
        QocTriangleMeshTriangleListRegisterInteraction();
        QocTriangleMeshRGHeightFieldRegisterInteraction();
    }
    ~Layer() { QocTerm(); }
};

#ifdef BRAKAN_BENCH_BULLET
/// A GImpact shape over the mesh's arrays.
struct PeerGImpact {
    btTriangleIndexVertexArray array;
    btGImpactMeshShape shape;
    explicit PeerGImpact(IndexedMesh& m)
        : array(m.count(), m.indices.data(), 3 * sizeof(int), (int)m.vertices.size() / 3, m.vertices.data(),
                3 * sizeof(QoReal)),
          shape(&array)
    {
        shape.setMargin(0.0);
        shape.updateBound();
    }
};
#endif

// Runs ours and Bullet's pair (a GImpact mesh against the peer shape) and compares them.
void runPair(benchmark::State& state, OurPair& ours, QocIntersectFn fn, std::function<int()> peerRun)
{
    state.counters["contacts"] = ours.run(fn);
    const auto run = [&] { benchmark::DoNotOptimize(ours.run(fn)); };
    std::function<void()> peer;
    if (peerRun) {
        state.counters["peerContacts"] = peerRun();
        peer = [&] { benchmark::DoNotOptimize(peerRun()); };
    }
    compare(state, 1, run, peer);
}

// range(0): 0 the two spheres, 1 the two boxes.
void BM_TriangleMeshTriangleMesh(benchmark::State& state)
{
    Layer layer;
    IndexedMesh a, b;
    QoMatrix4 ta, tb;
    if (state.range(0) == 0) {
        icosphere(a, 1.0);
        icosphere(b, 1.0);
        identityAt(ta, 0, 0, 0);
        qocbench::pose(tb, 0.3, 0.4, sqrt(0.75), 0.5, 1.95, 0, 0);
    } else {
        boxSurface(a, lsVec3(-0.25, -0.25, 0.49), lsVec3(0.25, 0.25, 0.99));
        boxSurface(b, lsVec3(-0.5, -0.5, -0.5), lsVec3(0.5, 0.5, 0.5));
        identityAt(ta, 0, 0, 0);
        identityAt(tb, 0, 0, 0);
    }
    OurPair ours(a.mesh, ta, b.mesh, tb);
    std::function<int()> peerRun;
#ifdef BRAKAN_BENCH_BULLET
    PeerGImpact pa(a), pb(b);
    qocbench::PeerPair peer(&pa.shape, ta, &pb.shape, tb, true);
    peerRun = [&] { return peer.runAllManifolds(); };
#endif
    runPair(state, ours, QocTriangleMeshTriangleMeshIntersect, peerRun);
}
BENCHMARK(BM_TriangleMeshTriangleMesh)->Arg(0)->Arg(1)->UseManualTime();

// The sphere sunk 5 % of its radius into a 256 × 256 field of 0.1 m cells with gentle waves,
// centred on the origin (as Bullet centres its terrain).
void BM_TriangleMeshRGHeightField(benchmark::State& state)
{
    Layer layer;
    IndexedMesh sphere;
    icosphere(sphere, 1.0);
    const int n = 256;
    const double step = 0.1, half = 0.5 * (n - 1) * step;
    std::vector<QoReal> heights;
    double lo = 1e300, hi = -1e300;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double h = 0.05 * sin(0.3 * i) * cos(0.2 * j);
            heights.push_back(h);
            lo = std::min(lo, h), hi = std::max(hi, h);
        }
    QocGeometry* field = QocRGHeightFieldCreate(heights.data(), nullptr, n, n, step, step, -half, -half);
    QoMatrix4 ts, tf;
    const double h0 = heights[(size_t)(n / 2 * n + n / 2)];
    identityAt(ts, -half + (n / 2) * step, -half + (n / 2) * step, h0 + 0.95);
    identityAt(tf, 0, 0, 0);
    OurPair ours(sphere.mesh, ts, field, tf);
    std::function<int()> peerRun;
#ifdef BRAKAN_BENCH_BULLET
    PeerGImpact ps(sphere);
    btHeightfieldTerrainShape terrain(n, n, heights.data(), lo, hi, 2, false);
    terrain.setLocalScaling(btVector3(step, step, 1.0));
    QoMatrix4 tb;
    identityAt(tb, 0, 0, 0.5 * (lo + hi)); // Bullet centres the height range on its origin
    qocbench::PeerPair peer(&ps.shape, ts, &terrain, tb, true);
    peerRun = [&] { return peer.runAllManifolds(); };
#endif
    runPair(state, ours, QocTriangleMeshRGHeightFieldIntersect, peerRun);
    QocGeometryDestroy(field);
}
BENCHMARK(BM_TriangleMeshRGHeightField)->UseManualTime();

int serveGrid(QocModelPair*, const QoReal* lo, const QoReal* hi, QocTriangleList* l)
{
    return static_cast<const qocbench::FlatGrid*>(l->userData)->serve(lo, hi, l);
}

// The sphere sunk 5 % of its radius into a 100 × 100 grid of unit cells served as a list.
void BM_TriangleMeshTriangleList(benchmark::State& state)
{
    Layer layer;
    IndexedMesh sphere;
    icosphere(sphere, 1.0);
    qocbench::FlatGrid grid(100, 100);
    QocGeometry* list = QocTriangleListCreate2(100, 100, 1, nullptr, serveGrid, nullptr);
    QocTriangleListSetUserData(list, &grid);
    const QoReal bbLo[3] = {0, 0, -0.5}, bbHi[3] = {100, 100, 0.5};
    QocTriangleListSetBB(list, bbLo, bbHi);
    QoMatrix4 ts, tl;
    identityAt(ts, 50.3, 50.6, 0.95);
    identityAt(tl, 0, 0, 0);
    OurPair ours(sphere.mesh, ts, list, tl);
    std::function<int()> peerRun;
#ifdef BRAKAN_BENCH_BULLET
    PeerGImpact ps(sphere);
    qocbench::BulletTriangles bullet(grid.triangles, grid.vertices);
    qocbench::PeerPair peer(&ps.shape, ts, &bullet.shape, tl, true);
    peerRun = [&] { return peer.runAllManifolds(); };
#endif
    runPair(state, ours, QocTriangleMeshTriangleListIntersect, peerRun);
    QocGeometryDestroy(list);
}
BENCHMARK(BM_TriangleMeshTriangleList)->UseManualTime();

} // namespace
