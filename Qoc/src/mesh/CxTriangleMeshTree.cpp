/*
 * Manages the lifetime of a mesh's bounding tree and answers public queries from its root node. A
 * build discards the current tree, constructs a new one in memory from QoMemoryAPI and then sets
 * the mesh's culling thresholds. The queries fetch the tree through one checked accessor, and when
 * that warns and yields null they leave their outputs unwritten.
 */
#include "mesh/CxTriangleMeshTree.h"

#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QocBox.h"
#include "mesh/BVTree.h"

#include <new>

// The mesh's tree: built, replaced and destroyed with the mesh, and the public services that
// read it or refit it.

namespace {

CxTriangleMesh* asMesh(QocGeometryID g) { return reinterpret_cast<CxTriangleMesh*>(g); }

} // namespace

BVTree* CxTriangleMeshTreeFor(const CxTriangleMesh* mesh, const char* caller)
{
    if (!CxTriangleMeshTreeIsBuilt(mesh)) {
        QoWarning(1, "%s(): the mesh has no tree; build it first.\n", caller);
        return nullptr;
    }
    return mesh->m_bvt;
}

void CxTriangleMeshDestroyTree(CxTriangleMesh* mesh)
{
    if (!mesh->m_bvt)
        return;
    // The tree was made with placement new, so its destructor runs by hand before the block
    // returns to the allocator it came from.
    mesh->m_bvt->~BVTree();
    QoMemoryAPI.destroy(mesh->m_bvt);
    mesh->m_bvt = nullptr;
}

bool CxTriangleMeshTreeIsBuilt(const CxTriangleMesh* mesh) { return mesh->m_bvt && mesh->m_bvt->isBuilt(); }

int CxTriangleMeshBuildBVTree(CxTriangleMesh* mesh)
{
    CxTriangleMeshDestroyTree(mesh);
    mesh->m_bvt = new (QoMemoryAPI.create(sizeof(BVTree))) BVTree(mesh);
    mesh->m_bvt->setMesh(mesh);
    // The height stored on the mesh is copied in before build(); storing a new one later does not
    // itself rebuild the tree.
    mesh->m_bvt->setOBBSubtreeHeight(mesh->m_OBBSubtreeHeight);
    mesh->m_bvt->build();
    // Single-precision factors widened to double.
    mesh->m_cullingAngleThreshold = (double)0.8f;
    mesh->m_cullingDistanceThreshold = (double)0.01f * mesh->m_radius;
    return 1;
}

void QocTriangleMeshGetOBB(QocTriangleMeshID g, QoMatrix4Ptr relTM, QoReal* dims)
{
    const BVTree* tree = CxTriangleMeshTreeFor(asMesh(g), "QocTriangleMeshGetOBB");
    if (!tree)
        return;
    const CxObb& root = tree->getRootNodePtr()->mOBB;
    root.mTm.copyTo(&lsTransformFrom(relTM));
    root.mBox.ext.get(dims);
}

QocGeometryID QocTriangleMeshCreateBoxFromOBB(QocTriangleMeshID g, QoMatrix4Ptr relTM)
{
    const BVTree* tree = CxTriangleMeshTreeFor(asMesh(g), "QocTriangleMeshCreateBoxFromOBB");
    if (!tree)
        return nullptr;
    const CxObb& root = tree->getRootNodePtr()->mOBB;
    root.mTm.copyTo(&lsTransformFrom(relTM));
    const lsVec3& e = root.mBox.ext;
    // ext holds half extents but the box takes full side lengths: (1, 2, 3) gives a 2 × 4 × 6 box.
    return QocBoxCreate(2 * e[0], 2 * e[1], 2 * e[2]);
}

void QocTriangleMeshSetOBBSubtreeHeight(QocGeometryID g, int depth) { asMesh(g)->m_OBBSubtreeHeight = depth; }

void QocTriangleMeshGetDepth(QocGeometryID g, int* minDepth, int* maxDepth)
{
    const BVTree* tree = CxTriangleMeshTreeFor(asMesh(g), "QocTriangleMeshGetDepth");
    if (!tree)
        return;
    tree->getDepth(*minDepth, *maxDepth, tree->getRootNodePtr(), 0);
}
