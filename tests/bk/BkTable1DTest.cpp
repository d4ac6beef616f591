/*
 * Exercises a one-dimensional table that set fills from parallel key and value arrays and lookup
 * reads by linear interpolation. The tests also read size, x and y directly, so the stored state
 * is pinned along with the results.
 */
#include "Bk/BkTable1D.h"

#include <gtest/gtest.h>

using Bk::BkReal;
using Bk::BkTable1D;

TEST(BkTable1D, LookupClampsOutsideAndInterpolatesInside)
{
    // The repeated key 1 makes a step: 0.5 gives 10 + 0.5 * (20 - 10) = 15, exactly 1 gives 30
    // from the later duplicate, and 2 gives 40, halfway from 30 to 50.
    const BkReal keys[] = {0, 1, 1, 3};
    const BkReal values[] = {10, 20, 30, 50};
    BkTable1D t;
    t.set(4, keys, values);
    struct Case {
        BkReal v, expected;
    } cases[] = {{-1, 10}, {0, 10}, {0.5, 15}, {1, 30}, {2, 40}, {3, 50}, {4, 50}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(t.lookup(c.v), c.expected) << c.v;
    }
    const BkReal single[] = {2};
    t.set(1, single, single);
    EXPECT_EQ(t.lookup(-1), 2);
    EXPECT_EQ(t.lookup(7), 2);
}

TEST(BkTable1D, SetCopiesAndClearKeepsCapacity)
{
    BkReal keys[] = {1, 2, 3};
    BkReal values[] = {4, 5, 6};
    BkTable1D t;
    t.set(3, keys, values);
    keys[0] = 100;
    EXPECT_EQ(t.size, 3);
    EXPECT_EQ(t.x[0], 1);
    EXPECT_EQ(t.y[2], 6);
    const size_t capacity = t.x.capacity();
    t.clear();
    EXPECT_EQ(t.size, 0);
    EXPECT_TRUE(t.x.empty());
    EXPECT_TRUE(t.y.empty());
    EXPECT_EQ(t.x.capacity(), capacity);
    EXPECT_EQ(t.lookup(1), 0);
    // A negative count counts as an empty table, even though the arrays hold data.
    t.set(-2, keys, values);
    EXPECT_EQ(t.size, 0);
}

TEST(BkTable1D, CopiesAreDeep)
{
    const BkReal keys[] = {0, 10};
    const BkReal values[] = {1, 3};
    BkTable1D t;
    t.set(2, keys, values);
    BkTable1D copy(t);
    t.clear();
    EXPECT_EQ(copy.size, 2);
    EXPECT_DOUBLE_EQ(copy.lookup(5), 2);
}
