// Penetration depth by polytope expansion: the start simplex's cases on a difference whose
// boundary is known, and through the GJK query the depth of overlapping polytopes against the
// separating-axis reference (face normals of both and the cross products of their edges).

#include "convex/CxPenetration.h"

#include "CxGjkShapes.h"

#include "QocCylinder.h"
#include "QocFramework.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>
#include <vector>

namespace {

using namespace gjktest;

// Support of the placed polyhedron along n, by scanning every vertex.
double scanSupport(CnvPolyhedron* p, const lsTransform* t, const lsVec3& n)
{
    double best = -1e300;
    for (int i = 0; i < p->vertices.n; ++i)
        best = fmax(best, GjkToWorld(t, lsVec3(p->vertices.head[i].position)).dot(n));
    return best;
}

// How far body 1 must move along −n to clear body 2: the support of body 1 minus body 2 along n.
double overlap(CnvPolyhedron* p1, const lsTransform* t1, CnvPolyhedron* p2, const lsTransform* t2, const lsVec3& n)
{
    return scanSupport(p1, t1, n) + scanSupport(p2, t2, -n);
}

void worldEdges(CnvPolyhedron* p, const lsTransform* t, std::vector<lsVec3>* out)
{
    for (int i = 0; i < p->vertices.n; ++i) {
        const CnvPolyhedronVertex& v = p->vertices.head[i];
        for (int k = 0; k < v.edgeEnds.n; ++k)
            if (v.edgeEnds.head[k] > &v)
                out->push_back(GjkToLocalDirection(nullptr, GjkToWorld(t, lsVec3(v.edgeEnds.head[k]->position)) -
                                                                GjkToWorld(t, lsVec3(v.position))));
    }
}

void worldFacetNormals(CnvPolyhedron* p, const lsTransform* t, std::vector<lsVec3>* out)
{
    for (int f = 0; f < p->facets.n; ++f) {
        const lsVec3 n(p->facets.head[f].normal);
        out->push_back(t ? t->transformWithoutTranslate(n) : n);
    }
}

// The penetration depth of two polytopes: the least overlap over every candidate separating
// axis, both ways. The faces of the Minkowski difference are among these axes, so the minimum
// is exact. axis receives the direction n of least overlap (body 1 leaves along −n).
double satDepth(CnvPolyhedron* p1, const lsTransform* t1, CnvPolyhedron* p2, const lsTransform* t2,
                lsVec3* axis = nullptr)
{
    std::vector<lsVec3> axes, e1, e2;
    worldFacetNormals(p1, t1, &axes);
    worldFacetNormals(p2, t2, &axes);
    worldEdges(p1, t1, &e1);
    worldEdges(p2, t2, &e2);
    for (const lsVec3& a : e1)
        for (const lsVec3& b : e2) {
            lsVec3 n = a.cross(b);
            if (n.norm() > 1e-9 * a.norm() * b.norm())
                axes.push_back(n.normalized());
        }
    double best = 1e300;
    for (const lsVec3& n : axes)
        for (const lsVec3& m : {n, -n}) {
            const double d = overlap(p1, t1, p2, t2, m);
            if (d < best) {
                best = d;
                if (axis)
                    *axis = m;
            }
        }
    return best;
}

struct Query {
    QoReal value;
    lsVec3 normal;
};

// One GJK query from a fresh simplex.
Query gjk(CnvPolyhedron* p1, const lsTransform* t1, CnvPolyhedron* p2, const lsTransform* t2, QoReal margin1 = 0,
          QoReal margin2 = 0, GjkLocalCoords* lc1 = nullptr, GjkLocalCoords* lc2 = nullptr)
{
    const Convex c1{p1, t1, margin1}, c2{p2, t2, margin2};
    Simplex s;
    lsVec3 dir;
    SimplexInit(&s, lc1, lc2, &dir, &c1, &c2);
    Query q;
    q.normal.set(7, 7, 7);
    q.value = GjkMe(&c1, &c2, &s, lc1, lc2, &q.normal);
    return q;
}

class CxPenetration : public ::testing::Test {
protected:
    void SetUp() override { QocDefaultInit(); }
};

TEST_F(CxPenetration, BoxesOverlappingAlongXGiveTheOverlapAndTheAxis)
{
    Hull cube(box(1.0));
    const lsTransform a = at(0, 0, 0);
    for (double x : {1.9, -1.9}) {
        const lsTransform b = at(x, 0, 0);
        const Query q = gjk(cube.poly(), &a, cube.poly(), &b);
        // Half extents 1 + 1 less the centre distance.
        EXPECT_NEAR(q.value, -(2.0 - fabs(x)), 1e-9) << x;
        // From body 2 towards body 1.
        EXPECT_NEAR(q.normal[0], x > 0 ? -1.0 : 1.0, 1e-9) << x;
        EXPECT_NEAR(q.normal[1], 0.0, 1e-9) << x;
        EXPECT_NEAR(q.normal[2], 0.0, 1e-9) << x;
    }
}

// The start simplex handed in directly, on a difference whose boundary is known: a cube of half
// extent 1 about the origin minus the one-point polyhedron is that cube.
class CxPenetrationStart : public CxPenetration {
protected:
    Hull cube{box(1.0)};
    CnvPolyhedron* point = cnvCreatePoint(nullptr);
    lsVec3 origin{0, 0, 0};

    QoReal start(CnvPolyhedron* p1, const std::vector<lsVec3>& y, lsVec3* normal)
    {
        const Convex c1{p1, nullptr, 0}, c2{point, nullptr, 0};
        Simplex s;
        SimplexCoords_ sc;
        s.npts = (int)y.size();
        for (int i = 0; i < s.npts; ++i) {
            sc.coords1[i] = y[i];
            sc.coords2[i] = origin;
        }
        s.lastBest1 = reinterpret_cast<lsVec3*>(p1->vertices.head);
        s.lastBest2 = reinterpret_cast<lsVec3*>(point->vertices.head);
        return ComputePenetration(&c1, &c2, &s, nullptr, nullptr, &sc, normal);
    }
};

TEST_F(CxPenetrationStart, OnePointAnswersOneAndLeavesTheNormal)
{
    lsVec3 normal(3, 4, 5);
    EXPECT_EQ(start(cube.poly(), {lsVec3(0, 0, 0)}, &normal), 1.0);
    EXPECT_EQ(normal, lsVec3(3, 4, 5));
}

TEST_F(CxPenetrationStart, ThreePointsInABoundaryFaceReportThatFace)
{
    lsVec3 normal;
    // Counter-clockwise seen from +z: the face normal is +z, on the cube's top face.
    EXPECT_NEAR(start(cube.poly(), {lsVec3(-1, -1, 1), lsVec3(1, -1, 1), lsVec3(1, 1, 1)}, &normal), -1.0, 1e-12);
    EXPECT_NEAR((normal - lsVec3(0, 0, -1)).norm(), 0.0, 1e-12);
}

TEST_F(CxPenetrationStart, TetrahedraOfEitherOrientationReachTheCubeFaces)
{
    // The regular tetrahedron in the cube holds the origin; listed both ways round.
    const lsVec3 p[4] = {lsVec3(1, 1, 1), lsVec3(1, -1, -1), lsVec3(-1, 1, -1), lsVec3(-1, -1, 1)};
    for (const std::vector<lsVec3>& y :
         {std::vector<lsVec3>{p[0], p[1], p[2], p[3]}, std::vector<lsVec3>{p[1], p[0], p[2], p[3]}}) {
        lsVec3 normal;
        // Every face of the cube lies 1 from its centre.
        EXPECT_NEAR(start(cube.poly(), y, &normal), -1.0, 1e-9);
        EXPECT_NEAR(normal.norm(), 1.0, 1e-12);
        EXPECT_NEAR(normal.abs().dot(lsVec3(1, 1, 1)), 1.0, 1e-9) << "an axis";
    }
}

TEST_F(CxPenetrationStart, TwoPointsWithoutWidthTouchAlongTheirPerpendicular)
{
    CnvReal e1[3] = {-1, 0, 0}, e2[3] = {1, 0, 0};
    CnvPolyhedron* seg = cnvCreateLineSeg(e1, e2);
    ASSERT_NE(seg, nullptr);
    lsVec3 normal;
    EXPECT_EQ(start(seg, {lsVec3(-1, 0, 0), lsVec3(1, 0, 0)}, &normal), 0.0);
    EXPECT_NEAR(normal.norm(), 1.0, 1e-12);
    EXPECT_NEAR(normal[0], 0.0, 1e-12);
    cnvFreeHull(seg);
}

TEST_F(CxPenetration, PenetratingBoxesAndTetrahedraGiveTheSeparatingAxisDepth)
{
    std::mt19937 rng(1143);
    std::uniform_real_distribution<double> ext(0.2, 1.0);
    int checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const bool boxes = trial % 2 == 0;
        Hull h1(boxes ? box(ext(rng), ext(rng), ext(rng)) : tetra());
        Hull h2(boxes ? box(ext(rng), ext(rng), ext(rng)) : tetra());
        const lsTransform t1 = randomPose(rng, 0.3), t2 = randomPose(rng, 0.8);
        const double depth = satDepth(h1.poly(), &t1, h2.poly(), &t2);
        if (depth <= 1e-6)
            continue;
        ++checked;
        const Query q = gjk(h1.poly(), &t1, h2.poly(), &t2);
        EXPECT_NEAR(-q.value, depth, 1e-7) << trial;
        EXPECT_NEAR(q.normal.norm(), 1.0, 1e-12) << trial;
        // Along the reported normal body 1 clears body 2 by moving the depth: the normal is an
        // axis of least overlap (whichever of several equal ones).
        EXPECT_NEAR(overlap(h1.poly(), &t1, h2.poly(), &t2, -q.normal), depth, 1e-7) << trial;
    }
    EXPECT_GT(checked, 150);
}

TEST_F(CxPenetration, RandomHullsGiveAFiniteDepthNoDeeperThanTheReference)
{
    std::mt19937 rng(4311);
    const int sizes[] = {4, 6, 8, 16, 64};
    int checked = 0;
    for (int trial = 0; trial < 250; ++trial) {
        const int n1 = sizes[trial % 5], n2 = sizes[(trial / 5) % 5];
        Hull h1(cloud(rng, n1)), h2(cloud(rng, n2));
        const lsTransform t1 = randomPose(rng, 0.3), t2 = randomPose(rng, 0.6);
        const double depth = satDepth(h1.poly(), &t1, h2.poly(), &t2);
        if (depth <= 1e-6)
            continue;
        ++checked;
        const Query q = gjk(h1.poly(), &t1, h2.poly(), &t2);
        ASSERT_TRUE(std::isfinite(q.value)) << trial;
        EXPECT_NEAR(q.normal.norm(), 1.0, 1e-12) << trial;
        // The polytope grows inside the difference, so its face is never farther than the
        // boundary; larger hulls can fill the fixed stores before reaching it.
        if (n1 <= 8 && n2 <= 8) {
            EXPECT_LE(-q.value, depth + 1e-7) << trial;
        }
        EXPECT_LE(-q.value, overlap(h1.poly(), &t1, h2.poly(), &t2, -q.normal) + 1e-7) << trial;
    }
    EXPECT_GT(checked, 100);
}

// The smallest distance from the centre to a facet plane of a hull about the origin.
double inradius(CnvPolyhedron* p)
{
    double r = 1e300;
    for (int f = 0; f < p->facets.n; ++f)
        r = fmin(r, lsVec3(p->facets.head[f].vertices.head[0].position).dot(lsVec3(p->facets.head[f].normal)));
    return r;
}

TEST_F(CxPenetration, SphereHullsOverlapByTheSumOfRadiiLessTheirDistance)
{
    const double r1 = 1.0, r2 = 0.7;
    Hull s1(sphere(r1, 200)), s2(sphere(r2, 150));
    const double in1 = inradius(s1.poly()), in2 = inradius(s2.poly());
    std::mt19937 rng(91);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (double d : {0.9, 1.2, 1.5}) {
        lsVec3 dir(u(rng), u(rng), u(rng));
        dir.normalize();
        const lsTransform t1 = at(0, 0, 0);
        lsTransform t2 = randomPose(rng, 0.0);
        t2.setTranslation(dir * d);
        const Query q = gjk(s1.poly(), &t1, s2.poly(), &t2);
        // Each hull lies between the balls of its inradius and its radius.
        EXPECT_LE(-q.value, r1 + r2 - d + 1e-9) << d;
        EXPECT_GE(-q.value, in1 + in2 - d - 1e-9) << d;
        // Body 1 leaves towards −dir, away from body 2, within the facets' angular spread.
        EXPECT_GT(-q.normal.dot(dir), 0.95) << d;
    }
}

struct RobustCase {
    const char* what;
    double half[3]; // body 1's box half extents, unless it is degenerate
    int degenerate; // 0 none, 1 one point, 2 two points, 3 a triangle
    lsTransform t1;
};

TEST_F(CxPenetration, DegenerateAndBorderlinePairsStayFiniteAndMatchTheReference)
{
    // Body 2 is the unit cube of half extent 0.5 at the origin in every case; body 1 varies.
    Hull cube(box(0.5));
    const lsTransform origin = at(0, 0, 0);
    const double tilt[] = {1e-3, 1e-6, 1e-9};
    std::vector<RobustCase> cases = {
        {"a slab 1e-6 thick", {0.4, 0.4, 0.5e-6}, 0, at(0.1, 0.2, 0.45)},
        {"one point inside", {}, 1, at(0.1, 0.3, 0.2)},
        {"two points across", {}, 2, at(0.1, 0.2, 0.3)},
        {"a triangle across", {}, 3, at(0.2, 0.1, -0.3)},
        {"face to face at zero gap", {0.5, 0.5, 0.5}, 0, at(1.0, 0.1, 0.2)},
        {"edge to edge at zero gap", {0.5, 0.5, 0.5}, 0, rotation(lsVec3(0, 0, 1), M_PI / 4)},
        {"vertex to face at zero gap", {0.5, 0.5, 0.5}, 0, rotation(lsVec3(1, 1, 0).normalized(), atan(sqrt(2.0)))},
        {"coinciding centres", {0.3, 0.4, 0.2}, 0, at(0, 0, 0)},
        {"wholly inside", {0.2, 0.2, 0.2}, 0, at(0.1, -0.05, 0.2)},
    };
    cases[5].t1.setTranslation(lsVec3(0.5 + 0.5 * sqrt(2.0), 0, 0));
    cases[6].t1.setTranslation(lsVec3(0, 0, 0.5 + 0.5 * sqrt(3.0)));
    for (double a : tilt) {
        lsTransform t = rotation(lsVec3(0, 1, 0), a);
        t.setTranslation(lsVec3(0.9, 0.05, 0.0));
        cases.push_back({"tilted faces", {0.5, 0.5, 0.5}, 0, t});
    }
    CnvReal p0[3] = {-0.8, 0, 0}, p1[3] = {0.8, 0, 0}, q0[3] = {-0.7, -0.7, 0}, q1[3] = {0.9, -0.2, 0},
            q2[3] = {-0.1, 0.8, 0}, up[3] = {0, 0, 1};
    for (const RobustCase& c : cases) {
        SCOPED_TRACE(c.what);
        CnvPolyhedron* degenerate = nullptr;
        Hull hull(c.degenerate ? box(1) : box(c.half[0], c.half[1], c.half[2]));
        CnvPolyhedron* p = hull.poly();
        if (c.degenerate == 1)
            p = cnvCreatePoint(nullptr);
        else if (c.degenerate == 2)
            p = degenerate = cnvCreateLineSeg(p0, p1);
        else if (c.degenerate == 3)
            p = degenerate = cnvCreateTriangle(q0, q1, q2, up);
        ASSERT_NE(p, nullptr);
        // Margins keep a zero gap within R, so the zero-gap cases run to the end.
        const Query q = gjk(p, &c.t1, cube.poly(), &origin, 0.05, 0.05);
        EXPECT_TRUE(std::isfinite(q.value));
        EXPECT_NEAR(q.normal.norm(), 1.0, 1e-12);
        const double depth = satDepth(p, &c.t1, cube.poly(), &origin);
        if (depth > 1e-9) {
            EXPECT_NEAR(-q.value, depth, 1e-7);
            EXPECT_NEAR(overlap(p, &c.t1, cube.poly(), &origin, -q.normal), depth, 1e-7);
        } else {
            EXPECT_NEAR(q.value, 0.0, 1e-7);
        }
        if (c.degenerate == 3)
            cnvDeleteTriangle(degenerate);
        else
            cnvFreeHull(degenerate);
    }
}

TEST_F(CxPenetration, CylinderAgainstBoxThroughTheLocalSlots)
{
    // Radius 1, half height 1 at the origin; a box of half extent 0.5 at x = 2, margins 1 each.
    QocGeometryID cyl = QocCylinderCreate(1.0, 2.0);
    ASSERT_NE(cyl, nullptr);
    Hull cube(box(0.5));
    const lsTransform t1 = at(0, 0, 0), t2 = at(2, 0, 0);
    GjkLocalCoords lc1;
    const Query q = gjk(reinterpret_cast<CnvPolyhedron*>(cyl), &t1, cube.poly(), &t2, 1.0, 1.0, &lc1, nullptr);
    // The gap between the cylinder's side at x = 1 and the box face at x = 1.5.
    EXPECT_NEAR(q.value, 2.0 - 1.0 - 0.5, 1e-9);
    EXPECT_NEAR((q.normal - lsVec3(-1, 0, 0)).norm(), 0.0, 1e-9);

    // Pushed into the box by 0.2: the depth is the overlap of side and face.
    const lsTransform t3 = at(1.3, 0, 0);
    const Query deep = gjk(reinterpret_cast<CnvPolyhedron*>(cyl), &t1, cube.poly(), &t3, 1.0, 1.0, &lc1, nullptr);
    EXPECT_NEAR(deep.value, 1.3 - 1.0 - 0.5, 1e-7);
    EXPECT_NEAR(deep.normal[0], -1.0, 1e-6);
    QocCylinderDestroy(cyl);
}

} // namespace
