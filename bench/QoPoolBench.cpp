// Pools and chunks are what lets per-step code run without the system allocator:
// these measure a get/put cycle and a scratch request in their steady state.

#include "QoChunk.h"
#include "QoPool.h"

#include <benchmark/benchmark.h>

static void BM_PoolGetPut(benchmark::State& state)
{
    QoPool pool = {};
    QoPoolInit(&pool, 1024, 64, 16);
    const int batch = static_cast<int>(state.range(0));
    void* elements[1024];
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            elements[i] = QoPoolGetStruct(&pool);
        benchmark::DoNotOptimize(elements);
        for (int i = batch - 1; i >= 0; --i)
            QoPoolPutStruct(&pool, elements[i]);
    }
    state.SetItemsProcessed(state.iterations() * batch);
    QoPoolTerm(&pool);
}
BENCHMARK(BM_PoolGetPut)->Arg(1)->Arg(64)->Arg(1024);

static void BM_ChunkGetMem(benchmark::State& state)
{
    QoChunk chunk;
    QoChunkInit(&chunk);
    QoChunkSetAuto(&chunk, 1 << 16, 64);
    size_t size = 1;
    for (auto _ : state) {
        void* m = QoChunkGetMem(&chunk, size);
        benchmark::DoNotOptimize(m);
        size = (size * 7 + 13) & 0xffff;
    }
    QoChunkDestroy(&chunk);
}
BENCHMARK(BM_ChunkGetMem);
