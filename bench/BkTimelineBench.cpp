// Markers added to the timeline from 1 and 8 threads, against the plain way of logging the same
// content from threads: records appended to a std::list under a std::mutex, each with a float
// stamp read from a BkTimer and four metadata maps holding the "thread" entry. Both run in the
// same iterations, interleaved; "ratio" is the timeline's time per event over the list's (target:
// at most 1.5). The machine is shared: take the ratio within one run.

#include "BkTimeline/Timeline.h"

#include "Bk/BkThread.h"
#include "Bk/BkTimer.h"

#include <benchmark/benchmark.h>

#include <stdint.h>

#include <chrono>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const int kEventsPerThread = 20000;

struct Record {
    float stamp;
    BkTimeline::MetaData metaData;
};

// Seconds for `threads` threads to run body(kEventsPerThread) each, from the first start to the last end.
template <typename Body> double threadedSeconds(int threads, const Body& body)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(body);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TimelineMarkersAgainstListUnderMutex(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    BkTimeline::Timeline& timeline = BkTimeline::Timeline::instance();
    const Bk::BkTimer clock(true);
    std::list<Record> records;
    std::mutex recordsMutex;
    double timelineSeconds = 0;
    double listSeconds = 0;
    for (auto _ : state) {
        timeline.setRecording(true);
        timelineSeconds += threadedSeconds(threads, [&timeline] {
            for (int i = 0; i < kEventsPerThread; ++i) {
                benchmark::DoNotOptimize(timeline.addMarker());
            }
        });
        timeline.setRecording(false);
        listSeconds += threadedSeconds(threads, [&records, &recordsMutex, &clock] {
            const int thread = static_cast<int>(reinterpret_cast<uintptr_t>(Bk::BkThreadGetID()));
            for (int i = 0; i < kEventsPerThread; ++i) {
                Record record;
                record.stamp = static_cast<float>(clock.getTime());
                record.metaData.integers["thread"] = thread;
                std::lock_guard<std::mutex> lock(recordsMutex);
                records.push_back(std::move(record));
            }
        });
        state.PauseTiming();
        timeline.clear();
        records.clear();
        state.ResumeTiming();
    }
    const double events = static_cast<double>(state.iterations()) * threads * kEventsPerThread;
    state.counters["timeline_ns"] = timelineSeconds / events * 1e9;
    state.counters["list_ns"] = listSeconds / events * 1e9;
    state.counters["ratio"] = timelineSeconds / listSeconds;
}
BENCHMARK(BM_TimelineMarkersAgainstListUnderMutex)->Arg(1)->Arg(8)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
