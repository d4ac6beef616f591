#ifndef TESTS_QOC_MESH_TREE_CHECKS_H
#define TESTS_QOC_MESH_TREE_CHECKS_H

// What every tree of a mesh must hold, checked from its leaves and the mesh's vertices.

#include "mesh/BVTree.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace meshtest {

// The triangles below node, collected from its leaves.
inline void trianglesBelow(const BVNode* node, std::vector<int>& out)
{
    if (node->isLeaf()) {
        out.push_back(node->mTriId);
        return;
    }
    trianglesBelow(node->mLeftNode, out);
    trianglesBelow(node->mRightNode, out);
}

// Every corner of every triangle below each node lies in the node's box, within 1e-12 of its size.
inline void expectBoxesHoldTheirTriangles(const CxTriangleMesh* mesh, const BVTree* tree)
{
    const int n = mesh->m_triangleCount;
    for (int i = 0; i < 2 * n - 1; ++i) {
        const BVNode* node = tree->getNodePtr(i);
        const CxObb& box = node->mOBB;
        const double tol = 1e-12 * (1 + box.mBox.ext.norm() + box.mTm.row[3].norm());
        std::vector<int> below;
        trianglesBelow(node, below);
        for (int t : below)
            for (int k = 0; k < 3; ++k) {
                const BVVec3 d = BVVec3(*mesh->m_triangleArray[3 * t + k].vertex) - box.mTm.row[3];
                for (int a = 0; a < 3; ++a)
                    ASSERT_LE(fabs(d.dot(box.mTm.row[a])), box.mBox.ext[a] + tol) << "node " << i << " axis " << a;
            }
    }
}

} // namespace meshtest

#endif
