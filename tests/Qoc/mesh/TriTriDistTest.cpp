#include "mesh/TriTriDist.h"

#include "TriPairTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>

namespace {

lsVec3 P(double x, double y, double z) { return lsVec3(x, y, z); }

// The search's parameters may pass their bounds by its tolerance, 1e-4 in single precision.
const double kEpsSlack = (double)1e-4f * (1 + 1e-9);

struct Pair : TrianglePair {
    using TrianglePair::TrianglePair;
    TriTriDist search() const { return TriTriDist(&a[0], &a[1], &a[2], &b[0], &b[1], &b[2], &na, &nb); }
};

struct Case {
    const char* name;
    lsVec3 a[3], b[3];
    unsigned type;
    double dist;
    lsVec3 pt0, pt1;
};

// The closest points of each pose are worked out by hand.
const Case kCases[] = {
    // A vertex 0.5 above the floor's interior, the rest of triangle 0 higher.
    {"vertex over the face",
     {P(0, 0, 0.5), P(0.3, 0.1, 0.9), P(-0.1, 0.3, 0.8)},
     {P(-2, -2, 0), P(2, -2, 0), P(0, 2, 0)},
     TriTriDist::VF,
     0.5,
     P(0, 0, 0.5),
     P(0, 0, 0)},
    // Both triangles lean away from the vertical segment (0, 0, 1)–(0, 0, 0): every edge at
    // either end makes an obtuse angle with it, so every vertex-edge pair falls outside.
    {"two vertices, direction inside both cones",
     {P(0, 0, 1), P(1, 0, 2), P(-0.5, 0.8, 2)},
     {P(0, 0, 0), P(1, 0.2, -1), P(-0.6, -0.7, -1)},
     TriTriDist::VV,
     1.0,
     P(0, 0, 1),
     P(0, 0, 0)},
    // The same, with triangle 1's first edge horizontal: perpendicular to the segment at its
    // start, so the vertex-edge pair already holds, at tau = 0.
    {"edge perpendicular at a vertex",
     {P(0, 0, 1), P(1, 0, 2), P(-0.5, 0.8, 2)},
     {P(0, 0, 0), P(1, 0, 0), P(-0.6, -0.7, -1)},
     TriTriDist::VE,
     1.0,
     P(0, 0, 1),
     P(0, 0, 0)},
    // An edge along x at height 1 over an edge along y at height 0, the triangles going away.
    {"crossing skew edges",
     {P(-1, 0, 1), P(1, 0, 1), P(0, 0.5, 2)},
     {P(0, -1, 0), P(0, 1, 0), P(0.5, 0, -1)},
     TriTriDist::EE,
     1.0,
     P(0, 0, 1),
     P(0, 0, 0)},
    // Parallel edges 1 apart overlapping on x in [−0.5, 1]: the edge pair is degenerate, the
    // first vertex over the other edge is triangle 0's (1, 0, 1).
    {"parallel edges",
     {P(-1, 0, 1), P(1, 0, 1), P(0, 0.5, 2)},
     {P(-0.5, 0, 0), P(2, 0, 0), P(0.5, -0.5, -1)},
     TriTriDist::VE,
     1.0,
     P(1, 0, 1),
     P(1, 0, 0)},
};

TEST(TriTriDist, FeatureKinds)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Pair pair(c.a, c.b);
        TriTriDist d = pair.search();
        lsVec3 p0, p1;
        EXPECT_NEAR(d.getMinDist(&p0, &p1), c.dist, 1e-12);
        EXPECT_EQ(d.type, c.type);
        EXPECT_NEAR(triangleTriangleDistance(c.a, c.b), c.dist, 1e-12);
        EXPECT_LT((p0 - c.pt0).norm(), 1e-12);
        EXPECT_LT((p1 - c.pt1).norm(), 1e-12);
    }
}

TEST(TriTriDist, TriangleThroughAnotherIsPenetration)
{
    const lsVec3 floor[3] = {P(-2, -2, 0), P(2, -2, 0), P(0, 2, 0)};
    const lsVec3 through[3] = {P(0, 0, -0.5), P(0.5, 0.2, 0.6), P(-0.3, 0.4, 0.7)};
    const Pair pair(through, floor);
    TriTriDist d = pair.search();
    lsVec3 p0 = P(7, 7, 7), p1 = P(8, 8, 8);
    EXPECT_EQ(d.getMinDist(&p0, &p1), 0.0);
    EXPECT_EQ(d.type, (unsigned)TriTriDist::PENETRATION);
    EXPECT_EQ(p0, P(7, 7, 7));
    EXPECT_EQ(p1, P(8, 8, 8));
}

double longestEdge(const lsVec3* v)
{
    return fmax((v[1] - v[0]).norm(), fmax((v[2] - v[1]).norm(), (v[0] - v[2]).norm()));
}

// Seeded disjoint pairs at the scale s (edges about s long, gaps from 0.1·s) against the exact
// distance, within 1e-3·s.
void seededDisjointPairs(double s)
{
    std::mt19937 rng(116);
    std::uniform_real_distribution<double> shift(-2.0, 2.0);
    int compared = 0;
    for (int n = 0; n < 20000 && compared < 3000; ++n) {
        lsVec3 a[3], b[3];
        randomTriangle(rng, P(0, 0, 0), a);
        randomTriangle(rng, P(shift(rng), shift(rng), shift(rng)), b);
        for (int k = 0; k < 3; ++k)
            a[k] *= s, b[k] *= s;
        const double exact = triangleTriangleDistance(a, b);
        if (exact < 0.1 * s || trianglesIntersect(a, b))
            continue;
        ++compared;
        const Pair pair(a, b);
        TriTriDist d = pair.search();
        lsVec3 p0, p1;
        const double dist = d.getMinDist(&p0, &p1);
        ASSERT_NE(d.type, (unsigned)TriTriDist::PENETRATION) << n;
        EXPECT_NEAR(dist, exact, 1e-3 * s) << n << " kind " << d.type;
        EXPECT_NEAR((p1 - p0).norm(), dist, 1e-12) << n;
        EXPECT_LT(outsideTriangle(p0, a), kEpsSlack * longestEdge(a)) << n;
        EXPECT_LT(outsideTriangle(p1, b), kEpsSlack * longestEdge(b)) << n;
    }
    EXPECT_EQ(compared, 3000);
}

TEST(TriTriDist, SeededDisjointPairsAgreeWithTheExactDistance) { seededDisjointPairs(1.0); }

// At a centimetre the side test's tolerance must shrink with the triangles: a fixed one lets a
// vertex far on the wrong side pass and a pair that is not the closest stand for the distance.
TEST(TriTriDist, CentimetrePairsAgreeWithTheExactDistance) { seededDisjointPairs(0.01); }

} // namespace
