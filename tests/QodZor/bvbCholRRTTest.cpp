/*
 * Checks on a 6-row matrix, padded to 8 rows, that a tile row's envelope grows only for nonzero
 * entries and that a negative pivot still gives a finite solve.
 */
#include "QoMemoryPool.h"
#include "bvbCholRRT.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class BvbCholRRTTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.memory_handler = &memory;
        m.allocate(6);
    }
    void TearDown() override { m.destroy(); }
    StdMemoryAllocator memory;
    bvbCholRRT m;
};

TEST_F(BvbCholRRTTest, ZerosNeverWidenTheEnvelopeButOverwriteStoredEntries)
{
    m.setElement(5, 5, 2.0);
    EXPECT_EQ(m.setElement(5, 1, 0.0), 0.0);
    // Entry (5, 1) lies in tile row 5 / 4 = 1, tile column 1 / 4 = 0: the zero leaves the row
    // starting at its diagonal tile, and 0.25 then moves the start to 0.
    EXPECT_EQ(m.min_col[1], 1);
    EXPECT_EQ(m.getElement(1, 5), 0.0);
    EXPECT_EQ(m.setElement(5, 1, 0.25), 0.25);
    EXPECT_EQ(m.min_col[1], 0);
    EXPECT_EQ(m.getElement(1, 5), 0.25);
    // Inside the envelope a zero is stored like any value.
    m.setElement(5, 1, 0.0);
    EXPECT_EQ(m.getElement(5, 1), 0.0);
    EXPECT_EQ(m.min_col[1], 0);
    // The diagonal tile holds the extra rows' unit diagonal.
    EXPECT_EQ(m.getElement(6, 6), 1.0);
    EXPECT_EQ(m.getElement(7, 7), 1.0);
    EXPECT_EQ(m.getElement(6, 4), 0.0);
}

TEST_F(BvbCholRRTTest, NegativePivotFactorisesByItsMagnitude)
{
    // An indefinite 2 x 2 leading block: the second pivot is 1 - 4 = -3.
    m.setElement(0, 0, 1.0);
    m.setElement(1, 0, 2.0);
    m.setElement(1, 1, 1.0);
    for (int i = 2; i < 6; ++i) {
        m.setElement(i, i, 4.0);
    }
    m.factorize();
    EXPECT_NEAR(m.getElementFactor(1, 1), std::sqrt(3.0), 1e-12);
    // Eight entries for six rows, since the solve also covers the two extra rows.
    double x[8] = {1, 1, 4, 4, 4, 4, 0, 0};
    m.solve(x, 1);
    for (double v : x) {
        EXPECT_TRUE(std::isfinite(v));
    }
    // Row 3 couples to no other row, so it gives 4 / 4 = 1 whatever the pivot's sign does to rows
    // 0 and 1.
    EXPECT_NEAR(x[3], 1.0, 1e-12);
    EXPECT_EQ(x[6], 0.0);
    EXPECT_EQ(x[7], 0.0);
}

} // namespace
