// Point-to-surface distances of the primitives: signed distances (negative inside) and the
// nearest surface points, in the model's own frame wherever it stands.

#include "Qoc/primitives/PrimitiveTestSupport.h"
#include "MessageCapture.h"
#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocPathIntersect.h"
#include "QocPlane.h"
#include "QocSphere.h"
#include "math/QocPointSurfaceDistance.h"
#include "math/lsVec3.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

// Checks QocPointSurfaceDistance on boxes, a sphere, a cylinder and a capsule, then on a plane,
// which it does not serve. Shapes owns the geometries for one test, and a table pairs each with a
// matrix, a query point and the expected answer. Query and surface points are both in world
// coordinates, so moved models also test the way into the local frame and back.
struct Shapes {
    QocGeometryID box = QocBoxCreate(2, 2, 2);  // half extents 1
    QocGeometryID slab = QocBoxCreate(2, 4, 6); // half extents 1, 2, 3
    QocGeometryID sphere = QocSphereCreate(2);
    QocGeometryID cylinder = QocCylinderCreate(1, 10); // half height 5
    QocGeometryID capsule = QocCapsuleCreate(1, 4);    // half length 2
    // A failed ASSERT_EQ returns from the test early, and the geometries are still released here.
    ~Shapes()
    {
        QocBoxDestroy(box);
        QocBoxDestroy(slab);
        QocSphereDestroy(sphere);
        QocCylinderDestroy(cylinder);
        QocCapsuleDestroy(capsule);
    }
};

TEST(QocPointSurfaceDistance, DistancesAndNearestPoints)
{
    Shapes s;
    QoMatrix4 identity, placed, moved;
    primtest::identity(identity);
    // A quarter turn about z and a move: local x is world y.
    primtest::rotation(placed, 0, 0, 1, M_PI / 2, 5, -1, 2);
    primtest::identity(moved);
    moved[3][0] = 3.0;
    const double r = sqrt(0.5);
    // For the turned slab, (5, 2, 2) less the move (5, -1, 2) is (0, 3, 0), local x = 3; the face
    // at 1 is 2 away and maps back to world (5, 0, 2). At a sphere's centre or on a cylinder's or
    // capsule's axis the point itself is expected as the surface point, though the distance is
    // minus the radius. The point in the tall cylinder is 0.2 from the cap and 0.5 from the side,
    // and the side is expected.
    struct Case {
        const char* name;
        QocGeometryID g;
        QoReal (*tm)[4];
        lsVec3 point, surface;
        QoReal distance;
    } cases[] = {
        {"above a box", s.box, identity, {0, 0, 3}, {0, 0, 1}, 2.0},
        {"off a box corner", s.box, identity, {2, 3, 1.5}, {1, 1, 1}, sqrt(1.0 + 4.0 + 0.25)},
        {"a cube's centre picks x", s.box, identity, {0, 0, 0}, {1, 0, 0}, -1.0},
        {"on the +x face counts outside", s.box, identity, {1, 0.2, 0}, {1, 0.2, 0}, 0.0},
        {"on the -x face counts inside", s.box, identity, {-1, 0.2, 0}, {-1, 0.2, 0}, 0.0},
        {"inside near the -y face", s.box, identity, {0.1, -0.8, 0.3}, {0.1, -1, 0.3}, -0.2},
        {"a turned, moved box", s.slab, placed, {5, 2, 2}, {5, 0, 2}, 2.0}, // local (3, 0, 0)
        {"a sphere's centre", s.sphere, moved, {3, 0, 0}, {3, 0, 0}, -2.0},
        {"off a sphere", s.sphere, moved, {3, 0, 5}, {3, 0, 2}, 3.0},
        {"inside a tall cylinder near a cap", s.cylinder, identity, {0.5, 0, 4.8}, {1, 0, 4.8}, -0.5},
        {"on the axis beyond a cap", s.cylinder, identity, {0, 0, -7}, {0, 0, -5}, 2.0},
        {"beyond a cap and the side", s.cylinder, identity, {3, 0, 7}, {1, 0, 5}, sqrt(8.0)},
        {"on a cylinder's axis", s.cylinder, moved, {3, 0, 1}, {3, 0, 1}, -1.0},
        {"a capsule's centre", s.capsule, identity, {0, 0, 0}, {0, 0, 0}, -1.0},
        {"beyond a capsule's end", s.capsule, identity, {0, 0, 5}, {0, 0, 3}, 2.0},
        {"off a capsule's end sphere", s.capsule, identity, {2, 0, 4}, {r, 0, 2 + r}, sqrt(8.0) - 1.0},
        {"beside a capsule", s.capsule, moved, {3, 4, -1}, {3, 1, -1}, 3.0},
    };
    for (const Case& c : cases) {
        QocModel m = primtest::model(c.g, c.tm);
        // NaN fails every comparison below, so an output left unwritten cannot pass.
        QoReal distance = NAN;
        lsVec3 surface(NAN, NAN, NAN);
        ASSERT_EQ(QocPointSurfaceDistance(&m, c.point, distance, &surface), 1) << c.name;
        EXPECT_NEAR(distance, c.distance, 1e-12) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(surface[i], c.surface[i], 1e-12) << c.name << " " << i;
        // Without a place for the point only the distance is written.
        QoReal again = NAN;
        QocPointSurfaceDistance(&m, c.point, again, nullptr);
        // Exact equality, since leaving out the surface point must not change the distance at all.
        EXPECT_EQ(again, distance) << c.name;
    }
}

TEST(QocPointSurfaceDistance, OtherTypesWarnAndWriteNothing)
{
    QocGeometryID plane = QocPlaneCreate();
    QocModel m = primtest::model(plane, nullptr);
    // Ordinary numbers instead of NaN here, because the test must show them unchanged and NaN
    // never equals itself.
    QoReal distance = 7.0;
    lsVec3 surface(1, 2, 3);
    // Has to exist before the call whose warning it is to catch.
    MessageCapture messages;
    // EXPECT rather than ASSERT lets a failing test still reach the plane's destruction at the
    // end.
    EXPECT_EQ(QocPointSurfaceDistance(&m, lsVec3(0, 0, 1), distance, &surface), 0);
    EXPECT_NE(messages.text().find("QocPointSurfaceDistance: not implemented for this geometry type.\n"),
              std::string::npos);
    EXPECT_EQ(distance, 7.0);
    EXPECT_EQ(surface, lsVec3(1, 2, 3));
    QocPlaneDestroy(plane);
}

} // namespace
