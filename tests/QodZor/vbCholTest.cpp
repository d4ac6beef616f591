#include "LCPTestSystems.h"
#include "QoMemoryPool.h"
#include "vbChol.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class VbCholTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.memory_handler = &memory;
        m.allocate(5);
    }
    void TearDown() override { m.destroy(); }
    StdMemoryAllocator memory;
    vbChol m;
};

TEST_F(VbCholTest, SetElementWidensTheEnvelopeWithZeros)
{
    m.setElement(3, 3, 2.0);
    m.setElement(4, 4, 2.0);
    EXPECT_EQ(m.min_col[4], 4u);
    EXPECT_EQ(m.setElement(1, 4, 0.5), 0.5);
    EXPECT_EQ(m.min_col[4], 1u);
    // The newly covered entries read 0 however the storage looked before.
    EXPECT_EQ(m.getElement(4, 2), 0.0);
    EXPECT_EQ(m.getElement(3, 4), 0.0);
    EXPECT_EQ(m.getElement(4, 1), 0.5);
    EXPECT_EQ(m.getElement(1, 4), 0.5);
    // Left of the envelope reads 0.
    EXPECT_EQ(m.getElement(4, 0), 0.0);
    EXPECT_EQ(m.getElement(0, 3), 0.0);
}

TEST_F(VbCholTest, NonPositivePivotIsReplacedAndTheSolveContinues)
{
    // Rows 0 and 1 are identical, so the second pivot is exactly 0.
    const double a[5][5] = {{1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 0, 2, 0, 0}, {0, 0, 0, 3, 1}, {0, 0, 0, 1, 3}};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j <= i; ++j) {
            if (a[i][j] != 0 || i == j) {
                m.setElement(i, j, a[i][j]);
            }
        }
    }
    m.factorize();
    EXPECT_EQ(m.getDiagInv(1), std::sqrt((double)1e-12f));
    double x[5] = {0, 0, 4, 4, 4};
    m.solve(x, 1);
    for (double v : x) {
        EXPECT_TRUE(std::isfinite(v));
    }
    // The rows that do not depend on the broken pivot are exact.
    EXPECT_NEAR(x[2], 2.0, 1e-12);
    EXPECT_NEAR(x[3], 1.0, 1e-12);
    EXPECT_NEAR(x[4], 1.0, 1e-12);
    // A second factorize without a new allocate leaves the factor alone.
    const double l00 = m.getElementFactor(0, 0);
    m.factorize();
    EXPECT_EQ(m.getElementFactor(0, 0), l00);
}

TEST(VbChol, SingleConstraintBlockAndItsPrintout)
{
    std::mt19937 rng(12);
    TestRowStore s(2, 2, 8, rng);
    s.add(3, {0}, rng, 0.5);
    s.add(2, {0, 1}, rng, 0.25);
    const std::vector<double> A = s.dense();
    StdMemoryAllocator memory;
    vbChol m;
    m.memory_handler = &memory;
    m.allocate(2);
    m.calcJinvMJT(s.c, 1);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            EXPECT_NEAR(m.getElement(i, j), A[(size_t)(3 + i) * 5 + 3 + j], 1e-12);
        }
    }
    m.destroy();

    m.allocate(2);
    m.setElement(0, 0, 1.5);
    m.setElement(1, 1, -2.0);
    testing::internal::CaptureStderr();
    print_matrix(&m);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "1.5000e+00 0.0000e+00 \n0.0000e+00 -2.0000e+00 \n");
    m.destroy();
}

} // namespace
