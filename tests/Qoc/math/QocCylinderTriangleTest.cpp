// The cylinder against one triangle: normal or axis choice, the points and the room.

#include "math/QocCylinderTriangle.h"
#include "Qoc/math/TriangleTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>

namespace {

// Checks the cylinder-triangle code with a cylinder centred at the origin and its axis along z, so
// that expected normals and depths follow from plain coordinates. CylTriRun calls OverlapCylTri
// once in its constructor and tests there that the three output cursors moved equally far and
// stayed within the room, so building one is already a check. The tests up to the random sweep go
// through it; the later ones call IxCylinderTriangle and overlapEdgeCylZ with an identity frame.
// Separations are negative in overlap, and the normal points the way the cylinder leaves.
struct CylTriRun {
    lsVec3 pos[kQocTriangleKernelRoom + 1];
    lsReal sep[kQocTriangleKernelRoom + 1];
    int tag[kQocTriangleKernelRoom + 1];
    lsReal outSep = 0.0, outPN = 0.0;
    lsVec3 outN;
    QoI16 dims = -1;
    int count = 0;
    bool hit = false;

    CylTriRun(const CxTriangleNE& tri, lsReal R, lsReal HH, lsReal eps = 0.01, int room = kQocTriangleKernelRoom,
              lsReal M = 0.99, int cull = 0)
    {
        // Copies of the array starts, because the kernel advances the cursors it is given and the
        // entries are counted from how far they moved.
        lsVec3* p = pos;
        lsReal* s = sep;
        int* t = tag;
        // The marker stands just past the room handed to the kernel, not at the end of the array,
        // so small rooms are guarded too. A room above kQocTriangleKernelRoom would put the marker
        // itself out of bounds.
        tag[room] = 12345;
        outN = lsVec3(0, 0, 0);
        hit = OverlapCylTri(outSep, outN, outPN, p, dims, eps, R, HH, tri, M, cull, s, t, room);
        count = (int)(p - pos);
        EXPECT_EQ(s - sep, count);
        EXPECT_EQ(t - tag, count);
        EXPECT_LE(count, room);
        EXPECT_EQ(tag[room], 12345);
    }
    bool has(const lsVec3& q) const
    {
        for (int i = 0; i < count; ++i)
            if ((pos[i] - q).norm() < 1e-9)
                return true;
        return false;
    }
};

} // namespace

TEST(QocCylinderTriangle, StandingOnALargeTriangleGetsItsLowerDiscsDiameter)
{
    // The lower end is at z = -1 and the triangle at -0.95, which gives the depth of 0.05; the
    // points are expected at the triangle's height, not the disc's.
    OwnedTriangle t(lsVec3(-10, -10, -0.95), lsVec3(10, -10, -0.95), lsVec3(0, 10, -0.95));
    CylTriRun run(t.tri, 0.5, 1.0);
    ASSERT_TRUE(run.hit);
    EXPECT_EQ(run.dims, 0x0202);
    EXPECT_NEAR(run.outSep, -0.05, 1e-12);
    EXPECT_NEAR((run.outN - lsVec3(0, 0, 1)).norm(), 0.0, 1e-12);
    EXPECT_TRUE(run.has(lsVec3(0.5, 0, -0.95)));
    EXPECT_TRUE(run.has(lsVec3(-0.5, 0, -0.95)));
    for (int i = 0; i < run.count; ++i)
        EXPECT_NEAR(run.sep[i], -0.05, 1e-12);
}

TEST(QocCylinderTriangle, LyingOnItsSideTouchesWithTheCurvedSurface)
{
    // The cylinder still stands along z; here the triangle is upright, facing +x, and its plane x
    // = -0.45 cuts 0.05 into the side at x = -0.5.
    OwnedTriangle t(lsVec3(-0.45, -10, -10), lsVec3(-0.45, 10, -10), lsVec3(-0.45, 0, 10));
    CylTriRun run(t.tri, 0.5, 1.0);
    ASSERT_TRUE(run.hit);
    EXPECT_EQ(run.dims, 0x0203);
    EXPECT_NEAR(run.outSep, -0.05, 1e-12);
    EXPECT_NEAR((run.outN - lsVec3(1, 0, 0)).norm(), 0.0, 1e-12);
}

TEST(QocCylinderTriangle, SmallTriangleMayTakeTheAxis)
{
    // Every edge shorter than min(R, HH), hanging below the lower end.
    OwnedTriangle t(lsVec3(0, -0.1, -0.95), lsVec3(0, 0.1, -0.95), lsVec3(0, 0, -1.2));
    CylTriRun run(t.tri, 1.0, 1.0);
    ASSERT_TRUE(run.hit);
    EXPECT_EQ(run.dims, 0x0000);
    // The triangle lies in the plane x = 0 through the axis, so its own normal would be a deep way
    // out. Along z only the part from -1 to -0.95 has to be cleared.
    EXPECT_NEAR(run.outSep, -0.05, 1e-12);
    EXPECT_NEAR((run.outN - lsVec3(0, 0, 1)).norm(), 0.0, 1e-12);
}

TEST(QocCylinderTriangle, BehindThePlaneTakesTheFrontNormalAtANonConcaveNeighbour)
{
    // Edge 2 runs along x = 0 through the cylinder; the centre lies behind the plane z = 0.5.
    const struct {
        lsReal sin;
        lsReal nz;
    } cases[] = {{0.5, 1.0}, {-0.1, 1.0}, {-0.5, -1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sin);
        OwnedTriangle t(lsVec3(0, -10, 0.5), lsVec3(10, 0, 0.5), lsVec3(0, 10, 0.5));
        // Only edge 2 gets a matching cosine and sine; its sine is what the cases vary.
        t.tri.SetEdgeAngles(lsVec3(-2, -2, sqrt(1 - c.sin * c.sin)), lsVec3(0, 0, c.sin));
        CylTriRun run(t.tri, 0.5, 1.0);
        // The cylinder spans z from -1 to 1, so leaving by the front takes 1.5 and by the back
        // only 0.5. The longer way is still expected for sines 0.5 and -0.1; at -0.5 the normal
        // turns to the back.
        EXPECT_NEAR(run.outN[2], c.nz, 1e-12);
    }
}

TEST(QocCylinderTriangle, RandomCylindersAndTrianglesStayInTheirRoom)
{
    std::mt19937 rng(115);
    std::uniform_real_distribution<double> u(-1.5, 1.5), ext(0.05, 1.0), unit(-1.0, 1.0);
    for (int iter = 0; iter < 4000; ++iter) {
        OwnedTriangle t(lsVec3(u(rng), u(rng), u(rng)), lsVec3(u(rng), u(rng), u(rng)), lsVec3(u(rng), u(rng), u(rng)));
        // Cosine and sine are drawn independently, so the pairs need not belong to a real angle.
        if (iter % 3 == 0)
            t.tri.SetEdgeAngles(lsVec3(unit(rng), unit(rng), -2), lsVec3(unit(rng), unit(rng), 0));
        // Odd rounds get the full room; even ones get 1 or 3, since iter % 4 is then 0 or 2, to
        // make the kernel run out of space.
        const int room = iter % 2 ? kQocTriangleKernelRoom : 1 + iter % 4;
        CylTriRun run(t.tri, ext(rng), ext(rng), 0.05, room, 0.9, iter % 5 == 0);
    }
    const lsVec3 p(0.1, 0.1, 0.1), nan(NAN, 0, 0);
    OwnedTriangle degenerate[] = {OwnedTriangle(p, p, p), OwnedTriangle(nan, p, lsVec3(0, 1, 0)),
                                  OwnedTriangle(lsVec3(INFINITY, 0, 0), p, -p)};
    // No result is expected for a point triangle, a NaN or an infinity; the constructor's checks
    // on counts and marker are the whole test.
    for (OwnedTriangle& t : degenerate)
        CylTriRun run(t.tri, 0.5, 0.5);
}

namespace {
lsTransform identityFrame()
{
    lsTransform t;
    t.setIdentity();
    return t;
}
} // namespace

TEST(QocCylinderTriangleContacts, UprightCylinderSunkIntoATriangleGetsOneFaceContact)
{
    OwnedTriangle t(lsVec3(-10, -10, -0.95), lsVec3(10, -10, -0.95), lsVec3(0, 10, -0.95));
    lsTransform tc = identityFrame();
    QocContact c[4] = {};
    int count = 0;
    ASSERT_TRUE(IxCylinderTriangle(t.tri, 0.5, 1.0, &tc, c, 4, count, 0.0, 0.0, nullptr));
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(c[0].separation, -0.05, 1e-12);
    EXPECT_NEAR(c[0].normal[2], 1.0, 1e-12);
    EXPECT_EQ(c[0].dims, 0x0201);
    // Full on entry: nothing written, yet true since both rim points project inside.
    int full = 4;
    // One element is enough although the limit passed is 4, because a count already at the limit
    // leaves no slot to fill.
    QocContact untouched[1] = {};
    EXPECT_TRUE(IxCylinderTriangle(t.tri, 0.5, 1.0, &tc, untouched, 4, full, 0.0, 0.0, nullptr));
    EXPECT_EQ(full, 4);
}

TEST(QocCylinderTriangleContacts, VertexInsideLeavesByTheNearerWay)
{
    // One vertex inside the cylinder (R 0.5, HH 1), the rest of the triangle far off in +x.
    const struct {
        const char* name;
        lsVec3 v;
        bool flip;
        lsVec3 n;
        lsReal sep;
    } cases[] = {{"near the cap", lsVec3(0.1, 0, -0.9), false, lsVec3(0, 0, 1), -0.1},
                 {"near the side", lsVec3(0.45, 0, -0.2), true, lsVec3(-1, 0, 0), -0.05}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const lsVec3 a(3, -1, -3), b(3, 1, -3);
        // Swapping the far vertices turns the triangle round, which keeps the cylinder's centre in
        // front of its plane in both cases.
        OwnedTriangle t = k.flip ? OwnedTriangle(k.v, b, a) : OwnedTriangle(k.v, a, b);
        lsTransform tc = identityFrame();
        QocContact c[4] = {};
        int count = 0;
        ASSERT_TRUE(IxCylinderTriangle(t.tri, 0.5, 1.0, &tc, c, 4, count, 0.0, 0.0, nullptr));
        // Near the cap the ways out are 1 - 0.9 = 0.1 along z and 0.5 - 0.1 = 0.4 sideways; near
        // the side they are 0.8 and 0.05. The shorter one gives normal and depth.
        EXPECT_NEAR((lsVec3(c[0].normal) - k.n).norm(), 0.0, 1e-12);
        EXPECT_NEAR(c[0].separation, k.sep, 1e-12);
        // With no room left this case reports false, unlike the face case above, which stays true.
        int none = 4;
        EXPECT_FALSE(IxCylinderTriangle(t.tri, 0.5, 1.0, &tc, c, 4, none, 0.0, 0.0, nullptr));
    }
}

TEST(QocCylinderTriangleContacts, EdgeNearACapLeavesByThatCap)
{
    // overlapEdgeCylZ takes the half height before the radius, the reverse of IxCylinderTriangle,
    // so 1.0 comes first in the calls below.
    lsTransform tc = identityFrame();
    QocContact c[2] = {};
    QocContact* cursor = c;
    int count = 0;
    // The axis lies across the edge on the side nn points away from.
    ASSERT_TRUE(overlapEdgeCylZ(lsVec3(-1, 0.1, 0.95), lsVec3(1, 0.1, 0.95), lsVec3(0, 1, 0), 1.0, 0.5, &tc, &cursor, 2,
                                count, nullptr));
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(c[0].separation, -(1.0 - 0.95), 1e-12);
    EXPECT_NEAR(c[0].normal[2], -1.0, 1e-12);
    EXPECT_EQ(c[0].surfaceIndex, 1);
    // The same edge with the axis inside the triangle, and an edge parallel to the axis.
    EXPECT_FALSE(overlapEdgeCylZ(lsVec3(-1, 0.1, 0.95), lsVec3(1, 0.1, 0.95), lsVec3(0, -1, 0), 1.0, 0.5, &tc, &cursor,
                                 2, count, nullptr));
    EXPECT_FALSE(overlapEdgeCylZ(lsVec3(0.3, 0, -0.5), lsVec3(0.3, 0, 0.5), lsVec3(-1, 0, 0), 1.0, 0.5, &tc, &cursor, 2,
                                 count, nullptr));
    // One of the two slots was still free, so the refusals came from the geometry and not from a
    // full buffer.
    EXPECT_EQ(count, 1);
}
