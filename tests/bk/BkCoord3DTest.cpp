/*
 * Checks the packing of three integer coordinates into one 30-bit code, the caching of that code,
 * and the comparison operators. encode() fills the cache and marks it set, a setter unsets the
 * mark, and the comparisons ignore the cache altogether. Coordinates that agree modulo 1024 share
 * a code but are still unequal.
 */
#include "Bk/BkCoord3D.h"

#include <gtest/gtest.h>

using Bk::BkCoord3D;

TEST(BkCoord3D, CodeKeepsTheLowTenBitsOfEachAxis)
{
    // For 5 + 3 * 1024 = 3077 the low ten bits are 5, and -7 gives 1024 - 7 = 1017. Three fields
    // of ten bits leave the sign bit clear, so a code is not negative.
    struct Case {
        int x, y, z;
        int code;
    } cases[] = {
        {0, 0, 0, 0},
        {1, 2, 3, 1 | (2 << 10) | (3 << 20)},
        {1024, 0, 0, 0},             // agrees with the origin modulo 1024
        {-1, -1, -1, (1 << 30) - 1}, // two's complement: -1 gives 1023 per axis
        {-1024, 2048, 1023, 1023 << 20},
        {5 + 3 * 1024, -7, 0, 5 | ((1024 - 7) << 10)},
    };
    for (const Case& c : cases) {
        const BkCoord3D coord(c.x, c.y, c.z);
        EXPECT_EQ(coord.encode(), c.code) << c.x << " " << c.y << " " << c.z;
        EXPECT_TRUE(coord.m_codeSet);
        EXPECT_GE(coord.encode(), 0);
    }
}

TEST(BkCoord3D, SettersUnsetTheCachedCode)
{
    BkCoord3D coord(1, 2, 3);
    EXPECT_FALSE(coord.m_codeSet);
    coord.encode();
    // Copying takes the cached code along with the coordinates.
    const BkCoord3D copy(coord);
    EXPECT_TRUE(copy.m_codeSet);
    EXPECT_EQ(copy.m_code, coord.m_code);

    void (BkCoord3D::*setters[])(int) = {&BkCoord3D::setX, &BkCoord3D::setY, &BkCoord3D::setZ};
    for (int axis = 0; axis < 3; ++axis) {
        // Encoded again on each pass, because the previous setter left the mark unset and the
        // check would then prove nothing.
        coord.encode();
        (coord.*setters[axis])(9);
        EXPECT_FALSE(coord.m_codeSet) << axis;
        EXPECT_EQ(coord[axis], 9);
    }
    EXPECT_EQ(coord.encode(), 9 | (9 << 10) | (9 << 20));
}

TEST(BkCoord3D, ComparisonsLookAtTheCoordinatesOnly)
{
    BkCoord3D a(1, 2, 3), b(1, 2, 3);
    a.encode();
    b.m_code = 77; // a stale cache is not compared
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(BkCoord3D(0, 0, 0) != BkCoord3D(1024, 0, 0));

    // Lexicographic by x, then y, then z.
    const BkCoord3D ordered[] = {{-5, 9, 9}, {0, -1, 7}, {0, 0, -3}, {0, 0, 2}, {0, 1, -8}, {3, -9, -9}};
    const int n = sizeof ordered / sizeof ordered[0];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
            EXPECT_EQ(ordered[i] > ordered[j], i > j) << i << " " << j;
        }
    }
}
