// Saving and restoring a universe of resting boxes: 1,000 and 10,000 unit boxes of 1 kg on
// the ground z = 0, one layer on a grid of pitch 1.5 m, settled for 30 steps of 1/60 s. Each
// run times createState (with the state's deletion outside the timing) and restoreState,
// whose time includes the regeneration of the contacts. Counters: seconds per box of each
// operation; "scaling" compares, in one run, the time per box at 10,000 with that at
// 1,000 (the median of several repetitions of each).
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkUniverseState.h"

#include "BenchClock.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// A fresh frame whose universe holds the ground and n boxes resting on it.
Bk::BkUniverse& restingBoxes(int n)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    Bk::BkPart* ground = new Bk::BkPart(0);
    ground->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkPlane()));
    ground->setControl(Bk::BkPart::kControlStatic);
    u.addPart(ground);
    const int side = static_cast<int>(ceil(sqrt(static_cast<double>(n))));
    for (int k = 0; k < n; ++k) {
        Bk::BkPart* b = new Bk::BkPart(1);
        b->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        b->setPosition(1.5 * (k % side), 1.5 * (k / side), 0.5);
        u.addPart(b);
    }
    for (int s = 0; s < 30; ++s)
        frame->step();
    return u;
}

struct Times {
    double create; // seconds
    double restore;
};

Times timeOnce(Bk::BkUniverse& u)
{
    auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<Bk::BkUniverseState> state(u.createState());
    const double create = secondsSince(t0);
    t0 = std::chrono::steady_clock::now();
    u.restoreState(state.get());
    return {create, secondsSince(t0)};
}

Times medianTimes(Bk::BkUniverse& u, int repetitions)
{
    std::vector<double> create, restore;
    for (int r = 0; r < repetitions; ++r) {
        const Times t = timeOnce(u);
        create.push_back(t.create);
        restore.push_back(t.restore);
    }
    std::nth_element(create.begin(), create.begin() + repetitions / 2, create.end());
    std::nth_element(restore.begin(), restore.begin() + repetitions / 2, restore.end());
    return {create[repetitions / 2], restore[repetitions / 2]};
}

void BM_UniverseStateCreate(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    Bk::BkUniverse& u = restingBoxes(n);
    for (auto _ : st) {
        Bk::BkUniverseState* state = u.createState();
        st.PauseTiming();
        delete state;
        st.ResumeTiming();
    }
    st.counters["s_per_box"] = benchmark::Counter(static_cast<double>(st.iterations()) * n,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Bk::BkFrame::release();
}
BENCHMARK(BM_UniverseStateCreate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UniverseStateRestore(benchmark::State& st)
{
    const int n = static_cast<int>(st.range(0));
    Bk::BkUniverse& u = restingBoxes(n);
    std::unique_ptr<Bk::BkUniverseState> state(u.createState());
    for (auto _ : st)
        u.restoreState(state.get());
    st.counters["s_per_box"] = benchmark::Counter(static_cast<double>(st.iterations()) * n,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.reset();
    Bk::BkFrame::release();
}
BENCHMARK(BM_UniverseStateRestore)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Both sizes in one run: the time per box at 10,000 over that at 1,000 (target: at most 1.5).
void BM_UniverseStateScaling(benchmark::State& st)
{
    const int repetitions = 7;
    Times small{}, large{};
    for (auto _ : st) {
        small = medianTimes(restingBoxes(1000), repetitions);
        large = medianTimes(restingBoxes(10000), repetitions);
    }
    Bk::BkFrame::release();
    st.counters["create_us_per_box_1k"] = 1e6 * small.create / 1000;
    st.counters["create_us_per_box_10k"] = 1e6 * large.create / 10000;
    st.counters["restore_us_per_box_1k"] = 1e6 * small.restore / 1000;
    st.counters["restore_us_per_box_10k"] = 1e6 * large.restore / 10000;
    st.counters["create_scaling"] = (large.create / 10000) / (small.create / 1000);
    st.counters["restore_scaling"] = (large.restore / 10000) / (small.restore / 1000);
}
BENCHMARK(BM_UniverseStateScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
