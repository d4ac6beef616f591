// The segment clipping kernels and point generators: the edge cases that fix their outputs,
// and box-in-box emission checked against an independent vertex and crossing count.

#include "math/QocSegmentClip.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

namespace {

// Takes the reciprocal of each component. A zero component of d becomes an infinity, so the
// kernels are also fed infinite reciprocals by the table below.
lsVec3 inv(const lsVec3& d) { return lsVec3(1.0 / d[0], 1.0 / d[1], 1.0 / d[2]); }

// Half extents, so the box spans [-1, 1] on each axis.
const lsReal kUnit[3] = {1, 1, 1};

TEST(QocSegmentClip, BoxClippingTable)
{
    // A segment is orig + t * disp for t in [-1, 1]: orig is its midpoint and disp half its
    // length. The row crossing both faces runs from x = -2 to 2 and meets x = -1 and 1 at t = -0.5
    // and 0.5. The touching row needs 2 - t <= 1 in y, which leaves only t = 1, the point (0, 1,
    // 0). In rejected rows tIn and tOut are placeholders that the loop skips.
    struct Case {
        const char* name;
        lsVec3 orig, disp;
        int clipped;      // AddBoxBoxClippedPoints: points emitted (-1: rejected)
        lsReal tIn, tOut; // the interval after AddBoxBoxSegmentPointsWithOutput when kept
    } cases[] = {
        {"edge wholly inside", {0, 0, 0}, {0.5, 0, 0}, 0, -1, 1},
        {"edge crossing both faces", {0, 0, 0}, {2, 0, 0}, 2, -0.5, 0.5},
        {"edge entering once", {1, 0, 0}, {1, 0, 0}, 1, -1, 0},
        {"near-zero component outside its slab", {0, 1.5, 0}, {100, 1e-7, 0}, -1, 0, 0},
        {"near-zero component inside its slab", {0, 0.5, 0}, {100, -1e-7, 0}, 2, -0.01, 0.01},
        {"touching an edge of the box at one parameter", {1, 2, 0}, {-1, -1, 0}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        lsVec3 pts[4];
        // The kernels advance this cursor past what they write, so out - pts is the number of
        // points.
        lsVec3* out = pts;
        const bool ok = AddBoxBoxClippedPoints(out, c.orig, c.disp, inv(c.disp), kUnit, 0.0);
        EXPECT_EQ(ok, c.clipped >= 0) << c.name;
        // A rejected segment must leave the cursor where it was.
        EXPECT_EQ(out - pts, c.clipped >= 0 ? c.clipped : 0) << c.name;

        // The kernel narrows the interval it is given, so it has to start again at the whole
        // segment for each row.
        lsReal tIn = -1, tOut = 1;
        out = pts;
        const bool kept = AddBoxBoxSegmentPointsWithOutput(out, tIn, tOut, c.orig, c.disp, inv(c.disp), kUnit, 0.0);
        EXPECT_EQ(kept, c.clipped >= 0) << c.name;
        if (!kept)
            continue;
        // This kernel writes both ends of the kept interval even where no face is crossed: the
        // edge wholly inside gives two points here but none above, and the touching edge gives the
        // same point twice.
        ASSERT_EQ(out - pts, 2) << c.name;
        EXPECT_NEAR(tIn, c.tIn, 1e-12) << c.name;
        EXPECT_NEAR(tOut, c.tOut, 1e-12) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(pts[0][i], c.orig[i] + tIn * c.disp[i], 1e-12) << c.name;
            EXPECT_NEAR(pts[1][i], c.orig[i] + tOut * c.disp[i], 1e-12) << c.name;
        }
    }
}

TEST(QocSegmentClip, PlaneKernels)
{
    // The sevens show that a segment parallel to the plane z = 0 returns 2 without writing a
    // point.
    lsVec3 out(7, 7, 7);
    EXPECT_EQ(SegmentPlaneIntersect(lsVec3(0, 0, 2), lsVec3(5, 1, 2), out), 2);
    EXPECT_EQ(out, lsVec3(7, 7, 7));
    EXPECT_EQ(SegmentPlaneIntersect(lsVec3(1, 2, 0), lsVec3(3, 3, 4), out), 1); // at t = 0
    EXPECT_EQ(out, lsVec3(1, 2, 0));
    // z falls from 1 to -1, so the crossing is halfway, at (1, 2, 0).
    EXPECT_EQ(SegmentPlaneIntersect(lsVec3(0, 0, 1), lsVec3(2, 4, -1), out), 1);
    EXPECT_EQ(out, lsVec3(1, 2, 0));
    // z only falls from 1 to 0.5; the plane would be reached at twice the segment's length, so
    // there is no hit.
    EXPECT_EQ(SegmentPlaneIntersect(lsVec3(0, 0, 1), lsVec3(0, 0, 0.5), out), 0);

    // A vertical edge half below the plane: its lower end and the crossing, on z = 0 exactly.
    lsVec3 pts[2];
    lsVec3* cur = pts;
    // The edge runs from z = -0.7 to 1.3 and crosses z = 0 at t = -0.3, where x = -0.03.
    const lsVec3 disp(0.1, 0, 1);
    AddPlaneBoxSegmentPoints(cur, lsVec3(0, 0, 0.3), disp, 1.0 / disp.z(), 0.0);
    ASSERT_EQ(cur - pts, 2);
    EXPECT_NEAR(pts[0].z(), -0.7, 1e-15);
    // Compared exactly: the crossing's z has to be the plane's level itself, with no rounding left
    // over.
    EXPECT_EQ(pts[1].z(), 0.0);
    EXPECT_NEAR(pts[1].x(), -0.03, 1e-15);
    cur = pts;
    // The clipped variant emits the crossing alone and leaves out the end below the plane.
    AddPlaneBoxClippedPoints(cur, lsVec3(0, 0, 0.3), disp, 1.0 / disp.z(), 0.0);
    ASSERT_EQ(cur - pts, 1);
    EXPECT_EQ(pts[0].z(), 0.0);
    // Level above the plane: nothing; level below: both ends.
    cur = pts;
    // disp.z is 0 for a level edge, so DBL_MAX stands in for its reciprocal.
    AddPlaneBoxSegmentPoints(cur, lsVec3(0, 0, 0.5), lsVec3(1, 0, 0), DBL_MAX, 0.0);
    EXPECT_EQ(cur - pts, 0);
    AddPlaneBoxSegmentPoints(cur, lsVec3(0, 0, -0.5), lsVec3(1, 0, 0), DBL_MAX, 0.0);
    EXPECT_EQ(cur - pts, 2);
}

TEST(QocSegmentClip, CylinderHitKinds)
{
    // H is the half height, so the ends lie at z = -2 and 2. Hit type 0 is the side and 1 an end.
    // The slanted row follows (1 + 0 * t is not used for z): x = t and z = 1 + 2t, so it enters
    // through the side at t = -1 and leaves through the end z = 2 at t = 0.5.
    const lsReal R = 1, H = 2;
    struct Case {
        const char* name;
        lsVec3 orig, disp;
        bool hit;
        int typei, typeo;
        lsReal tIn, tOut;
    } cases[] = {
        {"along the axis inside the radius", {0.5, 0, 0}, {0, 0, 3}, true, 1, 1, -2.0 / 3, 2.0 / 3},
        {"along the axis outside the radius", {1.5, 0, 0}, {0, 0, 3}, false, -1, -1, 0, 0},
        {"parallel to the ends", {0, 0, 1}, {2, 0, 0}, true, 0, 0, -0.5, 0.5},
        {"parallel to the ends above them", {0, 0, 2.5}, {2, 0, 0}, false, -1, -1, 0, 0},
        {"slanted through the side and an end", {0, 0, 1}, {1, 0, 2}, true, 0, 1, -1, 0.5},
    };
    for (const Case& c : cases) {
        // Wider than [-1, 1], so that what comes back is the surface crossings and not the limits
        // passed in.
        lsReal tIn = -10, tOut = 10;
        // 5 is no hit type, so a type left unset on a hit would fail the checks below.
        int ti = 5, to = 5;
        const bool hit = SegmentCylinderIntersectWithOutput(tIn, tOut, c.orig, c.disp, R, H, ti, to);
        EXPECT_EQ(hit, c.hit) << c.name;
        if (!hit)
            continue;
        EXPECT_EQ(ti, c.typei) << c.name;
        EXPECT_EQ(to, c.typeo) << c.name;
        EXPECT_NEAR(tIn, c.tIn, 1e-12) << c.name;
        EXPECT_NEAR(tOut, c.tOut, 1e-12) << c.name;
    }
    // The cap flag drops the end crossing and keeps the side one.
    lsVec3 pts[2];
    lsVec3* cur = pts;
    AddBoxCylOrCapClippedPoints(cur, lsVec3(0, 0, 1), lsVec3(1, 0, 2), R, H, -10, 10, false);
    EXPECT_EQ(cur - pts, 2);
    cur = pts;
    // The crossing that stays is the one at t = -1, the point (-1, 0, -1) on the side.
    AddBoxCylOrCapClippedPoints(cur, lsVec3(0, 0, 1), lsVec3(1, 0, 2), R, H, -10, 10, true);
    ASSERT_EQ(cur - pts, 1);
    EXPECT_NEAR(hypot(pts[0].x(), pts[0].y()), R, 1e-12);
}

// Box B placed in A by a rotation about z and a shift; every vertex of B inside A is emitted
// once with tag 1 and every crossing with −1, which a direct count of B's vertices confirms.
TEST(QocSegmentClip, BoxEdgesAgainstBox)
{
    // Half extents of A and B. In the second case B spans z from 0.7 to 1.1, so its four lower
    // vertices are inside and its four upright edges cross z = 1. A vertices value of -1 leaves
    // that count to the direct one alone.
    const lsReal rA[3] = {1, 1, 1}, rB[3] = {0.4, 0.3, 0.2};
    struct Case {
        double angle, tx, ty, tz;
        int vertices, crossingsAtLeast;
    } cases[] = {{0.3, 0, 0, 0, 8, 0}, {0.0, 0, 0, 0.9, 4, 4}, {0.7, 0.9, 0, 0, -1, 1}};
    for (const Case& c : cases) {
        lsTransform t;
        t.setIdentity();
        // Row i is the image of axis i, so this turns B by the angle about z.
        t.m[0][0] = cos(c.angle), t.m[0][1] = sin(c.angle);
        t.m[1][0] = -sin(c.angle), t.m[1][1] = cos(c.angle);
        t.setTranslation(lsVec3(c.tx, c.ty, c.tz));
        int expectedVertices = 0;
        for (int s = 0; s < 8; ++s) {
            // The three low bits of s choose the signs, which visits the eight corners once each.
            const lsVec3 local((s & 1 ? 1 : -1) * rB[0], (s & 2 ? 1 : -1) * rB[1], (s & 4 ? 1 : -1) * rB[2]);
            const lsVec3 v = t.transform(local);
            expectedVertices += fabs(v[0]) <= 1 && fabs(v[1]) <= 1 && fabs(v[2]) <= 1;
        }
        // Room for two points on each of B's 12 edges.
        lsVec3 pts[24];
        int tags[24];
        lsVec3* cur = pts;
        int* tag = tags;
        BoxEdgeBoxIntersect(cur, t, rA, rB, 0.0, tag);
        // Points and tags advance together, so tags[k] belongs to pts[k].
        ASSERT_EQ(tag - tags, cur - pts);
        int vertices = 0, crossings = 0;
        for (int k = 0; k < cur - pts; ++k) {
            if (tags[k] == 1)
                ++vertices;
            if (tags[k] == -1) {
                ++crossings;
                // A crossing lies on A's boundary.
                const lsReal m = fmax(fabs(pts[k][0]), fmax(fabs(pts[k][1]), fabs(pts[k][2])));
                EXPECT_NEAR(m, 1.0, 1e-12);
            }
        }
        EXPECT_EQ(vertices, expectedVertices) << c.angle;
        if (c.vertices >= 0) {
            EXPECT_EQ(vertices, c.vertices);
        }
        EXPECT_GE(crossings, c.crossingsAtLeast);
        // With all of B inside A, no edge reaches A's surface.
        if (c.vertices == 8) {
            EXPECT_EQ(crossings, 0);
        }
    }
}

TEST(QocSegmentClip, Helpers)
{
    // Spheres as centre and radius. At distance 2 the radii sum to exactly 2, and mere touching
    // does not count as overlap.
    const lsReal a[4] = {0, 0, 0, 1}, touching[4] = {2, 0, 0, 1}, overlapping[4] = {1.9, 0, 0, 1};
    EXPECT_FALSE(BSphereOverlap(a, touching));
    EXPECT_TRUE(BSphereOverlap(a, overlapping));

    lsVec3 out;
    // Returns 0 when the nearest point is clamped to an end and 1 when it lies within. The feet
    // here fall at -0.5, 1.5 and 0.25 of the segment.
    EXPECT_EQ(ClosestPointOnSegment(out, lsVec3(0, 0, 0), lsVec3(2, 0, 0), lsVec3(-1, 1, 0)), 0);
    EXPECT_EQ(out, lsVec3(0, 0, 0));
    EXPECT_EQ(ClosestPointOnSegment(out, lsVec3(0, 0, 0), lsVec3(2, 0, 0), lsVec3(3, 1, 0)), 0);
    EXPECT_EQ(out, lsVec3(2, 0, 0));
    EXPECT_EQ(ClosestPointOnSegment(out, lsVec3(0, 0, 0), lsVec3(2, 0, 0), lsVec3(0.5, 1, 0)), 1);
    EXPECT_EQ(out, lsVec3(0.5, 0, 0));
    ClosestPointOnLine(out, lsVec3(1, 1, 1), lsVec3(0, 0, 2), lsVec3(5, 5, 3));
    EXPECT_EQ(out, lsVec3(1, 1, 4));
    // The lines are parallel, so no point of A is nearer than another; A's own base point is
    // given.
    ClosestPointToLineBOnLineA(out, lsVec3(1, 2, 3), lsVec3(1, 0, 0), lsVec3(0, 5, 0), lsVec3(2, 0, 0));
    EXPECT_EQ(out, lsVec3(1, 2, 3));
}

} // namespace
