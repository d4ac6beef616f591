// The box and capsule pair tests beside Bullet's counterparts on the same poses, in the same
// run: box-box (resting face to face, edge on edge, separated) against btBoxBoxDetector,
// box-plane against btConvexPlaneCollisionAlgorithm, box-sphere against
// btSphereBoxCollisionAlgorithm, capsule-capsule and box-cylinder (standing, tilted across an
// edge, apart) against btConvexConvexAlgorithm. An iteration is a batch of calls; the "ratio"
// counter is our total time over Bullet's.

#include "QocBoxCapsulePairs.h"
#include "QocFramework.h"
#include "QocPrimitives.h"
#include "QocRequest.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

// Both sides of a comparison run this many calls per batch, so the two times cover equal work.
const int kCalls = 1000;

// Each benchmark calls this before it creates its geometries.
void start()
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
}

#ifdef BRAKAN_BENCH_BULLET
/// Counts the contacts a detector reports.
struct CountingResult : btDiscreteCollisionDetectorInterface::Result {
    // Bullet reports penetration as a negative distance, so points that merely touch or lie apart
    // are not counted.
    int count = 0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override { count += depth < 0; }
};
#endif

// ---------------------------------------------------------------------------
// Box-box

void BM_QocBoxBoxIntersect(benchmark::State& state)
{
    start();
    OurPair ours(QocBoxCreate(2, 2, 2), QocBoxCreate(1, 1, 1));
    pose(ours.tm1, 0, 0, 1, 0, 0, 0, 0);
    const double c = sqrt(0.5);
    switch (state.range(0)) {
    case 0: // resting face to face, turned about the vertical
        // The half heights are 1 and 0.5, so the boxes would just touch at a centre height of 1.5;
        // 1.45 leaves them 0.05 deep.
        pose(ours.tm2, 0, 0, 1, 0.3, 0.1, -0.2, 1.45);
        break;
    case 1: // crossed edges 0.02 deep
        // A quarter-pi turn about y puts an edge of the large box on top, running along y, at
        // height sqrt(2) = 1.414. The small box, turned about x, points an edge along x downwards,
        // 0.707 below its centre. The edges touch at 1.5 * 2 * 0.7071 = 2.121, and taking off 0.02
        // sets the depth.
        pose(ours.tm1, 0, 1, 0, M_PI / 4, 0, 0, 0);
        pose(ours.tm2, 1, 0, 0, M_PI / 4, 0, 0, (1.0 + 0.5) * 2 * c - 0.02);
        break;
    default: // apart
        // The gap is 3 - 1 - 0.5 = 1.5, so this case times the separated exit.
        pose(ours.tm2, 0, 0, 1, 0.3, 0, 0, 3);
        break;
    }
    const auto run = [&] {
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(QocBoxBoxIntersect(&ours.p, &ours.result));
    };
#ifdef BRAKAN_BENCH_BULLET
    // Bullet takes half extents where QocBoxCreate takes full sizes, so 2 becomes 1 and 1 becomes
    // 0.5.
    btBoxShape b1(btVector3(1, 1, 1)), b2(btVector3(0.5, 0.5, 0.5));
    btBoxBoxDetector detector(&b1, &b2);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    // The input holds its own transforms, so they have to be filled after the switch has set the
    // poses.
    input.m_transformA = toBullet(ours.tm1);
    input.m_transformB = toBullet(ours.tm2);
    const auto peer = [&] {
        for (int i = 0; i < kCalls; ++i) {
            // A new result for each call starts the count at zero again.
            CountingResult out;
            detector.getClosestPoints(input, out, nullptr);
            benchmark::DoNotOptimize(out.count);
        }
    };
    compare(state, kCalls, run, peer);
#else
    compare(state, kCalls, run, nullptr);
#endif
    // The geometries must outlive compare, because the timed lambda still reaches them through the
    // pair.
    QocGeometryDestroy(ours.m1.mGeometry);
    QocGeometryDestroy(ours.m2.mGeometry);
}
BENCHMARK(BM_QocBoxBoxIntersect)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();

// ---------------------------------------------------------------------------
// Box-plane, box-sphere and capsule-capsule through Bullet's dispatcher

#ifdef BRAKAN_BENCH_BULLET
void pairBench(benchmark::State& state, OurPair& ours, int (*fn)(QocModelPair*, QocIntersectResult*),
               btCollisionShape* sa, btCollisionShape* sb)
{
    // The peer is built from the poses as they stand here, so callers must set tm1 and tm2 before
    // calling.
    PeerPair peerPair(sa, ours.tm1, sb, ours.tm2);
    const auto run = [&] {
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(fn(&ours.p, &ours.result));
    };
    const auto peer = [&] {
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(peerPair.run());
    };
    compare(state, kCalls, run, peer);
}
#else
// The shape parameters are plain pointers here, so callers can pass nullptr without any Bullet
// type being declared.
void pairBench(benchmark::State& state, OurPair& ours, int (*fn)(QocModelPair*, QocIntersectResult*), void*, void*)
{
    compare(
        state, kCalls,
        [&] {
            for (int i = 0; i < kCalls; ++i)
                benchmark::DoNotOptimize(fn(&ours.p, &ours.result));
        },
        nullptr);
}
#endif

void BM_QocBoxPlaneIntersect(benchmark::State& state)
{
    start();
    OurPair ours(QocBoxCreate(1, 1, 1), QocPlaneCreate());
    // The tilt of 0.05 puts the box's lowest edge 0.5 * (cos 0.05 + sin 0.05) = 0.524 below its
    // centre. With the centre at 0.49 that edge is about 0.034 deep, while the opposite bottom
    // edge stays about 0.016 above the plane.
    pose(ours.tm1, 1, 0, 0, 0.05, 0, 0, 0.5 - 0.01);
    pose(ours.tm2, 0, 0, 1, 0, 0, 0, 0);
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape box(btVector3(0.5, 0.5, 0.5));
    // With no margin the box's core has the full half extents, without a rounded shell around it.
    box.setMargin(0);
    btStaticPlaneShape plane(btVector3(0, 0, 1), 0);
    pairBench(state, ours, QocBoxPlaneIntersect, &box, &plane);
#else
    pairBench(state, ours, QocBoxPlaneIntersect, nullptr, nullptr);
#endif
    QocGeometryDestroy(ours.m1.mGeometry);
    QocGeometryDestroy(ours.m2.mGeometry);
}
BENCHMARK(BM_QocBoxPlaneIntersect)->UseManualTime();

void BM_QocBoxSphereIntersect(benchmark::State& state)
{
    start();
    OurPair ours(QocBoxCreate(2, 2, 2), QocSphereCreate(0.5));
    pose(ours.tm1, 0, 0, 1, 0.2, 0, 0, 0);
    // The sphere's centre is outside the turned box, but less than its radius of 0.5 beyond the +x
    // face, so the two overlap.
    pose(ours.tm2, 0, 0, 1, 0, 1.2, 0.3, -0.1);
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape box(btVector3(1, 1, 1));
    box.setMargin(0);
    btSphereShape sphere(0.5);
    pairBench(state, ours, QocBoxSphereIntersect, &box, &sphere);
#else
    pairBench(state, ours, QocBoxSphereIntersect, nullptr, nullptr);
#endif
    QocGeometryDestroy(ours.m1.mGeometry);
    QocGeometryDestroy(ours.m2.mGeometry);
}
BENCHMARK(BM_QocBoxSphereIntersect)->UseManualTime();

void BM_QocCapsuleCapsuleIntersect(benchmark::State& state)
{
    start();
    OurPair ours(QocCapsuleCreate(0.5, 2), QocCapsuleCreate(0.5, 2));
    pose(ours.tm1, 0, 0, 1, 0, 0, 0, 0);
    // The second capsule's axis is turned from z to x and passes the first at a distance of 0.9.
    // The radii add up to 1.0, so they overlap by 0.1 along y, away from the end caps.
    pose(ours.tm2, 0, 1, 0, M_PI / 2, 0, 0.9, 0.2);
#ifdef BRAKAN_BENCH_BULLET
    // Bullet's capsule height is the distance between the cap centres, so the caps come on top of
    // the 2.
    btCapsuleShapeZ a(0.5, 2), b(0.5, 2);
    pairBench(state, ours, QocCapsuleCapsuleIntersect, &a, &b);
#else
    pairBench(state, ours, QocCapsuleCapsuleIntersect, nullptr, nullptr);
#endif
    QocGeometryDestroy(ours.m1.mGeometry);
    QocGeometryDestroy(ours.m2.mGeometry);
}
BENCHMARK(BM_QocCapsuleCapsuleIntersect)->UseManualTime();

void BM_QocBoxCylinderIntersect(benchmark::State& state)
{
    start();
    OurPair ours(QocBoxCreate(2, 2, 2), QocCylinderCreate(0.3, 1));
    pose(ours.tm1, 0, 0, 1, 0, 0, 0, 0);
    switch (state.range(0)) {
    case 0: // standing on the top face 0.01 deep
        pose(ours.tm2, 0, 0, 1, 0, 0.1, -0.2, 1.49);
        break;
    case 1: // tilted across the top edge
        // The cylinder's centre is 0.05 inside the box's +x face and 0.2 above its top, so the
        // body lies across that edge.
        pose(ours.tm2, 1, 1, 0, 0.7, 0.95, 0.2, 1.2);
        break;
    default: // apart
        pose(ours.tm2, 0, 0, 1, 0, 0, 0, 3);
        break;
    }
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape box(btVector3(1, 1, 1));
    // The half extents are the radius in x and y and half the length in z, matching a cylinder of
    // radius 0.3 and length 1.
    btCylinderShapeZ cylinder(btVector3(0.3, 0.3, 0.5));
    pairBench(state, ours, QocBoxCylinderIntersect, &box, &cylinder);
#else
    pairBench(state, ours, QocBoxCylinderIntersect, nullptr, nullptr);
#endif
    QocGeometryDestroy(ours.m1.mGeometry);
    QocGeometryDestroy(ours.m2.mGeometry);
}
BENCHMARK(BM_QocBoxCylinderIntersect)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();

} // namespace
