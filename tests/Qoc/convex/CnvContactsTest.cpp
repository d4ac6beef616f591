// The convex list builder: resting faces, the feature cases, cylinder caps, the circle routines,
// robustness on large and degenerate faces, and the physics of a resting cube.

#include "CnvContactsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace cnvtest;

namespace {

const double kBump = (double)1e-4f;

class CnvContacts : public ::testing::Test {
protected:
    void SetUp() override { QocDefaultInit(); }
};

// The area of the convex polygon of the points, seen along z.
double areaXY(std::vector<lsVec3> p)
{
    lsVec3 c(0, 0, 0);
    for (const lsVec3& q : p)
        c += q / (double)p.size();
    std::sort(p.begin(), p.end(), [&](const lsVec3& a, const lsVec3& b) {
        return atan2(a[1] - c[1], a[0] - c[0]) < atan2(b[1] - c[1], b[0] - c[0]);
    });
    double area = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const lsVec3& a = p[i];
        const lsVec3& b = p[(i + 1) % p.size()];
        area += 0.5 * (a[0] * b[1] - a[1] * b[0]);
    }
    return fabs(area);
}

} // namespace

// A cube (hull half extent 0.5) resting face down on a larger cube, both with margin 0.05, the
// hulls 0.09 apart: the surfaces overlap by 0.01. Each contact lies on the upper cube's surface
// at a corner of its face clipped to the lower face, with the lower face's normal and the
// separation max(GJK separation, corner height − both margins) + 1e-4.
TEST_F(CnvContacts, CubeRestingFaceDownGivesTheClippedFaceCorners)
{
    const double f = 0.05, gap = 0.09, top = 1.0;
    Hull small(cube(0.5)), big(cube(1.0));
    struct Case {
        const char* name;
        double shiftX;
        std::vector<lsVec3> corners; // expected core corners (x, y) of the clipped face
    } cases[] = {
        {"whole face", 0.0, {{0.5, 0.5, 0}, {0.5, -0.5, 0}, {-0.5, 0.5, 0}, {-0.5, -0.5, 0}}},
        {"half overhanging", 1.0, {{0.5, 0.5, 0}, {0.5, -0.5, 0}, {1.0, 0.5, 0}, {1.0, -0.5, 0}}},
    };
    for (const Case& c : cases) {
        const lsTransform t1 = at(c.shiftX, 0, top + gap + 0.5), t2 = at(0, 0, 0);
        Convex c1{small.poly(), &t1, f}, c2{big.poly(), &t2, f};
        PairRig rig(small.mesh, big.mesh);
        ASSERT_EQ(rig.run(c1, c2), 1) << c.name;
        ASSERT_EQ(rig.count(), 4) << c.name;
        const double gjkSeparation = gap - 2 * f;
        const double expected = std::max(gjkSeparation, gap - 2 * f) + kBump;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(rig.contacts[i].separation, expected, 1e-9) << c.name;
            EXPECT_NEAR(rig.normal(i)[2], 1.0, 1e-12) << c.name;
        }
        // The contact lies on the upper cube's surface: its core corner less its margin.
        for (const lsVec3& xy : c.corners)
            EXPECT_TRUE(rig.hasContactAt(lsVec3(xy[0], xy[1], top + gap - f), 1e-9)) << c.name;
    }
}

// The other feature cases, each on the list builder with given directions and margins 0.05.
TEST_F(CnvContacts, FeatureCasesGiveTheirContacts)
{
    const double f = 0.05, sep = -0.01;
    Hull small(cube(0.5)), big(cube(1.0));
    const lsVec3 up(0, 0, 1);
    const double s2 = sqrt(2.0);
    // A cube turned 45° about y rests on its lowest edge (along y at x = 0); turned 45° about
    // x its highest edge runs along x; turned so that a body diagonal is vertical, on a vertex.
    const double diagonalAngle = acos(1.0 / sqrt(3.0));
    const lsVec3 diagonalAxis = lsVec3(1, -1, 0).normalized();
    struct Case {
        const char* name;
        lsTransform t1, t2;
        CnvPolyhedron *p1, *p2;
        std::vector<lsVec3> expected; // core points; each contact lies at point − f·up
    };
    const double zEdge = 0.5 * s2;
    std::vector<Case> cases = {
        {"edge on face",
         pose(0, 1, 0, M_PI / 4, lsVec3(0, 0, 1 + zEdge)),
         at(0, 0, 0),
         small.poly(),
         big.poly(),
         {{0, 0.5, 1}, {0, -0.5, 1}}},
        {"crossing edges",
         pose(0, 1, 0, M_PI / 4, lsVec3(0, 0, 2 * zEdge)),
         pose(1, 0, 0, M_PI / 4, lsVec3(0, 0, 0)),
         small.poly(),
         small.poly(),
         {{0, 0, zEdge}}},
        {"parallel overlapping edges",
         pose(0, 1, 0, M_PI / 4, lsVec3(0, 0.3, 2 * zEdge)),
         pose(0, 1, 0, M_PI / 4, lsVec3(0, 0, 0)),
         small.poly(),
         small.poly(),
         {{0, -0.2, zEdge}, {0, 0.5, zEdge}}},
        {"vertex on vertex within 0.15",
         pose(diagonalAxis[0], diagonalAxis[1], 0, diagonalAngle, lsVec3(0.1, 0, 2 * 0.5 * sqrt(3.0))),
         pose(diagonalAxis[0], diagonalAxis[1], 0, diagonalAngle + M_PI, lsVec3(0, 0, 0)),
         small.poly(),
         small.poly(),
         {{0.1, 0, 0.5 * sqrt(3.0)}}},
        {"vertex on vertex beyond 0.15",
         pose(diagonalAxis[0], diagonalAxis[1], 0, diagonalAngle, lsVec3(0.2, 0, 2 * 0.5 * sqrt(3.0))),
         pose(diagonalAxis[0], diagonalAxis[1], 0, diagonalAngle + M_PI, lsVec3(0, 0, 0)),
         small.poly(),
         small.poly(),
         {}},
    };
    for (const Case& c : cases) {
        Convex c1{c.p1, &c.t1, f}, c2{c.p2, &c.t2, f};
        PairRig rig(small.mesh, big.mesh, 8);
        listBuilder(&rig.result, c1, c2, up, sep);
        ASSERT_EQ(rig.count(), (int)c.expected.size()) << c.name;
        for (const lsVec3& p : c.expected)
            EXPECT_TRUE(rig.hasContactAt(p - up * f, 1e-9)) << c.name << " at " << p[0] << " " << p[1];
        for (int i = 0; i < rig.count(); ++i)
            EXPECT_NEAR(rig.normal(i)[2], 1.0, 1e-12) << c.name;
    }
}

// Through the entry point: a touching pair whose budget is 0 (the request's or the result's)
// answers 1 with no contacts, and so does a pair touching at separation exactly 0.
TEST_F(CnvContacts, TouchWithoutContacts)
{
    Hull small(cube(0.5)), big(cube(1.0));
    const lsTransform t2 = at(0, 0, 0);
    struct Case {
        const char* name;
        double fatness, gap;
        int requestMax, resultMax;
    } cases[] = {
        {"request budget 0", 0.05, 0.09, 0, 4},
        {"result budget 0", 0.05, 0.09, 4, 0},
        {"separation exactly 0", 0.0, 0.0, 4, 4},
    };
    for (const Case& c : cases) {
        const lsTransform t1 = at(0, 0, 1.5 + c.gap);
        Convex c1{small.poly(), &t1, c.fatness}, c2{big.poly(), &t2, c.fatness};
        PairRig rig(small.mesh, big.mesh);
        rig.request.contactMaxCount = (uint64_t)c.requestMax;
        rig.result.contactMaxCount = (uint64_t)c.resultMax;
        EXPECT_EQ(rig.run(c1, c2), 1) << c.name;
        EXPECT_EQ(rig.count(), 0) << c.name;
    }
    // Apart by more than the margins: 0.
    const lsTransform far = at(0, 0, 1.5 + 0.2);
    Convex c1{small.poly(), &far, 0.05}, c2{big.poly(), &t2, 0.05};
    PairRig rig(small.mesh, big.mesh);
    EXPECT_EQ(rig.run(c1, c2), 0);
    EXPECT_EQ(rig.count(), 0);
}

// A triangle's one facet may face either way: when its normal disagrees with the contact normal
// (dot below 0.8) the contacts take the flipped normal; a box's face normal is kept as it is.
// The upper cube rests on an edge, so that the face meets a segment whatever its ring's turn.
TEST_F(CnvContacts, TriangleFaceNormalFollowsTheContactNormal)
{
    Hull small(cube(0.5)), big(cube(1.0));
    CnvReal a[3] = {-2, -2, 0}, b[3] = {2, -2, 0}, c[3] = {0, 3, 0}, down[3] = {0, 0, -1};
    CnvPolyhedron* tri = cnvCreateTriangle(a, b, c, down);
    const lsTransform t1 = pose(0, 1, 0, M_PI / 4, lsVec3(0, 0, 0.5 * sqrt(2.0) + 0.05));
    const lsTransform atOrigin = at(0, 0, 0), lowered = at(0, 0, -2.0);
    // Both bodies see their downward faces along the given directions; the world normal disagrees.
    const lsVec3 n1(0, 0, -1), n2(0, 0, -1), nG(0, 0, 1);
    struct Case {
        const char* name;
        CnvPolyhedron* lower;
        const lsTransform* t2;
        double expectedNz;
    } cases[] = {{"triangle", tri, &atOrigin, 1.0}, {"box", big.poly(), &lowered, -1.0}};
    for (const Case& k : cases) {
        const lsVec3 n1Local = t1.inverseTransformWithoutTranslate(n1);
        Convex c1{small.poly(), &t1, 0.05}, c2{k.lower, k.t2, 0.05};
        PairRig rig(nullptr, nullptr, 8);
        CnvGetContactList(&rig.result, &c1, &c2, &n1Local, &n2, &nG, -0.01, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(rig.count(), 2) << k.name;
        for (int i = 0; i < rig.count(); ++i)
            EXPECT_NEAR(rig.normal(i)[2], k.expectedNz, 1e-12) << k.name;
    }
    cnvDeleteTriangle(tri);
}

// Cylinder caps, the cylinders given as bodies with local coordinates. Points are checked in
// the frame of cylinder 1 (its cap at z = −h, so lifted by −margin).
TEST_F(CnvContacts, CylinderCapsAgainstCapsAndFaces)
{
    const double h = 0.5, f = 0.05;
    const double s3 = static_cast<double>(0.8660254f);
    struct Case {
        const char* name;
        double r1, r2, dx;
        std::vector<lsVec3> xy;
    };
    const double r = 0.7;
    std::vector<Case> cases = {
        {"coaxial equal radii", r, r, 0.0, {{0, r, 0}, {s3 * r, -r / 2, 0}, {-s3 * r, -r / 2, 0}}},
        {"radii 1 and 1 at 1.2", 1.0, 1.0, 1.2, {{0.6, 0.8, 0}, {0.6, -0.8, 0}, {1.0, 0, 0}, {0.2, 0, 0}}},
        {"far apart", 1.0, 0.5, 1.2, {{1.2 * 1.0 / 1.5, 0, 0}}},
    };
    for (const Case& c : cases) {
        QocGeometryID g1 = QocCylinderCreate(c.r1, 2 * h), g2 = QocCylinderCreate(c.r2, 2 * h);
        // Cylinder 1 above cylinder 2, turned about the vertical so that frames differ.
        const lsTransform t1 = pose(0, 0, 1, 0.3, lsVec3(0.2 + c.dx, -0.1, 2 * h + 0.09));
        const lsTransform t2 = pose(0, 0, 1, -0.5, lsVec3(0.2, -0.1, 0));
        Convex c1{(CnvPolyhedron*)g1, &t1, f}, c2{(CnvPolyhedron*)g2, &t2, f};
        lsVec3 lc1[2], lc2[2];
        PairRig rig(g1, g2, 8);
        listBuilder(&rig.result, c1, c2, lsVec3(0, 0, 1), -0.01, lc1, lc2);
        ASSERT_EQ(rig.count(), (int)c.xy.size()) << c.name;
        // In frame 1 the line of centres runs along -x rotated by the turn: compare in world.
        const lsVec3 centreDir = t1.inverseTransformWithoutTranslate(lsVec3(-1, 0, 0));
        const lsVec3 side(-centreDir[1], centreDir[0], 0);
        for (const lsVec3& p : c.xy) {
            // About the line of centres (x along it, y across); coaxial points about frame 1's axes.
            const lsVec3 local = c.dx == 0.0 ? lsVec3(p[0], p[1], -h - f) : centreDir * p[0] + side * p[1];
            lsVec3 l = local;
            l[2] = -h - f;
            EXPECT_TRUE(rig.hasContactAt(t1.transform(l), 1e-9)) << c.name << " " << p[0] << " " << p[1];
        }
        QocCylinderDestroy(g1);
        QocCylinderDestroy(g2);
    }

    // A cap resting on a box face wholly inside it: the four compass points of the circle on the
    // face's core plane, moved by the cylinder's margin along the cap's outward normal (down).
    Hull big(cube(1.0));
    QocGeometryID cyl = QocCylinderCreate(0.4, 2 * h);
    const lsTransform t1 = at(0.1, 0.2, 1 + h + 0.09), t2 = at(0, 0, 0);
    Convex c1{(CnvPolyhedron*)cyl, &t1, f}, c2{big.poly(), &t2, f};
    lsVec3 lc1[2];
    PairRig rig(cyl, big.mesh, 8);
    listBuilder(&rig.result, c1, c2, lsVec3(0, 0, 1), -0.01, lc1, nullptr);
    ASSERT_EQ(rig.count(), 4);
    for (const lsVec3& p : {lsVec3(0.4, 0, 0), lsVec3(0, 0.4, 0), lsVec3(-0.4, 0, 0), lsVec3(0, -0.4, 0)})
        EXPECT_TRUE(rig.hasContactAt(lsVec3(0.1 + p[0], 0.2 + p[1], 1 - f), 1e-9)) << p[0] << " " << p[1];
    QocCylinderDestroy(cyl);
}

// The circle routines on the circle of radius 1 about the origin.
TEST_F(CnvContacts, CircleAgainstSegments)
{
    struct Case {
        const char* name;
        lsVec3 x, y;
        std::vector<lsVec3> points;
    } cases[] = {
        {"wholly outside", {2, -1, 0.3}, {2, 1, 0.3}, {{2, 0, 0.3}}},
        {"tangent", {1, -1, 0}, {1, 1, 0}, {{1, 0, 0}}},
        {"crossing", {-2, 0, 0}, {2, 0, 1}, {{-1, 0, 0.25}, {1, 0, 0.75}}},
        {"from inside", {0, 0, 0}, {2, 0, 0}, {{0, 0, 0}, {1, 0, 0}}},
    };
    for (const Case& c : cases) {
        lsVec3 out[2];
        int n = 0;
        CircleLineSegIntersect(1.0, c.x, c.y, out, &n);
        ASSERT_EQ(n, (int)c.points.size()) << c.name;
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR((out[i] - c.points[i]).norm(), 0.0, 1e-12) << c.name << " " << i;
    }
}

// A hull facet may keep a corner on the line of its neighbours. When corner 0 is such a corner,
// the plane through corners 0, 1 and the last has no normal: the points stay finite.
TEST_F(CnvContacts, PolygonCircleWithACornerOnAnEdgeStaysFinite)
{
    const lsVec3 poly[5] = {{3, 0, 0.5}, {3, 3, 0.5}, {-0.5, 3, 0.5}, {-0.5, -3, 0.5}, {3, -3, 0.5}};
    lsVec3 out[kCnvFeatureMaxPoints + 2];
    int n = 0;
    ASSERT_TRUE(IxConvexPolygonCircle(poly, 5, 1.0, kCnvFeatureMaxPoints, out, &n));
    ASSERT_GE(n, 2);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(std::isfinite(out[i][k])) << i;
    // The crossing edge's two points on the circle.
    EXPECT_NEAR(out[0][0], -0.5, 1e-12);
    EXPECT_NEAR(sqrt(out[0][0] * out[0][0] + out[0][1] * out[0][1]), 1.0, 1e-12);
}

// Large, tilted, touching, deep and degenerate configurations: whatever the builder finds, the
// contacts are finite with unit normals and no more than the request asks for.
TEST_F(CnvContacts, RobustOnLargeTiltedDeepAndDegenerateFaces)
{
    const int n = 100;
    const double step = 2.0 * M_PI / n;
    Hull prismA(prism(n, 1.0, 0.5)), prismB(prism(n, 1.0, 0.5, step / 2));
    Hull disc(prism(128, 1.0, 0.01)), big(box(3, 3, 0.5)), small(cube(0.5));
    Hull slab(box(0.5, 0.5, 0.5e-6));
    CnvReal e1[3] = {-0.5, 0, 0}, e2[3] = {0.5, 0.2, 0};
    CnvPolyhedron* segment = cnvCreateLineSeg(e1, e2);
    CnvPolyhedron* point = cnvCreatePoint(nullptr);
    ASSERT_TRUE(prismA.mesh && prismB.mesh && disc.mesh && big.mesh && small.mesh && slab.mesh);

    // Each body 1 is placed so that the surfaces overlap by 0.01 (touch: exactly meet; deep:
    // placed outright), zTouch being the height at which the cores touch.
    enum Placement { kOverlap, kTouch, kDeep };
    struct Case {
        const char* name;
        CnvPolyhedron *p1, *p2;
        double ax, angle, x, y, zTouch;
        Placement placement;
        bool lowerFaceNormal; // the contacts must carry the lower face's normal
    };
    const double tilt10 = 10 * M_PI / 180;
    std::vector<Case> cases = {
        {"200-corner overlap", prismA.poly(), prismB.poly(), 0, 0, 0, 0, 1.0, kOverlap, true},
        {"128-gon tilted 10 degrees", disc.poly(), big.poly(), 1, tilt10, 0, 0, 0.5 + sin(tilt10) + 0.01 * cos(tilt10),
         kOverlap, false},
        {"tilt 1e-3", small.poly(), big.poly(), 1, 1e-3, 0, 0, 1.0, kOverlap, true},
        {"tilt 1e-6", small.poly(), big.poly(), 1, 1e-6, 0, 0, 1.0, kOverlap, true},
        {"tilt 1e-9", small.poly(), big.poly(), 1, 1e-9, 0, 0, 1.0, kOverlap, true},
        {"touching", small.poly(), big.poly(), 0, 0, 0, 0, 1.0, kTouch, false},
        {"half inside", small.poly(), big.poly(), 0, 0, 0.2, 0.1, 0.5, kDeep, false},
        {"centres coinciding", small.poly(), big.poly(), 0, 0, 0, 0, 0.0, kDeep, false},
        {"segment on a box", segment, big.poly(), 0, 0, 0, 0, 0.5, kOverlap, false},
        {"point on a box", point, big.poly(), 0, 0, 0.3, 0.2, 0.5, kOverlap, false},
    };
    cases.push_back({"slab 1e-6 thick", slab.poly(), big.poly(), 0, 0, 0, 0, 0.5 + 0.5e-6, kOverlap, false});
    const lsTransform base = at(0, 0, 0);
    for (double f : {0.05, 0.0}) {
        for (const Case& c : cases) {
            const double z = c.zTouch + (c.placement == kOverlap ? 2 * f - 0.01 : c.placement == kTouch ? 2 * f : 0.0);
            const lsTransform t1 = pose(c.ax, 0, c.ax == 0 ? 1 : 0, c.angle, lsVec3(c.x, c.y, z));
            Convex c1{c.p1, &t1, f}, c2{c.p2, &base, f};
            PairRig rig(small.mesh, big.mesh, 4);
            const int touch = rig.run(c1, c2);
            if (c.placement == kOverlap) {
                EXPECT_EQ(touch, 1) << c.name << " fatness " << f;
            }
            EXPECT_LE(rig.count(), (int)rig.request.contactMaxCount) << c.name << " fatness " << f;
            for (int i = 0; i < rig.count(); ++i) {
                const QocContact& k = rig.contacts[i];
                for (int a = 0; a < 3; ++a)
                    EXPECT_TRUE(std::isfinite(k.position[a]) && std::isfinite(k.normal[a])) << c.name;
                EXPECT_TRUE(std::isfinite(k.separation)) << c.name;
                EXPECT_NEAR(rig.normal(i).norm(), 1.0, 1e-9) << c.name << " fatness " << f;
                if (c.lowerFaceNormal && f > 0.0) {
                    EXPECT_NEAR(rig.normal(i)[2], 1.0, 1e-9) << c.name;
                }
            }
            if (c.lowerFaceNormal && f > 0.0) {
                EXPECT_GE(rig.count(), 3) << c.name;
            }
        }
    }
    cnvFreeHull(segment);
}

// Physics of a resting cube (margins 0.05) on a plane-like slab at seeded small penetrations and
// tilts below 1e-3 rad: the contacts' mean separation is minus the penetration of the face's
// centre (the mean of the corners' heights is the centre's height) plus the 1e-4 bump, and the
// four contacts span the cube's unit face.
TEST_F(CnvContacts, RestingCubeSeparationAndSpanFollowTheGeometry)
{
    const double f = 0.05;
    Hull cubeHull(cube(0.5)), slab(box(20, 20, 0.5));
    std::mt19937 rng(44);
    std::uniform_real_distribution<double> pen(0.001, 0.03), tilt(0.0, 1e-3), ang(-M_PI, M_PI), off(-3, 3);
    const lsTransform t2 = at(0, 0, -0.5);
    for (int trial = 0; trial < 50; ++trial) {
        const double p = pen(rng), a = tilt(rng), heading = ang(rng), yaw = ang(rng);
        // Tilt about a horizontal axis, then turn about the vertical.
        const lsTransform tiltT = pose(cos(heading), sin(heading), 0, a, lsVec3(0, 0, 0));
        const lsTransform yawT = pose(0, 0, 1, yaw, lsVec3(0, 0, 0));
        lsTransform rot;
        rot.thisIsFirstThenSecond(yawT, tiltT);
        // The bottom face's centre sits at height 2f − p (its surface p into the slab's).
        const lsVec3 faceCentreLocal(0, 0, -0.5);
        const lsVec3 centreOffset = rot.transformWithoutTranslate(faceCentreLocal);
        rot.setTranslation(lsVec3(off(rng), off(rng), 2 * f - p - centreOffset[2]));
        Convex c1{cubeHull.poly(), &rot, f}, c2{slab.poly(), &t2, f};
        PairRig rig(cubeHull.mesh, slab.mesh);
        ASSERT_EQ(rig.run(c1, c2), 1) << trial;
        ASSERT_EQ(rig.count(), 4) << trial;
        double mean = 0.0;
        std::vector<lsVec3> pts;
        for (int i = 0; i < 4; ++i) {
            mean += rig.contacts[i].separation / 4;
            pts.push_back(rig.position(i));
        }
        EXPECT_NEAR(mean, -p + kBump, 1e-6) << trial;
        EXPECT_NEAR(areaXY(pts), 1.0, 0.01) << trial;
    }
}

// A box on a box, turned about the vertical at random: every contact lies over both faces.
TEST_F(CnvContacts, BoxOnBoxContactsLieInTheFacesOverlap)
{
    const double f = 0.05;
    Hull upper(cube(0.5)), lower(cube(0.5));
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ang(-M_PI, M_PI), off(-0.3, 0.3);
    const lsTransform t2 = at(0, 0, 0);
    for (int trial = 0; trial < 50; ++trial) {
        const lsTransform t1 = pose(0, 0, 1, ang(rng), lsVec3(off(rng), off(rng), 1.09));
        Convex c1{upper.poly(), &t1, f}, c2{lower.poly(), &t2, f};
        PairRig rig(upper.mesh, lower.mesh);
        ASSERT_EQ(rig.run(c1, c2), 1) << trial;
        ASSERT_GE(rig.count(), 3) << trial;
        for (int i = 0; i < rig.count(); ++i) {
            const lsVec3 p = rig.position(i);
            const lsVec3 inUpper = t1.inverseTransform(p);
            EXPECT_LE(fmax(fabs(p[0]), fabs(p[1])), 0.5 + 1e-9) << trial;
            EXPECT_LE(fmax(fabs(inUpper[0]), fabs(inUpper[1])), 0.5 + 1e-9) << trial;
        }
    }
}

// A pair without a warm-start record (its pool could not grow) runs afresh on the stack and finds
// what a pair with a record finds.
TEST_F(CnvContacts, PairWithoutARecordRunsAfresh)
{
    Hull small(cube(0.5)), big(cube(1.0));
    const lsTransform t2 = at(0, 0, 0);
    for (double f : {0.05, 0.0}) {
        const lsTransform placed = pose(0, 0, 1, 0.4, lsVec3(0.2, -0.1, f > 0 ? 1.59 : 1.49));
        Convex c1{small.poly(), &placed, f}, c2{big.poly(), &t2, f};
        PairRig warm(small.mesh, big.mesh), fresh(small.mesh, big.mesh);
        ASSERT_EQ(warm.run(c1, c2), 1) << f;
        const QoReal eps = 0.0;
        ASSERT_EQ(ConvexConvexFn1(&fresh.result, &c1, &c2, eps, nullptr, 4), 1) << f;
        ASSERT_EQ(fresh.count(), warm.count()) << f;
        for (int i = 0; i < warm.count(); ++i) {
            EXPECT_TRUE(fresh.hasContactAt(warm.position(i), 1e-12)) << f << " " << i;
            EXPECT_EQ(fresh.contacts[i].separation, warm.contacts[i].separation) << f << " " << i;
        }
    }
}

// Through the entry point with a cylinder as body 1 (local-coordinate slots), standing on a box's
// face 0.01 deep with margins 0.05: the cap's four compass points on the face's core plane,
// moved by the cylinder's margin along the cap's outward normal, with the face's normal; the
// same again when warm-started.
TEST_F(CnvContacts, CylinderStandingOnABoxThroughTheEntryPoint)
{
    const double r = 0.4, h = 0.5, f = 0.05;
    Hull big(cube(1.0));
    QocGeometryID cyl = QocCylinderCreate(r, 2 * h);
    const lsTransform t1 = at(0.1, 0.2, 1 + h + 2 * f - 0.01), t2 = at(0, 0, 0);
    Convex c1{(CnvPolyhedron*)cyl, &t1, f}, c2{big.poly(), &t2, f};
    PairRig rig(cyl, big.mesh, 8);
    GjkCoherence& k = rig.coherence;
    const QoReal eps = 0.0;
    for (int step = 0; step < 2; ++step) { // the second call is warm-started
        ASSERT_EQ(ConvexConvexFn2(&rig.result, &c1, &c2, &k.localCoords1, nullptr, eps, &k.simplex, &k.dir, 8), 1);
        ASSERT_EQ(rig.count(), 4) << step;
        for (const lsVec3& p : {lsVec3(r, 0, 0), lsVec3(0, r, 0), lsVec3(-r, 0, 0), lsVec3(0, -r, 0)})
            EXPECT_TRUE(rig.hasContactAt(lsVec3(0.1 + p[0], 0.2 + p[1], 1 - f), 1e-9))
                << step << " " << p[0] << " " << p[1];
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(rig.normal(i)[2], 1.0, 1e-9) << step;
    }
    QocCylinderDestroy(cyl);
}
