// The sparse hashed grid's table and its shared-vertex writes, each against the work it
// must at least do, timed in the same run.
//
// BM_HashGridLookup/N/coherent: looking up N existing macro cells, in random order (0) or
// in lattice order (1), beside a std::unordered_map keyed by the three coordinates packed
// into 64 bits; "ratio" is ours over the map's time per lookup (target at 1000: at most
// 1.5; at 30000 reported only, as the chain element behind the map's node is a second cache
// miss that a two-level table cannot avoid). "allocs" counts the library's allocations per
// lookup (target 0). Time is one pass over the N keys.
//
// BM_HashGridVertexWrite: one float written through an accessor at an interior vertex (a
// bare copy), a face vertex (one neighbour) and a corner vertex (seven) of a macro cell with
// all 26 neighbours; "corner_over_face" (target: at most 8) and "corner_over_interior"
// (reported: the corner pays seven lookups that the interior write does not).
//
// BM_HashGridCreateFromPool: erasing and re-creating a macro cell among its 26 neighbours,
// taken from the pool with its arrays and synchronised; "allocs" counts the library's
// allocations per creation (target 0: only the table entry is allocated, by the standard
// allocator).
//
// BM_HashGridSaveRestore: saveState and restoreState of 1000 macro cells holding one float
// per vertex; "save_us" and "restore_us".
#include "Bk/BkHashGrid3D.h"

#include "BenchAllocCount.h"
#include "BenchClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <stdint.h>
#include <unordered_map>
#include <vector>

using Bk::BkCoord3D;
using Bk::BkHashGrid3D;
using Bk::BkVector3;
typedef BkHashGrid3D::MacroCell MacroCell;
typedef BkHashGrid3D::MicroCell MicroCell;

namespace {

const unsigned int kFour[3] = {4, 4, 4};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds per call of f over n calls.
template <typename F> double timeEach(int n, F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        f();
    return secondsSince(t0) / n;
}

uint64_t pack(int x, int y, int z)
{
    const uint64_t mask = (uint64_t(1) << 21) - 1;
    return (uint64_t(x) & mask) | ((uint64_t(y) & mask) << 21) | ((uint64_t(z) & mask) << 42);
}

struct Triple {
    int x, y, z;
};

} // namespace

static void BM_HashGridLookup(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool coherent = state.range(1) != 0;
    // A block of count macro cells, 10 x 10 x 10 or 30 x 40 x 25, around the origin.
    const int sx = count == 1000 ? 10 : 30, sy = count == 1000 ? 10 : 40, sz = count / (sx * sy);
    BkHashGrid3D grid(BkVector3(), kFour, 0.1, 0);
    std::unordered_map<uint64_t, MacroCell*> peer;
    std::vector<Triple> keys;
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y)
            for (int z = 0; z < sz; ++z) {
                const Triple t = {x - sx / 2, y - sy / 2, z - sz / 2};
                peer[pack(t.x, t.y, t.z)] = grid.getOrCreateMacroCell(BkCoord3D(t.x, t.y, t.z));
                keys.push_back(t);
            }
    if (!coherent) {
        std::shuffle(keys.begin(), keys.end(), std::mt19937(90));
    }
    std::vector<double> ours, theirs;
    long allocs = 0;
    for (auto _ : state) {
        const double p = timeEach(20, [&] {
            for (const Triple& t : keys)
                benchmark::DoNotOptimize(peer.find(pack(t.x, t.y, t.z))->second);
        });
        CountAllocations counting;
        const double o = timeEach(20, [&] {
            for (const Triple& t : keys)
                benchmark::DoNotOptimize(grid.getMacroCell(BkCoord3D(t.x, t.y, t.z)));
        });
        allocs += counting.count();
        ours.push_back(o / keys.size());
        theirs.push_back(p / keys.size());
        state.SetIterationTime(o);
    }
    state.counters["ns_ours"] = 1e9 * median(ours);
    state.counters["ns_map"] = 1e9 * median(theirs);
    state.counters["ratio"] = median(ours) / median(theirs);
    state.counters["allocs"] = double(allocs) / (double(state.iterations()) * 20 * keys.size());
}
BENCHMARK(BM_HashGridLookup)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

namespace {

// A macro cell with all 26 neighbours and one float per vertex.
struct Block {
    BkHashGrid3D grid{BkVector3(), kFour, 0.1, 2};
    size_t id = grid.createVertexDataArray(0.0f, "d");
    Block()
    {
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z)
                    grid.getOrCreateMacroCell(BkCoord3D(x, y, z));
    }
    MacroCell* centre() { return grid.getMacroCell(BkCoord3D(0, 0, 0)); }
};

} // namespace

static void BM_HashGridVertexWrite(benchmark::State& state)
{
    Block block;
    const MacroCell* m = block.centre();
    BkHashGrid3D::VertexDataAccessor interior, face, corner;
    interior.configure(m->getMicroCell(1, 2, 1), block.id);
    face.configure(m->getMicroCell(3, 1, 2), block.id);
    corner.configure(m->getMicroCell(3, 3, 3), block.id);
    std::vector<double> ti, tf, tc;
    const int n = 200000;
    float value = 0.0f;
    for (auto _ : state) {
        ti.push_back(timeEach(n, [&] { interior.write(MicroCell::kVertex111, value += 1.0f); }));
        tf.push_back(timeEach(n, [&] { face.write(MicroCell::kVertex100, value += 1.0f); }));
        tc.push_back(timeEach(n, [&] { corner.write(MicroCell::kVertex111, value += 1.0f); }));
        state.SetIterationTime(tc.back() * n);
    }
    state.counters["ns_interior"] = 1e9 * median(ti);
    state.counters["ns_face"] = 1e9 * median(tf);
    state.counters["ns_corner"] = 1e9 * median(tc);
    state.counters["corner_over_face"] = median(tc) / median(tf);
    state.counters["corner_over_interior"] = median(tc) / median(ti);
}
BENCHMARK(BM_HashGridVertexWrite)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_HashGridCreateFromPool(benchmark::State& state)
{
    Block block;
    const BkCoord3D centre(0, 0, 0);
    long allocs = 0, creations = 0;
    for (auto _ : state) {
        block.grid.eraseMacroCell(centre);
        CountAllocations counting;
        benchmark::DoNotOptimize(block.grid.getOrCreateMacroCell(centre));
        allocs += counting.count();
        ++creations;
    }
    state.counters["allocs"] = double(allocs) / double(creations);
}
BENCHMARK(BM_HashGridCreateFromPool);

static void BM_HashGridSaveRestore(benchmark::State& state)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.1, 0);
    grid.createVertexDataArray(1.0f, "d");
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            for (int z = 0; z < 10; ++z)
                grid.getOrCreateMacroCell(BkCoord3D(x, y, z));
    std::vector<double> saves, restores;
    for (auto _ : state) {
        saves.push_back(timeEach(1, [&] { grid.saveState(); }));
        restores.push_back(timeEach(1, [&] { grid.restoreState(); }));
        state.SetIterationTime(saves.back() + restores.back());
    }
    state.counters["save_us"] = 1e6 * median(saves);
    state.counters["restore_us"] = 1e6 * median(restores);
}
BENCHMARK(BM_HashGridSaveRestore)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
