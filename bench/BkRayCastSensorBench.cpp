// The ray-cast sensor's scan of 64 × 48 rays against 10 and 100 candidate boxes, beside Bullet's
// closest-hit ray test of the same rays in a world of the same boxes; and grasp quality beside
// one bare qhull run on the same six-dimensional points.
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkFrame.h"
#include "Bk/BkGrasp.h"
#include "Bk/BkPart.h"
#include "Bk/BkRayCastSensor.h"
#include "Bk/BkSensorIntersectHandler.h"
#include "Bk/BkUniverse.h"

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#endif

#include <benchmark/benchmark.h>
#include <libqhull_r/libqhull_r.h>

#include <math.h>
#include <stdio.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

// A monotonic clock, so the intervals taken below cannot be bent by changes of the system time.
typedef std::chrono::steady_clock Clock;

// Depth along y, then the full width (x) and height (z) that the viewing volume reaches at that
// depth.
const double kRange = 20.0, kWidth = 16.0, kHeight = 12.0;

// n unit boxes spread through the sensor's viewing volume, all of them candidates.
std::vector<Bk::BkVector3> boxCentres(int n)
{
    // The fixed seed repeats the same boxes in every run, and the 10 boxes of the small case are
    // the first 10 of the 100.
    std::mt19937 rng(11);
    // Depths 4 to 18 keep a unit box wholly between the origin and the range: its faces lie
    // between 3.5 and 18.5.
    std::uniform_real_distribution<double> unit(-1.0, 1.0), depth(4.0, kRange - 2.0);
    std::vector<Bk::BkVector3> centres;
    for (int k = 0; k < n; ++k) {
        // s scales the cross-section with depth, and 0.4 instead of 0.5 keeps the centres off its
        // border. At y = 10, s is 0.5: x stays within ±3.2 where the half width is 4, and z within
        // ±2.4 where the half height is 3.
        const double y = depth(rng), s = y / kRange;
        centres.push_back(Bk::BkVector3(unit(rng) * 0.4 * kWidth * s, y, unit(rng) * 0.4 * kHeight * s));
    }
    return centres;
}

void BM_RayCastSensorScanVsBullet(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<Bk::BkVector3> centres = boxCentres(n);
    // The frame is shared by the whole program, so it is dropped before use and again at the end;
    // parts left by another benchmark would otherwise become extra candidates.
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    for (const Bk::BkVector3& c : centres) {
        Bk::BkPart* p = new Bk::BkPart(1.0);
        p->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        // Static boxes stay put while the frame steps, so the Bullet transforms, set once, keep
        // matching them.
        p->setControl(Bk::BkPart::kControlStatic);
        p->setPosition(c[0], c[1], c[2]);
        u.addPart(p);
    }
    {
        // The sensor lives in an inner block so that it is detached and destroyed before the frame
        // is released.
        Bk::BkRayCastSensor sensor(kRange, 0.0, kWidth, kHeight);
        sensor.setRayArrayDimensions(64, 48);
        sensor.getOrCreateBkGeometry();
        sensor.setUniverse(&u);
        // One step before the loop lets the intersect handler collect its obstacles; their number
        // is reported as "candidates" and shows how many of the n boxes the scan really faces.
        frame->step();
        const size_t candidates = sensor.getIntersectHandler()->getObstacleArray().size();
        std::vector<double> from, to;
        // Flattens the rays to triples, each running from the origin to the ray's vector. This
        // matches the sensor's own rays because it is never moved from its initial pose.
        for (const Bk::BkVector3& r : sensor.getRays()) {
            from.insert(from.end(), {0.0, 0.0, 0.0});
            to.insert(to.end(), {r[0], r[1], r[2]});
        }
        int hits = 0, peerHits = 0;
        double ours = 0.0, peer = 0.0;
#ifdef BRAKAN_BENCH_BULLET
        // Bullet takes half extents, so 0.5 gives the same unit box.
        btBoxShape shape(btVector3(0.5, 0.5, 0.5));
        // Sized once and declared before the world: the world keeps pointers to these elements, so
        // they must neither move nor be destroyed before it.
        std::vector<btCollisionObject> objects(centres.size());
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btCollisionWorld world(&dispatcher, &broadphase, &config);
        for (size_t k = 0; k < centres.size(); ++k) {
            objects[k].setCollisionShape(&shape);
            objects[k].setWorldTransform(
                btTransform(btMatrix3x3::getIdentity(), btVector3(centres[k][0], centres[k][1], centres[k][2])));
            world.addCollisionObject(&objects[k]);
        }
        world.updateAabbs();
#endif
        for (auto _ : state) {
            // The step that collects the candidates is not timed.
            frame->step();
            const auto t0 = Clock::now();
            sensor.scan();
            const auto t1 = Clock::now();
            ours += std::chrono::duration<double>(t1 - t0).count();
            // A ray counts as a hit when its distance is below 1e300, so a miss has to carry a
            // larger value. The counting stays outside both timed spans.
            for (const auto& r : sensor.getRayIntersectResults())
                hits += r.mObstacleDistance < 1e300;
#ifdef BRAKAN_BENCH_BULLET
            const auto t2 = Clock::now();
            for (size_t k = 0; k < to.size() / 3; ++k) {
                const btVector3 a(from[3 * k], from[3 * k + 1], from[3 * k + 2]);
                const btVector3 b(to[3 * k], to[3 * k + 1], to[3 * k + 2]);
                // A new callback for each ray, because it remembers the closest fraction found and
                // would cut the next ray short.
                btCollisionWorld::ClosestRayResultCallback hit(a, b);
                world.rayTest(a, b, hit);
                peerHits += hit.hasHit();
            }
            peer += std::chrono::duration<double>(Clock::now() - t2).count();
#endif
            // Only the scan enters the reported time; the step and the Bullet rays are left out.
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
        state.SetItemsProcessed(state.iterations() * 64 * 48);
        state.counters["candidates"] = static_cast<double>(candidates);
        // peer stays 0 in a build without Bullet, which then reports neither ratio nor mismatch.
        if (peer > 0.0) {
            state.counters["ratio"] = ours / peer;
            // The difference is per iteration and signed: 50 more sensor hits over 10 iterations
            // give 5, and a negative value means Bullet hit more.
            if (hits != peerHits)
                state.counters["hitMismatch"] = (hits - peerHits) / static_cast<double>(state.iterations());
        }
        sensor.setUniverse(nullptr);
    }
    Bk::BkFrame::release();
}
BENCHMARK(BM_RayCastSensorScanVsBullet)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// n contacts spread over a unit sphere, each pushing towards its centre.
void sphereGrasp(Bk::BkGrasp& grasp, int n)
{
    std::mt19937 rng(5);
    std::normal_distribution<double> gauss;
    for (int k = 0; k < n; ++k) {
        // Three independent normal deviates, normalized, give directions spread evenly over the
        // sphere.
        Bk::BkVector3 p(gauss(rng), gauss(rng), gauss(rng));
        p.normalize();
        const Bk::BkVector3 normal = p * -1.0;
        grasp.addWrench(normal, p, normal.getOrthogonal(), 0.3, 0.01);
    }
}

void BM_GraspQualityVsBareQhull(benchmark::State& state)
{
    Bk::BkGrasp grasp(nullptr);
    sphereGrasp(grasp, static_cast<int>(state.range(0)));
    // The points qhull sees: the wrenches with their torques about the mean point.
    Bk::BkArray<Bk::BkVector6> copy = grasp.getWrenchList();
    Bk::BkVector3 mean;
    Bk::BkGrasp::translateWrenchPosition(copy, mean, false);
    // qhull reads one contiguous block of coordinates, six per point, so wrench i starts at 6 * i.
    std::vector<double> points(copy.size() * 6);
    for (size_t i = 0; i < copy.size(); ++i)
        for (int k = 0; k < 6; ++k)
            points[6 * i + k] = copy[i][k];
    double ours = 0.0, bare = 0.0, quality = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        quality = grasp.computeGraspQuality();
        const auto t1 = Clock::now();
        qhT context;
        qhT* qh = &context;
        // The context must be zeroed before its first use, and each iteration starts with a new
        // one.
        qh_zero(qh, stderr);
        char command[] = "qhull Qs";
        // False tells qhull that it does not own the coordinates, so the vector still frees them;
        // the null output file suppresses printed results.
        const int code =
            qh_new_qhull(qh, 6, static_cast<int>(points.size() / 6), points.data(), False, command, nullptr, stderr);
        benchmark::DoNotOptimize(code);
        // The long memory goes first, then the short-block pools. Both calls come before t2, so
        // the bare time includes the teardown.
        qh_freeqhull(qh, qh_ALL);
        int curlong, totlong;
        qh_memfreeshort(qh, &curlong, &totlong);
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
        // The reported time is that of computeGraspQuality alone; the bare run appears only
        // through "ratio".
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["quality"] = quality;
    state.counters["ratio"] = bare > 0.0 ? ours / bare : 0.0;
}
BENCHMARK(BM_GraspQualityVsBareQhull)->Arg(4)->Arg(16)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
