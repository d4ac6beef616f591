#include "mesh/BVTree.h"

#include "mesh/ObbDisjoint.h"
#include "mesh/ObbFinder.h"

#include <string.h>

// The refit after the caller moved vertices in place: the topology, the triangle assignment and
// the box kinds stay, and each box is recomputed from its children or its triangles, children
// first.

void BVTree::refitNode(BVNode* node)
{
    CxObb* box = &node->mOBB;
    if (node->isLeaf()) {
        if (node->mBoxType == kOBB) {
            ObbFinder finder;
            finder.process(mMesh, box, &node->mTriId, 1, 1);
        } else {
            AABBFinder::process(mMesh, box, &node->mTriId, 1);
        }
        return;
    }
    if (node->mBoxType == kFirstAABB) {
        AABBFinder::resizeFromOBBChild(box, &node->mLeftNode->mOBB, &node->mRightNode->mOBB);
        return;
    }
    if (node->mBoxType == kAABB) {
        AABBFinder::resizeFromAABBChild(box, &node->mLeftNode->mOBB, &node->mRightNode->mOBB);
        return;
    }
    // An oriented inner node keeps its axes; the search along each takes a fresh stamp. Before
    // the counter could reach the all-bits value of fresh marks, the marks are refilled and the
    // count restarts.
    if (mAlreadyTestedCounter > ~0u - 4) {
        memset(mAlreadyTestedVertices, 0xff, mVertexCount * sizeof(unsigned));
        mAlreadyTestedCounter = 0;
    }
    const BVNodeTriId& run = mNodeTriIDs[getNodeId(node)];
    ObbFinder finder;
    finder.resize(mMesh, box, run.triList, run.triCount, mVertexIndexByTriangle, mAlreadyTestedVertices,
                  &mAlreadyTestedCounter);
}

void BVTree::deform(BVNode* node)
{
    if (!node->isLeaf()) {
        deform(node->mLeftNode);
        deform(node->mRightNode);
    }
    refitNode(node);
}

bool BVTree::deformInBBox(BVNode* node, const lsVec3& ext, const lsTransform& meshToBox)
{
    lsTransform nodeFrame, inBox;
    node->mOBB.mTm.copyTo(&nodeFrame);
    inBox.thisIsFirstThenSecond(nodeFrame, meshToBox);
    if (obbDisjoint(inBox, ext, node->mOBB.mBox.ext))
        return false;
    if (node->isLeaf()) {
        refitNode(node);
        lsVec3 *p0, *p1, *p2;
        CxTriangleMeshGetTriangleVertexPtrs(mMesh, node->mTriId, &p0, &p1, &p2);
        mMesh->m_normalList[node->mTriId] = CxTriangleMeshUnitNormal(*p0, *p1, *p2);
        return true;
    }
    const bool left = deformInBBox(node->mLeftNode, ext, meshToBox);
    const bool right = deformInBBox(node->mRightNode, ext, meshToBox);
    if (!left && !right)
        return false;
    refitNode(node);
    return true;
}
