#include "Bk/BkBoundingSphere.h"

#include "Bk/BkBoundingBox.h"
#include "bk/BkGeometryTestUtil.h"

#include <gtest/gtest.h>

#include <math.h>
#include <vector>

using Bk::BkBoundingBox;
using Bk::BkBoundingSphere;
using Bk::BkVector3;
using namespace BkGeometryTest;

namespace {

// Points on the surface of a sphere in 26 directions (cube corners, edges and faces).
std::vector<BkVector3> surfacePoints(const BkBoundingSphere& s)
{
    std::vector<BkVector3> points;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            for (int z = -1; z <= 1; ++z) {
                BkVector3 d(x, y, z);
                if (d.normalize() > 0.0) {
                    points.push_back(s.mCenter + d * s.mRadius);
                }
            }
        }
    }
    return points;
}

std::vector<BkVector3> corners(const BkBoundingBox& b)
{
    std::vector<BkVector3> points;
    for (int i = 0; i < 8; ++i) {
        points.emplace_back((i & 1) ? b.mMax[0] : b.mMin[0], (i & 2) ? b.mMax[1] : b.mMin[1],
                            (i & 4) ? b.mMax[2] : b.mMin[2]);
    }
    return points;
}

void expectContains(const BkBoundingSphere& s, const std::vector<BkVector3>& points)
{
    for (const BkVector3& p : points) {
        EXPECT_LE(p.distance(s.mCenter), s.mRadius * (1 + 1e-12) + 1e-12)
            << "point (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    }
}

} // namespace

TEST(BkBoundingSphere, GrowingByAPoint)
{
    BkBoundingSphere s;
    s.expandBy(BkVector3(1, 2, 3));
    EXPECT_EQ(s.mCenter, BkVector3(1, 2, 3));
    EXPECT_EQ(s.mRadius, 0.0);

    BkBoundingSphere unit(BkVector3(), 1.0);
    unit.expandBy(BkVector3(0.5, 0.5, 0));
    EXPECT_EQ(unit.mCenter, BkVector3());
    EXPECT_EQ(unit.mRadius, 1.0);
    // A point 3 from the centre: radius 2, centre moved 1 towards it.
    unit.expandBy(BkVector3(0, 3, 0));
    EXPECT_DOUBLE_EQ(unit.mRadius, 2.0);
    expectVectorNear(unit.mCenter, BkVector3(0, 1, 0), 1e-15);

    // Growing the radius only keeps the centre.
    BkBoundingSphere fixed(BkVector3(), 1.0);
    fixed.expandRadiusBy(BkVector3(0, 3, 0));
    EXPECT_EQ(fixed.mCenter, BkVector3());
    EXPECT_DOUBLE_EQ(fixed.mRadius, 3.0);
    fixed.expandRadiusBy(BkVector3(1, 0, 0));
    EXPECT_DOUBLE_EQ(fixed.mRadius, 3.0);
    BkBoundingSphere empty;
    empty.expandRadiusBy(BkVector3(4, 0, 0));
    EXPECT_EQ(empty.mCenter, BkVector3(4, 0, 0));
    EXPECT_EQ(empty.mRadius, 0.0);
}

TEST(BkBoundingSphere, GrowingByASphere)
{
    const BkBoundingSphere big(BkVector3(1, 0, 0), 3.0), small(BkVector3(2, 0.5, 0), 0.5);
    BkBoundingSphere s;
    s.expandBy(small);
    EXPECT_EQ(s.mCenter, small.mCenter);
    EXPECT_EQ(s.mRadius, small.mRadius);
    // Nothing from an empty sphere or one already inside.
    s = big;
    s.expandBy(BkBoundingSphere());
    s.expandBy(small);
    EXPECT_EQ(s.mCenter, big.mCenter);
    EXPECT_EQ(s.mRadius, big.mRadius);
    // Becomes the argument when it holds this sphere.
    s = small;
    s.expandBy(big);
    EXPECT_EQ(s.mCenter, big.mCenter);
    EXPECT_EQ(s.mRadius, big.mRadius);

    // Apart: the smallest sphere holding both, with the two touching it from inside.
    const BkBoundingSphere a(BkVector3(0, 0, 0), 1.0), b(BkVector3(4, 0, 0), 2.0);
    s = a;
    s.expandBy(b);
    EXPECT_DOUBLE_EQ(s.mRadius, 3.5);
    expectVectorNear(s.mCenter, BkVector3(2.5, 0, 0), 1e-15);
    expectContains(s, surfacePoints(a));
    expectContains(s, surfacePoints(b));

    // The radius-only form reaches the far side of the argument.
    s = a;
    s.expandRadiusBy(b);
    EXPECT_EQ(s.mCenter, a.mCenter);
    EXPECT_DOUBLE_EQ(s.mRadius, 6.0);
    s.expandRadiusBy(BkBoundingSphere());
    EXPECT_DOUBLE_EQ(s.mRadius, 6.0);
}

TEST(BkBoundingSphere, GrowingByABoxContainsBoth)
{
    struct Case {
        BkBoundingSphere sphere;
        BkBoundingBox box;
    } cases[] = {
        // A tiny box inside a unit sphere, off centre: nothing may shrink.
        {{BkVector3(), 1.0}, {BkVector3(0.5, 0, 0), BkVector3(0.5, 0, 0)}},
        {{BkVector3(), 1.0}, {BkVector3(0.49, -0.01, -0.01), BkVector3(0.51, 0.01, 0.01)}},
        {{BkVector3(), 1.0}, {BkVector3(2, 2, 2), BkVector3(3, 4, 5)}},
        {{BkVector3(1, -1, 0), 0.25}, {BkVector3(-3, -3, -3), BkVector3(3, 3, 3)}},
        {{BkVector3(0, 0, 5), 2.0}, {BkVector3(-1, 0, 0), BkVector3(1, 0.5, 6)}},
    };
    for (const Case& c : cases) {
        BkBoundingSphere s = c.sphere;
        s.expandBy(c.box);
        expectContains(s, surfacePoints(c.sphere));
        expectContains(s, corners(c.box));
        EXPECT_GE(s.mRadius, c.sphere.mRadius);
    }
    // A box inside the sphere leaves it as it was.
    BkBoundingSphere unit(BkVector3(), 1.0);
    unit.expandBy(BkBoundingBox(BkVector3(0.5, 0, 0), BkVector3(0.5, 0, 0)));
    EXPECT_EQ(unit.mCenter, BkVector3());
    EXPECT_EQ(unit.mRadius, 1.0);

    // An empty sphere becomes the box's circumscribed sphere.
    BkBoundingSphere empty;
    empty.expandBy(BkBoundingBox(BkVector3(0, 0, 0), BkVector3(2, 4, 4)));
    EXPECT_EQ(empty.mCenter, BkVector3(1, 2, 2));
    EXPECT_DOUBLE_EQ(empty.mRadius, 3.0);

    // The radius-only form reaches every corner without moving the centre.
    BkBoundingSphere fixed(BkVector3(), 1.0);
    const BkBoundingBox box(BkVector3(1, 1, 1), BkVector3(2, 3, 6));
    fixed.expandRadiusBy(box);
    EXPECT_EQ(fixed.mCenter, BkVector3());
    EXPECT_DOUBLE_EQ(fixed.mRadius, 7.0);
    expectContains(fixed, corners(box));
}

TEST(BkBoundingSphere, InvalidBoxesChangeNothing)
{
    const double nan = 0.0 / 0.0;
    const BkBoundingBox invalid[] = {
        {BkVector3(1, 0, 0), BkVector3(0, 1, 1)},
        {BkVector3(0, 0, 0), BkVector3(1, 1, -1)},
        {BkVector3(0, nan, 0), BkVector3(1, 1, 1)},
        BkBoundingBox(),
    };
    for (const BkBoundingBox& b : invalid) {
        BkBoundingSphere s(BkVector3(1, 2, 3), 0.5);
        s.expandBy(b);
        s.expandRadiusBy(b);
        EXPECT_EQ(s.mCenter, BkVector3(1, 2, 3));
        EXPECT_EQ(s.mRadius, 0.5);
        BkBoundingSphere empty;
        empty.expandBy(b);
        EXPECT_LT(empty.mRadius, 0.0);
    }
}
