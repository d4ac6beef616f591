#include "QocJacobi.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <random>

namespace {

struct Matrix3 {
    double m[3][3];
};

const Matrix3 kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

double offDiagonalNorm(const double a[3][3]) { return sqrt(a[1][0] * a[1][0] + a[2][0] * a[2][0] + a[2][1] * a[2][1]); }

// |A·v_k − λ_k·v_k| for column k of v and the eigenvalue a[k][k].
double residual(const Matrix3& A, const double v[3][3], const double a[3][3], int k)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double av = A.m[i][0] * v[0][k] + A.m[i][1] * v[1][k] + A.m[i][2] * v[2][k];
        sum += (av - a[k][k] * v[i][k]) * (av - a[k][k] * v[i][k]);
    }
    return sqrt(sum);
}

void expectOrthonormalColumns(const double v[3][3], double tol)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double dot = v[0][i] * v[0][j] + v[1][i] * v[1][j] + v[2][i] * v[2][j];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, tol) << "columns " << i << "," << j;
        }
    }
}

} // namespace

TEST(QocJacobi, Cases)
{
    struct Case {
        const char* name;
        Matrix3 a;
        int maxSweeps;
        int sweeps;       // expected sweep count, or 0 for "converged within the limit"
        double values[3]; // expected sorted eigenvalues, or NaN when not checked
    } cases[] = {
        {"diagonal", {{{4, 0, 0}, {0, -1, 0}, {0, 0, 2.5}}}, 10, 1, {-1, 2.5, 4}},
        {"one coupled pair", {{{2, 1, 0}, {1, 2, 0}, {0, 0, 3}}}, 10, 0, {1, 3, 3}},
        {"dense, one sweep allowed", {{{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 1}}}, 1, 1, {NAN, NAN, NAN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix3 a = c.a;
        Matrix3 v = kIdentity;
        const int sweeps = jacobi3x3(a.m, v.m, c.maxSweeps);
        if (c.sweeps) {
            EXPECT_EQ(sweeps, c.sweeps);
        }
        EXPECT_GE(sweeps, 1);
        EXPECT_LE(sweeps, c.maxSweeps);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(residual(c.a, v.m, a.m, k), offDiagonalNorm(a.m) + 1e-12) << "column " << k;
        }
        expectOrthonormalColumns(v.m, 1e-12);
        if (!isnan(c.values[0])) {
            double got[3] = {a.m[0][0], a.m[1][1], a.m[2][2]};
            std::sort(got, got + 3);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(got[k], c.values[k], 1e-12);
            }
        }
        if (c.sweeps == 1 && c.maxSweeps > 1) {
            // An already diagonal matrix is left exactly as it was, and so are the vectors.
            EXPECT_EQ(memcmp(&a, &c.a, sizeof a), 0);
            EXPECT_EQ(memcmp(&v, &kIdentity, sizeof v), 0);
        }
        if (c.maxSweeps == 1) {
            // The sweep limit ends the solver with its residue still in place.
            EXPECT_GT(offDiagonalNorm(a.m), 0.0);
        }
    }
    // The coupled pair converges exactly: its residual is far below the stopping norm.
    Matrix3 a = cases[1].a, v = kIdentity;
    jacobi3x3(a.m, v.m, 10);
    for (int k = 0; k < 3; ++k) {
        EXPECT_LE(residual(cases[1].a, v.m, a.m, k), 1e-12);
    }
}

TEST(QocJacobi, RandomSymmetricMatricesStayOrthonormal)
{
    std::mt19937 rng(40);
    std::uniform_real_distribution<double> entry(-10.0, 10.0);
    for (int trial = 0; trial < 200; ++trial) {
        Matrix3 A;
        for (int i = 0; i < 3; ++i) {
            for (int j = i; j < 3; ++j) {
                A.m[i][j] = A.m[j][i] = entry(rng);
            }
        }
        Matrix3 a = A, v = kIdentity;
        const int sweeps = jacobi3x3(a.m, v.m, 100);
        ASSERT_LT(sweeps, 100) << "trial " << trial;
        const double off = offDiagonalNorm(a.m);
        EXPECT_LE(off, 0.001);
        expectOrthonormalColumns(v.m, 1e-12);
        // A·v_k − λ_k·v_k is the residue carried through v: bounded by the stopping norm.
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(residual(A, v.m, a.m, k), 0.001) << "trial " << trial << " column " << k;
        }
    }
}

TEST(QocJacobi, NaNStopsAfterOneSweep)
{
    Matrix3 a = {{{1, NAN, 0}, {NAN, 2, 0.5}, {0, 0.5, 3}}};
    Matrix3 v = kIdentity;
    EXPECT_EQ(jacobi3x3(a.m, v.m, 50), 1);
}
