#include "Bk/BkPlane.h"

#include "Bk/BkArray.h"

#include "BkGeometryTestUtil.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>
#include <vector>

using namespace Bk;

namespace {

BkReal heightAbove(const BkTransform& planeTM, const BkVector3& p)
{
    BkPlane plane;
    double d = 0;
    plane.getDistanceToPoint(planeTM.m, p.v, &d);
    return d;
}

} // namespace

TEST(BkPlane, LeastSquaresPlaneOfFourCoplanarPoints)
{
    const BkVector3 points[4] = {BkVector3(0, 0, 1), BkVector3(1, 0, 1), BkVector3(0, 1, 1), BkVector3(1, 1, 1)};
    BkTransform tm = BkGeometryTest::turn(BkVector3(1, 1, 0), 1.0, BkVector3(7, 7, 7));
    BkPlane::computeLeastSquaresPlane(points, 4, &tm);
    EXPECT_NEAR(fabs(tm.axis(2).dot(BkVector3(0, 0, 1))), 1.0, 1e-12);
    BkGeometryTest::expectVectorNear(tm.t(), BkVector3(0.5, 0.5, 1), 1e-12);
    BkGeometryTest::expectRotation(tm, 1e-12);
    for (const BkVector3& p : points) {
        EXPECT_NEAR(heightAbove(tm, p), 0.0, 1e-12);
    }
}

// Seeded points on the plane through c with unit normal n, each lifted by noise of at most
// 1e-4 along n: the fitted plane's normal lies within 1e-3 rad of ±n, and every point lies
// within 1e-3 of the fitted plane.
TEST(BkPlane, LeastSquaresPlaneOfNoisyPoints)
{
    const BkVector3 c(1, 2, 3);
    const BkVector3 n = BkVector3(1, 1, 1) * (1.0 / sqrt(3.0));
    const BkVector3 u = BkVector3(1, -1, 0) * (1.0 / sqrt(2.0));
    const BkVector3 v = n.cross(u);
    std::mt19937 random(48);
    std::uniform_real_distribution<double> spread(-5.0, 5.0);
    std::uniform_real_distribution<double> noise(-1e-4, 1e-4);
    BkArray<BkVector3> points;
    for (int i = 0; i < 200; ++i) {
        points.push_back(c + u * spread(random) + v * spread(random) + n * noise(random));
    }
    BkTransform tm;
    BkPlane::computeLeastSquaresPlane(points, &tm);
    const double angle = acos(std::min(1.0, fabs(tm.axis(2).dot(n))));
    EXPECT_LT(angle, 1e-3);
    BkGeometryTest::expectRotation(tm, 1e-12);
    for (const BkVector3& p : points) {
        EXPECT_LT(fabs(heightAbove(tm, p)), 1e-3);
    }
}

TEST(BkPlane, LeastSquaresPlaneWithoutPointsWarnsAndKeepsTheTransform)
{
    const BkTransform placed = BkGeometryTest::turn(BkVector3(0, 0, 1), 0.5, BkVector3(1, 2, 3));
    BkTransform tm = placed;
    MessageCapture capture;
    BkPlane::computeLeastSquaresPlane(static_cast<const BkVector3*>(nullptr), 0, &tm);
    BkGeometryTest::expectTransformNear(tm, placed, 0.0);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text,
              "BkPlane::computeSmallestEnclosing: insufficient number of points (0) specified.\n");
    EXPECT_EQ(capture.warnings[0].level, 0);
}

TEST(BkPlane, LeastSquaresPlaneOfAnEmptyArrayIsARangeError)
{
    BkArray<BkVector3> none;
    BkTransform tm;
    EXPECT_EXIT(BkPlane::computeLeastSquaresPlane(none, &tm), testing::ExitedWithCode(1),
                "BkArray::isValidIndex : range error");
}

// The plane's own bounds: a box unbounded along the plane and below it, capped at the
// plane above (its solid lies against the normal), and a sphere of unbounded radius.
TEST(BkPlane, BoundsAreUnlimited)
{
    BkPlane plane;
    double minCorner[3] = {0, 0, 0}, maxCorner[3] = {0, 0, 0};
    plane.getBoundingBox(BkTransform::kIdentity.m, minCorner, maxCorner);
    for (int i = 0; i < 2; ++i) {
        EXPECT_LT(minCorner[i], -1e30) << i;
        EXPECT_GT(maxCorner[i], 1e30) << i;
    }
    EXPECT_LT(minCorner[2], -1e30);
    EXPECT_EQ(maxCorner[2], 0.0);
    double centre[3], radius = 0;
    plane.getBoundingSphere(centre, &radius);
    EXPECT_GT(radius, 1e30);
}
