// The convex mesh against a plane, a height field and a triangle list, and its ray function.

#include "QocConvexPairsFixture.h"

#include "CnvContactsFixture.h"

#include "QocLineSegIntersect.h"
#include "terrain/CxRGHeightField.h"

namespace {

using namespace cvxpair;

class QocConvexTerrainPairs : public ConvexPairs {};

// The plane test lifts the lowest point by a single-precision 0.001.
const double kLift = (double)0.001f;

// ---------------------------------------------------------------------------
// Plane

struct PlaneCase {
    const char* name;
    double bottom; // height of the cube's bottom face above the plane, along its normal
    int room;      // the request's contactMaxCount
    int touch;     // the test's answer
    bool crossing; // contacts on the plane at the vertical edges, else at the vertices
};

// A unit cube (half extents 0.5) over a plane tilted by 0.3 about x and moved, placed along the
// plane's normal; the separation is that of the lowest point plus the lift.
TEST_F(QocConvexTerrainPairs, PlaneCases)
{
    const PlaneCase cases[] = {
        {"0.01 below", -0.01, 8, 1, true},    {"0.0005 below", -0.0005, 8, 1, true},
        {"0.0005 above", 0.0005, 8, 0, true}, {"entirely below", -2.0, 8, 1, false},
        {"touch test", -0.01, 0, 1, true},
    };
    for (int tilted = 0; tilted < 2; ++tilted)
        for (const PlaneCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tilted ? " tilted" : ""));
            Rig rig(hull(box(0.5)), QocPlaneCreate(), c.room);
            if (tilted)
                primtest::rotation(rig.tm2, 1, 0, 0, 0.3, 0.4, -1.0, 2.0);
            // The cube in the plane's frame, lifted along its normal: tm1 = lift then tm2.
            QoMatrix4 local;
            place(local, 0.1, 0.2, 0.5 + c.bottom);
            lsTransformFrom(rig.tm1).thisIsFirstThenSecond(lsTransformFrom(local), lsTransformFrom(rig.tm2));
            ASSERT_EQ(rig.run(), c.touch);
            if (c.room == 0 || c.touch == 0) {
                EXPECT_EQ(rig.count(), 0);
                continue;
            }
            const lsTransform& plane = lsTransformFrom(rig.tm2);
            const lsVec3 N = plane.axis(2);
            ASSERT_GE(rig.count(), 4);
            ASSERT_LE(rig.count(), c.room);
            for (int i = 0; i < rig.count(); ++i) {
                EXPECT_NEAR(rig.at(i).separation, c.bottom + kLift, 1e-9) << i;
                EXPECT_NEAR((rig.normal(i) - N).norm(), 0.0, 1e-12) << i;
                const lsVec3 q = plane.inverseTransform(rig.position(i));
                EXPECT_NEAR(fabs(q[0] - 0.1), 0.5, 1e-9) << i;
                EXPECT_NEAR(fabs(q[1] - 0.2), 0.5, 1e-9) << i;
                if (c.crossing)
                    EXPECT_NEAR(q[2], 0.0, 1e-9) << i; // where the vertical edges cross the plane
                else
                    EXPECT_TRUE(fabs(q[2] - c.bottom) < 1e-9 || fabs(q[2] - c.bottom - 1.0) < 1e-9) << i;
            }
        }
}

// More candidates than the test's buffer of 500: the vertices of a 2,000-vertex hull wholly
// below the plane, and the 600 edge crossings of a prism over a 300-gon standing through it.
TEST_F(QocConvexTerrainPairs, PlaneCandidatesBeyondTheBufferAreCut)
{
    const double heights[] = {-3.0, 0.0};
    for (int s = 0; s < 2; ++s) {
        Rig rig(hull(s == 0 ? gjktest::sphere(1.0, 2000) : cnvtest::prism(300, 1.0, 1.0)), QocPlaneCreate(), 6);
        ASSERT_EQ(QocConvexMeshGetVertexCount(rig.g1), s == 0 ? 2000 : 600);
        place(rig.tm1, 0, 0, heights[s]);
        ASSERT_EQ(rig.run(), 1) << s;
        EXPECT_GE(rig.count(), 3) << s;
        EXPECT_LE(rig.count(), 6) << s;
    }
}

// ---------------------------------------------------------------------------
// Height field: an 8 × 8 vertex grid of unit cells from the origin

struct Field {
    std::vector<QoReal> h;
    bool disabled[49];
    QocGeometryID g;
    template <class F> explicit Field(F height, bool withDisabled = false) : h(heights(8, 8, height))
    {
        memset(disabled, 0, sizeof disabled);
        g = QocRGHeightFieldCreate(h.data(), withDisabled ? disabled : nullptr, 8, 8, 1, 1, 0, 0);
    }
};

// A cube with margin f resting on a flat field at height 0, its core's bottom d above the field:
// separation d - f + 1e-4, normal +z, and each contact in the triangle its index names.
TEST_F(QocConvexTerrainPairs, CubeOnAFlatFieldGetsContactsInTheNamedTriangles)
{
    const double f = 0.05, d = 0.04;
    Field field([](double, double) { return 0.0; });
    Rig rig(hull(box(0.5), f), field.g, 16);
    place(rig.tm1, 3.3, 3.6, 0.5 + d);
    ASSERT_EQ(rig.run(), 1);
    ASSERT_GE(rig.count(), 4);
    for (int i = 0; i < rig.count(); ++i) {
        const QocContact& c = rig.at(i);
        EXPECT_NEAR(c.separation, d - f + 1e-4, 1e-9) << i;
        EXPECT_NEAR(rig.normal(i)[2], 1.0, 1e-12) << i;
        EXPECT_EQ(c.surfaceIndex, -1);
        const int t = c.indexElement2, k = t % 2, cell = t / 2, ci = cell % 7, cj = cell / 7;
        EXPECT_TRUE(inCellTriangle(rig.position(i), ci, cj, k, 1e-9)) << i << " index " << t;
    }
    // The contacts span the cube's footprint.
    EXPECT_TRUE(rig.hasContactAt(lsVec3(2.8, 3.1, 0.0), 0.06) || rig.hasContactAt(lsVec3(2.8, 3.1, d - f), 0.06));
}

// On the slope z = 0.2·x every contact's normal is the slope's, (-0.2, 0, 1)/√1.04; the cube
// is turned to lie on it.
TEST_F(QocConvexTerrainPairs, CubeOnASlopeGetsTheSlopesNormal)
{
    Field field([](double x, double) { return 0.2 * x; });
    Rig rig(hull(box(0.5), 0.02), field.g, 16);
    const double a = atan(0.2);
    const lsVec3 n = lsVec3(-0.2, 0, 1) / sqrt(1.04);
    const lsVec3 centre = lsVec3(3.3, 3.6, 0.2 * 3.3) + n * (0.5 + 0.02 - 0.01);
    primtest::rotation(rig.tm1, 0, 1, 0, -a, centre[0], centre[1], centre[2]);
    ASSERT_EQ(rig.run(), 1);
    ASSERT_GE(rig.count(), 3);
    for (int i = 0; i < rig.count(); ++i)
        EXPECT_NEAR((rig.normal(i) - n).norm(), 0.0, 1e-9) << i;
}

TEST_F(QocConvexTerrainPairs, FieldTouchTestDisabledCellsBorderAndOutside)
{
    {
        Field field([](double, double) { return 0.0; });
        Rig rig(hull(box(0.5)), field.g, 0);
        place(rig.tm1, 3.3, 3.6, 0.49);
        EXPECT_EQ(rig.run(), 1);
        EXPECT_EQ(rig.count(), 0);
    }
    {
        Field field([](double, double) { return 0.0; }, true);
        for (int j = 2; j <= 4; ++j)
            for (int i = 2; i <= 4; ++i)
                field.disabled[i + 7 * j] = true;
        Rig rig(hull(box(0.5)), field.g, 16);
        place(rig.tm1, 3.3, 3.6, 0.49);
        EXPECT_EQ(rig.run(), 0);
    }
    {
        // Over the field's corner: only the cell inside the field is met.
        Field field([](double, double) { return 0.0; });
        Rig rig(hull(box(0.5)), field.g, 16);
        place(rig.tm1, 0.2, 0.3, 0.49);
        ASSERT_EQ(rig.run(), 1);
        for (int i = 0; i < rig.count(); ++i) {
            EXPECT_GE(rig.position(i)[0], -1e-9);
            EXPECT_GE(rig.position(i)[1], -1e-9);
            EXPECT_LT(rig.at(i).indexElement2, 2);
        }
    }
    {
        Field field([](double, double) { return 0.0; });
        Rig rig(hull(box(0.5)), field.g, 16);
        place(rig.tm1, 9.0, 3.0, 0.49);
        EXPECT_EQ(rig.run(), 0);
    }
}

// The field moved and turned in the world: contacts come out in world coordinates.
TEST_F(QocConvexTerrainPairs, MovedFieldGivesWorldContacts)
{
    Field field([](double, double) { return 0.0; });
    Rig rig(hull(box(0.5)), field.g, 16);
    primtest::rotation(rig.tm2, 1, 0, 0, 0.4, 1.0, 2.0, -3.0);
    QoMatrix4 local;
    place(local, 3.3, 3.6, 0.49);
    lsTransformFrom(rig.tm1).thisIsFirstThenSecond(lsTransformFrom(local), lsTransformFrom(rig.tm2));
    ASSERT_EQ(rig.run(), 1);
    const lsTransform& t2 = lsTransformFrom(rig.tm2);
    for (int i = 0; i < rig.count(); ++i) {
        EXPECT_NEAR((rig.normal(i) - t2.axis(2)).norm(), 0.0, 1e-9);
        // Under the cube's footprint, on the field.
        const lsVec3 q = t2.inverseTransform(rig.position(i));
        EXPECT_LE(fabs(q[0] - 3.3), 0.5 + 1e-9);
        EXPECT_LE(fabs(q[1] - 3.6), 0.5 + 1e-9);
        EXPECT_NEAR(q[2], 0.0, 0.011);
    }
}

// ---------------------------------------------------------------------------
// Triangle lists: two triangles tiling the square [-2, 2]² at z = 0, user indices 7 and 9

struct Square {
    QoReal v[4][3] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    QoReal up[3] = {0, 0, 1};
};
Square gSquare;
int gGenerated = 0;

int squareGenerator(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* list)
{
    ++gGenerated;
    QocUserTriangle* t = list->triangleList;
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int k = 0; k < 2; ++k) {
        QocUserTriangleInit(&t[k]);
        for (int c = 0; c < 3; ++c)
            t[k].vertices[c] = gSquare.v[corners[k][c]];
        t[k].normal = gSquare.up;
        t[k].index = k == 0 ? 7 : 9;
    }
    list->triangleCount = 2;
    return 1;
}
int emptyGenerator(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* list)
{
    list->triangleCount = 0;
    return 1;
}

TEST_F(QocConvexTerrainPairs, TriangleListContactsNameTheUserTriangle)
{
    QocGeometryID list = QocTriangleListCreate2(4, 4, 1, nullptr, squareGenerator, nullptr);
    const double f = 0.05, d = 0.04; // the margin, and the core's height above the square
    Rig rig(hull(box(0.5), f), list, 16);
    place(rig.tm1, 0.3, 0.1, 0.5 + d);
    gGenerated = 0;
    ASSERT_EQ(rig.run(), 1);
    EXPECT_EQ(gGenerated, 1);
    ASSERT_GE(rig.count(), 4);
    for (int i = 0; i < rig.count(); ++i) {
        const QocContact& c = rig.at(i);
        EXPECT_EQ(c.indexElement1, -1);
        EXPECT_EQ(c.surfaceIndex, -1);
        const lsVec3 p = rig.position(i);
        // Triangle 7 holds the points with y ≤ x, triangle 9 those with y ≥ x.
        EXPECT_TRUE(c.indexElement2 == 7 ? p[1] <= p[0] + 1e-9 : (c.indexElement2 == 9 && p[1] >= p[0] - 1e-9)) << i;
        EXPECT_NEAR(c.separation, d - f + 1e-4, 1e-9);
        EXPECT_NEAR(rig.normal(i)[2], 1.0, 1e-12);
    }
    // Written into the scratch copy only.
    const QocTriangleList* own = (const QocTriangleList*)list;
    EXPECT_EQ(own->triangleList, nullptr);
    EXPECT_EQ(own->triangleCount, 0);
    EXPECT_EQ(rig.scratch->triangleCount, 2);

    // A touch test: touching, no contacts.
    rig.request.contactMaxCount = 0;
    EXPECT_EQ(rig.run(), 1);
    EXPECT_EQ(rig.count(), 0);
    rig.request.contactMaxCount = 16;

    QocTriangleListSetAABBGenerator(list, emptyGenerator);
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.count(), 0);
}

// ---------------------------------------------------------------------------
// Rays against the unit cube (half extents 0.5), as placed and turned and moved

struct RayCase {
    const char* name;
    lsVec3 from, to; // in the cube's frame
    bool hit;
    double distance;
    lsVec3 normal; // in the cube's frame
};

TEST_F(QocConvexTerrainPairs, RayCases)
{
    const RayCase cases[] = {
        {"from outside", lsVec3(-2, 0.1, 0.2), lsVec3(2, 0.1, 0.2), true, 1.5, lsVec3(-1, 0, 0)},
        {"from inside", lsVec3(0, 0.1, 0.2), lsVec3(0, 0.1, 3), true, 0.3, lsVec3(0, 0, 1)},
        {"parallel outside a facet", lsVec3(-2, 0.7, 0), lsVec3(2, 0.7, 0), false, 0, lsVec3()},
        {"leaves before it enters", lsVec3(-3, -1.5, 0), lsVec3(3, 4.5, 0), false, 0, lsVec3()},
        {"shorter than 1e-7", lsVec3(-0.5 - 2e-8, 0, 0), lsVec3(-0.5 + 2e-8, 0, 0), false, 0, lsVec3()},
        {"stops short", lsVec3(-2, 0, 0), lsVec3(-1, 0, 0), false, 0, lsVec3()},
        {"inside throughout", lsVec3(-0.2, 0, 0), lsVec3(0.2, 0, 0), false, 0, lsVec3()},
    };
    QocGeometryID cube = hull(box(0.5));
    QoMatrix4 tm;
    for (int moved = 0; moved < 2; ++moved) {
        if (moved)
            primtest::rotation(tm, 0.6, 0.0, 0.8, 1.1, 2.0, -1.0, 0.5);
        else
            primtest::identity(tm);
        QocModel m = primtest::model(cube, tm);
        const lsTransform& t = lsTransformFrom(tm);
        for (const RayCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (moved ? " moved" : ""));
            QoReal a[3], b[3];
            t.transform(c.from).get(a);
            t.transform(c.to).get(b);
            QocLineSegIntersectResult r;
            memset(&r, 0, sizeof r);
            ASSERT_EQ(QocLineSegIntersect(&m, a, b, &r, nullptr), c.hit ? 1 : 0);
            if (!c.hit)
                continue;
            EXPECT_EQ(r.model, &m);
            EXPECT_NEAR(r.distance, c.distance, 1e-12);
            const lsVec3 expected = t.transform(c.from + (c.to - c.from) * (c.distance / (c.to - c.from).norm()));
            EXPECT_NEAR((lsVec3(r.position) - expected).norm(), 0.0, 1e-12);
            EXPECT_NEAR((lsVec3(r.normal) - t.transformWithoutTranslate(c.normal)).norm(), 0.0, 1e-12);
        }
    }
    QocGeometryDestroy(cube);
}

TEST_F(QocConvexTerrainPairs, PlaneLineSegmentCrossing)
{
    const lsVec3 n(0, 0, 1);
    const QoReal d = 1.0;
    lsVec3 out;
    const lsVec3 a(0, 0, 0), b(2, 0, 2), e(5, 0, 0);
    EXPECT_EQ(IxPlaneLineseg(out, &n, d, &a, &b), 1);
    EXPECT_NEAR((out - lsVec3(1, 0, 1)).norm(), 0.0, 1e-15);
    const lsVec3 above(0, 0, 1.5), above2(3, 0, 2);
    EXPECT_EQ(IxPlaneLineseg(out, &n, d, &above, &above2), 0);
    EXPECT_EQ(IxPlaneLineseg(out, &n, d, &a, &e), 0); // wholly below
    const lsVec3 on1(0, 0, 1), on2(4, 0, 1);
    EXPECT_EQ(IxPlaneLineseg(out, &n, d, &on1, &on2), 0); // in the plane: parallel
}

} // namespace
