// Properties shared by both envelope Cholesky matrices, run through the LCPMatrix
// interface on partitions built in a row store.

#include "LCPMatrix.h"
#include "QoMemoryPool.h"
#include "bvbCholRRT.h"
#include "vbChol.h"

#include "LCPTestSystems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

struct SystemCase {
    const char* name;
    int bodies;
    int constraints;
    int maxRows; // rows per constraint are drawn in [1, maxRows]
    int window;  // a constraint's bodies lie within this many of each other
    unsigned seed;
};

const SystemCase kSystems[] = {
    {"single body, one row", 1, 1, 1, 1, 1},
    {"one constraint of four rows", 1, 1, 4, 1, 2},
    {"five rows", 2, 2, 3, 2, 3},
    {"chain of three-row links", 12, 11, 3, 2, 4},
    {"mixed row counts, wide window", 10, 14, 6, 4, 5},
    {"many small constraints", 30, 40, 2, 3, 6},
    {"disconnected pairs", 8, 4, 5, 1, 7},
};

// Builds a block-banded partition: each constraint picks one or two bodies close together.
std::unique_ptr<TestRowStore> makeSystem(const SystemCase& sc, std::mt19937& rng)
{
    auto s = std::make_unique<TestRowStore>(sc.constraints, sc.bodies, sc.constraints * sc.maxRows, rng);
    std::uniform_int_distribution<int> rows(1, sc.maxRows);
    for (int k = 0; k < sc.constraints; ++k) {
        const int first = sc.window == 1 ? (2 * k) % sc.bodies : (k * sc.bodies) / sc.constraints;
        std::vector<int> on = {first};
        const int second = std::min(sc.bodies - 1, first + 1 + (int)(rng() % std::max(1, sc.window - 1)));
        if (second != first) {
            on.push_back(second);
        }
        s->add(rows(rng), on, rng, 0.2 + 0.3 * std::uniform_real_distribution<double>(0, 1)(rng));
    }
    return s;
}

// Row r's envelope: the first row of the earliest constraint that shares a body with r's.
std::vector<int> expectedFirstColumns(const TestRowStore& s)
{
    std::vector<int> first;
    const QodsConstraints* c = s.c;
    for (int k = 0; k < c->n_constraints; ++k) {
        int low = c->g_block_first_row[c->constraint_first_block[k]];
        for (int y = 0; y < k; ++y) {
            for (int a : s.constraintBodies[k]) {
                for (int b : s.constraintBodies[y]) {
                    if (a == b) {
                        low = std::min(low, c->g_block_first_row[c->constraint_first_block[y]]);
                    }
                }
            }
        }
        for (int r = 0; r < c->g_block_size[c->constraint_first_block[k]]; ++r) {
            first.push_back(low);
        }
    }
    return first;
}

template <class Matrix> class EnvelopeCholesky : public ::testing::Test {
protected:
    StdMemoryAllocator memory;
};

using Matrices = ::testing::Types<vbChol, bvbCholRRT>;
TYPED_TEST_SUITE(EnvelopeCholesky, Matrices);

std::vector<int> envelopeOf(vbChol& m) { return std::vector<int>(m.min_col, m.min_col + m.n); }

std::vector<int> envelopeOf(bvbCholRRT& m) { return std::vector<int>(m.min_col, m.min_col + m.n_bk); }

std::vector<int> expectedEnvelope(vbChol&, const std::vector<int>& rowFirst) { return rowFirst; }

std::vector<int> expectedEnvelope(bvbCholRRT& m, const std::vector<int>& rowFirst)
{
    std::vector<int> tiles(m.n_bk);
    for (int I = 0; I < m.n_bk; ++I) {
        tiles[I] = I;
    }
    for (size_t r = 0; r < rowFirst.size(); ++r) {
        tiles[r / 4] = std::min(tiles[r / 4], rowFirst[r] / 4);
    }
    return tiles;
}

TYPED_TEST(EnvelopeCholesky, BuildsFactorsAndSolvesBandedSystems)
{
    for (const SystemCase& sc : kSystems) {
        SCOPED_TRACE(sc.name);
        std::mt19937 rng(sc.seed);
        auto s = makeSystem(sc, rng);
        const int n = s->rows();
        const std::vector<double> A = s->dense();

        TypeParam m;
        m.memory_handler = &this->memory;
        m.allocate(n);
        m.calcJinvMJT(s->c);

        EXPECT_EQ(envelopeOf(m), expectedEnvelope(m, expectedFirstColumns(*s)));
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                EXPECT_EQ(m.getElement(i, j), m.getElement(j, i));
                EXPECT_NEAR(m.getElement(i, j), A[(size_t)i * n + j], 1e-12) << i << "," << j;
            }
        }

        m.factorize();
        const int padded = (n + 3) / 4 * 4;
        std::vector<double> b(padded, 0.0), x(padded, 0.0), back(padded, 0.0);
        std::uniform_real_distribution<double> value(-1, 1);
        double bNorm = 0;
        for (int i = 0; i < n; ++i) {
            b[i] = value(rng);
            bNorm = std::max(bNorm, std::fabs(b[i]));
        }
        x = b;
        m.solve(x.data(), 1);
        m.multiply(x.data(), back.data());
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(back[i], b[i], 1e-10 * bNorm) << "row " << i;
            // The factor reproduces the assembled matrix itself, not just its own product.
            double ax = 0;
            for (int j = 0; j < n; ++j) {
                ax += A[(size_t)i * n + j] * x[j];
            }
            EXPECT_NEAR(ax, b[i], 1e-10 * bNorm) << "row " << i;
        }
        // Extra rows of the last tile stay decoupled and solve to 0.
        for (int i = n; i < padded; ++i) {
            EXPECT_EQ(x[i], 0.0);
        }

        // Cached inverse columns: column j of A^-1 times A is the unit vector.
        for (int j = 0; j < n; j += std::max(1, n / 3)) {
            std::vector<double> col(m.ild > padded ? m.ild : padded, 0.0);
            m.solveUnit(col.data(), j);
            for (int i = 0; i < n; ++i) {
                double e = 0;
                for (int q = 0; q < n; ++q) {
                    e += A[(size_t)i * n + q] * col[q];
                }
                EXPECT_NEAR(e, i == j ? 1.0 : 0.0, 1e-9);
            }
        }
        // Every unit column at once, ild apart, as the LCP solver asks for them: each
        // vector gets the arithmetic of its own unit solve.
        std::vector<double> block((size_t)m.ild * n, 0.0), col(m.ild > padded ? m.ild : padded, 0.0);
        for (int j = 0; j < n; ++j) {
            block[(size_t)j * m.ild + j] = 1;
        }
        m.solve(block.data(), n);
        for (int j = 0; j < n; ++j) {
            m.solveUnit(col.data(), j);
            for (int i = 0; i < padded; ++i) {
                EXPECT_EQ(block[(size_t)j * m.ild + i], col[i]) << "column " << j << " row " << i;
            }
        }
        m.destroy();
        EXPECT_EQ(m.flags, lcp_matrix_empty);
    }
}

// A factorised matrix rebuilt softer from its rows is A with the diagonal entry of each
// row that has a force bound grown by the share of itself and nothing else, factorised,
// with its inverse-column cache cleared. Every third row here is without bounds.
TYPED_TEST(EnvelopeCholesky, RebuiltSofterMatrixGrowsTheDiagonalOfBoundedRowsByTheShare)
{
    const double share = 0.25;
    for (const SystemCase& sc : kSystems) {
        SCOPED_TRACE(sc.name);
        std::mt19937 rng(sc.seed);
        auto s = makeSystem(sc, rng);
        const int n = s->rows();
        std::vector<double> soft = s->dense();
        for (int i = 0; i < n; ++i) {
            const bool bounded = i % 3 != 0;
            // One bound is enough: a lower bound alone on odd rows, both on the others.
            s->c->lower[i] = bounded ? -1 : -DBL_MAX;
            s->c->upper[i] = bounded && i % 2 == 0 ? 1 : DBL_MAX;
            if (bounded) {
                soft[(size_t)i * n + i] *= 1 + share;
            }
        }
        TypeParam m;
        m.memory_handler = &this->memory;
        m.allocate(n);
        m.calcJinvMJT(s->c);
        m.factorize();
        const int padded = (n + 3) / 4 * 4;
        std::vector<double> col(m.ild > padded ? m.ild : padded, 0.0);
        m.solveUnit(col.data(), 0);
        m.column_solved[0] = 1;

        LCPMatrixRebuildSofter(&m, s->c, share);
        EXPECT_TRUE(m.flags & lcp_matrix_factorized);
        EXPECT_EQ(m.column_solved[0], 0u);
        std::vector<double> x(padded, 0.0), y(padded, 0.0);
        std::uniform_real_distribution<double> value(-1, 1);
        for (int i = 0; i < n; ++i) {
            x[i] = value(rng);
        }
        m.multiply(x.data(), y.data());
        std::vector<double> solved = y;
        m.solve(solved.data(), 1);
        for (int i = 0; i < n; ++i) {
            double expected = 0;
            for (int j = 0; j < n; ++j) {
                expected += soft[(size_t)i * n + j] * x[j];
            }
            EXPECT_NEAR(y[i], expected, 1e-10 * (1 + std::fabs(expected))) << "row " << i;
            EXPECT_NEAR(solved[i], x[i], 1e-9) << "row " << i;
        }
        m.destroy();
    }
}

TYPED_TEST(EnvelopeCholesky, DenseLdltSolvesAndStateFlagsFollowTheCallingOrder)
{
    std::mt19937 rng(11);
    TestRowStore s(3, 2, 8, rng);
    s.add(3, {0}, rng, 0.5);
    s.add(2, {0, 1}, rng, 0.5);
    TypeParam m;
    m.memory_handler = &this->memory;
    m.allocate(s.rows());
    EXPECT_EQ(m.flags, lcp_matrix_allocated);
    m.calcJinvMJT(s.c);
    EXPECT_EQ(m.flags, lcp_matrix_allocated | lcp_matrix_sparse_maps_cleared);
    m.factorize();
    EXPECT_EQ(m.flags, lcp_matrix_allocated | lcp_matrix_sparse_maps_cleared | lcp_matrix_factorized);

    // A separate dense 3 x 3 system through factor_dense / solve_dense.
    double M[9] = {4, 1, 2, 1, 3, 0.5, 2, 0.5, 5};
    const double original[9] = {4, 1, 2, 1, 3, 0.5, 2, 0.5, 5};
    double q[3] = {1, -2, 3};
    const double rhs[3] = {1, -2, 3};
    m.factor_dense(M, 3);
    m.solve_dense(M, q, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(original[i * 3] * q[0] + original[i * 3 + 1] * q[1] + original[i * 3 + 2] * q[2], rhs[i], 1e-13);
    }
    m.destroy();
}

// B B^T + I/2 for a random n x n matrix B with entries in [-1, 1], row-major.
std::vector<double> randomPositiveDefinite(int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> value(-1, 1);
    std::vector<double> B((size_t)n * n), S((size_t)n * n, 0.0);
    for (double& v : B) {
        v = value(rng);
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int q = 0; q < n; ++q) {
                S[(size_t)i * n + j] += B[(size_t)i * n + q] * B[(size_t)j * n + q];
            }
        }
        S[(size_t)i * n + i] += 0.5;
    }
    return S;
}

// The LDL^T factor grown and shrunk row by row equals the factor of the same rows made
// from scratch, and a row that depends on the others is refused.
TEST(LCPMatrix, DenseFactorAppendsAndRemovesRows)
{
    const int n = 9, stride = 12;
    std::mt19937 rng(8);
    const std::vector<double> S = randomPositiveDefinite(n, rng);
    // Grow the factor of rows 0 .. n-1 one row at a time, then remove rows 6, 0 and 3.
    std::vector<double> F((size_t)stride * stride, 0.0), scratch(2 * stride);
    for (int k = 0; k < n; ++k) {
        for (int a = 0; a <= k; ++a) {
            F[(size_t)k * stride + a] = S[(size_t)a * n + k];
        }
        ASSERT_TRUE(LCPMatrixDenseAppend(F.data(), k, k + 1, stride, scratch.data()));
    }
    std::vector<int> rows = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int leaving : {6, 0, 3}) {
        const int p = (int)(std::find(rows.begin(), rows.end(), leaving) - rows.begin());
        ASSERT_TRUE(LCPMatrixDenseRemove(F.data(), (int)rows.size(), stride, p, scratch.data()));
        rows.erase(rows.begin() + p);
    }
    const int k = (int)rows.size();
    std::vector<double> R((size_t)stride * stride, 0.0);
    for (int a = 0; a < k; ++a) {
        for (int e = 0; e <= a; ++e) {
            R[(size_t)a * stride + e] = S[(size_t)rows[a] * n + rows[e]];
        }
    }
    LCPMatrixFactorDenseStrided(R.data(), k, stride);
    for (int a = 0; a < k; ++a) {
        for (int e = 0; e <= a; ++e) {
            EXPECT_NEAR(F[(size_t)a * stride + e], R[(size_t)a * stride + e], 1e-12) << a << "," << e;
        }
    }
    // The sum of two rows already in the factor has nothing left for its pivot.
    for (int a = 0; a < k; ++a) {
        F[(size_t)k * stride + a] = S[(size_t)rows[a] * n + rows[0]] + S[(size_t)rows[a] * n + rows[1]];
    }
    F[(size_t)k * stride + k] =
        S[(size_t)rows[0] * n + rows[0]] + 2 * S[(size_t)rows[0] * n + rows[1]] + S[(size_t)rows[1] * n + rows[1]];
    EXPECT_FALSE(LCPMatrixDenseAppend(F.data(), k, k + 1, stride, scratch.data()));
    for (int a = 0; a < k; ++a) {
        EXPECT_NEAR(F[(size_t)a * stride + a], R[(size_t)a * stride + a], 1e-12) << "pivot " << a;
    }
}

TEST(LCPMatrix, InverseStrideRoundsToTwelveThenSixteen)
{
    const struct {
        int n, ild;
    } cases[] = {{0, 0}, {1, 16}, {5, 16}, {12, 16}, {13, 32}, {24, 32}, {36, 48}, {48, 48}, {100, 112}};
    for (const auto& c : cases) {
        EXPECT_EQ(LCPMatrixInverseStride(c.n), c.ild) << c.n;
    }
    StdMemoryAllocator memory;
    vbChol v;
    v.memory_handler = &memory;
    v.allocate(13);
    EXPECT_EQ(v.ild, 32);
    EXPECT_EQ(v.m_padded, 16);
    v.destroy();
    // The tiled matrix applies the rule to its padded row count.
    bvbCholRRT t;
    t.memory_handler = &memory;
    t.allocate(13);
    EXPECT_EQ(t.n_padded, 16);
    EXPECT_EQ(t.ild, 32);
    t.destroy();
}

TEST(LCPMatrix, MatricesTakeTheirArraysFromAScratchPool)
{
    std::mt19937 rng(3);
    TestRowStore s(4, 5, 12, rng);
    buildChain(s, 4, 3, rng, 0.3);
    std::vector<unsigned char> chunk(1 << 16);
    QoMemoryPool pool;
    pool.init(chunk.data(), chunk.size());
    bvbCholRRT m;
    m.memory_handler = &pool;
    m.allocate(s.rows());
    for (void* p : {(void*)m.G, (void*)m.inverse, (void*)m.inv_d, (void*)m.column_solved}) {
        EXPECT_GE((unsigned char*)p, chunk.data());
        EXPECT_LT((unsigned char*)p, chunk.data() + chunk.size());
        EXPECT_EQ((uintptr_t)p % 16, 0u);
    }
    m.destroy();
    EXPECT_EQ(pool.extra_bytes_needed(), 0u);
}

} // namespace

// The dense LDL^T of symmetric positive definite matrices of every size up to 40 (the rows
// formed four at a time and the ones left over) rebuilds the matrix: L D L^T = S.
TEST(LCPMatrix, DenseFactorRebuildsTheMatrixAtEverySize)
{
    std::mt19937 rng(21);
    for (int k = 1; k <= 40; ++k) {
        const int stride = k + 3;
        const std::vector<double> S = randomPositiveDefinite(k, rng);
        std::vector<double> F((size_t)k * stride, 0.0);
        for (int i = 0; i < k; ++i) {
            for (int j = 0; j <= i; ++j) {
                F[(size_t)i * stride + j] = S[(size_t)i * k + j];
            }
        }
        LCPMatrixFactorDenseStrided(F.data(), k, stride);
        for (int i = 0; i < k; ++i) {
            for (int j = 0; j <= i; ++j) {
                double sum = 0;
                for (int a = 0; a <= j; ++a) {
                    const double li = a == i ? 1 : F[(size_t)i * stride + a];
                    const double lj = a == j ? 1 : F[(size_t)j * stride + a];
                    sum += li * F[(size_t)a * stride + a] * lj;
                }
                EXPECT_NEAR(sum, S[(size_t)i * k + j], 1e-11 * k) << "k " << k << " at " << i << "," << j;
            }
        }
    }
}

// A factor of the first rows extended by the rest at once equals the factor made from
// scratch, wherever the extension starts and however many rows it adds.
TEST(LCPMatrix, DenseFactorExtendsByManyRowsAtOnce)
{
    std::mt19937 rng(5);
    const int k = 23, stride = 24;
    const std::vector<double> S = randomPositiveDefinite(k, rng);
    std::vector<double> whole((size_t)k * stride, 0.0);
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j <= i; ++j) {
            whole[(size_t)i * stride + j] = S[(size_t)i * k + j];
        }
    }
    std::vector<double> R = whole;
    LCPMatrixFactorDenseStrided(R.data(), k, stride);
    for (int from : {0, 1, 2, 5, 8, 13, 22, 23}) {
        std::vector<double> F = whole;
        std::vector<double> scratch(k);
        LCPMatrixFactorDenseStrided(F.data(), from, stride);
        ASSERT_TRUE(LCPMatrixDenseAppend(F.data(), from, k, stride, scratch.data())) << "from " << from;
        for (int i = 0; i < k; ++i) {
            for (int j = 0; j <= i; ++j) {
                EXPECT_NEAR(F[(size_t)i * stride + j], R[(size_t)i * stride + j], 1e-12)
                    << "from " << from << " at " << i << "," << j;
            }
        }
    }
}
