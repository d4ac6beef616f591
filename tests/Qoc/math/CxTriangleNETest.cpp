// The triangle record and the plane and sphere triangle kernels: the emitted points and their
// dimension codes, the sphere's feature and normal, the neighbour-edge rule, and the nearest
// feature at an obtuse corner.

#include "QocTriangleList.h"
#include "TriangleTestSupport.h"
#include "math/CxTriangleNE.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>

namespace {

// A triangle against the plane z = 0 with its solid side below. sep is the height of the lowest
// vertex, and the high byte of dims is 2 for level vertices, 1 for crossings and 0xFF when no
// point is emitted.
struct PlaneCase {
    const char* name;
    lsVec3 a, b, c;
    double eps;
    int points;
    QoI16 dims;
    double sep;
};

TEST(CxTriangleNE, PlaneKernelEmitsLevelVerticesAndCrossings)
{
    // Points come from vertices level with inEps or from edges crossing the plane. In the third
    // case both rising edges run from z = -1 to z = 1 and cross at their midpoints, (0, 0.5, 0)
    // and (0.5, 0.5, 0). The second and fourth cases are hits without points, so a true result
    // does not promise any.
    const PlaneCase cases[] = {
        {"at inEps", {0, 0, 0.01}, {1, 0, 0.01}, {0, 1, 0.01}, 0.01, 3, 0x0202, 0.01},
        {"at 0, inEps > 0", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.01, 0, (QoI16)0xFF02, 0.0},
        {"one above two below", {0, 0, -1}, {1, 0, -1}, {0, 1, 1}, 0.0, 2, 0x0102, -1.0},
        {"two above, one below but above 0", {0, 0, 0.005}, {1, 0, 1}, {0, 1, 1}, 0.01, 0, (QoI16)0xFF02, 0.005},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedTriangle t(c.a, c.b, c.c);
        lsVec3 pts[6];
        int tags[6];
        // The kernel advances these cursors as it writes, so the distance from the array start is
        // the number of points. Both must move in step.
        lsVec3* pos = pts;
        int* tag = tags;
        double sep = 0;
        lsVec3 n;
        QoI16 dims = 0;
        EXPECT_TRUE(OverlapPlaneTri(sep, n, pos, dims, c.eps, t.tri, tag));
        EXPECT_EQ(pos - pts, c.points);
        EXPECT_EQ(tag - tags, c.points);
        EXPECT_EQ(dims, c.dims);
        EXPECT_DOUBLE_EQ(sep, c.sep);
        EXPECT_EQ(n, lsVec3(0, 0, -1));
        for (int i = 0; i < c.points; ++i) {
            // Two points occur just in the crossing case. Crossings carry tag -1 and lie on the
            // plane, while level vertices carry tag 1.
            if (c.points == 2) {
                EXPECT_EQ(tags[i], -1);
                EXPECT_NEAR(pts[i].z(), 0.0, 1e-12);
            } else {
                EXPECT_EQ(tags[i], 1);
            }
        }
    }
    // Clear of the plane: false, nothing written.
    OwnedTriangle t({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    lsVec3 pts[6];
    int tags[6];
    lsVec3* pos = pts;
    int* tag = tags;
    double sep;
    lsVec3 n;
    // 7 is none of the codes expected above, so any write to dims on a miss would show.
    QoI16 dims = 7;
    EXPECT_FALSE(OverlapPlaneTri(sep, n, pos, dims, 0.5, t.tri, tag));
    EXPECT_EQ(pos, pts);
    EXPECT_EQ(dims, 7);
}

// The components of mateCos and mateSin belong to edges 0, 1 and 2, edge 0 running from a to b.
// dims and normal are not compared when contact is false.
struct SphereCase {
    const char* name;
    lsVec3 a, b, c; // triangle, sphere at the origin
    double r;
    lsVec3 mateCos, mateSin;
    bool contact;
    QoI16 dims;
    lsVec3 normal;
};

TEST(CxTriangleNE, SphereKernelFeaturesAndNeighbourRule)
{
    // -2 is outside the range of a cosine, so it can mark an edge without a neighbour and not be
    // confused with a real angle.
    const lsVec3 open(-2, -2, -2), zero(0, 0, 0);
    const double s = sqrt(0.18);
    // The high byte of dims names the feature: 2 face, 1 edge, 0 vertex. The normal points from
    // that feature to the sphere's centre, except beside a coplanar neighbour, where the edge
    // contact takes the face normal so that a flat seam does not push sideways. With a concave
    // neighbour (cosine 0.9, negative sine) the triangle reports no contact, though the edge is
    // only 0.3 away from a sphere of radius 0.5.
    const SphereCase cases[] = {
        {"face, in front", {-1, -1, -0.5}, {1, -1, -0.5}, {0, 1, -0.5}, 0.6, open, zero, true, 0x0203, {0, 0, 1}},
        {"face, behind", {-1, -1, 0.5}, {1, -1, 0.5}, {0, 1, 0.5}, 0.6, open, zero, true, 0x0203, {0, 0, -1}},
        {"open edge middle", {-1, 0.3, 0}, {1, 0.3, 0}, {0, 2, 0}, 0.5, open, zero, true, 0x0103, {0, -1, 0}},
        {"vertex", {0.3, 0.3, 0}, {2, 0.3, 0}, {0.3, 2, 0}, 0.5, open, zero, true, 0x0003, {-s, -s, 0}},
        {"coplanar neighbour", {-1, 0.3, 0}, {1, 0.3, 0}, {0, 2, 0}, 0.5, {1, -2, -2}, zero, true, 0x0103, {0, 0, 1}},
        {"concave neighbour",
         {-1, 0.3, 0},
         {1, 0.3, 0},
         {0, 2, 0},
         0.5,
         {0.9, -2, -2},
         {-0.43589, 0, 0},
         false,
         0,
         {0, 0, 0}},
    };
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedTriangle t(c.a, c.b, c.c);
        t.tri.SetEdgeAngles(c.mateCos, c.mateSin);
        double sep;
        lsVec3 n, pos;
        QoI16 dims;
        const bool hit = OverlapSphereTri(sep, n, pos, dims, 0.0, c.r, t.tri);
        ASSERT_EQ(hit, c.contact);
        // sep, n, pos and dims start uninitialised, so they are not read after a miss.
        if (!hit)
            continue;
        EXPECT_EQ(dims, c.dims);
        // The expected distance comes from a separate nearest-point routine: for the open edge 0.3
        // - 0.5 = -0.2.
        const lsVec3 nearest = nearestOnTriangle(lsVec3(0, 0, 0), t.v);
        EXPECT_NEAR(sep, nearest.norm() - c.r, 1e-12);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(n[k], c.normal.normalized()[k], 1e-9);
        // The contact point lies on the sphere's surface, not on the triangle.
        EXPECT_NEAR(pos.norm(), c.r, 1e-12);
    }
}

// At an obtuse corner the centre's foot lies outside both edge lines at V0 while the nearest
// point is inside edge 2: the sphere must measure to that edge.
TEST(CxTriangleNE, SphereKernelAtObtuseCornerMeasuresTheNearestEdge)
{
    const lsVec3 centre(-0.5, -0.05, 0.1);
    OwnedTriangle world({0, 0, 0}, {1, 0, 0}, {-1, 0.2, 0});
    // The kernel takes the sphere's centre as the origin, so the triangle is moved into that
    // frame.
    OwnedTriangle t = world.shifted(centre);
    const double expected = (nearestOnTriangle(centre, world.v) - centre).norm();
    // Measuring to V0 instead would give sqrt(0.25 + 0.0025 + 0.01) = 0.512, more than the radius
    // of 0.3, and the contact would be lost.
    EXPECT_NEAR(expected, 0.1779, 1e-4);
    double sep;
    lsVec3 n, pos;
    QoI16 dims;
    ASSERT_TRUE(OverlapSphereTri(sep, n, pos, dims, 0.0, 0.3, t.tri));
    EXPECT_EQ(dims, 0x0103);
    EXPECT_NEAR(sep, expected - 0.3, 1e-12);
}

TEST(CxTriangleNE, RecordOperations)
{
    OwnedTriangle t({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    EXPECT_EQ(t.tri.mIndex, -1);
    EXPECT_TRUE(t.tri.orphanEdge(0) && t.tri.orphanEdge(1) && t.tri.orphanEdge(2));
    EXPECT_EQ(t.tri.mNormal, lsVec3(0, 0, 1));
    EXPECT_DOUBLE_EQ(t.tri.computeArea(), 2.0);
    // Flattening gives every edge a coplanar neighbour, cosine 1 and sine 0, so the edges stop
    // counting as orphans.
    t.tri.flatten();
    EXPECT_EQ(t.tri.mMateNormalCos, lsVec3(1, 1, 1));
    EXPECT_EQ(t.tri.mMateNormalSin, lsVec3(0, 0, 0));
    EXPECT_FALSE(t.tri.orphanEdge(1));
    // A zero-area triangle keeps its zero normal.
    OwnedTriangle flat({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    EXPECT_EQ(flat.tri.mNormal, lsVec3(0, 0, 0));
}

TEST(CxTriangleNE, QuickDisjointAABBTri)
{
    QoReal a[3] = {2, 0, 0}, b[3] = {0, 2, 0}, c[3] = {2, 2, 0}, far[3] = {2, 2, 5};
    // The record holds pointers to the vertices, so the arrays must outlive it; repointing them
    // below changes the triangle.
    QocUserTriangle tri = {};
    tri.vertices[0] = a;
    tri.vertices[1] = b;
    tri.vertices[2] = c;
    const QoReal lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    // Straddles the corner region near (1, 1) without touching: not certainly disjoint.
    EXPECT_FALSE(QuickDisjointAABBTri(lo, hi, tri));
    // All three vertices at (2, 2, 5) lie beyond the box's upper bound of 1, so the bounds alone
    // prove separation. True is a proof, false merely leaves the question open.
    tri.vertices[0] = far;
    tri.vertices[1] = far;
    tri.vertices[2] = far;
    EXPECT_TRUE(QuickDisjointAABBTri(lo, hi, tri));
}

// Seeded sweep of triangles without neighbour data: a contact exactly when the centre's
// distance to the triangle is at most the radius plus inEps; degenerate ones do not crash.
TEST(CxTriangleNE, SphereKernelAgreesWithTheExactDistance)
{
    // The fixed seed repeats the same sequence on each run, so the index printed on a failure
    // leads back to its triangle.
    std::mt19937 rng(32);
    std::uniform_real_distribution<double> u(-2, 2);
    const double eps = 0.01;
    for (int i = 0; i < 400; ++i) {
        OwnedTriangle t({u(rng), u(rng), u(rng)}, {u(rng), u(rng), u(rng)}, {u(rng), u(rng), u(rng)});
        // u + 2 over 4 lies in [0, 1), which puts the radius between 0.2 and 0.7.
        const double r = 0.2 + 0.5 * (u(rng) + 2) / 4;
        const double exact = nearestOnTriangle(lsVec3(0, 0, 0), t.v).norm();
        // Within 1e-9 of the limit, rounding could decide the hit either way, so such triangles
        // are left out.
        if (fabs(exact - r - eps) < 1e-9)
            continue;
        double sep;
        lsVec3 n, pos;
        QoI16 dims;
        EXPECT_EQ(OverlapSphereTri(sep, n, pos, dims, eps, r, t.tri), exact <= r + eps) << i;
        if (exact <= r + eps) {
            EXPECT_NEAR(sep, exact - r, 1e-9) << i;
        }
    }
    const double nan = NAN;
    // A single point, a vertex with NaN and three collinear points: none has a usable normal to
    // divide by or compare with.
    OwnedTriangle bad[] = {OwnedTriangle({0, 0, 0}, {0, 0, 0}, {0, 0, 0}),
                           OwnedTriangle({nan, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                           OwnedTriangle({0, 0, 1}, {1, 0, 1}, {2, 0, 1})};
    for (OwnedTriangle& t : bad) {
        double sep;
        lsVec3 n, pos, pts[6];
        QoI16 dims;
        int tags[6];
        lsVec3* p = pts;
        int* tag = tags;
        OverlapSphereTri(sep, n, pos, dims, 0.0, 1.0, t.tri);
        // An inEps of 2 is above the finite heights used here, at most 1, so these triangles are
        // not simply dismissed as clear of the plane. The results are open; what counts is that no
        // more than three points are written.
        OverlapPlaneTri(sep, n, p, dims, 2.0, t.tri, tag);
        EXPECT_LE(p - pts, 3);
    }
}

} // namespace
