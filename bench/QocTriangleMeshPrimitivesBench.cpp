// The mesh against primitives on a 5,000-triangle wavy terrain, beside Bullet's double-precision
// build in the same run: a box, a sphere, a capsule and a cylinder resting on it against the
// same shapes on a btBvhTriangleMeshShape of its triangles (the dispatcher's convex-concave
// algorithm, found once and run each iteration into a btManifoldResult), a 64-vertex hull
// against btConvexHullShape, and first-hit and all-hits rays against performRaycast with a
// btTriangleRaycastCallback keeping the closest hit or every hit. Counters: contacts kept per
// query (ours, with a request of 4, and Bullet's manifold), raw contacts per query (ours with a
// request of 1000, which keeps what the triangle routines give) and hits per ray.

#ifdef BRAKAN_BENCH_BULLET
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#endif

#include "QocBenchCompare.h"
#include "QocBenchSurface.h"

#include "QoPool.h"
#include "QocBox.h"
#include "QocCapsule.h"
#include "QocConvexMesh.h"
#include "QocCylinder.h"
#include "QocInteractions.h"
#include "QocLineSegIntersect.h"
#include "QocPrimitives.h"
#include "QocSphere.h"

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

using qocbench::compare;
using qocbench::Surface;

enum Kind { kBox, kSphere, kCapsule, kCylinder, kHull };
// Poses per query batch, each a shape resting at a seeded place of the terrain.
enum { kPlaces = 32 };

struct Terrain {
    Surface surface{5000, 0};
    Terrain()
    {
        QocPrimitivesRegisterTypes();
        QocConvexMeshRegisterType();
        QocTriangleMeshConvexMeshRegisterInteraction();
        QocTriangleMeshPrimitivesRegisterInteractions();
        QocTriangleMeshCapsuleRegisterInteraction();
        QocTriangleMeshBuild(surface.mesh);
    }
};

std::vector<QoVector3> hullPoints()
{
    std::mt19937 rng(64);
    std::normal_distribution<double> g(0, 1);
    std::vector<QoVector3> v(64);
    for (QoVector3& p : v) {
        double d[3] = {g(rng), g(rng), g(rng)};
        const double l = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        p[0] = 0.6 * d[0] / l, p[1] = 0.45 * d[1] / l, p[2] = 0.35 * d[2] / l;
    }
    return v;
}

// The shape's half height along its local z, for resting it on the terrain.
double halfHeight(Kind k)
{
    switch (k) {
    case kBox: return 0.3;
    case kSphere: return 0.5;
    case kCapsule: return 0.4; // lying: its radius
    case kCylinder: return 0.4;
    default: return 0.35;
    }
}

QocGeometry* ourShape(Kind k)
{
    switch (k) {
    case kBox: return QocBoxCreate(1.0, 0.8, 0.6);
    case kSphere: return QocSphereCreate(0.5);
    case kCapsule: return QocCapsuleCreate(0.4, 1.2);
    case kCylinder: return QocCylinderCreate(0.5, 0.8);
    default: {
        std::vector<QoVector3> v = hullPoints();
        return QocConvexMeshCreateHull(v.data(), (int)v.size(), 0.0);
    }
    }
}

// Seeded resting poses: over the middle of the terrain, 0.02 into the wave's height; the capsule
// lies on its side.
std::vector<std::array<double, 16>> restingPoses(Kind k)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(8, 42), a(0, 6.28);
    std::vector<std::array<double, 16>> out;
    for (int i = 0; i < kPlaces; ++i) {
        const double x = u(rng), y = u(rng);
        QoMatrix4 tm;
        if (k == kCapsule)
            qocbench::pose(tm, 0, 1, 0, M_PI / 2, x, y, 0);
        else
            qocbench::pose(tm, 0, 0, 1, a(rng), x, y, 0);
        tm[3][2] = qocbench::surfaceWave(x, y) + halfHeight(k) - 0.02;
        std::array<double, 16> flat;
        memcpy(flat.data(), tm, sizeof tm);
        out.push_back(flat);
    }
    return out;
}

/// Our pair of the terrain and a shape, with a contact pool as the bridge gives.
struct OurMeshPair {
    QoMatrix4 tm1, tm2;
    QocModel m1, m2;
    QocModelPair p;
    QocRequest request;
    QoPool pool;
    std::vector<QocContact> contacts = std::vector<QocContact>(1000);
    QocIntersectResult result;
    QocIntersectFn fn;

    OurMeshPair(QocGeometry* mesh, QocGeometry* shape, QocIntersectFn f) : fn(f)
    {
        memset(&m1, 0, sizeof m1);
        memset(&m2, 0, sizeof m2);
        qocbench::pose(tm1, 0, 0, 1, 0, 0, 0, 0);
        m1.mGeometry = mesh, m1.mGlobalTM = tm1, m1.mPadding = 0.0005;
        m2.mGeometry = shape, m2.mGlobalTM = tm2, m2.mPadding = 0.0005;
        m1.linearVelocity = m1.angularVelocity = m2.linearVelocity = m2.angularVelocity = QocDefault0Velocity;
        QocModelPairReset(&p, &m1, &m2);
        QocRequestInit(&request);
        QocHelloWithRequest(&p, &request);
        QoPoolInit(&pool, 1, 1000 * (int)sizeof(QocContact), 4);
        memset(&result, 0, sizeof result);
        result.pair = &p;
        result.contactPool = &pool;
    }
    ~OurMeshPair()
    {
        QocGoodbye(&p);
        QoPoolTerm(&pool);
    }
    int run(const std::array<double, 16>& at, int room)
    {
        memcpy(tm2, at.data(), sizeof tm2);
        result.contacts = contacts.data();
        result.contactMaxCount = (uint64_t)room;
        request.contactMaxCount = (uint64_t)room;
        fn(&p, &result);
        return result.contactCount;
    }
};

QocIntersectFn ourFn(Kind k)
{
    switch (k) {
    case kBox: return QocTriangleMeshBoxIntersect;
    case kSphere: return QocTriangleMeshSphereIntersect;
    case kCapsule: return QocTriangleMeshCapsuleIntersect;
    case kCylinder: return QocTriangleMeshCylinderIntersect;
    default: return QocTriangleMeshConvexMeshIntersect;
    }
}

#ifdef BRAKAN_BENCH_BULLET
std::unique_ptr<btCollisionShape> peerShape(Kind k)
{
    switch (k) {
    case kBox: return std::unique_ptr<btCollisionShape>(new btBoxShape(btVector3(0.5, 0.4, 0.3)));
    case kSphere: return std::unique_ptr<btCollisionShape>(new btSphereShape(0.5));
    case kCapsule: return std::unique_ptr<btCollisionShape>(new btCapsuleShapeZ(0.4, 1.2));
    case kCylinder: return std::unique_ptr<btCollisionShape>(new btCylinderShapeZ(btVector3(0.5, 0.5, 0.4)));
    default: {
        auto* hull = new btConvexHullShape();
        for (const QoVector3& p : hullPoints())
            hull->addPoint(btVector3(p[0], p[1], p[2]), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.0);
        return std::unique_ptr<btCollisionShape>(hull);
    }
    }
}
#endif

// range(0): the shape kind.
void BM_TriangleMeshPrimitive(benchmark::State& state)
{
    const Kind kind = (Kind)state.range(0);
    Terrain terrain;
    QocGeometry* shape = ourShape(kind);
    OurMeshPair ours(&terrain.surface.mesh[0], shape, ourFn(kind));
    const std::vector<std::array<double, 16>> poses = restingPoses(kind);
    int raw = 0, kept = 0;
    for (const auto& at : poses) {
        raw += ours.run(at, 1000);
        kept += ours.run(at, 4);
    }
    state.counters["rawContacts"] = (double)raw / kPlaces;
    state.counters["contacts"] = (double)kept / kPlaces;
    const auto run = [&] {
        for (const auto& at : poses)
            benchmark::DoNotOptimize(ours.run(at, 4));
    };
    std::function<void()> peerRun;
#ifdef BRAKAN_BENCH_BULLET
    qocbench::BulletTriangles bullet(terrain.surface.triangles, terrain.surface.vertices);
    std::unique_ptr<btCollisionShape> peerShapeOf = peerShape(kind);
    QoMatrix4 ground, first;
    qocbench::pose(ground, 0, 0, 1, 0, 0, 0, 0);
    memcpy(first, poses[0].data(), sizeof first);
    qocbench::PeerPair peer(peerShapeOf.get(), first, &bullet.shape, ground);
    std::vector<btTransform> peerPoses;
    for (const auto& at : poses) {
        QoMatrix4 tm;
        memcpy(tm, at.data(), sizeof tm);
        peerPoses.push_back(qocbench::toBullet(tm));
    }
    int peerContacts = 0;
    peerRun = [&] {
        peerContacts = 0;
        for (const btTransform& t : peerPoses) {
            peer.ta = t;
            peer.a.setWorldTransform(t);
            peerContacts += peer.run();
        }
        benchmark::DoNotOptimize(peerContacts);
    };
    peerRun();
    state.counters["peerContacts"] = (double)peerContacts / kPlaces;
#endif
    compare(state, kPlaces, run, peerRun);
    QocGeometryDestroy(shape);
}
BENCHMARK(BM_TriangleMeshPrimitive)
    ->Arg(kBox)
    ->Arg(kSphere)
    ->Arg(kCapsule)
    ->Arg(kCylinder)
    ->Arg(kHull)
    ->UseManualTime();

#ifdef BRAKAN_BENCH_BULLET
// Bullet's ray callbacks: the closest hit (each hit shortens the ray) or every hit.
struct PeerRay : btTriangleRaycastCallback {
    bool all;
    int hits = 0;
    PeerRay(const btVector3& from, const btVector3& to, bool every) : btTriangleRaycastCallback(from, to), all(every) {}
    btScalar reportHit(const btVector3&, btScalar hitFraction, int, int) override
    {
        ++hits;
        return all ? m_hitFraction : hitFraction;
    }
};
#endif

// range(0): 0 the first hit, 1 every hit; seeded rays from above the terrain down across it.
void BM_TriangleMeshRay(benchmark::State& state)
{
    const bool all = state.range(0) == 1;
    Terrain terrain;
    QocModel model;
    memset(&model, 0, sizeof model);
    QoMatrix4 tm;
    qocbench::pose(tm, 0, 0, 1, 0, 0, 0, 0);
    model.mGeometry = &terrain.surface.mesh[0];
    model.mGlobalTM = tm;
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> u(2, 48), d(-6, 6);
    enum { kRays = 64 };
    std::vector<std::array<QoReal, 6>> rays;
    for (int i = 0; i < kRays; ++i) {
        const double x = u(rng), y = u(rng);
        rays.push_back({x, y, 3, x + d(rng), y + d(rng), -3});
    }
    QocLineSegIntersectResultList list;
    int hits = 0;
    const auto run = [&] {
        hits = 0;
        for (auto& r : rays) {
            if (all) {
                QocLineSegIntersectResultList fresh;
                hits += (int)QocLineSegIntersectList(&model, &r[0], &r[3], &fresh, nullptr);
            } else {
                QocLineSegIntersectResult hit;
                memset(&hit, 0, sizeof hit);
                hits += (int)QocLineSegIntersect(&model, &r[0], &r[3], &hit, nullptr);
            }
        }
        benchmark::DoNotOptimize(hits);
    };
    run();
    state.counters["hits"] = (double)hits / kRays;
    std::function<void()> peerRun;
#ifdef BRAKAN_BENCH_BULLET
    qocbench::BulletTriangles bullet(terrain.surface.triangles, terrain.surface.vertices);
    int peerHits = 0;
    peerRun = [&] {
        peerHits = 0;
        for (auto& r : rays) {
            const btVector3 from(r[0], r[1], r[2]), to(r[3], r[4], r[5]);
            PeerRay cb(from, to, all);
            bullet.shape.performRaycast(&cb, from, to);
            peerHits += all ? cb.hits : cb.hits > 0;
        }
        benchmark::DoNotOptimize(peerHits);
    };
    peerRun();
    state.counters["peerHits"] = (double)peerHits / kRays;
#endif
    compare(state, kRays, run, peerRun);
}
BENCHMARK(BM_TriangleMeshRay)->Arg(0)->Arg(1)->UseManualTime();

} // namespace
