// Box, cylinder and sphere distances to one triangle: the entry forms' keeping of the nearest
// result, the plane, vertex and edge cases, the far rejection, the bounded rim search, and a
// seeded sweep checking every positive distance against its own points and the exact
// point-to-triangle distance.

#include "Qoc/primitives/PrimitiveTestSupport.h"
#include "QocBox.h"
#include "QocCylinder.h"
#include "QocModel.h"
#include "QocSphere.h"
#include "TriangleTestSupport.h"
#include "math/QocTriangleDistanceCore.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <random>

namespace {

const lsVec3 kR(1, 1, 1);

struct Flat {
    // A large triangle flat at height z, normal +z, covering any unit face.
    OwnedTriangle t;
    explicit Flat(double z) : t({-10, -10, z}, {10, -10, z}, {0, 10, z}) {}
};

void identity(QoVector4 m[4])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j;
}

TEST(QocPrimitiveTriangleDistance, EntryFormsKeepTheNearest)
{
    QocGeometryID box = QocBoxCreate(2, 2, 2);
    QoVector4 tm[4];
    identity(tm);
    QoReal a[3] = {-10, -10, 3}, b[3] = {10, -10, 3}, c[3] = {0, 10, 3};
    QoReal* tri[3] = {a, b, c};
    QocDistanceResult r = {};
    r.distanceLB = 1;
    r.point1[0] = r.point2[0] = 99;
    EXPECT_EQ(boxTriDist3(box, tri, nullptr, tm, r), 0);
    EXPECT_EQ(r.distanceLB, 1);
    EXPECT_EQ(r.point1[0], 99);
    r.distanceLB = DBL_MAX;
    EXPECT_EQ(boxTriDist3(box, tri, nullptr, tm, r), 1);
    EXPECT_DOUBLE_EQ(r.distanceLB, 2);

    QoMatrix4 place;
    primtest::identity(place);
    QocModel model = primtest::model(box, place);
    r.distanceLB = 0.5;
    r.point1[0] = r.point2[0] = 99;
    boxTriDist2(&model, tri, r);
    EXPECT_EQ(r.distanceLB, 0.5);
    EXPECT_NE(r.point1[0], 99);
    EXPECT_NE(r.point2[0], 99);
    // The sphere's second form sets both bounds and world points.
    QocGeometryID sphere = QocSphereCreate(0.5);
    QocModel sm = primtest::model(sphere, place);
    sphereTriDist2(&sm, tri, r);
    EXPECT_DOUBLE_EQ(r.distanceLB, 2.5);
    EXPECT_EQ(r.distanceUB, r.distanceLB);
    EXPECT_DOUBLE_EQ(r.point2[2], 3);
    EXPECT_DOUBLE_EQ(r.point1[2], 0.5);
    QocSphereDestroy(sphere);
    QocBoxDestroy(box);
}

TEST(QocPrimitiveTriangleDistance, BoxCases)
{
    lsVec3 pb, pt;
    double d;
    Flat above(3);
    EXPECT_EQ(boxTriDist(kR, above.t.tri, pb, pt, d, 0, DBL_MAX), 1);
    EXPECT_DOUBLE_EQ(d, 3 - 1);
    EXPECT_EQ(pb, lsVec3(1, 1, 1));
    EXPECT_EQ(pt, lsVec3(1, 1, 3));
    Flat sunk(0.5);
    EXPECT_EQ(boxTriDist(kR, sunk.t.tri, pb, pt, d, 0, DBL_MAX), 1);
    EXPECT_EQ(d, 0);
    OwnedTriangle inside({5, 5, 5}, {0.5, 0.5, 0.5}, {5, -5, 5});
    EXPECT_EQ(boxTriDist(kR, inside.tri, pb, pt, d, 0, DBL_MAX), 1);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(pb, lsVec3(0.5, 0.5, 0.5));
    EXPECT_EQ(pt, lsVec3(0.5, 0.5, 0.5));
    EXPECT_EQ(boxTriDist(kR, above.t.tri, pb, pt, d, 0, 1.0), 0);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(pb, lsVec3(0, 0, 0));
    EXPECT_EQ(pt, above.t.v[0]);
    // A triangle beside a box edge, its plane at distance δ from it along the diagonal.
    const double delta = 0.25, off = 1 + delta / sqrt(2.0);
    OwnedTriangle edge({off, off, -5}, {off, off, 5}, {off + 3, off - 3, 0});
    EXPECT_EQ(boxTriDist(kR, edge.tri, pb, pt, d, 0, DBL_MAX), 1);
    EXPECT_NEAR(d, delta, 1e-12);
    EXPECT_NEAR(pb.x(), 1, 1e-12);
    EXPECT_NEAR(pb.y(), 1, 1e-12);
}

TEST(QocPrimitiveTriangleDistance, CylinderCases)
{
    const double rc = 1, hh = 1, rr = sqrt(2.0);
    lsVec3 pt, pc;
    double d;
    Flat above(3);
    EXPECT_EQ(cylinderTriDist(rc, hh, rr, above.t.tri, pt, pc, d, 0, DBL_MAX), 1);
    EXPECT_DOUBLE_EQ(d, 3 - hh);
    EXPECT_EQ(pc, lsVec3(0, 0, hh));
    EXPECT_EQ(pt, lsVec3(0, 0, 3));
    Flat through(0.5);
    EXPECT_EQ(cylinderTriDist(rc, hh, rr, through.t.tri, pt, pc, d, 0, DBL_MAX), 1);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(cylinderTriDist(rc, hh, rr, above.t.tri, pt, pc, d, 0, 0.5), 0);
    EXPECT_EQ(d, 0.5);
    // An edge parallel to the axis beside the side, reaching past the top: its lower end,
    // nearer mid-height, is the triangle point.
    OwnedTriangle side({2, 0, 1.5}, {2, 0, -0.5}, {5, 0, 0});
    EXPECT_EQ(cylinderTriDist(rc, hh, rr, side.tri, pt, pc, d, 0, DBL_MAX), 1);
    EXPECT_NEAR(d, 2 - rc, 1e-12);
    EXPECT_EQ(pt, lsVec3(2, 0, -0.5));
    // An edge passing over the top rim: the line y = 1.5, z = hh + 0.5 is nearest the rim
    // point (0, 1, hh), at √(0.5² + 0.5²).
    int evaluations = 0;
    const double dr =
        distEdgeCircle(lsVec3(-3, 1.5, hh + 0.5), lsVec3(3.5, 1.5, hh + 0.5), hh, rc, pc, pt, DBL_MAX, &evaluations);
    EXPECT_LE(evaluations, 11);
    EXPECT_NEAR(dr, sqrt(0.5), 1e-3);
    EXPECT_NEAR((pc - pt).norm(), dr, 1e-9);
}

TEST(QocPrimitiveTriangleDistance, SphereCases)
{
    QocDistanceResult r = {};
    Flat below(-2);
    sphereTriDist(0.5, below.t.tri, r);
    EXPECT_DOUBLE_EQ(r.distanceLB, 1.5);
    EXPECT_EQ(lsVec3(r.point2), lsVec3(0, 0, -2));
    Flat through(0);
    sphereTriDist(0.5, through.t.tri, r);
    EXPECT_DOUBLE_EQ(r.distanceLB, -0.5);
    EXPECT_EQ(lsVec3(r.point1), lsVec3(0, 0, 0));
    // The obtuse corner: the nearest point lies inside edge 2, not at V0.
    const lsVec3 centre(-0.5, -0.05, 0.1);
    OwnedTriangle world({0, 0, 0}, {1, 0, 0}, {-1, 0.2, 0});
    sphereTriDist(0.3, world.shifted(centre).tri, r);
    EXPECT_NEAR(r.distanceLB, (nearestOnTriangle(centre, world.v) - centre).norm() - 0.3, 1e-12);
    lsVec3 v0(0, 0, 0), v1(1, 0, 0);
    const lsVec3 nn[3] = {lsVec3(0, 1, 0), lsVec3(-1, -1, 0), lsVec3(1, 0, 0)};
    OwnedTriangle right(v0, v1, lsVec3(0, 1, 0));
    EXPECT_EQ(vertexProjInTrianglePlane(v1, right.tri, nn), 1);
    EXPECT_EQ(vertexProjInTrianglePlane(lsVec3(0.5, 0, 3), right.tri, nn), 1);
    EXPECT_EQ(vertexProjInTrianglePlane(lsVec3(0.5, -0.1, 0), right.tri, nn), 0);
}

// Seeded configurations, obtuse triangles among them, no far limit.
TEST(QocPrimitiveTriangleDistance, SweepPointsMatchDistances)
{
    std::mt19937 rng(3211);
    std::uniform_real_distribution<double> u(-3, 3);
    const lsVec3 box(0.8, 0.5, 1.2);
    const double rc = 0.7, hh = 0.9, rr = sqrt(rc * rc + hh * hh), rs = 0.6;
    auto onTriangle = [](const OwnedTriangle& t, const lsVec3& p) {
        return (nearestOnTriangle(p, t.v) - p).norm() < 1e-9;
    };
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        lsVec3 a(u(rng), u(rng), u(rng)), b(u(rng), u(rng), u(rng)), c(u(rng), u(rng), u(rng));
        if (i % 4 == 0)
            c = a + (b - a) * -0.4 + lsVec3(0.1 * u(rng), 0.1 * u(rng), 0.1 * u(rng)); // obtuse at a
        OwnedTriangle t(a, b, c);
        lsVec3 p1, p2;
        double d = -1;
        EXPECT_EQ(boxTriDist(box, t.tri, p1, p2, d, 0, DBL_MAX), 1);
        if (d > 0) {
            EXPECT_TRUE(onTriangle(t, p2));
            EXPECT_NEAR((p1 - p2).norm(), d, 1e-9);
        }
        d = -1;
        EXPECT_EQ(cylinderTriDist(rc, hh, rr, t.tri, p2, p1, d, 0, DBL_MAX), 1);
        if (d > 0) {
            EXPECT_TRUE(onTriangle(t, p2));
            EXPECT_NEAR((p1 - p2).norm(), d, 1e-9);
        }
        QocDistanceResult r = {};
        sphereTriDist(rs, t.tri, r);
        EXPECT_NEAR(r.distanceLB + rs, nearestOnTriangle(lsVec3(0, 0, 0), t.v).norm(), 1e-9);
        EXPECT_TRUE(onTriangle(t, lsVec3(r.point2)));
    }
    // Degenerate and non-finite input: no crash, no hang.
    const double nan = NAN, inf = INFINITY;
    OwnedTriangle bad[] = {
        OwnedTriangle({0, 0, 0}, {0, 0, 0}, {0, 0, 0}), OwnedTriangle({2, 0, 0}, {3, 0, 0}, {4, 0, 0}),
        OwnedTriangle({nan, 0, 0}, {1, 0, 0}, {0, 1, 0}), OwnedTriangle({inf, 0, 0}, {1, 2, 0}, {0, 1, 2})};
    for (OwnedTriangle& t : bad) {
        lsVec3 p1, p2;
        double d;
        QocDistanceResult r = {};
        boxTriDist(box, t.tri, p1, p2, d, 0, DBL_MAX);
        boxTriDist(lsVec3(0, 0, 0), t.tri, p1, p2, d, 0, 1.0);
        cylinderTriDist(rc, hh, rr, t.tri, p2, p1, d, 0, DBL_MAX);
        cylinderTriDist(0, 0, 0, t.tri, p2, p1, d, 0, DBL_MAX);
        sphereTriDist(0, t.tri, r);
    }
}

} // namespace
