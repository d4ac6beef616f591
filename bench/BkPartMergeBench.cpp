// Merged compounds against lone parts, and the cost of building and taking apart compounds.
//
// BM_CompoundsAgainstLoneParts: 100 compounds of 10 merged parts against 1,000 lone parts
// with the same bodies, all without geometry, stepped 300 times through the frame. Every
// part keeps its pre- and post-step; the solver sees 100 bodies instead of 1,000 and every
// member copies its transform from its root. "ratio" is the merged time over the lone time
// (target: at most 1.2).
//
// BM_MergeAndUnMergeAll: a compound of n lone parts built by successive merges and taken
// apart by unMergeAll; the time per part should stay within 2x from n = 2 to 200.
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include "BenchClock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

const int kSteps = 300;

// 1,000 parts of mass 1 on a grid, merged by tens when merged is set, falling for kSteps.
double fall(bool merged)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    for (int c = 0; c < 100; ++c) {
        Bk::BkPart* root = nullptr;
        for (int i = 0; i < 10; ++i) {
            Bk::BkPart* p = new Bk::BkPart(1.0);
            p->setPosition(2.0 * c, i, 0);
            u.addPart(p);
            if (!merged)
                continue;
            if (root)
                Bk::BkPart::merge(root, p);
            else
                root = p;
        }
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s)
        frame->step();
    const double seconds = secondsSince(t0);
    Bk::BkFrame::release();
    return seconds;
}

} // namespace

static void BM_CompoundsAgainstLoneParts(benchmark::State& state)
{
    double mergedSeconds = 0, loneSeconds = 0;
    bool loneFirst = true;
    for (auto _ : state) {
        // Alternate which runs first, so that neither always finds the caches warm.
        const double lone = loneFirst ? fall(false) : 0;
        const double merged = fall(true);
        const double loneAfter = loneFirst ? lone : fall(false);
        loneFirst = !loneFirst;
        loneSeconds += loneAfter;
        mergedSeconds += merged;
        state.SetIterationTime(merged);
    }
    state.counters["lone_ms_per_step"] = 1e3 * loneSeconds / (state.iterations() * kSteps);
    state.counters["ratio"] = mergedSeconds / loneSeconds;
}
BENCHMARK(BM_CompoundsAgainstLoneParts)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_MergeAndUnMergeAll(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Bk::BkFrame::release();
    Bk::BkUniverse& u = Bk::BkFrame::instance()->getUniverse();
    std::vector<Bk::BkPart*> parts;
    for (int i = 0; i < n; ++i) {
        Bk::BkPart* p = new Bk::BkPart(1.0);
        p->setPosition(i, 0, 0);
        u.addPart(p);
        parts.push_back(p);
    }
    for (auto _ : state) {
        for (int i = 1; i < n; ++i)
            Bk::BkPart::merge(parts[0], parts[i]);
        parts[0]->unMergeAll(true);
    }
    state.counters["ns_per_part"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // A compound of n parts takes n - 1 merges: the per-merge time shows what each costs.
    state.counters["ns_per_merge"] = benchmark::Counter(static_cast<double>(state.iterations()) * (n - 1),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Bk::BkFrame::release();
}
BENCHMARK(BM_MergeAndUnMergeAll)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
