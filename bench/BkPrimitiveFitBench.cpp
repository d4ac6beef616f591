// The shapes' smallest-enclosing fits on seeded clouds of 1,000 and 100,000 points. No peer
// fits shapes (Bullet and ODE have none), so each fit runs beside one fixed-axes pass over
// the same points, the extremal points on three axes that every fit starts from; the ratio
// counter is the fit's time over that pass's, taken in the same run. Allocations per fit
// are counted through the library's memory table.

#include "Bk/BkBox.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkGeometryTools.h"
#include "Bk/BkRandomNumberGenerator.h"
#include "Bk/BkSphere.h"

// The shared comparison header names Bullet's types when the peer is built in.
#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#endif

#include "BenchAllocCount.h"
#include "QocBenchCompare.h"

#include <stdlib.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using Bk::BkTransform;
using Bk::BkVector3;

// A block of half extents (1, 0.6, 0.3), turned and moved by a seeded pose.
std::vector<BkVector3> seededCloud(int count)
{
    std::mt19937 rng(static_cast<unsigned>(count));
    QoMatrix4 pose;
    qocbench::randomPose(rng, pose, 2.0);
    BkTransform tm;
    tm.set(pose);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<BkVector3> points;
    for (int k = 0; k < count; ++k)
        points.push_back(tm.transform(BkVector3(u(rng), 0.6 * u(rng), 0.3 * u(rng))));
    return points;
}

// The floor of every fit: the extremal points on the three axes.
void fixedAxesPass(const std::vector<BkVector3>& points, BkVector3* vMax, BkVector3* vMin)
{
    const Bk::BkGeometryTools::Points view(points.data(), points.size());
    double projMax, projMin;
    for (int i = 0; i < 3; ++i)
        Bk::BkGeometryTools::computeExtremalVertices(view, BkTransform::kIdentity.axis(i), &vMax[i], &vMin[i], &projMax,
                                                     &projMin);
}

void runFit(benchmark::State& state, Bk::BkGeometry& shape)
{
    const std::vector<BkVector3> points = seededCloud(static_cast<int>(state.range(0)));
    BkVector3 vMax[3], vMin[3];
    long fits = 0, allocations = 0;
    srand(1);
    Bk::BkRandomStaticSeed(1);
    qocbench::compare(
        state, static_cast<int>(points.size()),
        [&] {
            BkTransform tm = BkTransform::kIdentity;
            CountAllocations count;
            shape.computeSmallestEnclosing(points.data(), points.size(), &tm, Bk::BkGeometry::kNoAxis, false);
            allocations += count.count();
            ++fits;
            benchmark::DoNotOptimize(tm);
        },
        [&] {
            fixedAxesPass(points, vMax, vMin);
            benchmark::DoNotOptimize(vMax);
        });
    state.counters["allocs/fit"] = fits ? static_cast<double>(allocations) / fits : 0.0;
}

void BM_FitBox(benchmark::State& state)
{
    Bk::BkBox box(1, 1, 1);
    runFit(state, box);
}

void BM_FitCylinder(benchmark::State& state)
{
    Bk::BkCylinder cylinder(1, 1);
    runFit(state, cylinder);
}

void BM_FitCapsule(benchmark::State& state)
{
    Bk::BkCapsule capsule(1, 1);
    runFit(state, capsule);
}

void BM_FitSphere(benchmark::State& state)
{
    Bk::BkSphere sphere(1);
    runFit(state, sphere);
}

} // namespace

BENCHMARK(BM_FitBox)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
// The cylinder fit of 100,000 points takes about 0.8 s: a few iterations steady its ratio.
BENCHMARK(BM_FitCylinder)->Arg(1000)->Arg(100000)->MinTime(4)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitCapsule)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitSphere)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
