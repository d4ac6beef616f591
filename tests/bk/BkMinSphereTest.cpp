// The minimal enclosing sphere, held to an optimality oracle: every point inside, and the
// centre in the convex hull of the points on the surface (no direction moves the centre
// away from all of them, so no smaller sphere exists).

#include "../../bk/src/BkPrimitiveFit.h"

#include "Bk/BkSphere.h"

#include "BkPrimitiveFitTestUtil.h"
#include "CappedMemoryTable.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Bk;
using namespace Bk::PrimitiveFit;
using namespace BkFitTest;

namespace {

SimpleSphere fit(const std::vector<BkVector3>& points, unsigned seed)
{
    srand(seed);
    SimpleSphere s(-1.0, BkVector3(7, 7, 7));
    MinSphere minSphere(kFitEpsilon);
    EXPECT_TRUE(minSphere.computeSmallestEnclosing(points.data(), points.size(), s));
    return s;
}

// Every point within kInside of the sphere, and, for each of many directions u, some point
// on the surface with u·(p − c) ≥ 0: the centre lies in the hull of the surface points.
void expectMinimal(const std::vector<BkVector3>& points, const SimpleSphere& s)
{
    const double r = s.mRadius;
    std::vector<BkVector3> surface;
    int outside = 0;
    for (const BkVector3& p : points) {
        const double d = (p - s.mCenter).norm();
        outside += d > r + kInside ? 1 : 0;
        if (d >= r * (1.0 - 1e-9))
            surface.push_back(p - s.mCenter);
    }
    EXPECT_EQ(outside, 0);
    const int kDirections = 2000;
    int descents = 0;
    for (int k = 0; k < kDirections; ++k) {
        // Directions spread evenly over the sphere (a Fibonacci lattice).
        const double z = 1.0 - (2.0 * k + 1.0) / kDirections, rho = sqrt(1.0 - z * z);
        const double phi = k * 2.399963229728653;
        const BkVector3 u(rho * cos(phi), rho * sin(phi), z);
        double best = -DBL_MAX;
        for (const BkVector3& q : surface)
            best = std::max(best, u.dot(q));
        descents += best < -1e-9 * r ? 1 : 0;
    }
    EXPECT_EQ(descents, 0) << "a direction that shrinks the sphere";
}

std::vector<BkVector3> regularTetrahedron(double edge, const BkTransform& tm)
{
    const double a = edge / (2.0 * sqrt(2.0));
    return placed({BkVector3(a, a, a), BkVector3(a, -a, -a), BkVector3(-a, a, -a), BkVector3(-a, -a, a)}, tm);
}

} // namespace

TEST(BkMinSphere, SmallSetsGiveTheirKnownSpheres)
{
    const double s3 = sqrt(3.0);
    std::mt19937 rng(3);
    const BkTransform R = randomTurn(rng, BkVector3(1, -2, 0.5));
    struct Case {
        const char* name;
        std::vector<BkVector3> points;
        BkVector3 centre;
        double radius;
        double tol;
    } cases[] = {
        {"one point", {BkVector3(1, 2, 3)}, BkVector3(1, 2, 3), 0.0, 0.0},
        {"two points", {BkVector3(1, 2, 3), BkVector3(3, 2, 1)}, BkVector3(2, 2, 2), sqrt(2.0), 1e-15},
        {"unit cube corners", placed(boxCorners(BkVector3(1, 1, 1)), BkTransform::createTranslation(0.5, 0.5, 0.5)),
         BkVector3(0.5, 0.5, 0.5), 0.5 * s3, 1e-15},
        {"regular tetrahedron", regularTetrahedron(2.0, R), R.t(), 2.0 * sqrt(6.0) / 4.0, 1e-12},
        {"tetrahedron with duplicates",
         [&] {
             std::vector<BkVector3> p = regularTetrahedron(2.0, R);
             std::vector<BkVector3> q = p;
             q.insert(q.end(), p.begin(), p.end());
             q.insert(q.end(), p.begin(), p.end());
             return q;
         }(),
         R.t(), 2.0 * sqrt(6.0) / 4.0, 1e-12},
        {"tetrahedron of edge 1 mm", regularTetrahedron(1e-3, R), R.t(), 1e-3 * sqrt(6.0) / 4.0, 1e-15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned seed : {1u, 2u, 3u}) {
            const SimpleSphere s = fit(c.points, seed);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(s.mCenter[k], c.centre[k], c.tol);
            EXPECT_NEAR(s.mRadius, c.radius, c.tol);
        }
    }
}

// The four-point support of a tetrahedron, duplicates kept out of a support, and a point
// exactly on the sphere counting as inside.
TEST(BkMinSphere, SupportsAndTheirTests)
{
    MinSphere minSphere(kFitEpsilon);
    const std::vector<BkVector3> tet = regularTetrahedron(2.0, BkTransform::kIdentity);
    const BkVector3* perm[5] = {&tet[0], &tet[1], &tet[2], &tet[3], &tet[0]};
    MinSphere::Support support = {3, {0, 1, 2, -1}};
    EXPECT_TRUE(support.contains(4, perm, minSphere.mDuplicateEpsilon)) << "a copy of a support point";
    EXPECT_FALSE(support.contains(3, perm, minSphere.mDuplicateEpsilon));
    const SimpleSphere s = minSphere.updateSupport3(3, perm, support);
    EXPECT_EQ(support.mQuantity, 4);
    EXPECT_NEAR(s.mRadius, 1.5, 1e-14) << "the squared circumradius";

    double distDiff = 1.0;
    EXPECT_TRUE(MinSphere::contains(BkVector3(2, 0, 0), SimpleSphere(4.0, BkVector3()), distDiff));
    EXPECT_EQ(distDiff, 0.0);
    EXPECT_FALSE(MinSphere::contains(BkVector3(2.001, 0, 0), SimpleSphere(4.0, BkVector3()), distDiff));
}

// Balls, discs and segments: minimal and inside, one radius for every visiting order.
TEST(BkMinSphere, CloudsGetTheirMinimalSphereUnderEveryOrder)
{
    for (CloudKind kind : {kBall, kDisc, kSegment}) {
        for (int count : {10, 1000, 100000}) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << ", " << count << " points");
            std::mt19937 rng(count + kind);
            const BkTransform R = randomTurn(rng, BkVector3(3, -1, 2));
            const std::vector<BkVector3> points = placed(cloud(kind, count, 2.0, rng), R);
            const SimpleSphere first = fit(points, 11);
            expectMinimal(points, first);
            for (unsigned seed : {12u, 13u, 14u, 15u})
                EXPECT_NEAR(fit(points, seed).mRadius, first.mRadius, 1e-12 * first.mRadius);
        }
    }
}

// Cospherical points with coplanar quadruples and clouds of every size: the tolerances go
// with the cloud's size, so each gets its sphere.
TEST(BkMinSphere, CosphericalAndSmallOrLargeCloudsAreFitted)
{
    std::mt19937 rng(5);
    for (int turn = 0; turn < 20; ++turn) {
        const BkTransform R = randomTurn(rng, BkVector3(0.3, 0.1, -0.2) * turn);
        for (double side : {0.01, 1.0, 100.0}) {
            const std::vector<BkVector3> corners = placed(boxCorners(BkVector3(side, side, side)), R);
            int failures = 0;
            for (unsigned seed = 0; seed < 200; ++seed) {
                srand(seed);
                SimpleSphere s(-1.0, BkVector3());
                MessageCapture messages;
                failures += MinSphere(kFitEpsilon).computeSmallestEnclosing(corners.data(), corners.size(), s) ? 0 : 1;
                EXPECT_NEAR(s.mRadius, 0.5 * sqrt(3.0) * side, 1e-12 * side);
            }
            EXPECT_EQ(failures, 0) << "turn " << turn << ", side " << side;
        }
    }
    for (double size : {1e-3, 1e-2, 1.0, 1e2, 1e3}) {
        SCOPED_TRACE(::testing::Message() << "size " << size);
        const BkTransform R = randomTurn(rng, BkVector3(size, 2 * size, -size));
        const std::vector<BkVector3> points = placed(cloud(kBall, 1000, 0.5 * size, rng), R);
        expectMinimal(points, fit(points, 21));
    }
}

// Points on a sphere that surround its centre all lie on the minimal sphere; any four may
// end in the support, so only containment and the radius are held.
TEST(BkMinSphere, PointsOnASphereGiveThatSphere)
{
    std::mt19937 rng(8);
    std::normal_distribution<double> n(0.0, 1.0);
    std::vector<BkVector3> points;
    for (int k = 0; k < 2000; ++k) {
        BkVector3 p(n(rng), n(rng), n(rng));
        p.normalize();
        points.push_back(p * 3.0 + BkVector3(1, 2, 3));
    }
    for (unsigned seed : {1u, 2u, 3u}) {
        const SimpleSphere s = fit(points, seed);
        EXPECT_NEAR(s.mRadius, 3.0, 1e-9);
        for (const BkVector3& p : points)
            ASSERT_LE((p - s.mCenter).norm(), s.mRadius + kInside);
    }
}

TEST(BkMinSphere, NoPointsWarnAndKeepTheResult)
{
    MessageCapture messages;
    SimpleSphere s(2.0, BkVector3(1, 1, 1));
    EXPECT_FALSE(MinSphere(kFitEpsilon).computeSmallestEnclosing(nullptr, 0, s));
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0].text, "MinSphere::MinSphere: insufficient number of input points.\n");
    EXPECT_EQ(s.mRadius, 2.0);
}

// Without memory for the visiting order the fit warns and leaves the shape as it was.
TEST(BkMinSphere, NoMemoryForTheOrderKeepsTheShape)
{
    std::mt19937 rng(2);
    const std::vector<BkVector3> points = cloud(kBall, 1000, 1.0, rng);
    BkSphere sphere(3.0);
    BkTransform tm = BkTransform::createTranslation(1, 2, 3);
    MessageCapture messages;
    {
        CappedMemoryTable capped(1000);
        sphere.computeSmallestEnclosing(points.data(), points.size(), &tm, false);
    }
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0].text, "MinSphere::MinSphere: no memory to order 1000 points.\n");
    EXPECT_EQ(sphere.getRadius(), 3.0);
    EXPECT_EQ(tm.t(), BkVector3(1, 2, 3));
}
