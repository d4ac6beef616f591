/*
 * Checks the vector kernels on small hand-computed arrays, with the stride, count and zero-factor
 * edge cases; the first test's later steps build on the arrays its earlier ones leave.
 */
#include "qoreal_vector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QorealVector, StridedOperations)
{
    const double x[6] = {1, -1, 2, -2, 3, -3};
    double y[6] = {10, 20, 30, 40, 50, 60};
    qoreal_copy(3, x, 2, y, 1); // 1, 2, 3
    EXPECT_EQ(y[0], 1.0);
    EXPECT_EQ(y[2], 3.0);
    EXPECT_EQ(y[3], 40.0);
    EXPECT_DOUBLE_EQ(qoreal_nrm2(3, x, 2), std::sqrt(14.0));
    EXPECT_EQ(qoreal_nrm2(0, x, 1), 0.0);

    double z[4] = {NAN, 1, INFINITY, 2};
    // Multiplying would keep NaN, since 0 * NaN is NaN, so a zero factor has to store zeros.
    // Stride 2 must skip z[1].
    qoreal_scal(2, 0.0, z, 2); // zeros over the NaN and the infinity
    EXPECT_EQ(z[0], 0.0);
    EXPECT_EQ(z[2], 0.0);
    EXPECT_EQ(z[1], 1.0);
    qoreal_scal(4, 3.0, z, 1);
    EXPECT_EQ(z[3], 6.0);

    double a[3] = {1, 1, 1};
    qoreal_axpy(3, 2.0, x, 2, a, 1);
    EXPECT_EQ(a[2], 7.0);
    qoreal_axpy(3, 1.0, x, 2, a, 1);
    EXPECT_EQ(a[2], 10.0);
    // Subtracts x at stride 1: a[0] goes from 4 to 3.
    qoreal_axpy_m1_1_1(3, x, a);
    EXPECT_EQ(a[0], 3.0 + 1 - 1);
    // A negative count must leave a untouched.
    qoreal_axpy(-1, 2.0, x, 1, a, 1);
    EXPECT_EQ(a[0], 3.0);
}

TEST(QorealVector, HadamardProductWithBetaCases)
{
    const double x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
    // With beta 0 the old z must not leak into the result, hence the NaN start. For alpha 1, beta
    // 0.5, z0 8: 1*4 + 0.5*8 = 8.
    const struct {
        double alpha, beta, z0, expected;
    } cases[] = {{1, 0, NAN, 4}, {2, 0, 9, 8}, {1, 1, 9, 13}, {2, 1, 9, 17}, {1, 0.5, 8, 8}, {0.5, 2, 1, 4}};
    for (const auto& c : cases) {
        double z[3] = {c.z0, c.z0, c.z0};
        qoreal_had(3, c.alpha, x, 1, y, 1, c.beta, z, 1);
        EXPECT_EQ(z[0], c.expected) << c.alpha << " " << c.beta;
        EXPECT_EQ(z[2], c.alpha * 18 + (c.beta == 0 ? 0 : c.beta * c.z0));
    }
}

} // namespace
