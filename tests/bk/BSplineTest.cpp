/*
 * Checks curve code against values that can be worked out by hand: sample counts, end points,
 * bounds and failure reports of CreateBSpline, then points and lengths of rational Bezier curves.
 * The b-spline tests share one three-point polygon, the smallest count the function accepts, and
 * set up a MessageCapture before the calls whose warnings or fatal reports they read. The Bezier
 * tests lean mostly on the quarter circle, whose radius and length are known.
 */
#include "Bk/BSpline.h"
#include "Bk/Bezier.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>
#include <vector>

using namespace Bk;

namespace {
BkArray<BkVector3> polygon()
{
    BkArray<BkVector3> p;
    p.push_back(BkVector3(0, 0, 0));
    p.push_back(BkVector3(1, 2, 0));
    p.push_back(BkVector3(3, 0, 1));
    return p;
}
} // namespace

TEST(BSpline, SampleCountsFollowTheLevelOfDetail)
{
    struct Case {
        unsigned int wanted;
        size_t samples;
        size_t warnings;
    } cases[] = {{20, 20, 0}, {11, 8, 0}, {7, 8, 1}};
    // The counts fit a level of detail of wanted / 4, rounded down, with four samples per level:
    // 20 gives level 5 and 20 samples, 11 gives level 2 and 8. 7 gives level 1, which is raised to
    // 2 with a warning, so more samples come out than were asked for.
    for (const Case& c : cases) {
        MessageCapture capture;
        BkArray<BkVector3> out;
        CreateBSpline(polygon(), c.wanted, out);
        EXPECT_EQ(out.size(), c.samples) << c.wanted;
        ASSERT_EQ(capture.warnings.size(), c.warnings) << c.wanted;
        if (c.warnings) {
            EXPECT_EQ(capture.warnings[0].text,
                      "The b-spline lod [1] is out of range [2, infinity[. The value was reset to 2\n");
        }
    }
}

TEST(BSpline, ClampedEndsStartOnTheFirstPointAndStayInTheHull)
{
    BkArray<BkVector3> out;
    CreateBSpline(polygon(), 40, out);
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(out[0].distance(BkVector3(0, 0, 0)), 0.0, 1e-12);
    // Every sample is a convex combination of control points: inside their bounding box.
    for (const BkVector3& p : out) {
        EXPECT_GE(p[0], -1e-12);
        EXPECT_LE(p[0], 3.0 + 1e-12);
        EXPECT_GE(p[1], -1e-12);
        EXPECT_LE(p[1], 2.0 + 1e-12);
    }
}

TEST(BSpline, BadInputFailsTheAssertionsAndGivesNothing)
{
    MessageCapture capture;
    BkArray<BkVector3> out;
    // A leftover element shows that a failed call empties the output instead of leaving it as it
    // was.
    out.push_back(BkVector3());
    // Three wanted points for three control points: the count must be strictly bigger, so equality
    // fails.
    CreateBSpline(polygon(), 3, out);
    EXPECT_TRUE(out.empty());
    BkArray<BkVector3> two;
    two.push_back(BkVector3());
    two.push_back(BkVector3(1, 0, 0));
    CreateBSpline(two, 10, out);
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(capture.fatals.size(), 2u);
    // Each report names the file and the fixed line of its check, right-aligned in four places.
    EXPECT_EQ(capture.fatals[0].level, 0);
    EXPECT_EQ(capture.fatals[0].text, "BSpline.cpp:  69: The number of wanted point in the spline [3] must be bigger "
                                      "than the number of control points [3]\n");
    EXPECT_EQ(capture.fatals[1].text,
              "BSpline.cpp:  68: The number of control point [2] must be at least equal to 3\n");
}

TEST(Bezier, RationalPointsAndTheirEnds)
{
    const std::vector<BkVector3> P = {BkVector3(0, 0, 0), BkVector3(1, 2, 0), BkVector3(2, 0, 4)};
    const std::vector<BkReal> equal = {1, 1, 1};
    // Equal weights reduce the curve to the plain quadratic, with factors 1/4, 1/2, 1/4 at t =
    // 0.5; the result is (1, 1, 1).
    const BkVector3 mid = Bezier::RationalBezier(0.5, P, equal, 1e-3);
    const BkVector3 expected = (P[0] + P[1] * 2.0 + P[2]) / 4.0;
    EXPECT_NEAR(mid.distance(expected), 0.0, 1e-12);
    // Closer to an end than the tolerance, the control point itself is returned. The curve proper
    // at t = 0.0005 would be near (0.001, 0.002, 0).
    EXPECT_TRUE(Bezier::RationalBezier(0.0005, P, equal, 1e-3) == P[0]);
    EXPECT_TRUE(Bezier::RationalBezier(0.9999, P, equal, 1e-3) == P[2]);

    // A quarter circle is a rational quadratic with middle weight cos(45 degrees).
    const std::vector<BkVector3> arc = {BkVector3(1, 0, 0), BkVector3(1, 1, 0), BkVector3(0, 1, 0)};
    const std::vector<BkReal> w = {1, sqrt(0.5), 1};
    for (double t : {0.1, 0.3, 0.5, 0.8}) {
        EXPECT_NEAR(Bezier::RationalBezier(t, arc, w, 1e-6).norm(), 1.0, 1e-12) << t;
    }
}

TEST(Bezier, LengthErrorApproachesTheArcLength)
{
    const std::vector<BkVector3> arc = {BkVector3(1, 0, 0), BkVector3(1, 1, 0), BkVector3(0, 1, 0)};
    // The middle weight here is a placeholder: F_k is told index 1, and the value passed to the
    // resulting object takes that weight's place.
    const std::vector<BkReal> w = {1, 1, 1};
    // Without subdivision: the control polygon's length minus l plus 1.
    EXPECT_NEAR(Bezier::F_k(0, 0.5, arc, w, 1)(sqrt(0.5)), 2.0 - 0.5 + 1.0, 1e-12);
    // Subdividing the quarter circle: the polygon's length tends to pi/2 from above.
    const double length6 = Bezier::F_k(6, 0.0, arc, w, 1)(sqrt(0.5)) - pow(0.25, 6);
    // F_k adds 0.25 to the power k, which is taken off to leave the bare length. At k = 6 it is
    // about 0.00024, more than the tolerance used below.
    const double length8 = Bezier::F_k(8, 0.0, arc, w, 1)(sqrt(0.5)) - pow(0.25, 8);
    EXPECT_GT(length6, M_PI / 2.0);
    EXPECT_LT(length8, length6);
    EXPECT_NEAR(length8, M_PI / 2.0, 1e-4);
    // Heavier middle weights pull the curve toward the corner and lengthen it.
    EXPECT_GT(Bezier::F_k(6, 0.0, arc, w, 1)(2.0), Bezier::F_k(6, 0.0, arc, w, 1)(0.5));
    // Two points against three weights do not match, and the answer is NaN rather than a length.
    EXPECT_TRUE(isnan(Bezier::F_k(2, 0.0, std::vector<BkVector3>(2), w, 1)(1.0)));
}
