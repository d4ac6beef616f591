// Factorise-and-solve of chain-shaped partitions with both envelope Cholesky matrices,
// and one boxed LCP solve. The matrices keep dense n^2 storage, so their arrays come
// from a scratch chunk allocated once outside the measured loop; the bytes each build
// takes from the chunk are reported as the "bytes" counter.

#include "LCPMatrix.h"
#include "LCPSolver.h"
#include "QoMemoryPool.h"
#include "QodsParameters.h"
#include "bvbCholRRT.h"
#include "vbChol.h"

#include "../tests/QodZor/LCPTestSystems.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <vector>

namespace {

// A chain of ball-joint-like links: three rows between neighbouring bodies.
struct Chain {
    std::mt19937 rng{42};
    TestRowStore store;
    std::vector<double> b;
    explicit Chain(int rows) : store(rows / 3, rows / 3 + 1, rows, rng), b(rows + 4, 0.0)
    {
        buildChain(store, rows / 3, 3, rng, 0.1);
        std::uniform_real_distribution<double> unit(-1, 1);
        for (int i = 0; i < rows; ++i) {
            b[i] = unit(rng);
        }
    }
};

// Inverse cache plus the factor storage, with room for alignment.
size_t chunkBytes(int rows)
{
    const size_t padded = (size_t)rows + 4;
    const size_t ild = (size_t)LCPMatrixInverseStride((int)padded);
    return (2 * padded * padded + ild * ild) * sizeof(QoReal) + (1 << 16);
}

template <class Matrix> void BM_FactorizeAndSolveChain(benchmark::State& state)
{
    const int rows = (int)state.range(0);
    Chain chain(rows);
    std::vector<unsigned char> chunk(chunkBytes(rows));
    QoMemoryPool pool;
    std::vector<double> x(rows + 4);
    size_t used = 0;
    for (auto _ : state) {
        pool.init(chunk.data(), chunk.size());
        Matrix m;
        m.memory_handler = &pool;
        m.allocate(rows);
        m.calcJinvMJT(chain.store.c);
        m.factorize();
        x = chain.b;
        m.solve(x.data(), 1);
        benchmark::DoNotOptimize(x.data());
        used = (size_t)((unsigned char*)pool._pool_ptr - chunk.data());
        m.destroy();
    }
    pool.cleanup();
    state.counters["bytes"] = (double)used;
    state.counters["heap_bytes"] = (double)pool.extra_bytes_needed();
    state.SetComplexityN(rows);
}

BENCHMARK_TEMPLATE(BM_FactorizeAndSolveChain, vbChol)
    ->Arg(60)
    ->Arg(600)
    ->Arg(3000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_FactorizeAndSolveChain, bvbCholRRT)
    ->Arg(60)
    ->Arg(600)
    ->Arg(3000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// 300 rows, every third one unilateral (100 bounded rows); the matrix is rebuilt outside
// the timed region so every solve computes its columns of A^-1 afresh.
void BM_BoxedLcpSolve300(benchmark::State& state)
{
    const int rows = 300;
    Chain chain(rows);
    std::vector<double> lo(rows, -DBL_MAX), hi(rows, DBL_MAX), x(rows);
    std::vector<int> index(rows);
    for (int i = 0; i < rows; i += 3) {
        lo[i] = 0;
    }
    std::vector<unsigned char> chunk(chunkBytes(rows) + 2 * (size_t)rows * rows * sizeof(QoReal));
    QoMemoryPool pool;
    QodsParameters params;
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pool.init(chunk.data(), chunk.size());
        bvbCholRRT m;
        m.memory_handler = &pool;
        m.allocate(rows);
        m.calcJinvMJT(chain.store.c);
        m.factorize();
        state.ResumeTiming();
        result = cycle_detect_lcp_solver(&m, x.data(), chain.b.data(), lo.data(), hi.data(), index.data(),
                                         &params.lcp_parameters, &pool, nullptr);
        benchmark::DoNotOptimize(x.data());
    }
    pool.cleanup();
    state.counters["lcp_result"] = result;
    state.counters["heap_bytes"] = (double)pool.extra_bytes_needed();
}

BENCHMARK(BM_BoxedLcpSolve300)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The dense LDL^T of the pivoting solver's tight block: a symmetric positive definite matrix
// of range(0) rows (B B^T / n + I with B's entries in [-1, 1]), copied in and factorised in
// place per iteration. The counter "gflops" counts the factorisation's n^3 / 3 operations.
void BM_DenseFactor(benchmark::State& state)
{
    const int n = (int)state.range(0);
    const int stride = (n + 3) / 4 * 4;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<double> B((size_t)n * n), S((size_t)n * stride, 0.0), F(S.size());
    for (double& v : B) {
        v = unit(rng);
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= i; ++j) {
            double sum = 0;
            for (int q = 0; q < n; ++q) {
                sum += B[(size_t)i * n + q] * B[(size_t)j * n + q];
            }
            S[(size_t)i * stride + j] = sum / n + (i == j ? 1 : 0);
        }
    }
    for (auto _ : state) {
        F = S;
        LCPMatrixFactorDenseStrided(F.data(), n, stride);
        benchmark::DoNotOptimize(F.data());
    }
    state.counters["gflops"] =
        benchmark::Counter((double)n * n * n / 3 * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DenseFactor)->Arg(120)->Arg(600)->Arg(2140)->Unit(benchmark::kMillisecond);

} // namespace
