// The polyhedron GJK loop: its outcomes on the loop's edge cases, and on random hulls in random
// poses a distance certified by the witness points and a separating plane of that width.

#include "convex/CxGjk.h"

#include "CxGjkShapes.h"

#include "QocConvexMesh.h"
#include "QocFramework.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>
#include <vector>

namespace {

using namespace gjktest;

struct GjkRun {
    GjkResult result;
    QoReal dist2;
    lsVec3 wp1, wp2;
    Simplex simplex;
};

GjkRun run(CnvPolyhedron* p1, const lsTransform* t1, CnvPolyhedron* p2, const lsTransform* t2, QoReal R,
           Simplex* warm = nullptr)
{
    GjkRun r;
    Convex c1{p1, t1, R / 2}, c2{p2, t2, R / 2};
    lsVec3 dir;
    if (warm)
        r.simplex = *warm;
    else
        SimplexInit(&r.simplex, nullptr, nullptr, &dir, &c1, &c2);
    SimplexCoords_ sc;
    SimplexCoordsInit1(&sc, &r.simplex, p1, t1);
    SimplexCoordsInit2(&sc, &r.simplex, p2, t2);
    r.result = GjkLoop(p1, p2, t1, t2, &r.wp1, &r.wp2, &r.simplex, &sc, nullptr, nullptr, R, &r.dist2);
    return r;
}

// How far the world point p lies outside the placed polyhedron's facet planes (≤ 0 inside).
double outside(CnvPolyhedron* p, const lsTransform& t, const lsVec3& w)
{
    const lsVec3 local = t.inverseTransform(w);
    double most = -1e300;
    for (int f = 0; f < p->facets.n; ++f) {
        const CnvFacet& facet = p->facets.head[f];
        most = fmax(most, (local - lsVec3(facet.vertices.head[0].position)).dot(lsVec3(facet.normal)));
    }
    return most;
}

class CxGjkLoop : public ::testing::Test {
protected:
    void SetUp() override { QocDefaultInit(); }
};

TEST_F(CxGjkLoop, EdgeCasesOfTheLoop)
{
    Hull cube(box(0.5)), tet(tetra());
    // Boxes 2 apart (gap 1) without margins: a separating plane settles it.
    const lsTransform a = at(0, 0, 0), b = at(2, 0, 0);
    GjkRun far = run(cube.poly(), &a, cube.poly(), &b, 0.0);
    EXPECT_EQ(far.result, GjkOutsideR);

    // 0.05 apart with margins 0.1 each: the gap and witness points on the facing faces.
    const lsTransform c = at(1.05, 0.2, -0.1);
    GjkRun near = run(cube.poly(), &a, cube.poly(), &c, 0.2);
    // Face to face the last pass can find no progress before the absolute convergence test
    // passes: both end the loop with the distance found.
    EXPECT_TRUE(near.result == GjkSeparateWithinR || near.result == GjkSpecialCase) << near.result;
    EXPECT_NEAR(sqrt(near.dist2), 0.05, 1e-12);
    EXPECT_NEAR(near.wp1[0], 0.5, 1e-12);
    EXPECT_NEAR(near.wp2[0], 0.55, 1e-12);

    // Overlapping tetrahedra: the simplex encloses the origin with four points.
    std::mt19937 rng(7);
    lsTransform d = randomPose(rng, 0.0);
    d.setTranslation(lsVec3(0.31, 0.13, 0.27));
    GjkRun deep = run(tet.poly(), &a, tet.poly(), &d, 0.0);
    EXPECT_EQ(deep.result, GjkPenetration);
    EXPECT_EQ(deep.simplex.npts, 4);
    EXPECT_EQ(deep.dist2, 0.0);

    // The same body at the same place: the first support pair coincides.
    GjkRun same = run(cube.poly(), &a, cube.poly(), &a, 0.0);
    EXPECT_EQ(same.result, GjkTouching);
    EXPECT_EQ(same.simplex.npts, 1);

    // A null transform is the origin without rotation.
    GjkRun nullTm = run(cube.poly(), nullptr, cube.poly(), &c, 0.2);
    EXPECT_EQ(nullTm.result, near.result);
    EXPECT_NEAR(sqrt(nullTm.dist2), 0.05, 1e-12);
}

TEST_F(CxGjkLoop, HillClimbingStaysOnTies)
{
    Hull cube(box(0.5));
    CnvPolyhedronVertex* v = cube.poly()->vertices.head;
    // Along a direction perpendicular to every edge at v except none: use the face normal
    // through v, on which v and its face neighbours project equally.
    const lsVec3 dir(v->position[0] > 0 ? 1.0 : -1.0, 0, 0);
    QoReal value;
    CnvPolyhedronVertex* got = support_hill_climbing(v, &value, &dir);
    EXPECT_EQ(got, v);
    EXPECT_EQ(value, 0.5);
}

TEST_F(CxGjkLoop, RandomHullsGiveACertifiedDistanceAndWarmStartsAgree)
{
    std::mt19937 rng(4343);
    const int sizes[] = {4, 8, 16, 64};
    int separated = 0;
    for (int trial = 0; trial < 200; ++trial) {
        Hull h1(cloud(rng, sizes[trial % 4])), h2(cloud(rng, sizes[(trial / 4) % 4]));
        ASSERT_NE(h1.mesh, nullptr);
        ASSERT_NE(h2.mesh, nullptr);
        const lsTransform t1 = randomPose(rng, 1.0), t2 = randomPose(rng, 5.0);
        const QoReal R = 100.0; // larger than any gap here: the loop runs to the distance
        GjkRun r = run(h1.poly(), &t1, h2.poly(), &t2, R);
        if (r.result != GjkSeparateWithinR && r.result != GjkSpecialCase)
            continue;
        ++separated;
        const QoReal d = sqrt(r.dist2);
        EXPECT_NEAR((r.wp2 - r.wp1).norm(), d, 1e-12);
        // The plane through the witness points with normal n separates the bodies by d: no
        // smaller distance exists, and the witness points lie on the bodies.
        const lsVec3 n = (r.wp2 - r.wp1) / d;
        double max1 = -1e300, min2 = 1e300;
        for (const lsVec3& w : worldVertices(h1.poly(), t1))
            max1 = fmax(max1, w.dot(n));
        for (const lsVec3& w : worldVertices(h2.poly(), t2))
            min2 = fmin(min2, w.dot(n));
        EXPECT_NEAR(max1, r.wp1.dot(n), 1e-9) << trial;
        EXPECT_NEAR(min2, r.wp2.dot(n), 1e-9) << trial;
        EXPECT_NEAR(min2 - max1, d, 1e-9) << trial;
        EXPECT_LT(outside(h1.poly(), t1, r.wp1), 1e-9) << trial;
        EXPECT_LT(outside(h2.poly(), t2, r.wp2), 1e-9) << trial;

        // A warm start from the final simplex gives the same distance.
        GjkRun warm = run(h1.poly(), &t1, h2.poly(), &t2, R, &r.simplex);
        EXPECT_TRUE(warm.result == GjkSeparateWithinR || warm.result == GjkSpecialCase) << trial;
        EXPECT_NEAR(sqrt(warm.dist2), d, 1e-9) << trial;
        // Farther than R apart is outside R.
        const QoReal small = d * 0.5;
        EXPECT_EQ(run(h1.poly(), &t1, h2.poly(), &t2, small).result, GjkOutsideR) << trial;
    }
    EXPECT_GT(separated, 50);
}

} // namespace

namespace {

TEST_F(CxGjkLoop, RingNeighboursWrapAround)
{
    Hull cube(box(0.5));
    CnvPolyhedronVertex* v = cube.poly()->vertices.head;
    const CnvPolyhedronVertexPtrList& ring = v->edgeEnds;
    ASSERT_EQ(ring.n, 3);
    EXPECT_EQ(NextVertexInRing(cube.poly(), v, ring.head[0], 1), ring.head[1]);
    EXPECT_EQ(NextVertexInRing(cube.poly(), v, ring.head[2], 1), ring.head[0]);
    EXPECT_EQ(NextVertexInRing(cube.poly(), v, ring.head[0], -1), ring.head[2]);
    // Not a neighbour: from the end of the list, index 3.
    EXPECT_EQ(NextVertexInRing(cube.poly(), v, v, 1), ring.head[1]);
    EXPECT_EQ(NextVertexInRing(cube.poly(), v, v, 0), ring.head[2]);
    EXPECT_EQ(NextVertexInRing(cube.poly(), nullptr, ring.head[1], 1), ring.head[1]);

    // support_function2 climbs like support_function without local slots.
    const lsVec3 dir(1, 2, 3);
    QoReal a, b;
    EXPECT_EQ(support_function2(cube.poly(), nullptr, nullptr, &a, &dir),
              support_function(cube.poly(), nullptr, nullptr, &b, &dir));
    EXPECT_EQ(a, 3.0);
    EXPECT_EQ(b, 3.0);
}

} // namespace

namespace {

// The query entry point: the distance it answers, the normal from body 2 towards body 1, and
// the same answer warm-started from the simplex the previous query left.
struct Answer {
    QoReal value;
    lsVec3 normal;
};

Answer query(CnvPolyhedron* p1, const lsTransform* t1, CnvPolyhedron* p2, const lsTransform* t2, QoReal margin,
             Simplex* s, bool fresh = true)
{
    const Convex c1{p1, t1, margin}, c2{p2, t2, margin};
    lsVec3 dir;
    if (fresh)
        SimplexInit(s, nullptr, nullptr, &dir, &c1, &c2);
    Answer a;
    a.normal.set(7, 7, 7);
    a.value = GjkMe(&c1, &c2, s, nullptr, nullptr, &a.normal);
    return a;
}

TEST_F(CxGjkLoop, QueryAnswersOfTheEdgeCases)
{
    Hull cube(box(0.5)), tet(tetra());
    const lsTransform a = at(0, 0, 0), b = at(2, 0, 0), c = at(1.05, 0.2, -0.1);
    Simplex s;
    // Farther than R = 0: sqrt(R² + 1), not the gap of 1; the normal still from 2 towards 1.
    const Answer far = query(cube.poly(), &a, cube.poly(), &b, 0.0, &s);
    EXPECT_EQ(far.value, 1.0);
    EXPECT_NEAR((far.normal - lsVec3(-1, 0, 0)).norm(), 0.0, 1e-12);
    // 0.05 apart with margins 0.1 each: the gap of the cores.
    const Answer near = query(cube.poly(), &a, cube.poly(), &c, 0.1, &s);
    EXPECT_NEAR(near.value, 0.05, 1e-12);
    EXPECT_NEAR((near.normal - lsVec3(-1, 0, 0)).norm(), 0.0, 1e-12);
    // A null transform is the origin.
    const Answer nullTm = query(cube.poly(), nullptr, cube.poly(), &c, 0.1, &s);
    EXPECT_NEAR(nullTm.value, 0.05, 1e-12);
    // Overlapping tetrahedra: a negative value from the penetration step.
    const lsTransform d = at(0.3, 0.1, 0.2);
    const Answer deep = query(tet.poly(), &a, tet.poly(), &d, 0.0, &s);
    EXPECT_LT(deep.value, 0.0);
    EXPECT_NEAR(deep.normal.norm(), 1.0, 1e-12);
    // The same body at the same place: the first support pair coincides, and a one-point
    // simplex answers 1.0 with the normal untouched.
    const Answer same = query(cube.poly(), &a, cube.poly(), &a, 0.0, &s);
    EXPECT_EQ(s.npts, 1);
    EXPECT_EQ(same.value, 1.0);
    EXPECT_EQ(same.normal, lsVec3(7, 7, 7));
}

TEST_F(CxGjkLoop, WarmAndColdQueriesAgreeAlongAPath)
{
    std::mt19937 rng(443);
    Hull h1(cloud(rng, 64)), h2(cloud(rng, 32));
    const lsTransform t1 = randomPose(rng, 0.0);
    Simplex warm;
    bool first = true;
    // Body 2 moves from far beyond the margins through contact into overlap.
    for (int step = 0; step <= 60; ++step) {
        lsTransform t2 = rotation(lsVec3(0, 0, 1), 0.01 * step);
        t2.setTranslation(lsVec3(6.0 - 0.1 * step, 0.3, -0.2));
        Simplex cold;
        const Answer c = query(h1.poly(), &t1, h2.poly(), &t2, 0.5, &cold);
        const Answer w = query(h1.poly(), &t1, h2.poly(), &t2, 0.5, &warm, first);
        first = false;
        EXPECT_NEAR(w.value, c.value, 1e-7) << step;
        if (c.value <= 1.0) {
            EXPECT_NEAR((w.normal - c.normal).norm(), 0.0, 1e-5) << step;
        }
    }
}

TEST_F(CxGjkLoop, FaceNormalsPointOutOfTheBody)
{
    Hull cube(box(0.5));
    CnvPolyhedron* p = cube.poly();
    std::mt19937 rng(12);
    const lsTransform t = randomPose(rng, 2.0);
    const Convex body{p, &t, 0.0};
    for (int f = 0; f < p->facets.n; ++f) {
        const CnvFacet& facet = p->facets.head[f];
        const lsVec3 outward = t.transformWithoutTranslate(lsVec3(facet.normal));
        // Three corners in ring order and reversed: the orientation test turns either outward.
        for (bool reversed : {false, true}) {
            CnvPolyhedronVertex* v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = facet.vertices.head[reversed ? 2 - k : k].vertex;
            lsVec3 n;
            ComputeFaceNormal(&n, 0, v, &body);
            EXPECT_NEAR((n - outward).norm(), 0.0, 1e-12) << f << reversed;
        }
    }
}

} // namespace
