// Segment distances: the parallel overlaps, the crossing and end-point branches, the point and
// plane distances, and degenerate segments.

#include "convex/CxLineDistance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectPoint(const lsVec3& got, const lsVec3& want, QoReal tol, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], tol) << what << " component " << i;
}

void expectPoint(const lsVec3& got, const lsVec3& want, const char* what) { expectPoint(got, want, 1e-12, what); }

struct SegCase {
    const char* name;
    lsVec3 p0, p1, q0, q1;
    bool parallel;
    int count;
    QoReal dist;
    lsVec3 c1, c2;
};

TEST(CxLineDistance, SegmentDistanceCases)
{
    const SegCase cases[] = {
        // q covers [0.25, 0.75] of p, one unit above it, reversed: the overlap's ends.
        {"parallel overlap", {0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {1, 1, 0}, true, 2, 1.0, {1, 1, 0}, {3, 1, 0}},
        {"parallel end to end", {0, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {2, 0.5, 0}, true, 1, 0.5, {1, 0.5, 0}, {1, 0, 0}},
        {"parallel gap", {0, 0, 0}, {1, 0, 0}, {2, 0.5, 0}, {3, 0.5, 0}, true, 0, 0.5, {2, 0.5, 0}, {1, 0, 0}},
        // 100 long, 1e-5 rad apart: parallel by their angle, whatever their length.
        {"long nearly parallel",
         {0, 0, 0},
         {100, 0, 0},
         {0, 1, 0},
         {100, 1 + 100 * 1e-5, 0},
         true,
         2,
         std::nan(""),
         {0, 1, 0},
         {100, 1 + 1e-3, 0}},
        // Skew lines crossing within both segments: the common perpendicular.
        {"crossing", {-1, 0, 0}, {1, 0, 0}, {0, -1, 2}, {0, 1, 2}, false, 1, 2.0, {0, 0, 0}, {0, 0, 2}},
        // s inside, t beyond q1: q1 against p.
        {"t beyond q1",
         {-1, 0, 0},
         {1, 0, 0},
         {0.5, -3, 1},
         {0.5, -2, 1},
         false,
         1,
         std::sqrt(5.0),
         {0.5, 0, 0},
         {0.5, -2, 1}},
        // s inside, t before q0: q0 against p.
        {"t before q0",
         {-1, 0, 0},
         {1, 0, 0},
         {0.5, 2, 1},
         {0.5, 3, 1},
         false,
         1,
         std::sqrt(5.0),
         {0.5, 0, 0},
         {0.5, 2, 1}},
        // s beyond p1, t inside q: p1 nearer to q than q's end on t's side.
        {"s beyond p1, p's end wins",
         {-2, 0, 0},
         {-1, 0, 0},
         {0, -1, 1},
         {0, 1, 1},
         false,
         1,
         std::sqrt(2.0),
         {-1, 0, 0},
         {0, 0, 1}},
        // s before p0 and t before q0: q0 against p is nearer than p0 against q.
        {"s before p0, q's end wins",
         {1, 0, 0},
         {3, 0, 0},
         {0.5, 1, 0.2},
         {-1, 4, 0.2},
         false,
         1,
         std::sqrt(0.25 + 1 + 0.04),
         {1, 0, 0},
         {0.5, 1, 0.2}},
        // Short perpendicular edges crossing 0.01 apart: crossing, not parallel, at any size.
        {"short crossing",
         {-0.25, 0, 0},
         {0.25, 0, 0},
         {0, -0.25, 0.01},
         {0, 0.25, 0.01},
         false,
         1,
         0.01,
         {0, 0, 0},
         {0, 0, 0.01}},
        // 0.1 long, 45 degrees apart, crossing 0.02 apart.
        {"short oblique",
         {0, 0, 0},
         {0.1, 0, 0},
         {0, -0.05, 0.02},
         {0.1, 0.05, 0.02},
         false,
         1,
         0.02,
         {0.05, 0, 0},
         {0.05, 0, 0.02}},
        // A point for the second segment: its distance to p's line (the line, not the segment).
        {"degenerate second segment", {0, 0, 0}, {1, 0, 0}, {3, 2, 0}, {3, 2, 0}, true, 0, 2.0, {3, 2, 0}, {3, 2, 0}},
    };
    // Every answer scales with the segments: no threshold depends on their size.
    for (const QoReal scale : {1e-3, 1.0, 1e3}) {
        for (const SegCase& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(scale);
            lsVec3 c1, c2;
            bool parallel = !c.parallel;
            int count = -1;
            const QoReal d =
                LineSegmentDistance(c.p0 * scale, c.p1 * scale, c.q0 * scale, c.q1 * scale, c1, c2, parallel, count);
            const QoReal tol = 1e-12 * scale;
            EXPECT_EQ(parallel, c.parallel);
            EXPECT_EQ(count, c.count);
            EXPECT_TRUE(std::isfinite(d));
            if (!std::isnan(c.dist)) {
                EXPECT_NEAR(d, c.dist * scale, tol);
            }
            if (count > 0) {
                expectPoint(c1, c.c1 * scale, tol, "c1");
                expectPoint(c2, c.c2 * scale, tol, "c2");
            }
            if (!parallel) {
                EXPECT_NEAR((c1 - c2).norm(), d, tol);
            }
        }
    }
}

TEST(CxLineDistance, DegenerateSegmentsGiveTheDistanceToTheOtherLine)
{
    QoReal s, t;
    bool parallel;
    // A point as the first segment: the distance formulas give the foot on q's line.
    const QoReal first = LineDistance({3, 2, 0}, {3, 2, 0}, {0, 0, 0}, {1, 0, 0}, s, t, parallel);
    EXPECT_NEAR(first, 2.0, 1e-12);
    // A point as the second: the same distance, not 0/0.
    const QoReal second = LineDistance({0, 0, 0}, {1, 0, 0}, {3, 2, 0}, {3, 2, 0}, s, t, parallel);
    EXPECT_NEAR(second, 2.0, 1e-12);
    EXPECT_EQ(t, 0.0);
    EXPECT_NEAR(s, 3.0, 1e-12);
    EXPECT_TRUE(parallel);
    // Both points.
    EXPECT_NEAR(LineDistance({1, 1, 1}, {1, 1, 1}, {1, 1, 4}, {1, 1, 4}, s, t, parallel), 3.0, 1e-12);
}

TEST(CxLineDistance, PointSegmentTakesTheNearestOfEndsAndInterior)
{
    const lsVec3 a(0, 0, 0), b(2, 0, 0);
    struct {
        lsVec3 p, closest;
        QoReal dist;
    } cases[] = {
        {{1, 1, 0}, {1, 0, 0}, 1.0},
        {{-1, 0, 1}, {0, 0, 0}, std::sqrt(2.0)},
        {{5, 4, 0}, {2, 0, 0}, 5.0}, // beyond b: b
    };
    for (const auto& c : cases) {
        lsVec3 closest;
        EXPECT_NEAR(PointLineSegDistance(c.p, a, b, closest), c.dist, 1e-12);
        expectPoint(closest, c.closest, "closest");
    }
    lsVec3 closest;
    EXPECT_NEAR(PointLineSegDistance({0, 3, 4}, a, a, closest), 5.0, 1e-12);
    expectPoint(closest, a, "point segment");
}

TEST(CxLineDistance, SegmentPlaneTakesTheLowerEnd)
{
    const QoReal o[3] = {0, 0, 1}, n[3] = {0, 0, 1};
    QoReal closest[3], proj[3];
    const QoReal p0[3] = {1, 2, 4}, p1[3] = {3, 4, -1};
    EXPECT_NEAR(LineSegPlaneDistance(p0, p1, o, n, closest, proj), -2.0, 1e-12);
    expectPoint(lsVec3(closest), lsVec3(3, 4, -1), "closest");
    expectPoint(lsVec3(proj), lsVec3(3, 4, 1), "projection");
    EXPECT_NEAR(LineSegPlaneDistance(p1, p0, o, n, closest, proj), -2.0, 1e-12);
    expectPoint(lsVec3(closest), lsVec3(3, 4, -1), "closest, ends swapped");
}

} // namespace
