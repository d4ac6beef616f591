// Box, cylinder and sphere distances to one triangle: the entry forms' keeping of the nearest
// result, the plane, vertex and edge cases, the far rejection, the bounded rim search, and a
// seeded sweep checking every distance against its own points and an independent minimum: the
// exact point-to-triangle distance for the sphere, dense sampling of the triangle with the exact
// point-to-box and point-to-cylinder distances for the others.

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

// A cylinder a centimetre across keeps gaps far below a tenth of a millimetre: a vertex just
// above the cap or beside the side is that far away, not touching, and of two edges the nearer
// gives the distance however little nearer it is.
TEST(QocPrimitiveTriangleDistance, CentimetreCylinderKeepsSmallGaps)
{
    const double rc = 0.005, hh = 0.005, rr = sqrt(rc * rc + hh * hh), g = 5e-5;
    lsVec3 pc, pt;
    EXPECT_NEAR(distVertexCyl(lsVec3(0, 0, hh + g), hh, rc, pc), g, 1e-15);
    EXPECT_NEAR(distVertexCyl(lsVec3(rc + g, 0, 0), hh, rc, pc), g, 1e-15);
    EXPECT_NEAR(distVertexCyl(lsVec3(rc + g, 0, hh + g), hh, rc, pc), g * sqrt(2.0), 1e-15);
    EXPECT_EQ(distVertexCyl(lsVec3(rc, 0, hh), hh, rc, pc), 0);

    double d;
    // A vertex pointing down at the cap's centre, the triangle rising away from it.
    OwnedTriangle tip({0, 0, hh + g}, {0.01, 0, hh + 0.01}, {0, 0.01, hh + 0.01});
    EXPECT_EQ(cylinderTriDist(rc, hh, rr, tip.tri, pt, pc, d, 0, DBL_MAX), 1);
    EXPECT_NEAR(d, g, 1e-15);
    // A triangle standing beside the side, its edges 0 and 2 leaving its vertex 0 at distances
    // 3g and 2g from the side: the second, nearer, edge holds the distance.
    OwnedTriangle side({rc + 3 * g, 0.01, 0}, {rc + 3 * g, -0.01, 0}, {rc + 2 * g, 0, 0.002});
    EXPECT_EQ(cylinderTriDist(rc, hh, rr, side.tri, pt, pc, d, 0, DBL_MAX), 1);
    EXPECT_NEAR(d, 2 * g, 1e-12);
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

double pointBoxDistance(const lsVec3& p, const lsVec3& r)
{
    double s = 0;
    for (int k = 0; k < 3; ++k) {
        const double out = fabs(p[k]) - r[k];
        if (out > 0)
            s += out * out;
    }
    return sqrt(s);
}

double pointCylinderDistance(const lsVec3& p, double rc, double hh)
{
    const double radial = fmax(sqrt(p.x() * p.x() + p.y() * p.y()) - rc, 0.0);
    const double axial = fmax(fabs(p.z()) - hh, 0.0);
    return sqrt(radial * radial + axial * axial);
}

// The smallest distance over a barycentric grid of n steps per edge of the triangle; the true
// minimum lies at most `slack` (the longest edge over n) below it.
template <class Distance> double sampledMinimum(const lsVec3 v[3], int n, Distance dist, double& slack)
{
    slack = fmax(fmax((v[1] - v[0]).norm(), (v[2] - v[1]).norm()), (v[0] - v[2]).norm()) / n;
    double best = DBL_MAX;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; i + j <= n; ++j)
            best = fmin(best, dist(v[0] + (v[1] - v[0]) * ((double)i / n) + (v[2] - v[0]) * ((double)j / n)));
    return best;
}

// The distance d with its points p1 (on the shape) and p2 (on the triangle) is the sampled
// minimum: never above it, below it by at most the sampling's slack.
template <class Distance>
void expectIndependentMinimum(const OwnedTriangle& t, double d, const lsVec3& p1, const lsVec3& p2, Distance dist)
{
    double slack;
    const double sampled = sampledMinimum(t.v, 160, dist, slack);
    EXPECT_LE(d, sampled + 1e-9);
    EXPECT_GE(d, sampled - slack);
    EXPECT_NEAR(dist(p1), 0.0, 1e-9); // the shape's point is on or in the shape
    EXPECT_NEAR((nearestOnTriangle(p2, t.v) - p2).norm(), 0.0, 1e-9);
    if (d > 0) {
        EXPECT_NEAR((p1 - p2).norm(), d, 1e-9);
    }
}

// A triangle vertex straight above the box's top face, the triangle rising away from it on
// every side: the distance is that vertex's height above the face.
TEST(QocPrimitiveTriangleDistance, VertexAboveTheBoxFaceIsTheNearestFeature)
{
    const lsVec3 r(0.5, 0.3, 0.4);
    OwnedTriangle t({-0.8324, -0.1368, 1.0111}, {-0.1912, 0.0643, 0.6476}, {0.7253, 0.6090, 1.2243});
    lsVec3 pb, pt;
    double d = -1;
    EXPECT_EQ(boxTriDist(r, t.tri, pb, pt, d, 0, DBL_MAX), 1);
    EXPECT_NEAR(d, 0.6476 - 0.4, 1e-12);
    expectIndependentMinimum(t, d, pb, pt, [&](const lsVec3& p) { return pointBoxDistance(p, r); });
}

// Seeded configurations, obtuse triangles among them, no far limit.
TEST(QocPrimitiveTriangleDistance, SweepPointsMatchDistances)
{
    std::mt19937 rng(3211);
    std::uniform_real_distribution<double> far(-3, 3), near(-1.5, 1.5);
    const lsVec3 box(0.8, 0.5, 1.2);
    const double rc = 0.7, hh = 0.9, rr = sqrt(rc * rc + hh * hh), rs = 0.6;
    auto onTriangle = [](const OwnedTriangle& t, const lsVec3& p) {
        return (nearestOnTriangle(p, t.v) - p).norm() < 1e-9;
    };
    // Large triangles around the shapes, then small ones close to them.
    for (int i = 0; i < 800; ++i) {
        SCOPED_TRACE(i);
        auto u = [&](std::mt19937& g) { return i < 400 ? far(g) : near(g); };
        lsVec3 a(u(rng), u(rng), u(rng)), b(u(rng), u(rng), u(rng)), c(u(rng), u(rng), u(rng));
        if (i % 4 == 0)
            c = a + (b - a) * -0.4 + lsVec3(0.1 * u(rng), 0.1 * u(rng), 0.1 * u(rng)); // obtuse at a
        OwnedTriangle t(a, b, c);
        lsVec3 p1, p2;
        double d = -1;
        EXPECT_EQ(boxTriDist(box, t.tri, p1, p2, d, 0, DBL_MAX), 1);
        expectIndependentMinimum(t, d, p1, p2, [&](const lsVec3& p) { return pointBoxDistance(p, box); });
        d = -1;
        EXPECT_EQ(cylinderTriDist(rc, hh, rr, t.tri, p2, p1, d, 0, DBL_MAX), 1);
        expectIndependentMinimum(t, d, p1, p2, [&](const lsVec3& p) { return pointCylinderDistance(p, rc, hh); });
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
