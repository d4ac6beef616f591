#include "Bk/BkVector2.h"

#include <gtest/gtest.h>

TEST(BkVector2, PlanarAlgebra)
{
    const Bk::BkVector2 a(3, 4), b(-1, 2);
    EXPECT_DOUBLE_EQ(a.length(), 5.0);
    EXPECT_DOUBLE_EQ(a.dot(b), 5.0);
    // Twice the signed area: positive when b lies counter-clockwise of a.
    EXPECT_DOUBLE_EQ(a.cross(b), 10.0);
    EXPECT_DOUBLE_EQ(b.cross(a), -10.0);
    EXPECT_EQ(a - b, Bk::BkVector2(4, 2));
    EXPECT_EQ(2.0 * b, Bk::BkVector2(-2, 4));
    Bk::BkVector2 pts[2] = {a, b};
    EXPECT_EQ(reinterpret_cast<const double*>(pts)[2], -1.0);
}
