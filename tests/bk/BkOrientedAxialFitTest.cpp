// The cylinder and capsule fitters: fits around shapes known in advance, the principal-axes
// table, locked centres, and containment of seeded clouds.

#include "../../bk/src/BkPrimitiveFit.h"

#include "BkPrimitiveFitTestUtil.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>
#include <vector>

using namespace Bk;
using namespace Bk::PrimitiveFit;
using namespace BkFitTest;

namespace {

const double kTwoPi = 6.283185307179586;

Points view(const std::vector<BkVector3>& p) { return Points(p.data(), p.size()); }

// Points on the two rims of a cylinder of radius r and height h along z.
std::vector<BkVector3> rims(double r, double h, int perRim)
{
    std::vector<BkVector3> out;
    for (int k = 0; k < perRim; ++k) {
        const double a = kTwoPi * k / perRim;
        out.push_back(BkVector3(r * cos(a), r * sin(a), 0.5 * h));
        out.push_back(BkVector3(r * cos(a), r * sin(a), -0.5 * h));
    }
    return out;
}

// Points on a capsule's surface (radius r, core length L along z), poles included.
std::vector<BkVector3> capsuleSurface(double r, double L)
{
    std::vector<BkVector3> out = {BkVector3(0, 0, 0.5 * L + r), BkVector3(0, 0, -0.5 * L - r)};
    for (int i = 1; i < 8; ++i) {
        const double polar = 0.5 * kTwoPi * i / 16.0; // the upper hemisphere's latitudes
        for (int k = 0; k < 12; ++k) {
            const double a = kTwoPi * k / 12.0, rho = r * sin(polar), z = r * cos(polar);
            out.push_back(BkVector3(rho * cos(a), rho * sin(a), 0.5 * L + z));
            out.push_back(BkVector3(rho * cos(a), rho * sin(a), -0.5 * L - z));
        }
    }
    for (int j = 0; j <= 4; ++j)
        for (int k = 0; k < 12; ++k)
            out.push_back(BkVector3(r * cos(kTwoPi * k / 12.0), r * sin(kTwoPi * k / 12.0), L * (j / 4.0 - 0.5)));
    return out;
}

template <typename Volume> void fitFree(Volume& v, const std::vector<BkVector3>& points)
{
    v.computeSmallestEnclosingPCA(view(points), false);
    v.computeSmallestEnclosingIterative(view(points), BkGeometry::kNoAxis, false);
}

} // namespace

TEST(BkOrientedAxialFit, CylinderRimsGiveTheirCylinder)
{
    std::mt19937 rng(4);
    for (int trial = 0; trial < 4; ++trial) {
        const double r = 0.5 + trial, h = 3.0 + 0.5 * trial;
        const BkTransform R = randomTurn(rng, BkVector3(1, 2, -3));
        const std::vector<BkVector3> points = placed(rims(r, h, 24), R);
        OrientedCylinder c(1, 1, BkTransform::kIdentity);
        fitFree(c, points);
        EXPECT_NEAR(c.mRadius, r, 1e-9 * r);
        EXPECT_NEAR(c.mHeight, h, 1e-9 * h);
        EXPECT_LT(lineAngle(c.axis(2), R.axis(2)), 1e-9);
        expectRigid(c.mTM, 1e-12);
    }
}

// The corners of a square prism: the fit starts at half the side and ends at the
// circumradius about the prism's axis.
TEST(BkOrientedAxialFit, SquarePrismRefinesToItsCircumradius)
{
    const std::vector<BkVector3> corners =
        placed(boxCorners(BkVector3(2, 2, 5)), BkTransform::createTranslation(1, -1, 2));
    OrientedCylinder c(1, 1, BkTransform::kIdentity);
    BkVector3 vMax[3], vMin[3];
    c.computeSmallestEnclosingFixedAxes(view(corners), false, vMax, vMin);
    EXPECT_NEAR(c.mRadius, sqrt(2.0), 1e-12);
    EXPECT_NEAR(c.mHeight, 5.0, 1e-12);
    EXPECT_LT((c.center() - BkVector3(1, -1, 2)).norm(), 1e-12);
}

// Points on a circle: the plane's normal is the axis and the height 0; on a line: the line.
TEST(BkOrientedAxialFit, CircleAndLineGiveTheirAxes)
{
    std::mt19937 rng(6);
    const BkTransform R = randomTurn(rng, BkVector3(0, 1, 0));
    std::vector<BkVector3> circle;
    for (int k = 0; k < 36; ++k)
        circle.push_back(R.transform(BkVector3(2 * cos(kTwoPi * k / 36), 2 * sin(kTwoPi * k / 36), 0)));
    OrientedCylinder c(1, 1, BkTransform::kIdentity);
    fitFree(c, circle);
    EXPECT_LT(lineAngle(c.axis(2), R.axis(2)), 1e-9);
    EXPECT_LT(c.mHeight, 1e-9);
    EXPECT_EQ(outsideCylinder(circle, c.mTM, c.mRadius, c.mHeight), 0);

    std::vector<BkVector3> line;
    for (int k = 0; k < 20; ++k)
        line.push_back(R.transform(BkVector3(0.3 * k - 2, 0, 0)));
    OrientedCylinder l(1, 1, BkTransform::kIdentity);
    fitFree(l, line);
    EXPECT_LT(lineAngle(l.axis(2), R.axis(0)), 1e-9);
    EXPECT_LT(l.mRadius, 1e-9);
    EXPECT_NEAR(l.mHeight, 5.7, 1e-9);
}

// The axis is the eigenvector outside the closest pair of eigenvalues.
TEST(BkOrientedAxialFit, CylinderTakesTheOddEigenvectorAsAxis)
{
    struct Case {
        double lambda[3];
        int axis, x;
    } cases[] = {
        {{3, 1, 1}, 0, 1},   {{3, 3, 1}, 2, 0},   {{3, 2, 1}, 0, 1},
        {{5, 2, 1.5}, 0, 1}, {{5, 4.5, 1}, 2, 0}, {{2, 2, 2}, 0, 1},
    };
    for (const Case& c : cases) {
        int axis = -1, x = -1;
        OrientedCylinder::selectPrincipalAxes(c.lambda, &axis, &x);
        EXPECT_EQ(axis, c.axis) << c.lambda[0] << " " << c.lambda[1] << " " << c.lambda[2];
        EXPECT_EQ(x, c.x);
    }
}

// A locked centre off the points' axis: the largest distance from the line through it, and
// twice the larger half extent about it.
TEST(BkOrientedAxialFit, LockedCentresExtendSymmetrically)
{
    const std::vector<BkVector3> points = rims(1.0, 2.0, 12);
    const BkTransform off = BkTransform::createTranslation(0.5, 0, 0.25);
    OrientedCylinder c(1, 1, off);
    BkVector3 vMax[3], vMin[3];
    c.computeSmallestEnclosingFixedAxes(view(points), true, vMax, vMin);
    EXPECT_NEAR(c.mRadius, 1.5, 1e-12);
    EXPECT_NEAR(c.mHeight, 2.0 * 1.25, 1e-12);
    EXPECT_EQ(c.center(), off.t());

    OrientedCapsule k(1, 1, off);
    k.computeSmallestEnclosingFixedAxes(view(points), true, vMax, vMin);
    // Every point within r of the core segment, and no shorter segment about the same
    // centre holds them.
    EXPECT_NEAR(k.mRadius, 1.5, 1e-12);
    EXPECT_EQ(k.center(), off.t());
    EXPECT_EQ(outsideCapsule(points, k.mTM, k.mRadius, k.mHeight), 0);
    EXPECT_GT(outsideCapsule(points, k.mTM, k.mRadius, k.mHeight - 0.01), 0);
    // The points at the full radius 1.5 (x = −1) lie 0.75 above and 1.25 below the centre:
    // the end spheres must sit there, and symmetry takes the larger, L = 2·1.25.
    EXPECT_NEAR(k.mHeight, 2.5, 1e-12);
}

TEST(BkOrientedAxialFit, CapsuleSurfaceGivesItsCapsule)
{
    std::mt19937 rng(12);
    for (int trial = 0; trial < 4; ++trial) {
        const double r = 0.5 + 0.25 * trial, L = 3.0 + trial;
        const BkTransform R = randomTurn(rng, BkVector3(-1, 0, 2));
        const std::vector<BkVector3> points = placed(capsuleSurface(r, L), R);
        OrientedCapsule k(1, 1, BkTransform::kIdentity);
        fitFree(k, points);
        EXPECT_NEAR(k.mRadius, r, 1e-9 * r);
        EXPECT_NEAR(k.mHeight, L, 1e-9 * L);
        EXPECT_LT(lineAngle(k.axis(2), R.axis(2)), 1e-9);
        EXPECT_EQ(outsideCapsule(points, k.mTM, k.mRadius, k.mHeight), 0);
    }
}

// The capsule's fixed-axes fit leaves the extremal-vertex outputs alone; points on a sphere
// around their centroid give a length of at most 0.
TEST(BkOrientedAxialFit, CapsuleWritesNoExtremalVerticesAndSpheresHaveNoLength)
{
    std::mt19937 rng(1);
    std::normal_distribution<double> n(0.0, 1.0);
    std::vector<BkVector3> sphere = {BkVector3(2, 0, 0), BkVector3(-2, 0, 0)}; // on the equator
    for (int k = 0; k < 200; ++k) {
        BkVector3 p(n(rng), n(rng), n(rng));
        p.normalize();
        sphere.push_back(p * 2.0);
        sphere.push_back(p * -2.0); // the centroid stays the sphere's centre
    }
    const BkVector3 sentinel(7, 8, 9);
    BkVector3 vMax[3] = {sentinel, sentinel, sentinel}, vMin[3] = {sentinel, sentinel, sentinel};
    OrientedCapsule k(1, 1, BkTransform::kIdentity);
    k.computeSmallestEnclosingFixedAxes(view(sphere), false, vMax, vMin);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(vMax[i], sentinel);
        EXPECT_EQ(vMin[i], sentinel);
    }
    EXPECT_LT(k.mHeight, 1e-9);
}

TEST(BkOrientedAxialFit, SeededCloudsEndInside)
{
    for (CloudKind kind : {kBall, kDisc, kSegment, kBlock}) {
        for (int count : {10, 1000}) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << ", " << count << " points");
            std::mt19937 rng(count + 7 * kind);
            const BkTransform R = randomTurn(rng, BkVector3(2, 2, -1));
            const std::vector<BkVector3> points = placed(cloud(kind, count, 1.0, rng), R);
            for (bool locked : {false, true}) {
                OrientedCylinder c(1, 1, BkTransform::createTranslation(R.t()));
                c.computeSmallestEnclosingPCA(view(points), locked);
                c.computeSmallestEnclosingIterative(view(points), BkGeometry::kNoAxis, locked);
                expectRigid(c.mTM, 1e-12);
                EXPECT_EQ(outsideCylinder(points, c.mTM, c.mRadius, c.mHeight), 0);
                OrientedCapsule k(1, 1, BkTransform::createTranslation(R.t()));
                k.computeSmallestEnclosingPCA(view(points), locked);
                k.computeSmallestEnclosingIterative(view(points), BkGeometry::kNoAxis, locked);
                expectRigid(k.mTM, 1e-12);
                EXPECT_EQ(outsideCapsule(points, k.mTM, k.mRadius, std::max(k.mHeight, 0.0)), 0);
            }
        }
    }
}
