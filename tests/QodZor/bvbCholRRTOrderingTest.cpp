#include "../../QodZor/src/LCPMatrixInternal.h"
#include "QoMemoryPool.h"
#include "bvbCholRRT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// A sparse symmetric positive definite matrix: a band of half-width `band` with random
// entries, made diagonally dominant, its rows then shuffled when `shuffle` is set, so
// that in the given order its envelope is wide although a reordering finds the band.
std::vector<double> bandedMatrix(int n, int band, bool shuffle, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i) {
        perm[i] = i;
    }
    if (shuffle) {
        std::shuffle(perm.begin(), perm.end(), rng);
    }
    std::vector<double> a((size_t)n * n, 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = std::max(0, i - band); j < i; ++j) {
            if (rng() % 3 == 0) {
                continue;
            }
            const double v = unit(rng);
            a[(size_t)perm[i] * n + perm[j]] = a[(size_t)perm[j] * n + perm[i]] = v;
        }
    }
    for (int i = 0; i < n; ++i) {
        double s = 1;
        for (int j = 0; j < n; ++j) {
            s += j == i ? 0 : std::fabs(a[(size_t)i * n + j]);
        }
        a[(size_t)i * n + i] = s;
    }
    return a;
}

struct TiledMatrix {
    StdMemoryAllocator memory;
    bvbCholRRT m;
    TiledMatrix(const std::vector<double>& a, int n, bool ordering)
    {
        m.memory_handler = &memory;
        m.allocate(n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j <= i; ++j) {
                m.setElement(i, j, a[(size_t)i * n + j]);
            }
        }
        lcp_assembly::setFactorOrdering(ordering);
        m.factorize();
        lcp_assembly::setFactorOrdering(true);
    }
    ~TiledMatrix() { m.destroy(); }
    long envelopeTiles() const
    {
        long tiles = 0;
        for (int I = 0; I < m.n_bk; ++I) {
            tiles += I - m.min_col[I] + 1;
        }
        return tiles;
    }
};

// The factor in an order of its own gives the solves of the factor in the rows' order: the
// same solutions to round-off, in the rows' order (A x = b holds against the dense matrix),
// the same products and inverse columns; where the given order is already banded, the rows
// are left as they are.
TEST(BvbCholRRTOrdering, OrderedFactorSolvesAsTheUnorderedOne)
{
    const struct Case {
        int n, band;
        bool shuffle, expectOrdered;
    } cases[] = {{258, 3, true, true}, {401, 6, true, true}, {603, 10, true, true}, {400, 5, false, false}};
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 4; ++trial) {
            SCOPED_TRACE("n " + std::to_string(c.n) + " trial " + std::to_string(trial));
            const int n = c.n;
            const std::vector<double> a = bandedMatrix(n, c.band, c.shuffle, rng);
            TiledMatrix plain(a, n, false), ordered(a, n, true);
            ASSERT_EQ(plain.m.ordered, 0);
            ASSERT_EQ(ordered.m.ordered != 0, c.expectOrdered);
            if (c.expectOrdered) {
                // A band of half-width w needs about w / 4 + 1 tiles a tile row.
                EXPECT_LT(ordered.envelopeTiles(), plain.envelopeTiles() / 2);
                for (int i = 0; i < ordered.m.n_padded; ++i) {
                    EXPECT_EQ(ordered.m.order[ordered.m.place[i]], i);
                }
            }
            const int np = plain.m.n_padded;
            const int ild = plain.m.ild;
            // Three right-hand sides at the inverse cache's stride, solved together, and
            // the first alone.
            std::vector<double> b((size_t)3 * ild, 0.0);
            for (int v = 0; v < 3; ++v) {
                for (int i = 0; i < n; ++i) {
                    b[(size_t)v * ild + i] = unit(rng);
                }
            }
            std::vector<double> xp = b, xo = b, x1(b.begin(), b.begin() + np);
            plain.m.solve(xp.data(), 3);
            ordered.m.solve(xo.data(), 3);
            ordered.m.solve(x1.data(), 1);
            double scale = 0, largest = 0, residual = 0;
            for (int v = 0; v < 3; ++v) {
                for (int i = 0; i < n; ++i) {
                    const size_t at = (size_t)v * ild + i;
                    scale = std::max(scale, std::fabs(xp[at]));
                    largest = std::max(largest, std::fabs(xo[at] - xp[at]));
                    double r = -b[at];
                    for (int j = 0; j < n; ++j) {
                        r += a[(size_t)i * n + j] * xo[(size_t)v * ild + j];
                    }
                    residual = std::max(residual, std::fabs(r));
                }
                for (int i = n; i < np; ++i) {
                    EXPECT_EQ(xo[(size_t)v * ild + i], 0.0) << "extra row " << i;
                }
            }
            for (int i = 0; i < np; ++i) {
                EXPECT_EQ(x1[i], xo[i]) << "row " << i;
            }
            EXPECT_LE(largest, 1e-12 * scale);
            EXPECT_LE(residual, 1e-12 * n);
            // Products and inverse columns.
            std::vector<double> yp(np), yo(np), cp(np), co(np);
            plain.m.multiply(xp.data(), yp.data());
            ordered.m.multiply(xp.data(), yo.data());
            for (int i = 0; i < n; ++i) {
                EXPECT_NEAR(yo[i], b[i], 1e-12 * n) << "row " << i;
                EXPECT_NEAR(yo[i], yp[i], 1e-12 * n) << "row " << i;
            }
            for (int j : {0, n / 3, n - 1}) {
                plain.m.solveUnit(cp.data(), j);
                ordered.m.solveUnit(co.data(), j);
                for (int i = 0; i < np; ++i) {
                    EXPECT_NEAR(co[i], cp[i], 1e-12) << "column " << j << " row " << i;
                }
            }
        }
    }
}

} // namespace
