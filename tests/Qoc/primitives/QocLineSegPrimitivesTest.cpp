// Rays against the plane, sphere, box and cylinder, each row also turned and moved by seeded
// rigid transforms, and the axis-aligned box ray tests.

#include "MessageCapture.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocPrimitives.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Geometry can only be created once the framework runs and the kinds are registered, and SetUp
// does both before each test body starts.
class QocLineSegPrimitives : public ::testing::Test {
protected:
    void SetUp() override
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
    }
};

// One signature for the four ray functions lets a table row name the function it tests. The tests
// below pass nullptr for the last parameter.
typedef int (*RayFn)(QocModelID, QoReal*, QoReal*, QocLineSegIntersectResult*, Bk::BkLineSegIntersectSub*);

struct RayCase {
    const char* name;
    // A factory rather than a finished geometry: kRays is built during static initialisation,
    // before SetUp has started the framework, so creation has to wait until the test calls this.
    std::function<QocGeometryID()> make;
    RayFn ray;
    // Rows 0 to 2 are the images of the local axes and row 3 is the translation, which is the
    // layout that compose reads.
    double local[4][4]; // the geometry's placement before the seeded transform
    // Given in the same frame as the placed geometry, not in the geometry's own. For "sphere
    // entry" the unit sphere sits at x = 2, so a start at x = -1 meets it at x = 1 after a
    // distance of 2.
    double start[3], end[3];
    // Compared with the ray function's return value. With 0 the position, normal and distance are
    // left unread, which is why such rows leave them empty.
    int hit;
    // Distance is measured from the start and signed for the plane: starting at z = -1 on the side
    // away from the normal gives -1, and the normal stays (0, 0, 1).
    double position[3], normal[3], distance;
};

// Rows of a rotation of 90 degrees about z (local x to world y) and a translation.
#define TURN_Z(tx, ty, tz)                                                                                             \
    {                                                                                                                  \
        {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, { tx, ty, tz, 1 }                                                   \
    }
#define PLACE(tx, ty, tz)                                                                                              \
    {                                                                                                                  \
        {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, { tx, ty, tz, 1 }                                                    \
    }

// "turned box" has half extents 1, 2, 3, and the quarter turn brings the 2 onto world x, so the
// ray from x = 5 stops at x = 2 after 3 units; an untransformed box would give 1 and 4. The
// slanted cylinder row reaches the side halfway along, at (0, -1, 1), having covered 2 in y and 1
// in z, hence the square root of 5.
const RayCase kRays[] = {
    {"sphere entry",
     [] { return QocSphereCreate(1); },
     IxSphereLineSegment,
     PLACE(2, 0, 0),
     {-1, 0, 0},
     {5, 0, 0},
     1,
     {1, 0, 0},
     {-1, 0, 0},
     2},
    {"sphere exit from its centre",
     [] { return QocSphereCreate(1); },
     IxSphereLineSegment,
     PLACE(2, 0, 0),
     {2, 0, 0},
     {5, 0, 0},
     1,
     {3, 0, 0},
     {1, 0, 0},
     1},
    {"sphere ends short",
     [] { return QocSphereCreate(1); },
     IxSphereLineSegment,
     PLACE(2, 0, 0),
     {-3, 0, 0},
     {0.5, 0, 0},
     0,
     {},
     {},
     0},
    {"sphere behind the start",
     [] { return QocSphereCreate(1); },
     IxSphereLineSegment,
     PLACE(2, 0, 0),
     {4, 0, 0},
     {9, 0, 0},
     0,
     {},
     {},
     0},
    {"turned box",
     [] { return QocBoxCreate(2, 4, 6); },
     IxBoxLineSegment,
     TURN_Z(0, 0, 0),
     {5, 0, 0},
     {-5, 0, 0},
     1,
     {2, 0, 0},
     {1, 0, 0},
     3},
    {"box exit from inside",
     [] { return QocBoxCreate(2, 4, 6); },
     IxBoxLineSegment,
     PLACE(0, 0, 0),
     {0, 0.5, 0},
     {0, 0.5, -9},
     1,
     {0, 0.5, -3},
     {0, 0, -1},
     3},
    {"box missed",
     [] { return QocBoxCreate(2, 4, 6); },
     IxBoxLineSegment,
     PLACE(0, 0, 0),
     {5, 3, 0},
     {-5, 3, 0},
     0,
     {},
     {},
     0},
    {"cylinder cap",
     [] { return QocCylinderCreate(1, 4); },
     IxCylinderLineSegment,
     PLACE(0, 0, 0),
     {0, 0, 5},
     {0, 0, -5},
     1,
     {0, 0, 2},
     {0, 0, 1},
     3},
    {"cylinder lower cap",
     [] { return QocCylinderCreate(1, 4); },
     IxCylinderLineSegment,
     PLACE(0, 0, 0),
     {0.5, 0, -5},
     {0.5, 0, 5},
     1,
     {0.5, 0, -2},
     {0, 0, -1},
     3},
    {"cylinder side",
     [] { return QocCylinderCreate(1, 4); },
     IxCylinderLineSegment,
     PLACE(0, 0, 0),
     {3, 0, 0},
     {-3, 0, 0},
     1,
     {1, 0, 0},
     {1, 0, 0},
     2},
    {"cylinder side, slanted",
     [] { return QocCylinderCreate(1, 4); },
     IxCylinderLineSegment,
     PLACE(0, 0, 0),
     {0, -3, 0},
     {0, 1, 2},
     1,
     {0, -1, 1},
     {0, -1, 0},
     sqrt(4.0 + 1.0)},
    {"cylinder missed",
     [] { return QocCylinderCreate(1, 4); },
     IxCylinderLineSegment,
     PLACE(0, 0, 0),
     {3, 0, 2.5},
     {-3, 0, 2.5},
     0,
     {},
     {},
     0},
    {"plane from above",
     [] { return QocPlaneCreate(); },
     IxPlaneLineSegment,
     PLACE(0, 0, 0),
     {0, 0, 1},
     {0, 0, -1},
     1,
     {0, 0, 0},
     {0, 0, 1},
     1},
    {"plane from below",
     [] { return QocPlaneCreate(); },
     IxPlaneLineSegment,
     PLACE(0, 0, 0),
     {0, 0, -1},
     {0, 0, 1},
     1,
     {0, 0, 0},
     {0, 0, 1},
     -1},
    {"segment in the plane",
     [] { return QocPlaneCreate(); },
     IxPlaneLineSegment,
     PLACE(0, 0, 0),
     {0, 0, 0},
     {3, 1, 0},
     0,
     {},
     {},
     0},
};

// Builds the transform that applies local first and outer second. With row vectors, rows 0 to 2
// are directions and are only rotated, while row 3 is a point and also takes the translation; the
// fourth column is filled in by hand.
void compose(const double local[4][4], const QoMatrix4 outer, QoMatrix4 out)
{
    for (int i = 0; i < 3; ++i) {
        primtest::rotate(outer, local[i], out[i]);
        out[i][3] = 0;
    }
    primtest::apply(outer, local[3], out[3]);
    out[3][3] = 1;
}

} // namespace

TEST_F(QocLineSegPrimitives, RaysHitWhereTheGeometrySays)
{
    // The fixed seed makes a failing trial number reproducible.
    std::mt19937 rng(42);
    for (const RayCase& c : kRays) {
        QocGeometryID g = c.make();
        for (int trial = 0; trial < 5; ++trial) {
            // Trial 0 keeps the table's own coordinates, so a failure there points at the row or
            // the ray function and not at the transform handling.
            QoMatrix4 outer, tm;
            if (trial == 0)
                primtest::identity(outer);
            else
                primtest::randomTransform(rng, outer);
            compose(c.local, outer, tm);
            QocModel m = primtest::model(g, tm);
            QoReal s[3], e[3], p[3], n[3];
            // The segment gets outer alone. Its end points already share the frame in which local
            // places the geometry, so applying local to them as well would shift the ray relative
            // to its target.
            primtest::apply(outer, c.start, s);
            primtest::apply(outer, c.end, e);
            QocLineSegIntersectResult r = {};
            ASSERT_EQ(c.ray(&m, s, e, &r, nullptr), c.hit) << c.name << " trial " << trial;
            if (!c.hit)
                continue;
            // The expected position moves as a point and the normal as a direction. The distance
            // below is compared untouched, because a rigid transform preserves lengths.
            primtest::apply(outer, c.position, p);
            primtest::rotate(outer, c.normal, n);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(r.position[i], p[i], 1e-9) << c.name << " trial " << trial;
                EXPECT_NEAR(r.normal[i], n[i], 1e-9) << c.name << " trial " << trial;
            }
            EXPECT_NEAR(r.distance, c.distance, 1e-9) << c.name;
        }
        QocGeometryDestroy(g);
    }
}

TEST_F(QocLineSegPrimitives, PlaneWithoutTransformAndRegisteredRays)
{
    QocGeometryID plane = QocPlaneCreate();
    // A null transform stands for the plane z = 0 with its normal along +z: the segment from z = 3
    // down to z = -1 has to stop at exactly z = 0, three units from its start.
    QocModel m = primtest::model(plane, nullptr);
    QoReal s[3] = {1, 2, 3}, e[3] = {1, 2, -1};
    QocLineSegIntersectResult r = {};
    ASSERT_EQ(IxPlaneLineSegment(&m, s, e, &r, nullptr), 1);
    EXPECT_EQ(r.position[2], 0.0);
    EXPECT_DOUBLE_EQ(r.distance, 3.0);

    // The triangle list's ray function has its own registration call, so both calls are needed
    // before the five lookups below.
    QocPrimitivesRegisterInteractions();
    QocTriangleListLineSegmentRegisterInteraction();
    EXPECT_EQ(QocLineSegGetIntersectFnPtr(kQocGeometryPlane), IxPlaneLineSegment);
    EXPECT_EQ(QocLineSegGetIntersectFnPtr(kQocGeometrySphere), IxSphereLineSegment);
    EXPECT_EQ(QocLineSegGetIntersectFnPtr(kQocGeometryBox), IxBoxLineSegment);
    EXPECT_EQ(QocLineSegGetIntersectFnPtr(kQocGeometryCylinder), IxCylinderLineSegment);
    EXPECT_EQ(QocLineSegGetIntersectFnPtr(kQocGeometryTriangleList), IxTriangleListLineSegment);
    QocGeometryDestroy(plane);
}

TEST_F(QocLineSegPrimitives, RayAgainstAxisAlignedBoxes)
{
    const QoReal lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    // The values -5 here and 7 in face are ones no call below should produce, so a result that was
    // left unwritten can be told from one that was set.
    QoReal point[3], t = -5;
    FaceId face = {7, 7};

    // A ray through the edge x = y = -1: the tie keeps axis 0.
    const QoReal diagonal[3] = {-2, -2, 0}, along[3] = {1, 1, 0};
    // Starting at (-2, -2, 0), the faces x = -1 and y = -1 are both reached at t = 1. The equal
    // times are what makes the choice of axis a tie.
    ASSERT_EQ(IxRayAABBOverlap(lo, hi, diagonal, along, point, &t, &face), INTERSECT);
    EXPECT_EQ(face.axis, 0);
    EXPECT_EQ(face.minside, 1);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(point[0], -1.0);
    EXPECT_EQ(point[1], -1.0);

    const QoReal away[3] = {-1, 0, 0}, inside[3] = {0.2, 0.3, 0}, up[3] = {0, 0, 2};
    EXPECT_EQ(IxRayAABBOverlap(lo, hi, diagonal, away, point, &t, &face), DISJOINT);
    face = {7, 7};
    // From an inside origin the overlap test answers at once with t = 0 and picks no face. The
    // intersect call after it looks for the exit instead: from z = 0 with a z step of 2 the upper
    // face z = 1 comes at t = 0.5, and minside is 0 for that upper side.
    EXPECT_EQ(IxRayAABBOverlap(lo, hi, inside, up, point, &t, &face), INSIDE);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(face.axis, 7); // not written
    ASSERT_TRUE(IxRayAABBIntersect(lo, hi, inside, up, point, &t, &face));
    EXPECT_EQ(face.axis, 2);
    EXPECT_EQ(face.minside, 0);
    EXPECT_DOUBLE_EQ(t, 0.5); // in units of the direction
    EXPECT_EQ(point[2], 1.0);

    // The capture has to exist before the call that reports. A zero direction never leaves the
    // box, so the call must return false and emit the message checked below.
    MessageCapture capture;
    const QoReal still[3] = {0, 0, 0};
    EXPECT_FALSE(IxRayAABBIntersect(lo, hi, inside, still, point, &t, &face));
    EXPECT_NE(
        capture.text().find("IxRayAABBIntersect: ray origin lies inside aabb but no intersection could be found."),
        std::string::npos);
}
