/*
 * Checks a planar Delaunay triangulation built through qhull, and the function that turns a point
 * into barycentric weights. A triangulation takes its flags, then a build from a point array, then
 * point queries that write three indices into that array. Answers are judged by geometry rather
 * than by fixed ids, because a square can be split along either diagonal. Queries with nothing
 * built leave the caller's ids alone, so the tests preset them with marker values and look for
 * those afterwards.
 */
#include "Bk/BkDelaunayTriangulation2d.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using Bk::BkDelaunayTriangulation2d;
using Bk::BkVector2;

namespace {

// The ids used below follow this order: 0 is (0, 0), 1 is (1, 0), 2 is (0, 1) and 3 is (1, 1). The
// four corners lie on one circle, so both diagonals give a valid Delaunay triangulation.
std::vector<BkVector2> unitSquare() { return {BkVector2(0, 0), BkVector2(1, 0), BkVector2(0, 1), BkVector2(1, 1)}; }

// Tests on which side of each edge the point lies, and accepts either winding because the order of
// the ids is not fixed. The ids index the vector unchecked, so they must be valid.
bool insideTriangle(const std::vector<BkVector2>& points, const int ids[3], const BkVector2& p)
{
    const BkVector2& a = points[ids[0]];
    const BkVector2& b = points[ids[1]];
    const BkVector2& c = points[ids[2]];
    // For corners (0, 0), (1, 0), (0, 1) and p = (0.5, 0.5) these are 0.5, 0 and 0.5: p lies on
    // the second edge, and the tolerance keeps such a point inside despite rounding.
    const double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    const double eps = 1e-12;
    return (d1 >= -eps && d2 >= -eps && d3 >= -eps) || (d1 <= eps && d2 <= eps && d3 <= eps);
}

} // namespace

TEST(BkDelaunayTriangulation2d, UnitSquareCentreLiesInOneOfItsTwoTriangles)
{
    std::vector<BkVector2> square = unitSquare();
    BkDelaunayTriangulation2d t;
    ASSERT_TRUE(t.build(square.size(), square.data()));
    int ids[3] = {-1, -1, -1};
    t.locatePointInTriangulation(BkVector2(0.5, 0.5), ids);
    // Three equal ids would make every cross product zero and pass insideTriangle, so the corners
    // are first shown to be distinct.
    std::set<int> corners(ids, ids + 3);
    ASSERT_EQ(corners.size(), 3u);
    for (int id : ids) {
        EXPECT_GE(id, 0);
        EXPECT_LT(id, 4);
    }
    EXPECT_TRUE(insideTriangle(square, ids, BkVector2(0.5, 0.5)));
    // Points near the middle of each side meet both triangles, each inside the one it gets.
    std::set<std::set<int>> triangles;
    // Whichever diagonal was chosen, two of these points fall on each side of it. Collecting the
    // corners as sets ignores their order, so exactly two different sets must remain.
    for (const BkVector2& q : {BkVector2(0.5, 0.1), BkVector2(0.5, 0.9), BkVector2(0.1, 0.5), BkVector2(0.9, 0.5)}) {
        int found[3] = {-1, -1, -1};
        t.locatePointInTriangulation(q, found);
        EXPECT_TRUE(insideTriangle(square, found, q)) << q.x() << ", " << q.y();
        triangles.insert(std::set<int>(found, found + 3));
    }
    EXPECT_EQ(triangles.size(), 2u);
}

TEST(BkDelaunayTriangulation2d, PointOutsideGetsThreeValidIds)
{
    std::vector<BkVector2> square = unitSquare();
    BkDelaunayTriangulation2d t;
    ASSERT_TRUE(t.build(square.size(), square.data()));
    int ids[3] = {-1, -1, -1};
    // No triangle contains this point, so the test asks just for three different ids within range
    // and not for a particular triangle.
    t.locatePointInTriangulation(BkVector2(3, -2), ids);
    EXPECT_EQ(std::set<int>(ids, ids + 3).size(), 3u);
    for (int id : ids) {
        EXPECT_GE(id, 0);
        EXPECT_LT(id, 4);
    }
}

TEST(BkDelaunayTriangulation2d, QueryBeforeBuildWarnsAndKeepsTheIds)
{
    MessageCapture messages;
    BkDelaunayTriangulation2d t;
    // Three different markers show that no id was written or moved.
    int ids[3] = {7, 8, 9};
    t.locatePointInTriangulation(BkVector2(0, 0), ids);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 8);
    EXPECT_EQ(ids[2], 9);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_NE(messages.warnings[0].text.find("locatePointInTriangulation"), std::string::npos);
}

TEST(BkDelaunayTriangulation2d, UnusableInputFailsTheBuild)
{
    MessageCapture messages;
    std::vector<BkVector2> withNaN = unitSquare();
    withNaN[2].y() = NAN;
    std::vector<BkVector2> withInf = unitSquare();
    withInf[1].x() = INFINITY;
    std::vector<BkVector2> two = {BkVector2(0, 0), BkVector2(1, 0)};
    // The cases point into the vectors above, which must stay alive and unresized through the
    // loop. Each bad vector has a single bad coordinate among otherwise usable points.
    struct Case {
        const char* name;
        unsigned long count;
        BkVector2* points;
    } cases[] = {{"no points, no array", 0, nullptr},
                 {"null array with points", 4, nullptr},
                 {"a NaN", 4, withNaN.data()},
                 {"an infinity", 4, withInf.data()},
                 {"two points", 2, two.data()}};
    for (const Case& c : cases) {
        BkDelaunayTriangulation2d t;
        EXPECT_FALSE(t.build(c.count, c.points)) << c.name;
        // A failed build must leave the object unbuilt, which shows as a query that does not touch
        // the marker.
        int ids[3] = {-1, -1, -1};
        t.locatePointInTriangulation(BkVector2(0, 0), ids);
        EXPECT_EQ(ids[0], -1) << c.name << ": nothing is built";
    }
}

TEST(BkDelaunayTriangulation2d, RefusedFlagsKeepThePreviousOnes)
{
    std::vector<BkVector2> square = unitSquare();
    MessageCapture messages;
    BkDelaunayTriangulation2d t;
    // Without "d" qhull builds the square's 2-d hull, whose facets are edges of two points.
    t.setTriangulationFlags("qhull Pp");
    // Three of these strings contain "d". Had one of them been taken over, the build below would
    // no longer be the plain 2-d hull that the last check recognises.
    for (const char* refused : {"qhull TI in.txt", "qhull Pp d H", "qhull d Fv", "qhull d TO out.txt"}) {
        messages.warnings.clear();
        t.setTriangulationFlags(refused);
        ASSERT_EQ(messages.warnings.size(), 1u) << refused;
        EXPECT_NE(messages.warnings[0].text.find("refused"), std::string::npos) << refused;
    }
    ASSERT_TRUE(t.build(square.size(), square.data()));
    int ids[3] = {-1, -1, -1};
    // The query lies below the bottom side, and the facet found is an edge: two ids are written
    // and the third marker stays.
    t.locatePointInTriangulation(BkVector2(0.5, -1), ids);
    EXPECT_GE(ids[0], 0);
    EXPECT_GE(ids[1], 0);
    EXPECT_EQ(ids[2], -1) << "the 2-d hull's edge has two vertices: the flags stayed";
}

TEST(BkDelaunayTriangulation2d, TwoLiveTriangulationsAnswerIndependently)
{
    for (bool firstGoesFirst : {true, false}) {
        std::vector<BkVector2> square = unitSquare();
        std::vector<BkVector2> shifted;
        for (const BkVector2& p : square) {
            shifted.push_back(p + BkVector2(10, 0));
        }
        // This fifth point, index 4, is the centre of the shifted square and splits it into four
        // triangles that meet there.
        shifted.push_back(BkVector2(10.5, 0.5));
        // Both live on the heap so that the test can choose which one is destroyed first.
        BkDelaunayTriangulation2d* a = new BkDelaunayTriangulation2d;
        BkDelaunayTriangulation2d* b = new BkDelaunayTriangulation2d;
        ASSERT_TRUE(a->build(square.size(), square.data()));
        ASSERT_TRUE(b->build(shifted.size(), shifted.data()));
        // The second round queries the first object again after the other has been used, so state
        // shared between the two would show up as a wrong triangle.
        for (int round = 0; round < 2; ++round) {
            int ia[3], ib[3];
            a->locatePointInTriangulation(BkVector2(0.25, 0.5), ia);
            b->locatePointInTriangulation(BkVector2(10.25, 0.5), ib);
            EXPECT_TRUE(insideTriangle(square, ia, BkVector2(0.25, 0.5)));
            EXPECT_TRUE(insideTriangle(shifted, ib, BkVector2(10.25, 0.5)));
            // The centre point 4 is a corner of every triangle of the second set.
            EXPECT_NE(std::find(ib, ib + 3, 4), ib + 3);
        }
        delete (firstGoesFirst ? a : b);
        int ib[3];
        BkDelaunayTriangulation2d* survivor = firstGoesFirst ? b : a;
        std::vector<BkVector2>& points = firstGoesFirst ? shifted : square;
        // The survivor is asked about the other half of its square, so it has to search again
        // after the deletion instead of repeating an earlier answer.
        const BkVector2 q = firstGoesFirst ? BkVector2(10.75, 0.5) : BkVector2(0.75, 0.5);
        survivor->locatePointInTriangulation(q, ib);
        EXPECT_TRUE(insideTriangle(points, ib, q));
        delete survivor;
    }
}

TEST(BkDelaunayTriangulation2d, ScalingOptionsWarnTenTimesInAProcess)
{
    // The count is process-wide: it runs in a process of its own.
    EXPECT_EXIT(
        {
            MessageCapture messages;
            BkDelaunayTriangulation2d t;
            std::vector<BkVector2> square = unitSquare();
            bool built = true;
            for (int i = 0; i < 11; ++i) {
                // Eleven rounds go one past the limit: the last build must still succeed, but
                // without the scaling warning. Setting the flags and building both sit inside the
                // loop, so the order of calls is the same each time.
                t.setTriangulationFlags("qhull Pp QbB QJ d");
                built = built && t.build(square.size(), square.data());
            }
            size_t scaling = 0;
            for (const MessageCapture::Message& m : messages.warnings) {
                // The comparison adds 0 or 1, so messages about anything else do not disturb the
                // count.
                scaling += m.text.find("do not use options 'Qbk', 'QBk', or 'QbB'") != std::string::npos;
            }
            exit(scaling == 10 && built ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(BkComputeBarycentricCoords, Cases)
{
    // The weights u, v and w belong to a, b and c in that order. In the degenerate rows the unused
    // corner gets 0, and with all corners equal the whole weight goes to a, even though p is
    // elsewhere.
    struct Case {
        const char* name;
        BkVector2 a, b, c, p;
        double u, v, w;
    } cases[] = {
        {"corner a", BkVector2(0, 0), BkVector2(2, 0), BkVector2(0, 3), BkVector2(0, 0), 1, 0, 0},
        {"corner c", BkVector2(0, 0), BkVector2(2, 0), BkVector2(0, 3), BkVector2(0, 3), 0, 0, 1},
        {"centroid", BkVector2(0, 0), BkVector2(3, 0), BkVector2(0, 3), BkVector2(1, 1), 1.0 / 3, 1.0 / 3, 1.0 / 3},
        // Collinear: s = 0.5 along a–b, t = 0.25 along a–c; |1 − s| ≤ |1 − t| picks a–b.
        {"collinear", BkVector2(0, 0), BkVector2(1, 0), BkVector2(2, 0), BkVector2(0.5, 0), 0.5, 0.5, 0},
        // a = b: only the a–c segment has a length; t = 0.25.
        {"a = b", BkVector2(0, 0), BkVector2(0, 0), BkVector2(4, 0), BkVector2(1, 0), 0.75, 0, 0.25},
        // c = a: only the a–b segment; s = 0.5.
        {"c = a", BkVector2(1, 1), BkVector2(3, 1), BkVector2(1, 1), BkVector2(2, 1), 0.5, 0.5, 0},
        {"all equal", BkVector2(2, 2), BkVector2(2, 2), BkVector2(2, 2), BkVector2(5, 5), 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from NaN makes an output that was left unwritten fail its comparison.
        double u = NAN, v = NAN, w = NAN;
        Bk::computeBarycentricCoords(c.a, c.b, c.c, c.p, &u, &v, &w);
        EXPECT_NEAR(u, c.u, 1e-12) << c.name;
        EXPECT_NEAR(v, c.v, 1e-12) << c.name;
        EXPECT_NEAR(w, c.w, 1e-12) << c.name;
    }
}

TEST(BkComputeBarycentricCoords, WeightsRebuildThePointInEveryCornerFrame)
{
    // A triangle whose area is clear at every corner: the weights sum to one and rebuild p.
    const BkVector2 a(0.3, -1), b(4, 0.5), c(-2, 3);
    // The points lie inside, outside and on corner b. For the outside one, (-3, 7), the weight of
    // a is -21.5 / 18.25, about -1.18, so negative weights must come out unclamped.
    for (const BkVector2& p : {BkVector2(0.5, 0.5), BkVector2(-3, 7), BkVector2(4, 0.5)}) {
        double u, v, w;
        Bk::computeBarycentricCoords(a, b, c, p, &u, &v, &w);
        EXPECT_NEAR(u + v + w, 1, 1e-12);
        const BkVector2 rebuilt = a * u + b * v + c * w;
        EXPECT_NEAR(rebuilt.x(), p.x(), 1e-12);
        EXPECT_NEAR(rebuilt.y(), p.y(), 1e-12);
    }
}
