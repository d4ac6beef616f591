// The segment-triangle test on its own, step by step, and the mesh rays through the ray table:
// the floor, the closed box and the seeded terrain, each also under a turned and moved model
// whose vertices are turned back, against closed-form answers and a brute-force test of every
// triangle written here apart from the library.

#include "MeshPairRig.h"

#include "QocLineSegIntersect.h"
#include "mesh/BVTree.h"
#include "mesh/IxTriangleMeshLineSegment.h"

#include <gtest/gtest.h>

#include <math.h>

#include <array>

namespace meshtest {
namespace {

// ---------------------------------------------------------------------------
// The segment-triangle test

struct SegmentCase {
    const char* what;
    lsVec3 from, to;
    double bound; // the largest parameter accepted
    bool hit;
    double t; // the expected parameter of a hit
};

// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0), normal +z.
TEST(IxTriangleLineSegment, StepsAsATable)
{
    const lsVec3 A(0, 0, 0), B(1, 0, 0), C(0, 1, 0), N(0, 0, 1);
    const SegmentCase cases[] = {
        {"straight down through the inside", lsVec3(0.25, 0.25, 1), lsVec3(0.25, 0.25, -1), 1, true, 0.5},
        {"from below: no back-face rejection", lsVec3(0.25, 0.25, -1), lsVec3(0.25, 0.25, 3), 1, true, 0.25},
        {"ending exactly on the plane (t = 1)", lsVec3(0.25, 0.25, 2), lsVec3(0.25, 0.25, 0), 1, true, 1},
        {"ending just above the plane", lsVec3(0.25, 0.25, 2), lsVec3(0.25, 0.25, 1e-9), 1, false, 0},
        {"starting on the plane (t = 0)", lsVec3(0.25, 0.25, 0), lsVec3(0.25, 0.25, -2), 1, true, 0},
        {"pointing away from the plane", lsVec3(0.25, 0.25, 1), lsVec3(0.25, 0.25, 2), 1, false, 0},
        {"farther than the bound", lsVec3(0.25, 0.25, 1), lsVec3(0.25, 0.25, -1), 0.4, false, 0},
        {"exactly at the bound", lsVec3(0.25, 0.25, 1), lsVec3(0.25, 0.25, -1), 0.5, true, 0.5},
        {"lying in the plane", lsVec3(-1, 0.25, 0), lsVec3(2, 0.25, 0), 1, false, 0},
        {"of length 0 on the triangle", lsVec3(0.25, 0.25, 0), lsVec3(0.25, 0.25, 0), 1, false, 0},
        {"through vertex A", lsVec3(0, 0, 1), lsVec3(0, 0, -1), 1, true, 0.5},
        {"through the hypotenuse", lsVec3(0.5, 0.5, 1), lsVec3(0.5, 0.5, -1), 1, true, 0.5},
        {"1e-15 outside an edge (within the slack)", lsVec3(0.5, -1e-15, 1), lsVec3(0.5, -1e-15, -1), 1, true, 0.5},
        {"1e-9 outside an edge", lsVec3(0.5, -1e-9, 1), lsVec3(0.5, -1e-9, -1), 1, false, 0},
        {"beyond the hypotenuse", lsVec3(0.6, 0.6, 1), lsVec3(0.6, 0.6, -1), 1, false, 0},
        {"slanted through the inside", lsVec3(-1, 0.2, 1), lsVec3(1, 0.2, -1), 1, true, 0.5},
    };
    for (const SegmentCase& c : cases) {
        const lsVec3 D = c.to - c.from;
        const lsReal L = D.norm();
        lsReal t = c.bound, distance = -7;
        lsVec3 point(-7, -7, -7);
        const int hit = IxTriangleLineSegment(A, B, C, N, c.from.ptr(), c.to.ptr(), D, L, &t, &point, &distance);
        EXPECT_EQ(hit, c.hit ? 1 : 0) << c.what;
        if (c.hit) {
            EXPECT_NEAR(t, c.t, 1e-15) << c.what;
            EXPECT_NEAR(distance, c.t * L, 1e-15) << c.what;
            const lsVec3 expected = c.from + D * c.t;
            EXPECT_NEAR((point - expected).norm(), 0, 1e-15) << c.what;
            EXPECT_NEAR(point[2], 0, 1e-15) << c.what;
        } else {
            // A miss writes nothing.
            EXPECT_EQ(t, c.bound) << c.what;
            EXPECT_EQ(distance, -7) << c.what;
            EXPECT_EQ(point[0], -7) << c.what;
        }
    }
}

// The projection drops the normal's largest component: a triangle standing in each
// coordinate plane (and one tilted) is hit at its centroid and missed beside it.
TEST(IxTriangleLineSegment, EachProjectionPlane)
{
    const lsVec3 tri[3][3] = {{lsVec3(0, 0, 0), lsVec3(0, 1, 0), lsVec3(0, 0, 1)},
                              {lsVec3(0, 0, 0), lsVec3(0, 0, 1), lsVec3(1, 0, 0)},
                              {lsVec3(0, 0, 0), lsVec3(1, 0, 1), lsVec3(0, 1, 0.5)}};
    for (const auto& v : tri) {
        const lsVec3 n = (v[1] - v[0]).cross(v[2] - v[0]).normalized();
        const lsVec3 centroid = (v[0] + v[1] + v[2]) * (1.0 / 3);
        const lsVec3 beside = v[1] + (v[1] - centroid) * 0.1;
        for (int inside = 0; inside < 2; ++inside) {
            const lsVec3 target = inside ? centroid : beside;
            const lsVec3 from = target + n * 2, to = target - n * 2, D = to - from;
            lsReal t = 1, d;
            lsVec3 p;
            EXPECT_EQ(IxTriangleLineSegment(v[0], v[1], v[2], n, from.ptr(), to.ptr(), D, D.norm(), &t, &p, &d),
                      inside);
            if (inside) {
                EXPECT_NEAR((p - centroid).norm(), 0, 1e-14);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The mesh rays

// An independent segment-triangle test (Möller and Trumbore) for the brute-force answers.
bool segmentHitsTriangle(const lsVec3& o, const lsVec3& d, const lsVec3 v[3], double& t)
{
    const lsVec3 e1 = v[1] - v[0], e2 = v[2] - v[0], p = d.cross(e2);
    const double det = e1.dot(p);
    if (fabs(det) < 1e-14)
        return false;
    const lsVec3 s = o - v[0];
    const double u = s.dot(p) / det;
    const lsVec3 q = s.cross(e1);
    const double w = d.dot(q) / det;
    t = e2.dot(q) / det;
    return u >= -1e-12 && w >= -1e-12 && u + w <= 1 + 1e-12 && t >= 0 && t <= 1;
}

class MeshRays : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { startMeshLayer(); }
    void TearDown() override { QocTerm(); }

    static unsigned first(MeshModel& m, const lsVec3& from, const lsVec3& to, QocLineSegIntersectResult& hit)
    {
        memset(&hit, 0, sizeof hit);
        QoReal o[3], d[3];
        from.get(o);
        to.get(d);
        return QocLineSegIntersect(&m.model, o, d, &hit, nullptr);
    }
};

TEST_P(MeshRays, FloorAsATable)
{
    WorldMesh w(GetParam());
    floorMesh(w);
    MeshModel m(w);
    struct Case {
        const char* what;
        lsVec3 from, to;
        int index; // -1: a miss
        double distance;
    } cases[] = {
        {"from 5 down to -5 over triangle 0", lsVec3(2, -2, 5), lsVec3(2, -2, -5), 0, 5},
        {"from 5 down to -5 over triangle 1", lsVec3(-2, 2, 5), lsVec3(-2, 2, -5), 1, 5},
        {"ending on the floor (t = 1)", lsVec3(2, -2, 5), lsVec3(2, -2, 0), 0, 5},
        {"ending just above it", lsVec3(2, -2, 5), lsVec3(2, -2, 1e-9), -1, 0},
        {"of length 0", lsVec3(2, -2, 0), lsVec3(2, -2, 0), -1, 0},
        {"lying in the floor's plane", lsVec3(-6, -1, 0), lsVec3(6, -1, 0), -1, 0},
        {"beside the floor", lsVec3(6, 0, 5), lsVec3(6, 0, -5), -1, 0},
        {"from below", lsVec3(2, -2, -1), lsVec3(2, -2, 3), 0, 1},
    };
    for (const Case& c : cases) {
        QocLineSegIntersectResult hit;
        const unsigned got = first(m, c.from, c.to, hit);
        EXPECT_EQ(got, c.index >= 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(hit.index, c.index) << c.what;
        if (c.index < 0)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-12) << c.what;
        EXPECT_NEAR(hit.position[2], 0, 1e-12) << c.what;
        EXPECT_NEAR(hit.position[0], c.from[0], 1e-12) << c.what;
        EXPECT_NEAR(hit.normal[2], 1, 1e-12) << c.what;
        EXPECT_EQ(hit.model, &m.model) << c.what;
    }
}

// The diagonal's winner is the triangle the descent visits last: the one in the root's right
// subtree (a two-triangle tree has the two leaves as the root's children). Under the turned
// model the two parameters differ in their last bits, and the nearer stands.
TEST_P(MeshRays, SharedEdgeKeepsTheLastVisited)
{
    WorldMesh w(GetParam());
    floorMesh(w);
    MeshModel m(w);
    const BVNode* root = w.m.mesh->m_bvt->getRootNodePtr();
    QocLineSegIntersectResult hit;
    ASSERT_EQ(first(m, lsVec3(-3, -3, 1), lsVec3(-3, -3, -1), hit), 1u);
    EXPECT_NEAR(hit.distance, 1, 1e-12);
    if (!GetParam())
        EXPECT_EQ(hit.index, root->mRightNode->mTriId);
    else
        EXPECT_TRUE(hit.index == 0 || hit.index == 1);
}

TEST_P(MeshRays, ClosedBoxFromInsideAndAllHits)
{
    WorldMesh w(GetParam());
    boxMesh(w, lsVec3(-1, -1, -1), lsVec3(1, 1, 1));
    MeshModel m(w);
    // From the centre toward +x: the face ahead, at distance 1, its outward normal.
    QocLineSegIntersectResult hit;
    ASSERT_EQ(first(m, lsVec3(0, 0.2, 0.1), lsVec3(5, 0.2, 0.1), hit), 1u);
    EXPECT_NEAR(hit.distance, 1, 1e-12);
    EXPECT_NEAR(hit.normal[0], 1, 1e-12);

    // All hits of a segment through the box: one record per triangle crossed, sorted.
    QocLineSegIntersectResultList list;
    QoReal o[3] = {-3, 0.3, 0.2}, d[3] = {3, 0.3, 0.2};
    EXPECT_EQ(QocLineSegIntersectList(&m.model, o, d, &list, nullptr), 1u);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NEAR(list[0].distance, 2, 1e-12);
    EXPECT_NEAR(list[1].distance, 4, 1e-12);
    EXPECT_NEAR(list[0].normal[0], -1, 1e-12);
    EXPECT_NEAR(list[1].normal[0], 1, 1e-12);
    for (unsigned i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].model, &m.model);
        EXPECT_EQ(list[i].subModel, nullptr);
        EXPECT_EQ(list[i].anyHit, 0);
    }
    // Through an edge of two faces' triangles: the records still one per triangle crossed.
    QocLineSegIntersectResultList diagonal;
    QoReal o2[3] = {-3, -3, 0.5}, d2[3] = {3, 3, 0.5};
    QocLineSegIntersectList(&m.model, o2, d2, &diagonal, nullptr);
    std::vector<int> seen;
    for (unsigned i = 0; i < diagonal.size(); ++i) {
        EXPECT_TRUE(i == 0 || diagonal[i - 1].distance <= diagonal[i].distance);
        seen.push_back(diagonal[i].index);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_GE(diagonal.size(), 2u);
}

TEST_P(MeshRays, ListReturnsReflectTheWholeList)
{
    WorldMesh w(GetParam());
    floorMesh(w);
    MeshModel m(w);
    QocLineSegIntersectResultList list;
    QoReal o[3] = {7, 0, 1}, d[3] = {7, 0, -1};
    EXPECT_EQ(IxTriangleMeshLineSegmentIntersectionList(&m.model, o, d, &list, nullptr), 0);
    EXPECT_TRUE(list.empty());
    // A list already holding a record keeps it and answers 1 without a new hit.
    QocLineSegIntersectResult held;
    memset(&held, 0, sizeof held);
    held.distance = 3;
    held.index = 42;
    list.push_back(held);
    EXPECT_EQ(IxTriangleMeshLineSegmentIntersectionList(&m.model, o, d, &list, nullptr), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].index, 42);
    // A hit is appended and the list sorted.
    QoReal o2[3] = {2, -2, 1}, d2[3] = {2, -2, -1};
    EXPECT_EQ(IxTriangleMeshLineSegmentIntersectionList(&m.model, o2, d2, &list, nullptr), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, 0);
    EXPECT_NEAR(list[0].distance, 1, 1e-12);
    EXPECT_EQ(list[1].index, 42);
}

// Seeded rays over the terrain: the first hit and all hits against every triangle tested by
// the independent routine.
TEST_P(MeshRays, TerrainMatchesBruteForce)
{
    WorldMesh w(GetParam());
    terrainMesh(w);
    MeshModel m(w);
    std::vector<std::array<lsVec3, 3>> tris((size_t)w.m.count());
    for (int t = 0; t < w.m.count(); ++t)
        worldCorners(w, t, tris[(size_t)t].data());
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-6, 6), h(-1, 2);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        lsVec3 from(u(rng), u(rng), h(rng) + 1), to(u(rng), u(rng), h(rng) - 1.5);
        if (i % 5 == 0) // vertical
            to = lsVec3(from[0], from[1], -2);
        if (i % 7 == 0) // nearly level, skimming the waves
            to = lsVec3(-from[0], -from[1], from[2] - 0.8);
        const lsVec3 D = to - from;
        double best = 2;
        int bestIndex = -1, count = 0;
        for (int t = 0; t < (int)tris.size(); ++t) {
            double tt;
            if (segmentHitsTriangle(from, D, tris[(size_t)t].data(), tt)) {
                ++count;
                if (tt < best)
                    best = tt, bestIndex = t;
            }
        }
        QocLineSegIntersectResult hit;
        const unsigned got = first(m, from, to, hit);
        ASSERT_EQ(got, bestIndex >= 0 ? 1u : 0u) << "ray " << i;
        QocLineSegIntersectResultList list;
        QoReal o[3], d[3];
        from.get(o), to.get(d);
        QocLineSegIntersectList(&m.model, o, d, &list, nullptr);
        EXPECT_EQ((int)list.size(), count) << "ray " << i;
        if (bestIndex < 0)
            continue;
        ++hits;
        EXPECT_NEAR(hit.distance, best * D.norm(), 1e-9) << "ray " << i;
        const lsVec3 n = (tris[(size_t)hit.index][1] - tris[(size_t)hit.index][0])
                             .cross(tris[(size_t)hit.index][2] - tris[(size_t)hit.index][0])
                             .normalized();
        EXPECT_NEAR((lsVec3(hit.normal) - n).norm(), 0, 1e-9) << "ray " << i;
        ASSERT_FALSE(list.empty());
        EXPECT_NEAR(list[0].distance, hit.distance, 1e-12);
    }
    EXPECT_GT(hits, 150);
}

INSTANTIATE_TEST_SUITE_P(Frames, MeshRays, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Turned" : "Plain"; });

} // namespace
} // namespace meshtest
