/*
 * Checks the point-set, line and triangle helpers of the Bk geometry code on inputs small enough
 * to solve by hand, so that expected values are exact or carry a tiny tolerance. Test data lives
 * in std::vector and reaches the helpers through the view overloads as pointer and length. Many
 * helpers answer partly through out-parameters, so several tests preload these with marker values
 * to tell a written result from an untouched one. Where a helper reports a problem, a
 * MessageCapture is constructed before the call and its recorded text is compared afterwards.
 */
#include "Bk/BkGeometryTools.h"

#include "bk/BkGeometryTestUtil.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <vector>

using Bk::BkGeometryTools;
using Bk::BkVector3;
using namespace BkGeometryTest;

namespace {

typedef BkGeometryTools::Points Points;
typedef BkGeometryTools::Weights Weights;

// The result is built from the vector's own pointer, so the vector has to outlive its use. A
// temporary passed inside a call expression lasts until that full expression ends, which is long
// enough for the call.
Points view(const std::vector<BkVector3>& points) { return Points(points.data(), points.size()); }
Weights view(const std::vector<double>& weights) { return Weights(weights.data(), weights.size()); }

// NaN compares unequal to everything, itself included, so an undefined mean has to be tested per
// component instead of against an expected vector.
bool allNaN(const BkVector3& v) { return isnan(v[0]) && isnan(v[1]) && isnan(v[2]); }

} // namespace

// Each table entry is a void lambda run by the loop at the end. A failing ASSERT inside one
// returns from that lambda alone, so later cases still run.
TEST(BkGeometryTools, EdgeCases)
{
    const std::vector<BkVector3> none;
    const std::vector<BkVector3> pair = {BkVector3(-1, 0, 0), BkVector3(1, 0, 0)};
    struct Case {
        const char* name;
        std::function<void()> check;
    } cases[] = {
        {"means",
         [&] {
             const std::vector<BkVector3> p = {BkVector3(0, 0, 0), BkVector3(2, 4, 6)};
             expectVectorNear(BkGeometryTools::computeMean(view(p)), BkVector3(1, 2, 3), 0.0);
             // With no points the mean is NaN in all three components, not a zero vector that
             // could pass for a real position.
             EXPECT_TRUE(allNaN(BkGeometryTools::computeMean(view(none))));
             EXPECT_TRUE(allNaN(BkGeometryTools::computeWeightedMean(view(none), view(std::vector<double>()))));
         }},
        {"weighted mean",
         [] {
             const std::vector<BkVector3> p = {BkVector3(0, 0, 0), BkVector3(4, 0, 0)};
             const std::vector<double> w = {1, 3};
             // (1·0 + 3·4)/(1 + 3) = 3, which floating point represents exactly, hence the zero
             // tolerance.
             expectVectorNear(BkGeometryTools::computeWeightedMean(view(p), view(w)), BkVector3(3, 0, 0), 0.0);

             // Three points against two weights: a mismatch gives the zero vector and one warning,
             // unlike the empty set above, which gives NaN.
             const std::vector<BkVector3> three = {BkVector3(1, 1, 1), BkVector3(2, 2, 2), BkVector3(3, 3, 3)};
             MessageCapture capture;
             expectVectorNear(BkGeometryTools::computeWeightedMean(view(three), view(w)), BkVector3(), 0.0);
             ASSERT_EQ(capture.warnings.size(), 1u);
             EXPECT_EQ(capture.warnings[0].text,
                       "BkGeometryTools::computeWeightedMean: number of points and weights do not match.\n");
         }},
        {"covariance adds into the matrix",
         [&] {
             // The matrix must start zeroed because the function adds to what it finds. The mean
             // starts at 9 to show that it is overwritten instead.
             double c[3][3] = {};
             BkVector3 mean(9, 9, 9);
             BkGeometryTools::generateCovarianceMatrix(view(pair), c, &mean);
             expectVectorNear(mean, BkVector3(), 0.0);
             // The points lie at x = -1 and 1 around mean 0, so the entry is (1 + 1)/2 = 1.
             EXPECT_EQ(c[0][0], 1.0);
             // The old entries join the new sum before the division by 2: (1 + 2)/2.
             BkGeometryTools::generateCovarianceMatrix(view(pair), c, &mean);
             EXPECT_EQ(c[0][0], 1.5);
             for (int i = 0; i < 3; ++i) {
                 for (int j = 0; j < 3; ++j) {
                     // Skips [0][0], the one entry that may differ from zero, since both points
                     // lie on the x axis.
                     if (i || j) {
                         EXPECT_EQ(c[i][j], 0.0);
                     }
                 }
             }
         }},
        {"weighted covariance",
         [&] {
             // The mean follows from these as (1·(-1) + 3·1)/4 = 0.5; the divisor is the weight
             // sum, not the point count.
             const std::vector<double> w = {1, 3};
             double c[3][3] = {};
             BkVector3 mean;
             BkGeometryTools::generateCovarianceMatrix(view(pair), view(w), c, &mean);
             // Mean 0.5 on x; variance (1·1.5² + 3·0.5²)/4 = 0.75.
             expectVectorNear(mean, BkVector3(0.5, 0, 0), 1e-15);
             EXPECT_NEAR(c[0][0], 0.75, 1e-15);
         }},
        {"sorted eigenvectors",
         [] {
             // A diagonal matrix has its diagonal as eigenvalues and the axes as eigenvectors. The
             // order 1, 3, 2 is sorted in neither direction, so the descending result requires
             // real reordering.
             const double m[3][3] = {{1, 0, 0}, {0, 3, 0}, {0, 0, 2}};
             double vectors[3][3], values[3];
             EXPECT_TRUE(BkGeometryTools::computeSortedEigenvectors(m, vectors, values));
             const double expectedValues[3] = {3, 2, 1};
             // Each inner row here is one eigenvector, while the function stores eigenvectors as
             // columns; hence the swapped indices in the comparison. Value 3 belongs to the y
             // axis, so column 0 is (0, 1, 0).
             const double expectedColumns[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
             for (int k = 0; k < 3; ++k) {
                 EXPECT_EQ(values[k], expectedValues[k]);
                 for (int row = 0; row < 3; ++row) {
                     EXPECT_EQ(vectors[row][k], expectedColumns[k][row]) << "column " << k << " row " << row;
                 }
             }
         }},
        {"segment distances",
         [] {
             const BkVector3 p0(0, 0, 0), p1(1, 0, 0);
             BkVector3 closest;
             // The point projects to x = 2, beyond p1, so the foot is clamped to p1 and the
             // distance is sqrt(1 + 1).
             EXPECT_DOUBLE_EQ(BkGeometryTools::computeDistanceToLineSegment(BkVector3(2, 1, 0), p0, p1, &closest),
                              sqrt(2.0));
             expectVectorNear(closest, p1, 0.0);
             EXPECT_DOUBLE_EQ(BkGeometryTools::computeDistanceToLineSegment(BkVector3(0.5, 1, 0), p0, p1, &closest),
                              1.0);
             expectVectorNear(closest, BkVector3(0.5, 0, 0), 0.0);
             // The same point against the infinite line is not clamped: the foot stays at x = 2
             // and the distance drops to 1.
             EXPECT_DOUBLE_EQ(BkGeometryTools::computeDistanceToLine(BkVector3(2, 1, 0), p0, p1, &closest), 1.0);
             expectVectorNear(closest, BkVector3(2, 0, 0), 0.0);
         }},
        {"ties keep the first point",
         [] {
             // All four points project to 0 on the z axis and lie at distance 1 from both the
             // origin and that axis, so every query below is a tie that input order decides.
             const std::vector<BkVector3> p = {BkVector3(1, 0, 0), BkVector3(-1, 0, 0), BkVector3(0, 1, 0),
                                               BkVector3(0, -1, 0)};
             BkVector3 vMax, vMin;
             double projMax, projMin;
             BkGeometryTools::computeExtremalVertices(view(p), BkVector3(0, 0, 1), &vMax, &vMin, &projMax, &projMin);
             expectVectorNear(vMax, p[0], 0.0);
             expectVectorNear(vMin, p[0], 0.0);
             EXPECT_EQ(projMax, 0.0);
             EXPECT_EQ(projMin, 0.0);

             BkVector3 farthest, foot;
             EXPECT_EQ(BkGeometryTools::computeMaxDistanceToOrigin(view(p), BkVector3(), &farthest), 1.0);
             expectVectorNear(farthest, p[0], 0.0);
             EXPECT_EQ(
                 BkGeometryTools::computeMaxDistanceToLine(view(p), BkVector3(), BkVector3(0, 0, 1), &farthest, &foot),
                 1.0);
             expectVectorNear(farthest, p[0], 0.0);
             EXPECT_EQ(BkGeometryTools::computeMaxDistanceToLineSegment(view(p), BkVector3(0, 0, -1),
                                                                        BkVector3(0, 0, 1), &farthest, &foot),
                       1.0);
             expectVectorNear(farthest, p[0], 0.0);
             expectVectorNear(foot, BkVector3(), 0.0);
         }},
        {"farthest point and its foot",
         [] {
             // The distances to the segment are 1, sqrt(8) and sqrt(1.25). The winner sits in the
             // middle, so a foot left over from the last point, (0, 0, 0), would be noticed.
             const std::vector<BkVector3> p = {BkVector3(0.5, 1, 0), BkVector3(3, 0, 2), BkVector3(-1, 0.5, 0)};
             BkVector3 farthest, closest;
             const double d = BkGeometryTools::computeMaxDistanceToLineSegment(view(p), BkVector3(), BkVector3(1, 0, 0),
                                                                               &farthest, &closest);
             EXPECT_DOUBLE_EQ(d, sqrt(4.0 + 4.0));
             expectVectorNear(farthest, p[1], 0.0);
             expectVectorNear(closest, BkVector3(1, 0, 0), 0.0);
         }},
        {"empty sets",
         [&] {
             // The distance queries signal an empty set by returning NaN, and the point outputs
             // keep their old value. Callers must therefore not read those outputs without
             // checking for emptiness first.
             const BkVector3 mark(7, 7, 7);
             BkVector3 a = mark, b = mark;
             double pa = 0, pb = 0;
             EXPECT_TRUE(isnan(BkGeometryTools::computeMaxDistanceToOrigin(view(none), BkVector3(), &a)));
             EXPECT_TRUE(
                 isnan(BkGeometryTools::computeMaxDistanceToLine(view(none), BkVector3(), BkVector3(1, 0, 0), &a, &b)));
             EXPECT_TRUE(isnan(BkGeometryTools::computeMaxDistanceToLineSegment(view(none), BkVector3(),
                                                                                BkVector3(1, 0, 0), &a, &b)));
             BkGeometryTools::computeExtremalVertices(view(none), BkVector3(1, 0, 0), &a, &b, &pa, &pb);
             expectVectorNear(a, mark, 0.0);
             expectVectorNear(b, mark, 0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(BkGeometryTools, PrincipalComponentsFollowTheSpread)
{
    BkVector3 direction(1, 2, -2);
    direction.normalize();
    // The dot product is proportional to 2 + 2 - 4 = 0, and (2, 1, 2) has length 3, so this is a
    // unit vector.
    const BkVector3 side = BkVector3(2, 1, 2) / 3.0; // perpendicular to the direction
    std::vector<BkVector3> points;
    std::vector<double> weights;
    for (int i = -10; i <= 10; ++i) {
        // Points reach ±5 along the direction but only ±0.1 sideways. Since i and -i share parity,
        // they get the same side offset and weight, so the two spreads do not correlate and the
        // main axis stays on the direction in both passes.
        points.push_back(BkVector3(1, 1, 1) + direction * (0.5 * i) + side * ((i & 1) ? 0.1 : -0.1));
        weights.push_back(1.0 + (i & 1));
    }
    double vectors[3][3], values[3], covariance[3][3];
    BkVector3 mean;
    for (bool weighted : {false, true}) {
        SCOPED_TRACE(weighted ? "weighted" : "plain");
        // Refilled for each pass, because generateCovarianceMatrix on its own would add to these
        // values.
        for (auto& row : covariance) {
            for (double& e : row)
                e = 123.0; // cleared by the analysis
        }
        const bool ok =
            weighted
                ? BkGeometryTools::performPrincipalComponentAnalysis(view(points), view(weights), vectors, values,
                                                                     covariance, &mean)
                : BkGeometryTools::performPrincipalComponentAnalysis(view(points), vectors, values, covariance, &mean);
        EXPECT_TRUE(ok);
        // Eigenvectors are columns, so the first one is gathered across the rows. Its sign is
        // arbitrary, which is why the dot product is compared by absolute value.
        const BkVector3 first(vectors[0][0], vectors[1][0], vectors[2][0]);
        EXPECT_NEAR(fabs(first.dot(direction)), 1.0, 1e-6);
        EXPECT_GE(values[0], values[1]);
        EXPECT_GE(values[1], values[2]);
    }
}

// A weight view shorter than the points is a fatal range report; with a handler that
// returns, the missing weights read as the container's stand-in and nothing past the view.
TEST(BkGeometryTools, ShortWeightViewIsReported)
{
    const std::vector<BkVector3> points = {BkVector3(0, 0, 0), BkVector3(2, 0, 0), BkVector3(4, 0, 0)};
    // The third weight is real memory, so reading past the view would be well defined here and
    // visible: the mean would become 4002/1002, about 3.99, instead of (0 + 2)/2 = 1.
    const std::vector<double> storage = {1, 1, 1000};
    const Weights shortView(storage.data(), 2);
    MessageCapture capture;
    double c[3][3] = {};
    BkVector3 mean;
    BkGeometryTools::generateCovarianceMatrix(view(points), shortView, c, &mean);
    // Stops the test before fatals[0] is indexed on an empty list; further reports are allowed.
    ASSERT_FALSE(capture.fatals.empty());
    EXPECT_EQ(capture.fatals[0].text, "BkFixedArray::isValidIndex : range error\n");
    // The third weight reads as 0, not as the 1000 past the view.
    expectVectorNear(mean, BkVector3(1, 0, 0), 1e-15);
}

TEST(BkGeometryTools, TriangleAgainstBoxAndSegment)
{
    double a[3] = {1.5, 0, 0}, b[3] = {1.5, 1, 0}, c[3] = {1.5, 0, 1}, touching[3] = {1, 0, 0};
    EXPECT_TRUE(Bk::QuickDisjointAABBTri(BkVector3(), BkVector3(1, 1, 1), a, b, c));
    // One vertex at x = 1 just reaches the box face, and touching does not count as disjoint.
    EXPECT_FALSE(Bk::QuickDisjointAABBTri(BkVector3(), BkVector3(1, 1, 1), touching, b, c));
    // The highest vertex is at z = -0.1, below the box's minimum of 0. This pins down the box
    // arguments as minimum and maximum corners: read as centre and half extents, the box would
    // contain these heights.
    double below[3][3] = {{0, 0, -0.5}, {1, 0, -0.5}, {0, 1, -0.1}};
    EXPECT_TRUE(Bk::QuickDisjointAABBTri(BkVector3(), BkVector3(1, 1, 1), below[0], below[1], below[2]));

    const BkVector3 v0(0, 0, 0), v1(1, 0, 0), v2(0, 1, 0), n(0, 0, 1);
    // The t member is the fraction of the way from the start to the end of the segment, compared
    // on hits alone. The two edge cases bracket the tolerance: 1e-12 outside misses, 1e-15 outside
    // still hits.
    struct Case {
        const char* name;
        BkVector3 from, to;
        bool hit;
        double t;
    } cases[] = {
        {"crossing", BkVector3(0.2, 0.2, 1), BkVector3(0.2, 0.2, -1), true, 0.5},
        {"ending on the plane", BkVector3(0.2, 0.2, 1), BkVector3(0.2, 0.2, 0), true, 1.0},
        {"lying in the plane", BkVector3(0.1, 0.1, 0), BkVector3(0.5, 0.1, 0), false, 0},
        {"parallel above", BkVector3(0, 0, 1), BkVector3(1, 0, 1), false, 0},
        {"short of the plane", BkVector3(0.2, 0.2, 2), BkVector3(0.2, 0.2, 1), false, 0},
        {"pointing away", BkVector3(0.2, 0.2, 1), BkVector3(0.2, 0.2, 2), false, 0},
        {"just outside an edge", BkVector3(0.5, -1e-12, 1), BkVector3(0.5, -1e-12, -1), false, 0},
        {"on an edge within tolerance", BkVector3(0.5, -1e-15, 1), BkVector3(0.5, -1e-15, -1), true, 0.5},
        {"outside the hypotenuse", BkVector3(0.6, 0.6, 1), BkVector3(0.6, 0.6, -1), false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const BkVector3 seg = k.to - k.from;
        // The value of t goes in as the farthest fraction accepted and comes out as the hit. A hit
        // exactly at the limit counts, as the case ending on the plane shows with t = 1. On a
        // miss, t and distance must keep these starting values.
        double t = 1.0, distance = -1;
        BkVector3 point(9, 9, 9);
        EXPECT_EQ(Bk::TriangleLineSegment(v0, v1, v2, n, k.from, k.to, seg, seg.norm(), &t, &point, &distance), k.hit);
        if (k.hit) {
            EXPECT_DOUBLE_EQ(t, k.t);
            EXPECT_DOUBLE_EQ(distance, k.t * seg.norm());
            expectVectorNear(point, k.from + seg * k.t, 0.0);
        } else {
            EXPECT_EQ(t, 1.0);
            EXPECT_EQ(distance, -1);
        }
    }

    // A second call with the first hit's t keeps only a nearer hit.
    const BkVector3 from(0.2, 0.2, 1), to(0.2, 0.2, -1), seg = to - from;
    double t = 1.0, distance;
    BkVector3 point;
    ASSERT_TRUE(Bk::TriangleLineSegment(v0, v1, v2, n, from, to, seg, seg.norm(), &t, &point, &distance));
    // The segment runs from z = 1 to -1, so the plane at -0.5 is met at t = 0.75, beyond the
    // stored 0.5, and the one at 0.5 at t = 0.25, which replaces it.
    const BkVector3 lower(0, 0, -0.5), higher(0, 0, 0.5);
    EXPECT_FALSE(Bk::TriangleLineSegment(v0 + lower, v1 + lower, v2 + lower, n, from, to, seg, seg.norm(), &t, &point,
                                         &distance));
    // The rejected hit must leave t alone, or the next call would compare against the wrong limit.
    EXPECT_EQ(t, 0.5);
    EXPECT_TRUE(Bk::TriangleLineSegment(v0 + higher, v1 + higher, v2 + higher, n, from, to, seg, seg.norm(), &t, &point,
                                        &distance));
    EXPECT_DOUBLE_EQ(t, 0.25);
    expectVectorNear(point, BkVector3(0.2, 0.2, 0.5), 1e-15);
}
