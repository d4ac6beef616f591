#include "LCPTestSystems.h"
#include "MessageCapture.h"
#include "smv_boxed_keller.h"
#include "smv_matrix.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const double kInf = DBL_MAX;

smv_matrix makeMatrix(int n, const double* a)
{
    smv_matrix m;
    m.allocate(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= i; ++j) {
            m.setElement(i, j, a[i * n + j]);
        }
    }
    m.factorize();
    return m;
}

// w = M z - q0 must satisfy the box conditions: w >= 0 at the lower bound, w <= 0 at the
// upper bound, w = 0 strictly inside, within tol. Rows with equal bounds take any w.
void expectBoxedSolution(const smv_matrix& m, const double* z, const double* q0, const double* l, const double* u,
                         double tol)
{
    const int n = m.n;
    for (int i = 0; i < n; ++i) {
        double w = -q0[i];
        for (int j = 0; j < n; ++j) {
            w += m.M[i * n + j] * z[j];
        }
        EXPECT_GE(z[i], l[i] - tol) << "row " << i;
        EXPECT_LE(z[i], u[i] + tol) << "row " << i;
        if (l[i] == u[i]) {
            continue;
        }
        if (z[i] > l[i] + tol && z[i] < u[i] - tol) {
            EXPECT_NEAR(w, 0.0, tol) << "row " << i;
        } else if (z[i] <= l[i] + tol) {
            EXPECT_GE(w, -tol) << "row " << i;
        } else {
            EXPECT_LE(w, tol) << "row " << i;
        }
    }
}

TEST(SmvBoxedKeller, SingleRowCases)
{
    const struct {
        const char* name;
        double a, q0, l, u, z;
        int index; // the state the row ends in
    } cases[] = {
        {"unilateral, pushing apart: stays at 0", 2.0, -1.0, 0, kInf, 0.0, tight_lower},
        {"unilateral, pulling: free", 2.0, 3.0, 0, kInf, 1.5, free_variable},
        {"bilateral: free from the start", 4.0, -2.0, -kInf, kInf, -0.5, free_variable},
        {"box, clamped at the upper bound", 1.0, 5.0, -1, 2, 2.0, tight_upper},
        {"box, clamped at the lower bound", 1.0, -5.0, -1, 2, -1.0, tight_lower},
        {"upper bound only", 2.0, 8.0, -kInf, 1, 1.0, tight_upper},
        {"upper bound only, inside", 2.0, -8.0, -kInf, 1, -4.0, free_variable},
        {"equal bounds: fixed whatever the pull", 2.0, 9.0, 0.25, 0.25, 0.25, tight_lower},
    };
    for (const auto& c : cases) {
        smv_matrix m = makeMatrix(1, &c.a);
        double z = 99, q0 = c.q0, l = c.l, u = c.u;
        int index = -1;
        EXPECT_EQ(smv_boxed_keller(&m, &z, &q0, &l, &u, &index, nullptr, nullptr, nullptr), 0) << c.name;
        EXPECT_NEAR(z, c.z, 1e-12) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST(SmvBoxedKeller, EqualBoundRowStaysFixedAndEveryOtherRowIsSolved)
{
    // Three coupled rows; row 1 is pinned at 0.5 and the others adjust to it.
    const double a[9] = {2, 0.5, 0.2, 0.5, 3, 0.4, 0.2, 0.4, 2.5};
    smv_matrix m = makeMatrix(3, a);
    double q0[3] = {1.0, -2.0, 4.0};
    double l[3] = {-kInf, 0.5, 0.0};
    double u[3] = {kInf, 0.5, 1.0};
    double z[3] = {7, 7, 7};
    int index[3];
    EXPECT_EQ(smv_boxed_keller(&m, z, q0, l, u, index, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(z[1], 0.5);
    EXPECT_EQ(index[1], tight_lower) << "a fixed row stays where it started";
    expectBoxedSolution(m, z, q0, l, u, 1e-10);
    // Row 0 is free, so its w vanishes: 2 z0 + 0.5 * 0.5 + 0.2 z2 = 1.
    EXPECT_NEAR(2 * z[0] + 0.25 + 0.2 * z[2], 1.0, 1e-12);
}

// The solve makes at most 15 exchanges. Fifteen uncoupled unilateral rows that all pull
// need exactly that many; a sixteenth row with equal bounds, pulled hardest of all, must
// spend none of them, or one of the others is left at its bound.
TEST(SmvBoxedKeller, FixedRowSpendsNoneOfTheExchanges)
{
    const int n = 16;
    for (int fixedRow : {0, 7, 15}) {
        double a[n * n] = {};
        double q0[n], l[n], u[n], z[n];
        int index[n];
        for (int i = 0; i < n; ++i) {
            a[i * n + i] = 1;
            q0[i] = 1.0 + 0.1 * i;
            l[i] = 0;
            u[i] = kInf;
            z[i] = 3;
        }
        q0[fixedRow] = 50;
        l[fixedRow] = u[fixedRow] = 0.5;
        smv_matrix m = makeMatrix(n, a);
        EXPECT_EQ(smv_boxed_keller_pivoting(&m, z, q0, l, u, index, nullptr, nullptr, nullptr), 0) << fixedRow;
        for (int i = 0; i < n; ++i) {
            if (i == fixedRow) {
                EXPECT_EQ(z[i], 0.5);
                EXPECT_EQ(index[i], tight_lower);
            } else {
                EXPECT_NEAR(z[i], q0[i], 1e-12) << "row " << i << ", fixed row " << fixedRow;
                EXPECT_EQ(index[i], free_variable) << "row " << i << ", fixed row " << fixedRow;
            }
        }
    }
}

// Random bounds of the four kinds a block's rows take (free, lower only, boxed, upper
// only) and, with `fixedShare` of the rows, an empty box l = u.
void randomBounds(std::mt19937& rng, int n, double* l, double* u, double fixedShare)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_real_distribution<double> share(0, 1);
    for (int i = 0; i < n; ++i) {
        switch (rng() % 4) {
        case 0:
            l[i] = -kInf;
            u[i] = kInf;
            break;
        case 1:
            l[i] = 0;
            u[i] = kInf;
            break;
        case 2:
            l[i] = -std::fabs(unit(rng));
            u[i] = std::fabs(unit(rng));
            break;
        default:
            l[i] = -kInf;
            u[i] = std::fabs(unit(rng));
            break;
        }
        if (share(rng) < fixedShare) {
            l[i] = u[i] = 0.1 * unit(rng);
        }
    }
}

TEST(SmvBoxedKeller, RandomBlocksSatisfyTheBoxConditions)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 1 + trial % 8;
        TestRowStore s(1, 1, n, rng);
        s.add(n, {0}, rng, 0.3);
        smv_matrix m;
        m.allocate(n);
        m.calcJinvMJT(s.c, 0);
        m.factorize();
        double q0[16], l[16], u[16], z[16];
        int index[16];
        for (int i = 0; i < n; ++i) {
            q0[i] = 2 * unit(rng);
        }
        randomBounds(rng, n, l, u, 0);
        smv_boxed_keller(&m, z, q0, l, u, index, nullptr, nullptr, nullptr);
        SCOPED_TRACE(trial);
        expectBoxedSolution(m, z, q0, l, u, 1e-9);
    }
}

// The trial's block of n rows on one or two bodies (rank 6 and 12, made definite by the
// softness), every third nearly singular.
void randomBlock(std::mt19937& rng, int trial, int n, smv_matrix& m)
{
    const int bodies = 1 + (trial / 16) % 2;
    TestRowStore s(1, bodies, n, rng);
    s.add(n, bodies == 1 ? std::vector<int>{0} : std::vector<int>{0, 1}, rng, trial % 3 == 0 ? 1e-6 : 0.3);
    m.allocate(n);
    m.calcJinvMJT(s.c, 0);
}

// The block solve runs with its size fixed at compile time; it must give the solver's
// run-time-sized results bit for bit (forces and index sets) at every size, on
// blocks of one and of two bodies (rank 6 and 12, made definite by the softness) whose
// rows hit every kind of bound.
TEST(SmvBoxedKeller, SizedSolveEqualsTheGeneralOneBitForBit)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int trial = 0; trial < 1600; ++trial) {
        const int n = 1 + trial % 16;
        smv_matrix m;
        randomBlock(rng, trial, n, m);
        double q[16], l[16], u[16];
        for (int i = 0; i < n; ++i) {
            q[i] = 3 * unit(rng);
        }
        randomBounds(rng, n, l, u, 0.15);
        double z[16], w[16];
        int index[16];
        smv_mlcp problem(n, m.M, q, l, u, z, w, index);
        smv_boxed_keller_solver solver(&problem, 0);
        solver.solve();
        double q0[16], zSized[16];
        int indexSized[16];
        for (int i = 0; i < n; ++i) {
            q0[i] = -q[i];
        }
        smv_boxed_keller_pivoting(&m, zSized, q0, l, u, indexSized, nullptr, nullptr, nullptr);
        SCOPED_TRACE(trial);
        EXPECT_EQ(memcmp(zSized, z, n * sizeof(double)), 0);
        EXPECT_EQ(memcmp(indexSized, index, n * sizeof(int)), 0);
    }
}

// The block solve first tries the unconstrained solution of the open rows and keeps it
// only strictly inside every box. Against the pivoting alone, on blocks of every size
// with held rows, tight optima and nearly singular softness: where it is kept the index
// set is the pivoting's (every open row free) and the forces agree to round-off, and
// where it is refused the result is the pivoting's bit for bit. Both outcomes must occur.
TEST(SmvBoxedKeller, SolveInsideTheBoxAgreesWithThePivoting)
{
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> unit(-1, 1);
    int kept = 0;
    int refused = 0;
    double largest = 0;
    for (int trial = 0; trial < 3200; ++trial) {
        const int n = 1 + trial % 16;
        smv_matrix m;
        randomBlock(rng, trial, n, m);
        double q0[16], l[16], u[16];
        for (int i = 0; i < n; ++i) {
            q0[i] = (trial % 2 ? 0.2 : 3) * unit(rng);
        }
        randomBounds(rng, n, l, u, 0.15);
        double zPivot[16], z[16];
        int indexPivot[16], index[16];
        smv_boxed_keller_pivoting(&m, zPivot, q0, l, u, indexPivot, nullptr, nullptr, nullptr);
        smv_boxed_keller(&m, z, q0, l, u, index, nullptr, nullptr, nullptr);
        SCOPED_TRACE(trial);
        EXPECT_EQ(memcmp(index, indexPivot, n * sizeof(int)), 0);
        if (memcmp(z, zPivot, n * sizeof(double)) == 0) {
            ++refused;
            continue;
        }
        ++kept;
        double scale = 0;
        for (int i = 0; i < n; ++i) {
            scale = std::fmax(scale, std::fabs(zPivot[i]));
            EXPECT_TRUE(l[i] == u[i] || index[i] == free_variable) << "row " << i;
        }
        for (int i = 0; i < n; ++i) {
            largest = std::fmax(largest, std::fabs(z[i] - zPivot[i]) / scale);
        }
        expectBoxedSolution(m, z, q0, l, u, 1e-9);
    }
    EXPECT_GT(kept, 100);
    EXPECT_GT(refused, 100);
    EXPECT_LT(largest, 1e-9);
}

TEST(SmvBoxedKeller, SingularBlockWarnsOnARayAndReturns)
{
    // Two identical rows with zero compliance: the driving direction meets no bound.
    const double a[4] = {1, 1, 1, 1};
    smv_matrix m = makeMatrix(2, a);
    double q0[2] = {1.0, 2.0};
    double l[2] = {-kInf, 0};
    double u[2] = {kInf, kInf};
    double z[2] = {5, 5};
    MessageCapture capture;
    const int result = smv_boxed_keller(&m, z, q0, l, u, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_NE(capture.text().find("BkWarning{1}: "), std::string::npos);
    EXPECT_NE(capture.text().find("Internal solver error: smv_boxed_keller: terminating on a ray\n"),
              std::string::npos);
    // The current basic solution: row 0 free (solved), row 1 still at its bound.
    EXPECT_NEAR(z[0], 1.0, 1e-12);
    EXPECT_EQ(z[1], 0.0);
}

TEST(SmvMatrix, ConstraintBlockIsSymmetricAndSolvesWithItsFactor)
{
    std::mt19937 rng(8);
    TestRowStore s(2, 2, 10, rng);
    s.add(2, {0}, rng, 0.4);
    s.add(5, {0, 1}, rng, 0.4);
    const std::vector<double> A = s.dense();
    smv_matrix m;
    m.allocate(5);
    m.calcJinvMJT(s.c, 1);
    double x[5] = {1, -1, 2, 0.5, -3};
    double y[5];
    m.multiply(x, y);
    for (int i = 0; i < 5; ++i) {
        double expected = 0;
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(m.getElement(i, j), m.getElement(j, i));
            expected += A[(size_t)(i + 2) * 7 + (j + 2)] * x[j];
        }
        EXPECT_NEAR(y[i], expected, 1e-12);
    }
    m.factorize();
    m.solve(y, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(y[i], x[i], 1e-10);
    }
    EXPECT_STREQ(m.get_name(), "dense, small matrix using home grown lapack");
}

TEST(SmvMatrix, BlockLargerThanSixteenRowsIsRefused)
{
    smv_matrix m;
    {
        MessageCapture capture;
        fflush(stdout);
        m.allocate(17);
        ASSERT_EQ(capture.fatals.size(), 1u);
        EXPECT_EQ(capture.fatals[0].level, 1);
    }
    EXPECT_EQ(m.n, 0);
    m.allocate(16);
    EXPECT_EQ(m.n, 16);
    EXPECT_EQ(m.inverse, m.inv);
    EXPECT_EQ(m.ild, 16);
}

} // namespace
