// Factorise-and-solve of chain-shaped partitions with both envelope Cholesky matrices,
// boxed LCP solves, with and without the rows fixed at an empty box, and the dense kernels. The matrices keep dense n^2 storage, so their arrays come
// from a scratch chunk allocated once outside the measured loop; the bytes each build
// takes from the chunk are reported as the "bytes" counter.

#include "LCPMatrix.h"
#include "LCPSolver.h"
#include "QoMemoryPool.h"
#include "QodsParameters.h"
#include "bvbCholRRT.h"
#include "../QodZor/src/LCPMatrixInternal.h"
#include "vbChol.h"

#include "../tests/QodZor/LCPTestSystems.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>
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

// A tiled matrix of the row store's rows built in chunk, which the pool serves afresh;
// not factorised.
void buildTiled(bvbCholRRT& m, QoMemoryPool& pool, std::vector<unsigned char>& chunk, QodsConstraints* c)
{
    pool.init(chunk.data(), chunk.size());
    m.memory_handler = &pool;
    m.allocate(c->n_constraint_rows);
    m.calcJinvMJT(c);
}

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
        bvbCholRRT m;
        buildTiled(m, pool, chunk, chain.store.c);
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

// The first boxed LCP solve of a contact partition's step: each contact has a normal row
// bounded below by zero and two friction rows whose boxes are still empty (the normal
// forces that scale them are not known yet). "whole" hands the solver a factorised A, so
// every row takes part in the pivoting; "reduced" hands it A built but not factorised, so
// the friction rows leave the problem and only the normal rows' principal submatrix is
// factorised. Both times include the factorisation; building A is outside the timed
// region. Shapes at range(1) rows: "banded", a row of bodies each touching the next;
// "pyramid", layers of bodies on a square grid each resting on the four below it;
// "dense", each contact between two random bodies of one for every four contacts, so
// that A's envelope is nearly full.

enum Shape { kBanded = 0, kPyramid = 1, kDense = 2 };

// The bodies each contact of a partition of `contacts` contacts joins.
std::vector<std::vector<int>> contactPairs(Shape shape, int contacts, std::mt19937& rng)
{
    std::vector<std::vector<int>> pairs;
    if (shape == kBanded) {
        for (int k = 0; k < contacts; ++k) {
            pairs.push_back({k, k + 1});
        }
    } else if (shape == kDense) {
        const int bodies = contacts / 4 > 8 ? contacts / 4 : 8;
        for (int k = 0; k < contacts; ++k) {
            const int a = (int)(rng() % bodies);
            pairs.push_back({a, (a + 1 + (int)(rng() % (bodies - 1))) % bodies});
        }
    } else {
        // Layers of side x side bodies; a body rests on the four of the layer below whose
        // corners it covers, so each layer's contacts couple a whole grid.
        const int side = 6;
        for (int layer = 1; (int)pairs.size() < contacts; ++layer) {
            for (int cell = 0; cell < side * side; ++cell) {
                const int i = cell / side, j = cell % side;
                const int body = layer * side * side + cell;
                for (int corner = 0; corner < 4; ++corner) {
                    const int bi = i + corner / 2, bj = j + corner % 2;
                    if (bi < side && bj < side && (int)pairs.size() < contacts) {
                        pairs.push_back({(layer - 1) * side * side + bi * side + bj, body});
                    }
                }
            }
        }
    }
    return pairs;
}

struct ContactProblem {
    std::mt19937 rng{3};
    TestRowStore store;
    std::vector<double> b, lo, hi;

    ContactProblem(Shape shape, int rows) : store(rows / 3, rows + 1, rows, rng)
    {
        for (const std::vector<int>& on : contactPairs(shape, rows / 3, rng)) {
            store.add(3, on, rng, 1e-4);
        }
        std::uniform_real_distribution<double> unit(-1, 1);
        const int n = store.rows();
        b.assign(n + 4, 0.0);
        lo.assign(n, 0.0);
        hi.assign(n, 0.0);
        for (int i = 0; i < n; ++i) {
            b[i] = i % 3 == 0 ? 1 + 0.5 * unit(rng) : unit(rng);
            hi[i] = i % 3 == 0 ? DBL_MAX : 0;
        }
    }
};

void BM_LcpFirstContactSolve(benchmark::State& state)
{
    const bool reduced = state.range(0) != 0;
    const Shape shape = (Shape)state.range(2);
    ContactProblem problem(shape, (int)state.range(1));
    const int n = problem.store.rows();
    const size_t padded = (size_t)n + 4;
    const size_t ild = (size_t)LCPMatrixInverseStride((int)padded);
    std::vector<unsigned char> chunk((4 * padded * padded + ild * ild) * sizeof(QoReal) + (1 << 20));
    QoMemoryPool pool;
    QodsParameters params;
    std::vector<double> x(n);
    std::vector<int> index(n);
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bvbCholRRT m;
        buildTiled(m, pool, chunk, problem.store.c);
        state.ResumeTiming();
        if (!reduced) {
            m.factorize();
        }
        result = cycle_detect_lcp_solver(&m, x.data(), problem.b.data(), problem.lo.data(), problem.hi.data(),
                                         index.data(), &params.lcp_parameters, &pool, nullptr);
        benchmark::DoNotOptimize(x.data());
    }
    pool.cleanup();
    state.counters["lcp_result"] = result;
    state.counters["heap_bytes"] = (double)pool.extra_bytes_needed();
    state.SetLabel(std::string(reduced ? "reduced " : "whole ") + (shape == kBanded    ? "banded"
                                                                   : shape == kPyramid ? "pyramid"
                                                                                       : "dense"));
}

void contactShapes(benchmark::internal::Benchmark* b)
{
    for (int shape : {kBanded, kPyramid, kDense}) {
        for (int rows : {120, 600, 2700}) {
            for (int reduced : {0, 1}) {
                b->Args({reduced, rows, shape});
            }
        }
    }
}
BENCHMARK(BM_LcpFirstContactSolve)->Apply(contactShapes)->Unit(benchmark::kMillisecond);

// The tiled factorisation of a contact partition's whole A (shapes as above), with the
// rows renumbered inside the factor (range(0) = 1) or in their own order (0), and the
// columns of A^-1 on every normal row solved from it. The counter "envelope" is the share
// of the lower triangle's tiles the factor stores; A is rebuilt outside the timed region.
void BM_TiledFactorOrdered(benchmark::State& state)
{
    const bool ordering = state.range(0) != 0;
    const Shape shape = (Shape)state.range(2);
    ContactProblem problem(shape, (int)state.range(1));
    const int n = problem.store.rows();
    std::vector<unsigned char> chunk(chunkBytes(n));
    QoMemoryPool pool;
    std::vector<int> normals;
    for (int i = 0; i < n; i += 3) {
        normals.push_back(i);
    }
    double envelope = 0;
    lcp_assembly::setFactorOrdering(ordering);
    for (auto _ : state) {
        state.PauseTiming();
        bvbCholRRT m;
        buildTiled(m, pool, chunk, problem.store.c);
        std::vector<QoReal> block(32 * (size_t)m.ild);
        state.ResumeTiming();
        m.factorize();
        for (size_t a = 0; a < normals.size(); a += 32) {
            const int count = (int)std::min(normals.size() - a, (size_t)32);
            for (int v = 0; v < count; ++v) {
                memset(block.data() + v * (size_t)m.ild, 0, (size_t)m.n_padded * sizeof(QoReal));
                block[v * (size_t)m.ild + normals[a + v]] = 1;
            }
            m.solve(block.data(), count);
        }
        benchmark::DoNotOptimize(block.data());
        long tiles = 0;
        for (int I = 0; I < m.n_bk; ++I) {
            tiles += I - m.min_col[I] + 1;
        }
        envelope = (double)tiles / (0.5 * m.n_bk * (m.n_bk + 1.0));
    }
    lcp_assembly::setFactorOrdering(true);
    pool.cleanup();
    state.counters["envelope"] = envelope;
    state.SetLabel(std::string(ordering ? "ordered " : "own order ") + (shape == kBanded    ? "banded"
                                                                        : shape == kPyramid ? "pyramid"
                                                                                            : "dense"));
}
BENCHMARK(BM_TiledFactorOrdered)->Apply(contactShapes)->Unit(benchmark::kMillisecond);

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

namespace {

// A tiled matrix of n rows over a scratch chunk of its own, filled with a low-rank product
// plus a coupling that decays with the distance between rows: positive definite, and dense,
// so the factor fills the whole lower triangle.
struct DenseMatrix {
    std::vector<unsigned char> chunk;
    QoMemoryPool pool;
    bvbCholRRT m;

    explicit DenseMatrix(int n) : chunk(chunkBytes(n))
    {
        pool.init(chunk.data(), chunk.size());
        m.memory_handler = &pool;
        m.allocate(n);
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> unit(-1, 1);
        std::vector<double> B((size_t)n * 8);
        for (double& v : B) {
            v = unit(rng);
        }
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j <= i; ++j) {
                double sum = 0;
                for (int q = 0; q < 8; ++q) {
                    sum += B[(size_t)i * 8 + q] * B[(size_t)j * 8 + q];
                }
                m.setElement(i, j, 0.1 * sum + (i == j ? 2.0 : 0.5 / (1 + (i - j))));
            }
        }
    }
    ~DenseMatrix()
    {
        m.destroy();
        pool.cleanup();
    }
    DenseMatrix(const DenseMatrix&) = delete;
    DenseMatrix& operator=(const DenseMatrix&) = delete;
};

// The tiled factorisation of a dense matrix of range(0) rows, refilled outside the timed
// region. The counter "gflops" counts its n^3 / 6 multiply-adds.
void BM_TiledFactorDense(benchmark::State& state)
{
    const int n = (int)state.range(0);
    DenseMatrix dense(n);
    bvbCholRRT& m = dense.m;
    std::vector<QoReal> G(m.G, m.G + (size_t)m.n_padded * m.n_padded);
    for (auto _ : state) {
        state.PauseTiming();
        memcpy(m.G, G.data(), G.size() * sizeof(QoReal));
        m.flags &= ~lcp_matrix_factorized;
        state.ResumeTiming();
        m.factorize();
        benchmark::DoNotOptimize(m.G);
    }
    state.counters["gflops"] =
        benchmark::Counter((double)n * n * n / 6 * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TiledFactorDense)->Arg(120)->Arg(600)->Arg(2700)->Unit(benchmark::kMillisecond);

// The columns of A^-1 that the pivoting solver caches for a large tight set (every row but
// each fifth), solved range(1) at a time from the tiled factor of a DenseMatrix of
// range(0) rows. The counter "gflops" counts the multiply-adds of the substitutions, which
// skip the leading zeros of each group of columns.
void BM_InverseColumnsDense(benchmark::State& state)
{
    const int n = (int)state.range(0);
    const int width = (int)state.range(1);
    DenseMatrix dense(n);
    bvbCholRRT& m = dense.m;
    m.factorize();
    std::vector<int> rows;
    for (int i = 0; i < n; ++i) {
        if (i % 5 != 4) {
            rows.push_back(i);
        }
    }
    const size_t ild = (size_t)m.ild;
    std::vector<QoReal> block(width * ild);
    double work = 0;
    const double half = 0.5 * m.n_padded * (double)m.n_padded;
    for (size_t a = 0; a < rows.size(); a += width) {
        const int count = (int)std::min(rows.size() - a, (size_t)width);
        const double tail = m.n_padded - rows[a] / 4 * 4;
        work += count * (0.5 * tail * tail + half);
    }
    for (auto _ : state) {
        for (size_t a = 0; a < rows.size(); a += width) {
            const int count = (int)std::min(rows.size() - a, (size_t)width);
            for (int v = 0; v < count; ++v) {
                memset(block.data() + v * ild, 0, (size_t)m.n_padded * sizeof(QoReal));
                block[v * ild + rows[a + v]] = 1;
            }
            m.solve(block.data(), count);
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.counters["gflops"] = benchmark::Counter(work * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InverseColumnsDense)
    ->Args({120, 8})
    ->Args({600, 8})
    ->Args({2700, 8})
    ->Args({2700, 32})
    ->Unit(benchmark::kMillisecond);

} // namespace
