// Dynamic parts without geometry falling for 600 steps through the frame, beside the same
// bodies stepped by the dynamics world directly. What the parts add is their pre- and
// post-step hooks and the frame's and universe's loop around the world's step; "ratio" is
// the frame's time over the world's (target: at most 1.10).
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "QodBody.h"
#include "QodPartitioner.h"
#include "QodWorld.h"

#include "BenchClock.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const int kSteps = 600;

// n parts of mass 1 a metre apart, falling for kSteps frame steps.
double fallThroughFrame(int n)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    for (int i = 0; i < n; ++i) {
        Bk::BkPart* p = new Bk::BkPart(1.0);
        p->setPosition(i, 0, 0);
        u.addPart(p);
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s)
        frame->step();
    const double seconds = secondsSince(t0);
    Bk::BkFrame::release();
    return seconds;
}

// The same bodies in a world set up as the universe sets up its own.
double fallThroughWorld(int n)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    const double h = frame->getTimeStep();
    QodWorld* uw = frame->getUniverse().getQodWorld();
    QodWorld* w = QodWorldCreate(1, 1);
    QodWorldSetPartitionGroupingMode(w, kQodPartitionUserGrouping);
    QodWorldSetSolverThreaded(w, QodWorldGetSolverThreaded(uw));
    QodWorldSetAutoDisable(w, QodWorldGetAutoDisable(uw));
    w->maxZorFrames = uw->maxZorFrames;
    if (QodGrouping* group0 = QodGroupingGet(w, 0)) {
        group0->k_params = w->params.k_params;
        group0->bcl_params = w->params.bcl_params;
    }
    QodWorldSetGravity(w, 0, 0, -9.80665);
    const QoVector3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < n; ++i) {
        QodBody* b = QodBodyCreate(w);
        QodBodySetMass(b, 1.0);
        QodBodySetInertiaTensor(b, unit);
        QodBodySetPosition(b, i, 0, 0);
        QodBodyMakeDynamic(b);
        QodBodyEnable(b);
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s) {
        QodWorldStep(w, h);
        QodWorldIntegrate(w);
    }
    const double seconds = secondsSince(t0);
    QodWorldDestroy(w);
    Bk::BkFrame::release();
    return seconds;
}

} // namespace

// Each iteration runs both falls on fresh scenes; the reported time is the frame's.
static void BM_PartsFallingThroughFrame(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    double frameSeconds = 0, worldSeconds = 0;
    bool worldFirst = true;
    for (auto _ : state) {
        // Alternate which runs first, so that neither always finds the caches warm.
        const double world = worldFirst ? fallThroughWorld(n) : 0;
        const double frame = fallThroughFrame(n);
        const double worldAfter = worldFirst ? world : fallThroughWorld(n);
        worldFirst = !worldFirst;
        worldSeconds += worldAfter;
        frameSeconds += frame;
        state.SetIterationTime(frame);
    }
    state.counters["world_ms_per_step"] = 1e3 * worldSeconds / (state.iterations() * kSteps);
    state.counters["ratio"] = frameSeconds / worldSeconds;
    state.SetItemsProcessed(state.iterations() * kSteps * n);
}
BENCHMARK(BM_PartsFallingThroughFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
