/*
 * Checks that six numbers split into two three-component vectors, first half then second half, and
 * are joined in the same order.
 */
#include "Bk/BkVector6.h"

#include <gtest/gtest.h>

using Bk::BkVector3;

TEST(BkVector6, SplitsIntoForceAndTorque)
{
    const double raw[6] = {1, 2, 3, 4, 5, 6};
    const Bk::BkVector6 w(raw);
    EXPECT_EQ(w.getVector0(), BkVector3(1, 2, 3));
    EXPECT_EQ(w.getVector1(), BkVector3(4, 5, 6));
    const Bk::BkVector6 built(BkVector3(7, 8, 9), BkVector3(-1, -2, -3));
    EXPECT_EQ(built[2], 9.0);
    EXPECT_EQ(built[3], -1.0);
}
