// The partition step over a slice of hanging chains: 64 primaries of 1 to 8
// bodies (where handing units to the pool costs more than the work) and 32
// primaries of 30 bodies, solved serially and on the frame's thread pool; and one
// long chain solved by the standard and by the iterative constraint solver.

#include "Bk/BkFrame.h"
#include "QodsConstraintFrames.h"

#include "../tests/QodZor/SolverTestScene.h"

#include <benchmark/benchmark.h>

#include <string.h>
#include <vector>

namespace {

ScenePartition chain(SolverScene& s, int n, int ctSolver)
{
    ScenePartition p;
    p.ctSolver = ctSolver;
    const QoReal inertia[3] = {0.1, 0.2, 0.15};
    for (int k = 0; k < n; ++k) {
        const QoReal pos[3] = {0.01 * k, 0, -1.0 - k};
        p.bodies.push_back(s.addBody(1, inertia, pos));
        SceneJoint j = {p.bodies.back(), k == 0 ? -1 : p.bodies[k - 1], {0.01 * k, 0, k == 0 ? 0 : -0.5 - k}};
        p.joints.push_back(j);
    }
    return p;
}

void clearAccumulators(SolverScene& s)
{
    for (QodsBody& b : s.bodies) {
        memset(b.cf, 0, sizeof b.cf);
        memset(b.ct, 0, sizeof b.ct);
    }
}

void BM_QodsStepManyPartitions(benchmark::State& state)
{
    Bk::BkFrame::instance();
    SolverScene s;
    const bool large = state.range(1) != 0;
    std::vector<ScenePartition> parts;
    for (int k = 0; k < (large ? 32 : 64); ++k) {
        parts.push_back(chain(s, large ? 30 : 1 + k % 8, 0));
    }
    s.pack(parts, 0);
    QodsConstraintFramesSetThreaded(s.frames, (int)state.range(0));
    for (auto _ : state) {
        clearAccumulators(s);
        QodsStep(s.frames, 0);
        benchmark::DoNotOptimize(s.bodies[0].cf[2]);
    }
    state.SetLabel(state.range(0) ? "threaded" : "serial");
    state.counters["partitions"] = (double)parts.size();
    Bk::BkFrame::release();
}
BENCHMARK(BM_QodsStepManyPartitions)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_QodsStepLongChain(benchmark::State& state)
{
    SolverScene s;
    s.pack({chain(s, 100, (int)state.range(0))}, 0);
    for (auto _ : state) {
        clearAccumulators(s);
        QodsStep(s.frames, 0);
        benchmark::DoNotOptimize(s.bodies[0].cf[2]);
    }
    state.SetLabel(state.range(0) ? "itr_constraint_solver" : "std_constraint_solver");
}
BENCHMARK(BM_QodsStepLongChain)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
