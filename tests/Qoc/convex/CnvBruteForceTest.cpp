// The brute-force builder of margin-free polyhedra: sinking vertices, crossing edges, the
// candidate facets, and its routines.

#include "CnvContactsFixture.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <float.h>

#include <algorithm>
#include <random>

using namespace cnvtest;

namespace {

class CnvBruteForce : public ::testing::Test {
protected:
    void SetUp() override { QocDefaultInit(); }
};

// A square pyramid, apex down at local z = -0.5, base of half side 1 at z = 0.5: each apex edge
// rises along (±1, ±1, 1).
std::vector<QoVector3> pyramid()
{
    std::vector<QoVector3> v(5);
    const double base[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        v[i][0] = base[i][0];
        v[i][1] = base[i][1];
        v[i][2] = 0.5;
    }
    v[4][0] = v[4][1] = 0.0;
    v[4][2] = -0.5;
    return v;
}

} // namespace

// A pyramid's apex over a box's top face (z = 0): the GJK depth is delta.
// - apex delta below the face: its sinking segment of 1.1 delta crosses the face, and the apex,
//   met through all four side facets, gives one contact with separation −delta on body 1's surface;
//   the edges cross the face within 0.1 |e| of it and add nothing;
// - apex 1.2 delta below: the segment ends short of the face, so no vertex contact; the four apex
//   edges cross the face at height rise 1.2 delta, i.e. at (±1.2 delta, ±1.2 delta), and with no
//   vertex contact deeper than the GJK separation they carry that separation, without a bump.
TEST_F(CnvBruteForce, SinkingVerticesAndCrossingEdges)
{
    const double delta = 0.05;
    Hull pyr(pyramid()), slab(box(2, 2, 0.5));
    ASSERT_TRUE(pyr.mesh && slab.mesh);
    const lsTransform t2 = at(0, 0, -0.5);
    const lsVec3 up(0, 0, 1);

    {
        const lsTransform t1 = at(0, 0, 0.5 - delta);
        Convex c1{pyr.poly(), &t1, 0}, c2{slab.poly(), &t2, 0};
        PairRig rig(pyr.mesh, slab.mesh);
        bruteForce(&rig.result, c1, c2, up, -delta);
        ASSERT_EQ(rig.count(), 1);
        EXPECT_NEAR((rig.position(0) - lsVec3(0, 0, -delta)).norm(), 0.0, 1e-12);
        EXPECT_NEAR(rig.contacts[0].separation, -delta, 1e-12);
        EXPECT_EQ(rig.contacts[0].surfaceIndex, 0);
        EXPECT_NEAR(rig.normal(0)[2], 1.0, 1e-12);
        EXPECT_EQ(rig.result.normal[2], 1.0);
    }
    {
        const double depth = 1.2 * delta;
        const lsTransform t1 = at(0, 0, 0.5 - depth);
        Convex c1{pyr.poly(), &t1, 0}, c2{slab.poly(), &t2, 0};
        PairRig rig(pyr.mesh, slab.mesh);
        bruteForce(&rig.result, c1, c2, up, -delta);
        ASSERT_EQ(rig.count(), 4);
        for (int i = 0; i < 4; ++i) {
            const lsVec3 p = rig.position(i);
            EXPECT_NEAR(fabs(p[0]), depth, 1e-12) << i;
            EXPECT_NEAR(fabs(p[1]), depth, 1e-12) << i;
            EXPECT_NEAR(p[2], 0.0, 1e-12) << i;
            EXPECT_EQ(rig.contacts[i].surfaceIndex, -1) << i;
            EXPECT_EQ(rig.contacts[i].separation, -delta) << i;
        }
    }
}

// Through the entry point, both margins 0: a cube resting face down on a larger cube, overlapping
// by 0.01, turned about the vertical and shifted at random, gets its four bottom corners (sunk
// through the lower face) with the face's normal and separation −0.01, and no 1e-4 bump.
TEST_F(CnvBruteForce, CubeRestingFaceDownGivesItsSunkCorners)
{
    const double overlap = 0.01;
    Hull small(cube(0.5)), big(cube(1.0));
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> yaw(-M_PI, M_PI), shift(-0.25, 0.25);
    const lsTransform t2 = at(0, 0, 0);
    for (int trial = 0; trial < 30; ++trial) {
        const lsTransform t1 = pose(0, 0, 1, yaw(rng), lsVec3(shift(rng), shift(rng), 1.5 - overlap));
        Convex c1{small.poly(), &t1, 0}, c2{big.poly(), &t2, 0};
        PairRig rig(small.mesh, big.mesh);
        ASSERT_EQ(rig.run(c1, c2), 1) << trial;
        ASSERT_EQ(rig.count(), 4) << trial;
        for (int i = 0; i < 4; ++i) {
            const lsVec3 local = t1.inverseTransform(rig.position(i));
            EXPECT_NEAR(fabs(local[0]), 0.5, 1e-9) << trial << " " << i;
            EXPECT_NEAR(fabs(local[1]), 0.5, 1e-9) << trial << " " << i;
            EXPECT_NEAR(local[2], -0.5, 1e-9) << trial << " " << i;
            EXPECT_NEAR(rig.contacts[i].separation, -overlap, 1e-9) << trial << " " << i;
            EXPECT_NEAR(rig.normal(i)[2], 1.0, 1e-9) << trial << " " << i;
        }
    }
}

// The candidates of an octagonal prism lying along x, seen from above with a depth of 0.1: the top
// facet, its two neighbours and the two end caps (dot 0) reach the support plane at 0.92; the two
// vertical side facets face sideways too but reach only 0.38 and drop out.
TEST_F(CnvBruteForce, CandidateFacetsReachTheSupportPlane)
{
    std::vector<QoVector3> v = prism(8, 1.0, 2.0, M_PI / 8);
    for (QoVector3& p : v) // the prism's axis along x
        std::rotate(p, p + 2, p + 3);
    Hull oct(std::move(v));
    ASSERT_TRUE(oct.mesh);
    const lsVec3 up(0, 0, 1);
    const Convex c{oct.poly(), nullptr, 0};
    Bk::BkArray<int> faces;
    int fmax = 0;
    CollectFacets(&c, up, -DBL_MAX, 0.0, fmax, faces, -0.1);
    const CnvFacet* f = oct.poly()->facets.head;
    EXPECT_NEAR(f[fmax].normal[2], 1.0, 1e-12);
    ASSERT_EQ(faces.size(), 5u);
    for (size_t i = 0; i < faces.size(); ++i) {
        const CnvReal* fn = f[faces[i]].normal;
        EXPECT_TRUE(fn[2] > 0.7 || fabs(fn[0]) > 0.99) << i;
    }
}

// The crossing routines: a segment through the square's plane inside, outside, lying parallel,
// or wholly on one side.
TEST_F(CnvBruteForce, SegmentsAgainstAPolygon)
{
    // Clockwise seen from +z, the outward side.
    const lsVec3 square[4] = {{1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}};
    const lsVec3 n(0, 0, 1);
    struct Case {
        const char* name;
        lsVec3 a, b;
        int hit;
        lsVec3 point;
    } cases[] = {
        {"inside", {0.2, 0.3, -1}, {0.2, 0.3, 3}, 1, {0.2, 0.3, 0}},
        {"slanted inside", {0, 0, -1}, {1, 0.5, 1}, 1, {0.5, 0.25, 0}},
        {"outside", {1.5, 0, -1}, {1.5, 0, 1}, 0, {}},
        {"parallel in the plane", {0, 0, 0}, {0.5, 0, 0}, 0, {}},
        {"one side", {0, 0, 0.5}, {0, 0, 1}, 0, {}},
    };
    for (const Case& c : cases) {
        lsVec3 x;
        const int hit = IxLinesegPolygon3D(4, square, &n, &c.a, &c.b, &x);
        EXPECT_EQ(hit, c.hit) << c.name;
        if (hit) {
            EXPECT_NEAR((x - c.point).norm(), 0.0, 1e-12) << c.name;
        }
    }
}

// minEdgeEdge: perpendicular skew segments one apart along z give that distance and its unit
// direction; parallel ones answer 1e10 and leave the outputs alone.
TEST_F(CnvBruteForce, EdgeEdgeDistance)
{
    lsVec3 p0, p1, n;
    const double d = minEdgeEdge(lsVec3(-1, 0, 0), lsVec3(2, 0, 0), lsVec3(0.3, -1, 1), lsVec3(0, 2, 0), p0, p1, n);
    EXPECT_NEAR(d, 1.0, 1e-12);
    EXPECT_NEAR((p0 - lsVec3(0.3, 0, 0)).norm(), 0.0, 1e-12);
    EXPECT_NEAR((p1 - lsVec3(0.3, 0, 1)).norm(), 0.0, 1e-12);
    EXPECT_NEAR(n[2], 1.0, 1e-12);

    const lsVec3 sentinel(7, 7, 7);
    p0 = p1 = n = sentinel;
    EXPECT_EQ(minEdgeEdge(lsVec3(0, 0, 0), lsVec3(1, 0, 0), lsVec3(0, 1, 0), lsVec3(-2, 0, 0), p0, p1, n), 1e10);
    EXPECT_TRUE(p0 == sentinel && p1 == sentinel && n == sentinel);
}

// The builders no pair function uses. The sphere builder: one contact at the support vertex moved
// by the radius against the normal. The cylinder and capsule builders: the axis crossing the top
// facet gives a contact there; every facet edge they measure warns that the edge handling is
// missing.
TEST_F(CnvBruteForce, UnusedBuildersOfRoundBodies)
{
    Hull slab(box(2, 2, 0.5));
    const lsTransform t2 = at(0, 0, -0.5);
    const lsVec3 up(0, 0, 1), down(0, 0, -1);
    {
        CnvPolyhedron* point = cnvCreatePoint(nullptr);
        const double r = 0.3;
        const lsTransform t1 = at(0.4, 0.1, r - 0.02);
        Convex c1{point, &t1, r}, c2{slab.poly(), &t2, 0};
        PairRig rig(nullptr, nullptr);
        CnvGetContactListBruteForceSphere(&rig.result, &c1, &c2, &down, &up, &up, -0.02, nullptr, nullptr,
                                          point->vertices.head, nullptr);
        ASSERT_EQ(rig.count(), 1);
        EXPECT_NEAR((rig.position(0) - lsVec3(0.4, 0.1, -0.02)).norm(), 0.0, 1e-12);
        EXPECT_EQ(rig.contacts[0].separation, -0.02);
    }
    typedef void (*Builder)(QocIntersectResult*, const Convex*, const Convex*, const lsVec3*, const lsVec3*,
                            const lsVec3*, QoReal, lsVec3*, lsVec3*, CnvPolyhedronVertex*, CnvPolyhedronVertex*);
    const struct {
        const char* name;
        Builder fn;
    } builders[] = {{"cylinder", CnvGetContactListBruteForceCylinder}, {"capsule", CnvGetContactListBruteForceCapsule}};
    for (const auto& b : builders) {
        CnvPolyhedron* axis = cnvCreateLineSegment(1.0);
        // The axis stands on end, 0.2 of it below the slab's top.
        const lsTransform t1 = at(0.3, -0.2, 0.8);
        Convex c1{axis, &t1, 0.1}, c2{slab.poly(), &t2, 0};
        PairRig rig(nullptr, nullptr);
        MessageCapture capture;
        b.fn(&rig.result, &c1, &c2, &down, &up, &up, -0.2, nullptr, nullptr, nullptr, nullptr);
        ASSERT_GE(rig.count(), 1) << b.name;
        EXPECT_TRUE(rig.hasContactAt(lsVec3(0.3, -0.2, 0.0), 1e-9)) << b.name;
        ASSERT_FALSE(capture.warnings.empty()) << b.name;
        for (const auto& w : capture.warnings)
            EXPECT_EQ(w.text, "missing feature") << b.name;
        cnvFreeHull(axis);
    }
}

// A result without a contact pool gives the builder no raw buffer: it says so and writes nothing.
TEST_F(CnvBruteForce, ResultWithoutAPoolIsReported)
{
    Hull small(cube(0.5)), big(cube(1.0));
    const lsTransform t1 = at(0, 0, 1.49), t2 = at(0, 0, 0);
    Convex c1{small.poly(), &t1, 0}, c2{big.poly(), &t2, 0};
    PairRig rig(small.mesh, big.mesh);
    rig.result.contactPool = nullptr;
    MessageCapture capture;
    bruteForce(&rig.result, c1, c2, lsVec3(0, 0, 1), -0.01);
    EXPECT_EQ(rig.count(), 0);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text,
              "CnvGetContactListBruteForce: no scratch buffer from the result's contact pool.\n");
}
