// The hull builder against a bare qhull run on the same sphere points in the same program:
// the builder's own work is the difference, reported as a ratio to qhull's time (target: at
// most 2 at 512 points), with the peak of memory-table bytes one build holds. Then the
// interpolated function's build and query over 1,000 scattered samples.

#include "Bk/BkInterpolatedFunction2d.h"
#include "CnvPolyhedron.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"

#include <benchmark/benchmark.h>

#include <libqhull_r/libqhull_r.h>

#include <math.h>
#include <stdlib.h>

#include <chrono>
#include <map>
#include <vector>

namespace {

std::vector<double> spherePoints(int n)
{
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        const double z = 1 - (2 * i + 1.0) / n, r = sqrt(1 - z * z), phi = i * 2.399963229728653;
        p.insert(p.end(), {r * cos(phi), r * sin(phi), z});
    }
    return p;
}

// qhull alone: the one-shot entry and the end of its context, as the builder does them.
void bareQhull(std::vector<double>& points)
{
    qhT context;
    qhT* qh = &context;
    qh_zero(qh, stderr);
    char command[] = "qhull Qs";
    const int code =
        qh_new_qhull(qh, 3, static_cast<int>(points.size() / 3), points.data(), False, command, nullptr, stderr);
    benchmark::DoNotOptimize(code);
    qh_freeqhull(qh, qh_ALL);
    int curlong, totlong;
    qh_memfreeshort(qh, &curlong, &totlong);
}

CnvPolyhedron* buildHull(std::vector<double>& points)
{
    return cnvComputeHull(static_cast<int>(points.size() / 3), reinterpret_cast<double(*)[3]>(points.data()),
                          CNV_ANGULAR, nullptr);
}

// The peak of live memory-table bytes while one hull is built and freed.
struct PeakTable {
    static inline std::map<void*, size_t>* sBlocks = nullptr;
    static inline size_t sLive = 0, sPeak = 0;
    static void* create(size_t n)
    {
        void* b = malloc(n ? n : 1);
        (*sBlocks)[b] = n;
        sLive += n;
        sPeak = sLive > sPeak ? sLive : sPeak;
        return b;
    }
    static void destroy(void* b)
    {
        if (!b)
            return;
        auto it = sBlocks->find(b);
        if (it != sBlocks->end()) {
            sLive -= it->second;
            sBlocks->erase(it);
        }
        free(b);
    }
    static size_t measure(std::vector<double>& points)
    {
        std::map<void*, size_t> blocks;
        sBlocks = &blocks;
        sLive = sPeak = 0;
        const QoMemoryAPIStruct saved = QoMemoryAPI;
        QoMemoryAPI.create = create;
        QoMemoryAPI.destroy = destroy;
        cnvFreeHull(buildHull(points));
        QoMemoryAPI = saved;
        return sPeak;
    }
};

void BM_BareQhull(benchmark::State& state)
{
    std::vector<double> points = spherePoints(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bareQhull(points);
    }
}
BENCHMARK(BM_BareQhull)->Arg(8)->Arg(64)->Arg(512);

// Each iteration times a bare qhull run and a full build back to back.
void BM_CnvComputeHull(benchmark::State& state)
{
    std::vector<double> points = spherePoints(static_cast<int>(state.range(0)));
    double qhullSeconds = 0, hullSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bareQhull(points);
        auto t1 = std::chrono::steady_clock::now();
        CnvPolyhedron* p = buildHull(points);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(p);
        cnvFreeHull(p);
        qhullSeconds += std::chrono::duration<double>(t1 - t0).count();
        hullSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["own_over_qhull"] = (hullSeconds - qhullSeconds) / qhullSeconds;
    state.counters["peak_table_bytes"] = static_cast<double>(PeakTable::measure(points));
}
BENCHMARK(BM_CnvComputeHull)->Arg(8)->Arg(64)->Arg(512);

void fillSamples(Bk::BkInterpolatedFunction2d& f)
{
    srand(7);
    for (int i = 0; i < 1000; ++i) {
        const double x = rand() / (RAND_MAX + 1.0), y = rand() / (RAND_MAX + 1.0);
        f.add(x, y, sin(3 * x) * cos(2 * y));
    }
}

void BM_InterpolatedFunctionBuild(benchmark::State& state)
{
    for (auto _ : state) {
        Bk::BkInterpolatedFunction2d f(0, 1, 0, 1);
        fillSamples(f);
        benchmark::DoNotOptimize(f.build());
    }
}
BENCHMARK(BM_InterpolatedFunctionBuild);

void BM_InterpolatedFunctionGet(benchmark::State& state)
{
    Bk::BkInterpolatedFunction2d f(0, 1, 0, 1);
    fillSamples(f);
    f.build();
    double x = 0.1, y = 0.7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.get(x, y));
        x = fmod(x + 0.137, 1.0);
        y = fmod(y + 0.291, 1.0);
    }
}
BENCHMARK(BM_InterpolatedFunctionGet);

} // namespace
