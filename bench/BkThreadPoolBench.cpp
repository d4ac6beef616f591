#include "Bk/BkThreadPool.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class SumUnit : public Bk::BkThreadPool::WorkUnit {
public:
    void process() override
    {
        double sum = 0;
        for (int i = 0; i < mWork; ++i) {
            sum += i * 0.5;
        }
        benchmark::DoNotOptimize(sum);
    }
    int mWork = 0;
};

// One submit-and-wait round of a batch of small units, as a step hands its
// partitions to the pool: arguments are the batch size and the work per unit.
void BM_ThreadPoolBatchRound(benchmark::State& state)
{
    Bk::BkThreadPool pool(4);
    std::vector<SumUnit> units(static_cast<size_t>(state.range(0)));
    std::vector<Bk::BkThreadPool::WorkUnit*> batch;
    for (SumUnit& unit : units) {
        unit.mWork = static_cast<int>(state.range(1));
        batch.push_back(&unit);
    }
    for (auto _ : state) {
        pool.add(batch);
        for (SumUnit& unit : units) {
            unit.wait();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ThreadPoolBatchRound)->Args({16, 100})->Args({256, 100})->Args({16, 10000})->UseRealTime();

} // namespace
