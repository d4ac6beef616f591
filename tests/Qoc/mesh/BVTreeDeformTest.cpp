// The refit of a deformable mesh after its vertices moved in place: whole and limited to a query
// box, through the once-per-vertex marks and across their counter's restart, without allocating;
// and the warnings of the tree services on meshes that have no tree or are rigid.

#include "CountingMemoryTable.h"
#include "MessageCapture.h"
#include "QocTriangleMesh.h"
#include "Qoc/mesh/MeshFixtures.h"
#include "Qoc/mesh/TreeChecks.h"
#include "mesh/BVTree.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <random>
#include <vector>

using meshtest::expectBoxesHoldTheirTriangles;
using meshtest::LinkedMesh;

namespace {

class BVTreeDeformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library is initialised before the mesh type is registered, and TearDown ends it
        // again, so each test starts from a fresh library.
        QocDefaultInit();
        QocTriangleMeshRegisterType();
    }
    void TearDown() override { QocTerm(); }
};

// Meshes made without this option are rigid: the refit calls only warn and leave them unchanged.
const int kDeform = QocTriangleMeshOptionDeformAllowed;

// A deformable soup of n triangles on shared vertices (a strip), built with boundary height h.
void strip(LinkedMesh& m, int n, unsigned seed, int height = -1)
{
    // The same seed gives the same vertices, which lets a test build two equal meshes.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    // Vertices step 0.3 in x with a jitter of at most 0.1, so x keeps rising and no triangle
    // collapses to a point. For n = 120 the strip reaches about x = 36.
    for (int k = 0; k < n + 2; ++k)
        m.vertex(lsVec3(0.3 * k + 0.1 * u(rng), u(rng), 0.2 * u(rng)));
    // Inner vertices belong to three triangles, so a refit that visits a node's triangles meets
    // the same vertex repeatedly.
    for (int t = 0; t < n; ++t)
        m.triangle(t, t + 1, t + 2);
    // The height has to be set before the build, which is what reads it.
    QocTriangleMeshSetOBBSubtreeHeight(&m.link()->m_g, height);
    QocTriangleMeshBuild(&m.mesh->m_g);
}

// Copies every node's box, so a later refit does not change the result. The tree must be built; n
// triangles, one to a leaf, give 2n - 1 nodes.
std::vector<CxObb> boxes(const LinkedMesh& m)
{
    std::vector<CxObb> out;
    for (int i = 0; i < 2 * m.count() - 1; ++i)
        out.push_back(m.mesh->m_bvt->getNodePtr(i)->mOBB);
    return out;
}

// Moves the vertices in place and leaves the tree stale until a refit. Repeated calls add up.
void shake(LinkedMesh& m, unsigned seed, double amount)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-amount, amount);
    for (lsVec3& v : m.vertices)
        v += lsVec3(u(rng), u(rng), u(rng));
}

TEST_F(BVTreeDeformTest, TranslatingEveryVertexTranslatesEveryBox)
{
    for (int height : {-1, 0, 3}) {
        LinkedMesh m(kDeform);
        strip(m, 40, 1, height);
        // The refit merges child boxes where the build boxed triangles: compare refit with refit.
        QocTriangleMeshDeform(&m.mesh->m_g);
        const std::vector<CxObb> before = boxes(m);
        const lsVec3 centre = m.mesh->m_AABB_center;
        const lsVec3 t(0.5, -2, 7);
        for (lsVec3& v : m.vertices)
            v += t;
        QocTriangleMeshDeform(&m.mesh->m_g);
        const std::vector<CxObb> after = boxes(m);
        for (size_t i = 0; i < before.size(); ++i) {
            const BVTransform &b = before[i].mTm, &a = after[i].mTm;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(after[i].mBox.ext[k], before[i].mBox.ext[k], 1e-12) << height << " node " << i;
                // A pure translation must not turn the box: its axes and extents stay, and only
                // row 3, the centre, moves by t.
                EXPECT_TRUE(a.row[k].checkAlmostEqual(b.row[k], 1e-12)) << height << " node " << i;
            }
            EXPECT_TRUE(a.row[3].checkAlmostEqual(b.row[3] + BVVec3(t), 1e-12)) << height << " node " << i;
        }
        EXPECT_NEAR((m.mesh->m_AABB_center - centre - t).norm(), 0, 1e-12);
    }
}

TEST_F(BVTreeDeformTest, AfterADeformationEveryBoxHoldsItsTrianglesAgain)
{
    // Height 3 gives oriented inner nodes, refitted through the vertex marks.
    for (int height : {-1, 0, 3}) {
        LinkedMesh m(kDeform);
        strip(m, 200, 2, height);
        for (unsigned round = 0; round < 3; ++round) {
            shake(m, 10 + round, 0.2);
            // Made after the build and the shake, so only the refit's allocations are counted.
            CountingMemoryTable table;
            QocTriangleMeshDeform(&m.mesh->m_g);
            EXPECT_EQ(table.attempts(), 0); // the refit allocates nothing
            expectBoxesHoldTheirTriangles(m.mesh, m.mesh->m_bvt);
        }
        for (int t = 0; t < m.count(); ++t) {
            // The refit must also renew the stored normals: unit length, in the direction given by
            // the corner order.
            const lsVec3 n = (m.corner(t, 1) - m.corner(t, 0)).cross(m.corner(t, 2) - m.corner(t, 0));
            EXPECT_NEAR((m.normals[t] - n * (1 / n.norm())).norm(), 0, 1e-12);
        }
        // The extremes start beyond any vertex, so the first one sets both. The mesh's box is kept
        // as a centre and half extents, hence the factor 0.5.
        lsVec3 lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
        for (const lsVec3& v : m.vertices)
            for (int i = 0; i < 3; ++i)
                lo[i] = fmin(lo[i], v[i]), hi[i] = fmax(hi[i], v[i]);
        EXPECT_NEAR((m.mesh->m_AABB_center - (lo + hi) * 0.5).norm(), 0, 1e-12);
        EXPECT_NEAR((m.mesh->m_AABB_ext - (hi - lo) * 0.5).norm(), 0, 1e-12);
    }
}

TEST_F(BVTreeDeformTest, TheMarkCounterRestartsBeforeItWouldMeetFreshMarks)
{
    // Started just below the all-bits value of fresh marks, the stamps reach it within the first
    // refit: an oriented node whose first axis search stamped ~0u would skip every vertex it has
    // not seen (three stamps a node, so from ~0u − 3 the second node's would).
    for (unsigned below : {7u, 5u, 4u, 3u, 1u, 0u}) {
        // Height 3 gives the oriented nodes whose refit uses the marks.
        LinkedMesh m(kDeform);
        strip(m, 64, 3, 3);
        BVTree* tree = m.mesh->m_bvt;
        // Set by hand, since reaching this value by refits would take billions of stamps.
        tree->mAlreadyTestedCounter = ~0u - below;
        // Later rounds start from the restarted counter and check that old marks do not hide
        // vertices from it.
        for (int round = 0; round < 3; ++round) {
            shake(m, 20 + round, 0.3);
            QocTriangleMeshDeform(&m.mesh->m_g);
            SCOPED_TRACE(testing::Message() << "counter ~0u - " << below << ", round " << round);
            expectBoxesHoldTheirTriangles(m.mesh, tree);
        }
        // A counter that had not restarted would still be near 2^32.
        EXPECT_LT(tree->mAlreadyTestedCounter, 1000u) << below;
    }
}

TEST_F(BVTreeDeformTest, ARefitInAQueryBoxRefitsWhatMovedInside)
{
    LinkedMesh m(kDeform);
    strip(m, 120, 4);
    // Move only the vertices inside the query box x ∈ [5, 9].
    std::mt19937 rng(5);
    // A vertex may leave the query box, such as one going from x = 8.9 to 9.2. It was inside
    // before the move, so the old box of its triangle still meets the query box.
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    std::vector<bool> moved(m.vertices.size());
    for (size_t k = 0; k < m.vertices.size(); ++k)
        if (m.vertices[k][0] >= 5 && m.vertices[k][0] <= 9) {
            m.vertices[k] += lsVec3(u(rng), u(rng), u(rng));
            moved[k] = true;
        }
    CountingMemoryTable table;
    // The corners are given as the three minima, then the three maxima. The y and z ranges hold
    // the whole strip, so only x selects.
    QocTriangleMeshDeformInBBox(&m.mesh->m_g, 5, -2, -2, 9, 2, 2);
    EXPECT_EQ(table.attempts(), 0);
    expectBoxesHoldTheirTriangles(m.mesh, m.mesh->m_bvt);
    // Checks all triangles, because those with just one moved vertex at the border of the range
    // need new normals as well.
    for (int t = 0; t < m.count(); ++t) {
        const lsVec3 n = (m.corner(t, 1) - m.corner(t, 0)).cross(m.corner(t, 2) - m.corner(t, 0));
        EXPECT_NEAR((m.normals[t] - n * (1 / n.norm())).norm(), 0, 1e-12) << t;
    }
}

TEST_F(BVTreeDeformTest, AQueryBoxMissingTheMeshChangesNoNodeButTheLocalBox)
{
    LinkedMesh m(kDeform);
    strip(m, 30, 6);
    const int nodes = 2 * m.count() - 1;
    // A raw copy of the nodes, so that memcmp below notices a change in any field and not just in
    // the boxes.
    std::vector<BVNode> before(m.mesh->m_bvt->mBVTree, m.mesh->m_bvt->mBVTree + nodes);
    const std::vector<lsVec3> normals = m.normals;
    for (lsVec3& v : m.vertices)
        v += lsVec3(0, 0, 0.25);
    // The query box is far from the strip, so the nodes and normals keep describing the vertices
    // before the shift of 0.25.
    QocTriangleMeshDeformInBBox(&m.mesh->m_g, 100, 100, 100, 101, 101, 101);
    EXPECT_EQ(memcmp(before.data(), m.mesh->m_bvt->mBVTree, nodes * sizeof(BVNode)), 0);
    EXPECT_EQ(memcmp(normals.data(), m.normals.data(), normals.size() * sizeof(lsVec3)), 0);
    // The mesh's own box is still taken from all current vertices, even though no node was
    // refitted.
    const double z = m.mesh->m_AABB_center[2];
    double lo = 1e300, hi = -1e300;
    for (const lsVec3& v : m.vertices)
        lo = fmin(lo, v[2]), hi = fmax(hi, v[2]);
    EXPECT_DOUBLE_EQ(z, (lo + hi) / 2);
}

TEST_F(BVTreeDeformTest, AQueryBoxHoldingEverythingIsTheWholeRefit)
{
    // Equal seeds for building and shaking make the two meshes identical before the refits.
    LinkedMesh whole(kDeform), boxed(kDeform);
    strip(whole, 50, 7, 2);
    strip(boxed, 50, 7, 2);
    shake(whole, 30, 0.2);
    shake(boxed, 30, 0.2);
    QocTriangleMeshDeform(&whole.mesh->m_g);
    QocTriangleMeshDeformInBBox(&boxed.mesh->m_g, -100, -100, -100, 100, 100, 100);
    // Compared bit for bit: both refits have to do the same arithmetic in the same order, not
    // merely give close boxes.
    for (int i = 0; i < 2 * whole.count() - 1; ++i)
        EXPECT_EQ(
            memcmp(&whole.mesh->m_bvt->getNodePtr(i)->mOBB, &boxed.mesh->m_bvt->getNodePtr(i)->mOBB, sizeof(CxObb)), 0)
            << i;
    EXPECT_EQ(memcmp(whole.normals.data(), boxed.normals.data(), whole.normals.size() * sizeof(lsVec3)), 0);
}

TEST_F(BVTreeDeformTest, AHeightSetAfterABuildWaitsForTheNext)
{
    LinkedMesh m(kDeform);
    strip(m, 20, 8);
    // The tree was built with the default of -1, which gives a height of 1 and an axis-aligned
    // root; the new value shows only after the rebuild.
    QocTriangleMeshSetOBBSubtreeHeight(&m.mesh->m_g, 3);
    EXPECT_EQ(m.mesh->m_bvt->getOBBSubtreeHeight(), 1);
    EXPECT_EQ(m.mesh->m_bvt->getNodePtr(0)->mBoxType, kAABB);
    QocTriangleMeshBuild(&m.mesh->m_g);
    EXPECT_EQ(m.mesh->m_bvt->getOBBSubtreeHeight(), 3);
}

TEST_F(BVTreeDeformTest, TreeServicesWarnOnMeshesWithoutWhatTheyRead)
{
    // rigid has a tree but may not deform; unbuilt may deform but has no tree, as it is linked and
    // not built.
    LinkedMesh rigid, unbuilt(kDeform);
    strip(rigid, 10, 9);
    meshtest::box(unbuilt, lsVec3(0, 0, 0), lsVec3(1, 1, 1));
    unbuilt.link();
    const std::vector<CxObb> before = boxes(rigid);
    shake(rigid, 40, 0.5);
    // Starts after the meshes are set up, so only the calls below add to the warnings.
    MessageCapture capture;
    QocTriangleMeshDeform(&rigid.mesh->m_g);
    QocTriangleMeshDeformInBBox(&rigid.mesh->m_g, -9, -9, -9, 9, 9, 9);
    const std::vector<CxObb> after = boxes(rigid);
    // The rigid mesh's vertices have moved, yet its boxes must be the same bytes as before.
    EXPECT_EQ(memcmp(before.data(), after.data(), before.size() * sizeof(CxObb)), 0);
    QocTriangleMeshDeform(&unbuilt.mesh->m_g);
    QocTriangleMeshDeformInBBox(&unbuilt.mesh->m_g, -9, -9, -9, 9, 9, 9);
    // Values no real answer would give, to show that the outputs stay unwritten when there is no
    // tree. The 42 and -1 below serve the same end.
    int lo = -7, hi = -7;
    QocTriangleMeshGetDepth(&unbuilt.mesh->m_g, &lo, &hi);
    EXPECT_EQ(lo, -7);
    EXPECT_EQ(hi, -7);
    QoMatrix4 rel;
    rel[0][0] = 42;
    QoReal dims[3] = {-1, -1, -1};
    QocTriangleMeshGetOBB(&unbuilt.mesh->m_g, rel, dims);
    EXPECT_EQ(rel[0][0], 42);
    EXPECT_EQ(dims[0], -1);
    // In the order of the calls above: two on the rigid mesh, then four on the unbuilt one.
    const char* callers[] = {"QocTriangleMeshDeform()",   "QocTriangleMeshDeformInBBox()",
                             "QocTriangleMeshDeform()",   "QocTriangleMeshDeformInBBox()",
                             "QocTriangleMeshGetDepth()", "QocTriangleMeshGetOBB()"};
    ASSERT_EQ(capture.warnings.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(capture.warnings[k].level, 1);
        // rfind from position 0 can only match at the start, so this checks that the message
        // begins with the caller's name.
        EXPECT_EQ(capture.warnings[k].text.rfind(callers[k], 0), 0u) << capture.warnings[k].text;
    }
    // A built mesh answers: its root box is the tree's node 0.
    QocTriangleMeshGetOBB(&rigid.mesh->m_g, rel, dims);
    EXPECT_EQ(dims[0], before[0].mBox.ext[0]);
    // Row 3 of the matrix holds the box's centre, and its last entry is 1 as in any rigid
    // transform.
    EXPECT_EQ(rel[3][1], before[0].mTm.row[3][1]);
    EXPECT_EQ(rel[3][3], 1.0);
}

} // namespace
