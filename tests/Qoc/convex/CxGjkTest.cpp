// The polyhedron GJK loop: its outcomes on the loop's edge cases, and on random hulls in random
// poses a distance certified by the witness points and a separating plane of that width.

#include "convex/CxGjk.h"

#include "QocConvexMesh.h"
#include "QocFramework.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>
#include <vector>

namespace {

struct Hull {
    QocConvexMeshID mesh = nullptr;
    explicit Hull(std::vector<QoVector3> v) { mesh = QocConvexMeshCreateHull(v.data(), (int)v.size(), 0); }
    ~Hull() { QocConvexMeshDestroy(mesh); }
    CnvPolyhedron* poly() const { return QocConvexMeshGetPolyhedron(mesh); }
};

std::vector<QoVector3> box(double h)
{
    std::vector<QoVector3> v(8);
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            v[i][k] = (i >> k & 1) ? h : -h;
    return v;
}

std::vector<QoVector3> tetra()
{
    const double c[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    std::vector<QoVector3> v(4);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            v[i][k] = c[i][k];
    return v;
}

std::vector<QoVector3> cloud(std::mt19937& rng, int n)
{
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<QoVector3> v(n);
    for (QoVector3& p : v)
        for (double& c : p)
            c = g(rng);
    return v;
}

lsTransform at(double x, double y, double z)
{
    lsTransform t;
    t.setIdentity();
    t.setTranslation(lsVec3(x, y, z));
    return t;
}

lsTransform randomPose(std::mt19937& rng, double spread)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    lsVec3 a(u(rng), u(rng), u(rng));
    a.normalize();
    const double ang = 3.14159 * u(rng), c = cos(ang), s = sin(ang), k = 1 - c;
    lsTransform t;
    t.setIdentity();
    const double r[3][3] = {{c + a[0] * a[0] * k, a[0] * a[1] * k - a[2] * s, a[0] * a[2] * k + a[1] * s},
                            {a[1] * a[0] * k + a[2] * s, c + a[1] * a[1] * k, a[1] * a[2] * k - a[0] * s},
                            {a[2] * a[0] * k - a[1] * s, a[2] * a[1] * k + a[0] * s, c + a[2] * a[2] * k}};
    for (int i = 0; i < 3; ++i)
        t.setAxis(i, lsVec3(r[i][0], r[i][1], r[i][2]));
    t.setTranslation(lsVec3(spread * u(rng), spread * u(rng), spread * u(rng)));
    return t;
}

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

std::vector<lsVec3> worldVertices(CnvPolyhedron* p, const lsTransform& t)
{
    std::vector<lsVec3> w;
    for (int i = 0; i < p->vertices.n; ++i)
        w.push_back(t.transform(lsVec3(p->vertices.head[i].position)));
    return w;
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
