// The box against one triangle: axis choice, point generation and the room of the cursors.

#include "math/QocBoxTriangle.h"
#include "Qoc/math/TriangleTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>

namespace {

const lsReal kHalf[3] = {0.5, 0.5, 0.5};
const lsReal kAlmost1 = static_cast<lsReal>(0.9999f);

// One kernel call's outputs with guarded arrays.
struct BoxTriRun {
    lsVec3 pos[kQocTriangleKernelRoom + 1];
    lsReal sep[kQocTriangleKernelRoom + 1];
    int tag[kQocTriangleKernelRoom + 1];
    lsReal outSep = 0.0, outPN = 0.0;
    lsVec3 outN;
    QoI16 dims = 0;
    int count = 0;
    bool hit = false;

    BoxTriRun(const CxTriangleNE& tri, lsReal eps = 0.01, int room = kQocTriangleKernelRoom, const lsReal* r = kHalf)
    {
        lsVec3* p = pos;
        lsReal* s = sep;
        int* t = tag;
        tag[room] = 12345;
        hit = OverlapOBBTri(outSep, outN, outPN, p, s, dims, eps, r, tri, t, room);
        count = (int)(p - pos);
        EXPECT_EQ(s - sep, count);
        EXPECT_EQ(t - tag, count);
        EXPECT_LE(count, room);
        if (room <= kQocTriangleKernelRoom) {
            EXPECT_EQ(tag[room], 12345);
        }
    }
};

// A large triangle in the plane z = h facing +z, containing the box's footprint.
OwnedTriangle floorAt(lsReal h) { return OwnedTriangle(lsVec3(-10, -10, h), lsVec3(10, -10, h), lsVec3(0, 10, h)); }

} // namespace

TEST(QocBoxTriangle, BoxRestingOnALargeTriangleGetsItsFourBottomCorners)
{
    OwnedTriangle t = floorAt(-0.45);
    BoxTriRun run(t.tri);
    ASSERT_TRUE(run.hit);
    EXPECT_NEAR(run.outSep, -0.05, 1e-12);
    EXPECT_NEAR(run.outN[2], 1.0, 1e-12);
    EXPECT_EQ(run.dims, 0x0202);
    ASSERT_EQ(run.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(run.pos[i][2], -0.5, 1e-12);
        EXPECT_NEAR(fabs(run.pos[i][0]), 0.5, 1e-12);
        EXPECT_NEAR(run.sep[i], -0.05, 1e-12);
    }
}

TEST(QocBoxTriangle, FaceAxisIsTakenForSmallTrianglesOnlyWhenSteep)
{
    // Flat triangles reaching into the box past its +x face: the x face separates more than
    // the normal, but only a triangle smaller than a quarter face takes it.
    struct Case {
        const char* name;
        OwnedTriangle tri;
        lsVec3 n;
        lsReal sep;
    };
    Case cases[] = {
        {"small", OwnedTriangle(lsVec3(0.45, -0.1, 0), lsVec3(0.6, 0, 0), lsVec3(0.45, 0.1, 0)), lsVec3(-1, 0, 0),
         -0.05},
        {"large", OwnedTriangle(lsVec3(0.45, -3, 0), lsVec3(6, 0, 0), lsVec3(0.45, 3, 0)), lsVec3(0, 0, 1), -0.5},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.tri.tri.flatten(); // no edge axis
        BoxTriRun run(c.tri.tri, 0.1);
        ASSERT_TRUE(run.hit);
        EXPECT_NEAR(run.outSep, c.sep, 1e-12);
        EXPECT_NEAR((run.outN - c.n).norm(), 0.0, 1e-12);
    }
}

TEST(QocBoxTriangle, EdgeAxisWinsOnlyByMoreThanTheTolerance)
{
    // A flat triangle whose edge x = 0.45 lies inside the box's +x face: with the edge open the
    // edge axis separates −0.05 against the normal's −0.5; a tolerance above that margin keeps
    // the normal.
    OwnedTriangle t(lsVec3(0.45, -3, 0), lsVec3(6, 0, 0), lsVec3(0.45, 3, 0));
    t.tri.SetEdgeAngles(lsVec3(-2, -2, -2), lsVec3(0, 0, 0));
    BoxTriRun edge(t.tri, 0.1);
    ASSERT_TRUE(edge.hit);
    EXPECT_NE(edge.outN[2], 1.0);
    EXPECT_LT(edge.outSep, 0.0);
    EXPECT_GT(edge.outSep, -0.5 + 0.1);
    BoxTriRun normal(t.tri, 0.6);
    ASSERT_TRUE(normal.hit);
    EXPECT_NEAR(normal.outN[2], 1.0, 1e-12);
}

TEST(QocBoxTriangle, EdgeToACoplanarNeighbourGivesNoEdgePoints)
{
    // Edge 2 runs along x = 0 through the box's bottom slab.
    OwnedTriangle t(lsVec3(0, -10, -0.45), lsVec3(10, 0, -0.45), lsVec3(0, 10, -0.45));
    for (int flat = 0; flat < 2; ++flat) {
        SCOPED_TRACE(flat);
        if (flat)
            t.tri.flatten();
        BoxTriRun run(t.tri);
        ASSERT_TRUE(run.hit);
        int onEdge = 0;
        for (int i = 0; i < run.count; ++i)
            if (fabs(run.pos[i][0]) < 1e-9)
                ++onEdge;
        EXPECT_EQ(onEdge, flat ? 0 : 2);
    }
}

TEST(QocBoxTriangle, CentreBehindThePlaneGetsContactsAtZeroDepth)
{
    // Inside a mesh (flat neighbours): the box must be pushed all the way to the front.
    OwnedTriangle t = floorAt(0.3);
    t.tri.flatten();
    BoxTriRun run(t.tri);
    ASSERT_TRUE(run.hit);
    EXPECT_NEAR(run.outSep, -0.3 - 0.5, 1e-12);
    ASSERT_GT(run.count, 0);
    for (int i = 0; i < run.count; ++i)
        EXPECT_EQ(run.sep[i], 0.0);
}

TEST(QocBoxTriangle, EdgeEnteringThroughTheNearFaceIsSearchedForItsDeepestPoint)
{
    lsVec3 pos[4];
    lsReal sep[4];
    int tag[4];
    lsVec3* p = pos;
    lsReal* s = sep;
    int* t = tag;
    QocTriPointCursor out{p, s, t, pos + 4};
    const lsVec3 orig(0, 0, -1), disp(0.2, 0, 1), n(0, 0, 1);
    const lsVec3 inv(1 / disp[0], 1 / disp[1], 1 / disp[2]);
    AddBoxEndSegmentPoints(out, 0.0, orig, disp, inv, kHalf, 0.0, 1.0, n);
    ASSERT_EQ(p - pos, 2);
    EXPECT_NEAR(pos[0][2], -0.5, 1e-12);
    EXPECT_EQ(sep[0], 0.0);
    EXPECT_EQ(tag[0], -1);
    EXPECT_EQ(tag[1], 1);
    // The depth of the found point is its height above the face it entered through.
    EXPECT_NEAR(sep[1], -(pos[1][2] + 0.5) * kAlmost1, 1e-9);
    EXPECT_LT(sep[1], -0.45);

    // An edge wholly inside the box: no entry, no exit, no search.
    p = pos;
    s = sep;
    t = tag;
    const lsVec3 o2(-0.2, 0, 0), d2(0.4, 0, 0);
    AddBoxEndSegmentPoints(out, 0.0, o2, d2, lsVec3(2.5, 1 / 0.0, 1 / 0.0), kHalf, 0.0, 1.0, n);
    EXPECT_EQ(p - pos, 0);
}

TEST(QocBoxTriangle, RandomBoxesAndTrianglesStayInTheirRoom)
{
    std::mt19937 rng(33);
    std::uniform_real_distribution<double> u(-1.0, 1.0), ext(0.05, 1.0);
    for (int iter = 0; iter < 4000; ++iter) {
        const lsReal r[3] = {ext(rng), ext(rng), ext(rng)};
        OwnedTriangle t(lsVec3(u(rng), u(rng), u(rng)), lsVec3(u(rng), u(rng), u(rng)), lsVec3(u(rng), u(rng), u(rng)));
        if (iter % 3 == 0)
            t.tri.SetEdgeAngles(lsVec3(u(rng), u(rng), u(rng)), lsVec3(u(rng), u(rng), u(rng)));
        const int room = iter % 2 ? kQocTriangleKernelRoom : 1 + iter % 5;
        BoxTriRun run(t.tri, 0.05, room, r);
        for (int i = 0; i < run.count; ++i)
            ASSERT_TRUE(run.sep[i] == run.sep[i]);
    }
    // Degenerate and non-finite triangles neither crash nor overrun.
    const lsVec3 p(0.1, 0.1, 0.1), inf(INFINITY, 0, 0), nan(NAN, 0, 0);
    OwnedTriangle degenerate[] = {OwnedTriangle(p, p, p),
                                  OwnedTriangle(p, lsVec3(0.2, 0.2, 0.2), lsVec3(0.3, 0.3, 0.3)),
                                  OwnedTriangle(inf, p, -p), OwnedTriangle(nan, p, lsVec3(0, 1, 0))};
    for (OwnedTriangle& t : degenerate)
        BoxTriRun run(t.tri);
}
