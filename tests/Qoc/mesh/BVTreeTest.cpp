// The mesh's tree: its shape and numbering, the box kinds by height, the splits of identical and
// lopsided triangle sets, the runs and vertex numbers a deformable mesh keeps, and that every
// node's box holds its triangles over seeded soups.

#include "QocTriangleMesh.h"
#include "Qoc/mesh/MeshFixtures.h"
#include "Qoc/mesh/TreeChecks.h"
#include "mesh/BVTree.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <set>
#include <vector>

using meshtest::expectBoxesHoldTheirTriangles;
using meshtest::LinkedMesh;
using meshtest::trianglesBelow;

namespace {

class BVTreeTest : public ::testing::Test {
protected:
    void SetUp() override { QocDefaultInit(); }
    void TearDown() override
    {
        gQocTriangleMeshFitTighter = 1;
        QocTerm();
    }
};

BVTree* built(LinkedMesh& m, int height = -1)
{
    QocTriangleMeshSetOBBSubtreeHeight(&m.link()->m_g, height);
    EXPECT_EQ(QocTriangleMeshBuild(&m.mesh->m_g), 1);
    return m.mesh->m_bvt;
}

// Checks the links: 2n − 1 nodes in depth-first pre-order, inner nodes with two children and
// mTriId −1, and every triangle in exactly one leaf.
void expectWellFormed(const BVTree* tree, int n)
{
    std::vector<int> leaves;
    int next = 0;
    // Pre-order: each node's index is the count of nodes visited before it.
    struct Walk {
        const BVTree* tree;
        int& next;
        std::vector<int>& leaves;
        void visit(const BVNode* node, const BVNode* parent)
        {
            EXPECT_EQ(tree->getNodeId(node), next);
            ++next;
            EXPECT_EQ(node->mParentNode, parent);
            if (node->isLeaf()) {
                leaves.push_back(node->mTriId);
                return;
            }
            EXPECT_EQ(node->mTriId, -1);
            ASSERT_NE(node->mLeftNode, nullptr);
            ASSERT_NE(node->mRightNode, nullptr);
            visit(node->mLeftNode, node);
            visit(node->mRightNode, node);
        }
    } walk{tree, next, leaves};
    walk.visit(tree->getRootNodePtr(), nullptr);
    EXPECT_EQ(next, 2 * n - 1);
    EXPECT_EQ(tree->mBuiltNodeCount, 2 * n - 2);
    std::set<int> distinct(leaves.begin(), leaves.end());
    EXPECT_EQ((int)distinct.size(), n);
    EXPECT_EQ(*distinct.begin(), 0);
    EXPECT_EQ(*distinct.rbegin(), n - 1);
}

TEST_F(BVTreeTest, SmallTreesAndTheirDepths)
{
    struct Case {
        int n, minDepth, maxDepth;
    } cases[] = {{1, 0, 0}, {2, 1, 1}, {3, 1, 2}};
    for (const Case& c : cases) {
        LinkedMesh m;
        meshtest::soup(m, c.n, 5);
        const BVTree* tree = built(m);
        expectWellFormed(tree, c.n);
        if (c.n == 1) {
            EXPECT_EQ(tree->getRootNodePtr()->mTriId, 0);
        }
        if (c.n == 2) {
            EXPECT_EQ(tree->getRootNodePtr()->mLeftNode, tree->getNodePtr(1));
            EXPECT_EQ(tree->getRootNodePtr()->mRightNode, tree->getNodePtr(2));
        }
        int lo = -7, hi = -7;
        QocTriangleMeshGetDepth(&m.mesh->m_g, &lo, &hi);
        EXPECT_EQ(lo, c.minDepth) << c.n;
        EXPECT_EQ(hi, c.maxDepth) << c.n;
    }
}

TEST_F(BVTreeTest, BoxKindsFollowTheBoundaryHeight)
{
    // A node of count triangles is oriented below 2^H, kFirstAABB up to 2^(H+1) − 1, kAABB above.
    struct Case {
        int options, height, expectedHeight;
    } cases[] = {{0, -1, 999999999},
                 {QocTriangleMeshOptionDeformAllowed, -1, 1},
                 {0, 0, 0},
                 {QocTriangleMeshOptionDeformAllowed, 2, 2},
                 {QocTriangleMeshOptionDistanceAllowed, 3, 3}};
    for (const Case& c : cases) {
        LinkedMesh m(c.options);
        meshtest::soup(m, 40, 9);
        const BVTree* tree = built(m, c.height);
        ASSERT_EQ(tree->getOBBSubtreeHeight(), c.expectedHeight);
        for (int i = 0; i < 2 * 40 - 1; ++i) {
            const BVNode* node = tree->getNodePtr(i);
            std::vector<int> below;
            trianglesBelow(node, below);
            const long count = (long)below.size(), H = c.expectedHeight;
            const BoxType expected = H > 30 || count < (1L << H) ? kOBB : count < (2L << H) ? kFirstAABB : kAABB;
            EXPECT_EQ(node->mBoxType, expected) << "node " << i << " of " << count << ", height " << H;
        }
    }
}

TEST_F(BVTreeTest, IdenticalTrianglesSplitByAlternation)
{
    LinkedMesh m;
    const int a = m.vertex(lsVec3(0, 0, 0)), b = m.vertex(lsVec3(1, 0, 0)), c = m.vertex(lsVec3(0, 2, 1));
    for (int t = 0; t < 9; ++t)
        m.triangle(a, b, c);
    const BVTree* tree = built(m);
    expectWellFormed(tree, 9);
    // Alternation: ⌈n/2⌉ triangles go left.
    std::vector<int> left;
    trianglesBelow(tree->getRootNodePtr()->mLeftNode, left);
    EXPECT_EQ(left.size(), 5u);
}

TEST_F(BVTreeTest, ALopsidedSplitIsRetriedAtTheShiftedValue)
{
    // Along x: one triangle at 0, eighteen just below the box centre 5, one at 10. The centre
    // puts 95 % left, so the value drops by a tenth of the half extent (to 4.5) and only the
    // triangle at 0 stays left.
    LinkedMesh m;
    auto sliver = [&](double x) {
        const int p = m.vertex(lsVec3(x, 0, 0)), q = m.vertex(lsVec3(x, 0.1, 0)), r = m.vertex(lsVec3(x, 0, 0.1));
        m.triangle(p, q, r);
    };
    sliver(10);
    for (int k = 0; k < 18; ++k)
        sliver(4.8 + 0.001 * k);
    sliver(0);
    const BVTree* tree = built(m, 0); // axis-aligned boxes: row 0 is x, centred at 5
    const BVNode* root = tree->getRootNodePtr();
    ASSERT_EQ(root->mOBB.mTm.row[0], BVVec3(1, 0, 0));
    EXPECT_DOUBLE_EQ(root->mOBB.mTm.row[3][0], 5.0);
    ASSERT_TRUE(root->mLeftNode->isLeaf());
    EXPECT_EQ(root->mLeftNode->mTriId, 19);
}

TEST_F(BVTreeTest, DeformableTreesKeepContiguousRunsAndNumberVerticesByPointer)
{
    LinkedMesh m(QocTriangleMeshOptionDeformAllowed);
    meshtest::soup(m, 30, 4);
    // Triangle 30 shares a pointer with triangle 0's corner 0; triangle 31 only its position.
    const int shared = m.vertex(lsVec3(2, 2, 2)), other = m.vertex(lsVec3(2, 3, 2));
    m.halfEdges.push_back({&m.vertices[0], -1, -2, -2});
    m.halfEdges.push_back({&m.vertices[shared], -1, -2, -2});
    m.halfEdges.push_back({&m.vertices[other], -1, -2, -2});
    m.normals.push_back(lsVec3(0, 0, 1));
    const int copy = m.vertex(m.vertices[0]);
    m.triangle(copy, shared, other);
    const BVTree* tree = built(m);
    const int n = 32;
    expectWellFormed(tree, n);
    ASSERT_NE(tree->mTriList, nullptr);
    EXPECT_EQ(tree->mNodeTriIDs[0].triList, tree->mTriList);
    EXPECT_EQ(tree->mNodeTriIDs[0].triCount, n);
    for (int i = 0; i < 2 * n - 1; ++i) {
        const BVNode* node = tree->getNodePtr(i);
        const BVNodeTriId& run = tree->mNodeTriIDs[i];
        std::vector<int> below;
        trianglesBelow(node, below);
        EXPECT_EQ(std::multiset<int>(below.begin(), below.end()),
                  std::multiset<int>(run.triList, run.triList + run.triCount));
        if (node->isLeaf())
            continue;
        const BVNodeTriId& l = tree->mNodeTriIDs[tree->getNodeId(node->mLeftNode)];
        const BVNodeTriId& r = tree->mNodeTriIDs[tree->getNodeId(node->mRightNode)];
        EXPECT_EQ(l.triList, run.triList);
        EXPECT_EQ(r.triList, l.triList + l.triCount);
        EXPECT_EQ(l.triCount + r.triCount, run.triCount);
    }
    const unsigned* index = tree->mVertexIndexByTriangle;
    EXPECT_EQ(index[0], 0u);
    EXPECT_EQ(index[3 * 30], index[0]); // the same pointer
    EXPECT_NE(index[3 * 31], index[0]); // the same position only
    EXPECT_EQ(index[3 * 31 + 1], index[3 * 30 + 1]);
    EXPECT_EQ(tree->mVertexCount, 3u * 30 + 3);
    for (unsigned v = 0; v < tree->mVertexCount; ++v)
        EXPECT_EQ(tree->mAlreadyTestedVertices[v], ~0u);
}

TEST_F(BVTreeTest, EveryBoxHoldsItsTrianglesOverSeededSoups)
{
    srand(1);
    for (int n : {1, 2, 3, 7, 64, 500})
        for (int tighter : {0, 1})
            for (int options : {0, (int)QocTriangleMeshOptionDeformAllowed}) {
                gQocTriangleMeshFitTighter = tighter;
                LinkedMesh m(options);
                meshtest::soup(m, n, 100 + n, 2.0, lsVec3(3, -1, 0.5));
                const BVTree* tree = built(m);
                SCOPED_TRACE(testing::Message() << n << " triangles, tighter " << tighter << ", options " << options);
                expectWellFormed(tree, n);
                expectBoxesHoldTheirTriangles(m.mesh, tree);
                EXPECT_GT(tree->computeTotalVolume(), 0.0);
            }
}

} // namespace
