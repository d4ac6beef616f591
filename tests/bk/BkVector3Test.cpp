/*
 * Checks the three-component vector against results that can be worked out by hand: normalizing,
 * cross products, projections, perpendiculars, distances, comparisons and raw array access. Exact
 * equality is used where the arithmetic leaves no rounding, and a small tolerance elsewhere. Many
 * methods change the vector they are called on, so the tests work on copies or set the value again
 * between calls.
 */
#include "Bk/BkVector3.h"

#include "bk/BkGeometryTestUtil.h"

#include <gtest/gtest.h>

using Bk::BkVector3;
using namespace BkGeometryTest;

TEST(BkVector3, NormalizeReportsLengthAndLeavesZeroAlone)
{
    // The return value is the length before scaling: 5 for (3, 0, 4), which leaves (3/5, 0, 4/5).
    BkVector3 a(3, 0, 4);
    EXPECT_DOUBLE_EQ(a.normalize(), 5.0);
    expectVectorNear(a, BkVector3(0.6, 0, 0.8), 1e-15);
    BkVector3 zero;
    EXPECT_EQ(zero.normalize(), 0.0);
    EXPECT_EQ(zero, BkVector3());

    // Starts at an impossible length, so the check below proves that the refused call still writes
    // the length it measured.
    double length = -1;
    BkVector3 small(1e-9, 0, 0);
    EXPECT_FALSE(small.normalize(1e-6, length));
    EXPECT_DOUBLE_EQ(length, 1e-9);
    EXPECT_EQ(small, BkVector3(1e-9, 0, 0));
    BkVector3 big(0, 2, 0);
    EXPECT_TRUE(big.normalize(1e-6, length));
    EXPECT_DOUBLE_EQ(length, 2.0);
    EXPECT_EQ(big, BkVector3(0, 1, 0));
}

TEST(BkVector3, CrossProductsAndTheirInPlaceForms)
{
    const BkVector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_EQ(x.cross(y), z);
    BkVector3 a = x;
    a.postCross(y); // x × y
    EXPECT_EQ(a, z);
    a = x;
    a.preCross(y); // y × x
    EXPECT_EQ(a, -z);
    // Arguments may be the vector itself.
    a = BkVector3(1, 2, 3);
    // Writing x straight into the vector would spoil the rest: the result is (-3, 0, 1), but z
    // computed from the new x would be -3.
    a.setCross(a, y);
    EXPECT_EQ(a, BkVector3(1, 2, 3).cross(y));
}

TEST(BkVector3, ProjectionsAndPerpendiculars)
{
    const BkVector3 a(2, 3, 4), b(0, 0, 5);
    // The factor is a·b / b·b = 20 / 25, and 0.8 times b is (0, 0, 4).
    expectVectorNear(a.project(b), BkVector3(0, 0, 4), 1e-15);
    BkVector3 o = a;
    o.orthogonalize(b);
    EXPECT_NEAR(o.dot(b), 0.0, 1e-14);

    // Covers axes, a negative direction, equal components and a nearly zero one. Most are not of
    // unit length.
    const BkVector3 cases[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 1, 1}, {1e-8, 2, -3}, {-5, 0.1, 0.1}};
    for (const BkVector3& n : cases) {
        const BkVector3 p = n.getOrthogonal();
        EXPECT_NEAR(p.length(), 1.0, 1e-14);
        // The rounding error of the dot product grows with n, so the tolerance is scaled by its
        // length.
        EXPECT_NEAR(p.dot(n), 0.0, 1e-14 * n.length());
        BkVector3 s, q;
        n.planeSpace(s, q);
        BkVector3 unit = n;
        unit.normalize();
        // (s, q, n) is a right-handed orthonormal base.
        EXPECT_NEAR(s.dot(q), 0.0, 1e-14);
        expectVectorNear(s.cross(q), unit, 1e-14);
    }
    // Zero has no direction to be perpendicular to, yet the result must still be a unit vector.
    BkVector3 fromZero;
    fromZero.setOrthogonal(BkVector3());
    EXPECT_NEAR(fromZero.length(), 1.0, 1e-15);
}

TEST(BkVector3, PlaneNormalAndSegmentDistance)
{
    BkVector3 n;
    // The edges from the first point are (1, 0, 0) and (0, 3, 0). Their cross product points to
    // +z, so the order of the points sets the sign.
    n.planeNormal(BkVector3(0, 0, 2), BkVector3(1, 0, 2), BkVector3(0, 3, 2));
    EXPECT_EQ(n, BkVector3(0, 0, 1));

    // The second and third points project outside the segment, so the nearest end counts: (5, 0,
    // 4) is 3 and 4 away from b, which gives 5.
    const BkVector3 a(0, 0, 0), b(2, 0, 0);
    struct Case {
        BkVector3 p;
        double distance;
    } cases[] = {{{1, 1, 0}, 1.0}, {{-3, 4, 0}, 5.0}, {{5, 0, 4}, 5.0}, {{0.5, 0, 0}, 0.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.p.distancePointToSegment(a, b), c.distance) << c.p[0];
    }
    // A segment of zero length is its one point.
    EXPECT_DOUBLE_EQ(BkVector3(3, 4, 0).distancePointToSegment(a, a), 5.0);
}

TEST(BkVector3, ComparisonsAndComponentHelpers)
{
    // The first component that differs decides, and later ones have no say.
    EXPECT_TRUE(BkVector3(1, 5, 0) < BkVector3(2, 0, 0));
    EXPECT_TRUE(BkVector3(1, 2, 3) < BkVector3(1, 2, 4));
    EXPECT_FALSE(BkVector3(1, 2, 3) < BkVector3(1, 2, 3));
    EXPECT_TRUE(BkVector3(1, 3, 0) > BkVector3(1, 2, 9));
    EXPECT_TRUE(BkVector3(1, 2, 3).areEqualTol(BkVector3(1.05, 2, 2.95), 0.1));
    EXPECT_FALSE(BkVector3(1, 2, 3).areEqualTol(BkVector3(1.2, 2, 3), 0.1));
    // Magnitudes are compared, so -7 wins over 3.
    EXPECT_EQ(BkVector3(1, -7, 3).maxComponentIndex(), 1);
    EXPECT_EQ(BkVector3(0, 0, -1).maxComponentIndex(), 2);

    BkVector3 lo(1, 5, -2);
    lo.setMin(BkVector3(3, -1, -2));
    EXPECT_EQ(lo, BkVector3(1, -1, -2));
    BkVector3 hi(1, 5, -2);
    hi.setMax(BkVector3(3, -1, 0));
    EXPECT_EQ(hi, BkVector3(3, 5, 0));

    BkVector3 lin;
    lin.setLinear(2, BkVector3(1, 0, 0), -1, BkVector3(0, 1, 0));
    EXPECT_EQ(lin, BkVector3(2, -1, 0));
    lin.addMultiple(BkVector3(0, 0, 1), 3);
    EXPECT_EQ(lin, BkVector3(2, -1, 3));
    EXPECT_EQ(lin.multComp(BkVector3(2, 2, 2)), BkVector3(4, -2, 6));

    EXPECT_TRUE(BkVector3().isZero());
    // The zero test has no tolerance.
    EXPECT_FALSE(BkVector3(0, 1e-300, 0).isZero());
    const double inf = 1.0 / 0.0;
    EXPECT_FALSE(BkVector3(0, inf, 0).isFinite());
    // The square of 1e300 overflows, so finiteness cannot be judged from the squared length.
    EXPECT_TRUE(BkVector3(0, 1e300, 0).isFinite());

    // The tiny components become 0, and 0.99999 comes out as exactly 1 although it is 1e-5 off,
    // far more than the tolerance.
    BkVector3 clean(1e-12, 0.99999, -1e-13);
    clean.makeCleanBase(1e-9);
    EXPECT_EQ(clean, BkVector3(0, 1, 0));
}

TEST(BkVector3, ViewsThreeRealsInPlace)
{
    double raw[3] = {1, 2, 3};
    // The cast makes no copy: the sum lands in raw, which becomes {2, 3, 4}.
    BkVector3::cast(raw) += BkVector3(1, 1, 1);
    EXPECT_EQ(raw[2], 4.0);
    EXPECT_EQ(BkVector3::constCast(raw).y(), 3.0);
    BkVector3 a(raw);
    EXPECT_EQ(a.constCast()[0], 2.0);
    // These values are exact in both float and double, so the round trip can be compared exactly.
    const float f[3] = {0.5f, 1.5f, 2.5f};
    a.set(f);
    float back[3];
    a.get(back);
    EXPECT_EQ(back[1], 1.5f);
}
