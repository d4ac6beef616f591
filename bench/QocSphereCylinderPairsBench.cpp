// The sphere and cylinder pairs beside Bullet's algorithms for the same shapes, chosen by its
// default dispatcher, in the same poses and run: sphere-sphere (btSphereSphereCollisionAlgorithm),
// cylinder-plane (btConvexPlaneCollisionAlgorithm on a btCylinderShapeZ), and a sphere and a
// cylinder on a 16 × 16 grid patch of 512 triangles served by a generator, against the same
// shapes on a btBvhTriangleMeshShape of the patch (btConvexConcaveCollisionAlgorithm). An
// iteration is a batch of 256 poses; the "ratio" counter is our total time over Bullet's.

#include "QocCylinder.h"
#include "QocCylinderPairs.h"
#include "QocFramework.h"
#include "QocPrimitives.h"
#include "QocSpherePairs.h"
#include "QocTriangleListPairs.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <random>
#include <string.h>
#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kPoses = 256;

struct Pose {
    QoMatrix4 tm;
};

void start()
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
}

/// Runs fn on our pair and the peer's algorithm over the same pose pairs.
void posesBench(benchmark::State& state, OurPair& ours, int (*fn)(QocModelPair*, QocIntersectResult*),
                std::vector<Pose>& a, std::vector<Pose>& b, void* shapeA, void* shapeB)
{
    long contacts = 0;
    const auto run = [&] {
        for (int i = 0; i < kPoses; ++i) {
            ours.m1.mGlobalTM = a[i].tm;
            ours.m2.mGlobalTM = b[i].tm;
            benchmark::DoNotOptimize(fn(&ours.p, &ours.result));
            contacts += ours.result.contactCount;
        }
    };
#ifdef BRAKAN_BENCH_BULLET
    PeerPair peerPair((btCollisionShape*)shapeA, a[0].tm, (btCollisionShape*)shapeB, b[0].tm);
    std::vector<btTransform> ta(kPoses), tb(kPoses);
    for (int i = 0; i < kPoses; ++i) {
        ta[i] = toBullet(a[i].tm);
        tb[i] = toBullet(b[i].tm);
    }
    long peerContacts = 0;
    const auto peer = [&] {
        for (int i = 0; i < kPoses; ++i) {
            peerPair.ta = ta[i];
            peerPair.tb = tb[i];
            peerContacts += peerPair.run();
        }
    };
    compare(state, kPoses, run, peer);
    state.counters["peerContacts"] = peerContacts / (double)state.iterations() / kPoses;
#else
    (void)shapeA;
    (void)shapeB;
    compare(state, kPoses, run, nullptr);
#endif
    state.counters["contacts"] = contacts / (double)state.iterations() / kPoses;
}

void identityPose(QoMatrix4 tm) { pose(tm, 0, 0, 1, 0, 0, 0, 0); }

// ---------------------------------------------------------------------------
// Sphere-sphere: radii 0.5 and 0.7, centres 0.9 to 1.3 apart in any direction (most overlap)

void BM_QocSphereSphereIntersect(benchmark::State& state)
{
    start();
    OurPair ours(QocSphereCreate(0.5), QocSphereCreate(0.7));
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> dist(0.9, 1.3);
    std::normal_distribution<double> n(0.0, 1.0);
    std::vector<Pose> a(kPoses), b(kPoses);
    for (int i = 0; i < kPoses; ++i) {
        randomPose(rng, a[i].tm, 5.0);
        double d[3] = {n(rng), n(rng), n(rng)};
        const double len = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), s = dist(rng) / len;
        randomPose(rng, b[i].tm, 0.0);
        for (int k = 0; k < 3; ++k)
            b[i].tm[3][k] = a[i].tm[3][k] + s * d[k];
    }
#ifdef BRAKAN_BENCH_BULLET
    btSphereShape sa(0.5), sb(0.7);
    posesBench(state, ours, QocSphereSphereIntersect, a, b, &sa, &sb);
#else
    posesBench(state, ours, QocSphereSphereIntersect, a, b, nullptr, nullptr);
#endif
    QocGeometryDestroy(ours.m1.mGeometry);
    QocGeometryDestroy(ours.m2.mGeometry);
}
BENCHMARK(BM_QocSphereSphereIntersect)->UseManualTime();

// ---------------------------------------------------------------------------
// Cylinder-plane: a cylinder of radius 0.5 and half height 1 in any orientation, 0.02 into the
// plane z = 0

void BM_QocCylinderPlaneIntersect(benchmark::State& state)
{
    start();
    OurPair ours(QocCylinderCreate(0.5, 2.0), QocPlaneCreate(), 4);
    std::mt19937 rng(22);
    std::vector<Pose> a(kPoses), b(kPoses);
    for (int i = 0; i < kPoses; ++i) {
        randomPose(rng, a[i].tm, 5.0);
        const double az = fabs(a[i].tm[2][2]);
        a[i].tm[3][2] = az * 1.0 + 0.5 * sqrt(fmax(0.0, 1.0 - az * az)) - 0.02;
        identityPose(b[i].tm);
    }
#ifdef BRAKAN_BENCH_BULLET
    btCylinderShapeZ cylinder(btVector3(0.5, 0.5, 1.0));
    btStaticPlaneShape plane(btVector3(0, 0, 1), 0);
    posesBench(state, ours, QocCylinderPlaneIntersect, a, b, &cylinder, &plane);
#else
    posesBench(state, ours, QocCylinderPlaneIntersect, a, b, nullptr, nullptr);
#endif
    QocGeometryDestroy(ours.m1.mGeometry);
    QocGeometryDestroy(ours.m2.mGeometry);
}
BENCHMARK(BM_QocCylinderPlaneIntersect)->UseManualTime();

// ---------------------------------------------------------------------------
// A 16 × 16 patch of unit cells in z = 0, two triangles a cell, served by a generator

struct Patch : FlatGrid {
    static const int kN = 16;
    Patch() : FlatGrid(kN, kN) {}
};

int patchNearBox(QocModelPair*, const QoReal* lo, const QoReal* hi, QocTriangleList* l)
{
    return ((const Patch*)l->userData)->serve(lo, hi, l) > 0;
}

int patchNearSphere(QocModelPair*, const QoReal* c, QoReal r, QocTriangleList* l)
{
    const QoReal lo[3] = {c[0] - r, c[1] - r, c[2] - r}, hi[3] = {c[0] + r, c[1] + r, c[2] + r};
    return ((const Patch*)l->userData)->serve(lo, hi, l) > 0;
}

/// The shape on the patch at each pose, ours through the generator, Bullet's on the mesh.
void patchBench(benchmark::State& state, QocGeometryID shape, int (*fn)(QocModelPair*, QocIntersectResult*),
                std::vector<Pose>& a, void* peerShape)
{
    static Patch patch;
    QocGeometryID list = QocTriangleListCreate2(Patch::kN, Patch::kN, 1, patchNearSphere, patchNearBox, nullptr);
    QocTriangleListSetUserData(list, &patch);
    QocGeometryID scratch = QocTriangleListCreate(0, 0, 0, nullptr);
    std::vector<QocUserTriangle> buffer(64);
    QocTriangleListSetList(scratch, buffer.data(), 0, (int)buffer.size());
    OurPair ours(shape, list, 4);
    ours.result.userTriangleList = (QocTriangleList*)scratch;
    std::vector<Pose> b(kPoses);
    for (Pose& p : b)
        identityPose(p.tm);
#ifdef BRAKAN_BENCH_BULLET
    BulletTriangles bullet(patch.triangles, patch.vertices);
    posesBench(state, ours, fn, a, b, peerShape, &bullet.shape);
#else
    posesBench(state, ours, fn, a, b, peerShape, nullptr);
#endif
    QocGeometryDestroy(shape);
    QocGeometryDestroy(list);
    QocGeometryDestroy(scratch);
}

void BM_QocSphereTriangleListPatch(benchmark::State& state)
{
    start();
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(1.0, 15.0);
    std::vector<Pose> a(kPoses);
    for (Pose& p : a)
        pose(p.tm, 0, 0, 1, 0, u(rng), u(rng), 0.5 - 0.02);
#ifdef BRAKAN_BENCH_BULLET
    btSphereShape sphere(0.5);
    patchBench(state, QocSphereCreate(0.5), QocSphereTriangleListIntersect, a, &sphere);
#else
    patchBench(state, QocSphereCreate(0.5), QocSphereTriangleListIntersect, a, nullptr);
#endif
}
BENCHMARK(BM_QocSphereTriangleListPatch)->UseManualTime();

void BM_QocCylinderTriangleListPatch(benchmark::State& state)
{
    start();
    std::mt19937 rng(24);
    std::uniform_real_distribution<double> u(2.0, 14.0);
    std::vector<Pose> a(kPoses);
    for (Pose& p : a) {
        randomPose(rng, p.tm, 0.0);
        const double az = fabs(p.tm[2][2]);
        p.tm[3][0] = u(rng);
        p.tm[3][1] = u(rng);
        p.tm[3][2] = az * 1.0 + 0.5 * sqrt(fmax(0.0, 1.0 - az * az)) - 0.02;
    }
#ifdef BRAKAN_BENCH_BULLET
    btCylinderShapeZ cylinder(btVector3(0.5, 0.5, 1.0));
    patchBench(state, QocCylinderCreate(0.5, 2.0), QocCylinderTriangleListIntersect, a, &cylinder);
#else
    patchBench(state, QocCylinderCreate(0.5, 2.0), QocCylinderTriangleListIntersect, a, nullptr);
#endif
}
BENCHMARK(BM_QocCylinderTriangleListPatch)->UseManualTime();

} // namespace
