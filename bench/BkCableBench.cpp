// Cables hanging from their static first parts, swinging: 1 cable of 40 and of 200 segments and
// 50 cables of 40. BM_CableHooks times the cables' own work of one step (pre-step, collision
// hook and post-step of every cable) and BM_CableUniverseStep the whole universe step of the
// same scene; the hooks should stay within 10 % of the step.

#include "Bk/BkCable.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// cables horizontal cables of segments segments, 10 m long, one every metre along y.
std::vector<Bk::BkCable*> buildCables(int cables, int segments)
{
    Bk::BkFrame::release();
    Bk::BkUniverse& u = Bk::BkFrame::instance()->getUniverse();
    std::vector<Bk::BkCable*> all;
    for (int k = 0; k < cables; ++k) {
        Bk::BkCable* cable = new Bk::BkCable(
            "c", 1.0, Bk::BkCableProperties::kCableGeometryCapsule, 0.02, 0.5 * 10.0 / segments, 4.0 * 10.0 / segments,
            10.0, static_cast<size_t>(segments + 1), Bk::BkVector3(0, k, 0), Bk::BkVector3(1, 0, 0),
            static_cast<size_t>(2 * segments + 2), false, Bk::BkVector3(0, 0, 1));
        cable->getCableProperties()->enableLOD(false);
        u.addAssembly(cable);
        cable->getFirstPart()->setControl(Bk::BkPart::kControlStatic);
        all.push_back(cable);
    }
    for (int i = 0; i < 10; ++i)
        Bk::BkFrame::instance()->step();
    return all;
}

void BM_CableHooks(benchmark::State& state)
{
    std::vector<Bk::BkCable*> cables = buildCables(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (Bk::BkCable* cable : cables) {
            cable->preStep();
            for (Bk::BkDynamicsExtension* e : cable->getExtensions())
                e->preCollision();
            cable->postStep();
        }
    }
    Bk::BkFrame::release();
}
BENCHMARK(BM_CableHooks)->Args({1, 40})->Args({1, 200})->Args({50, 40})->Unit(benchmark::kMicrosecond);

void BM_CableUniverseStep(benchmark::State& state)
{
    buildCables(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    for (auto _ : state)
        frame->step();
    Bk::BkFrame::release();
}
BENCHMARK(BM_CableUniverseStep)->Args({1, 40})->Args({1, 200})->Args({50, 40})->Unit(benchmark::kMicrosecond);

} // namespace
