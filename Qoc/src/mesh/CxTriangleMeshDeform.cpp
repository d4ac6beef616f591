#include "mesh/CxTriangleMeshTree.h"

#include "QoMessage.h"
#include "mesh/BVTree.h"

// The refits of a deformable mesh after its caller moved vertices in place.

namespace {

CxTriangleMesh* asMesh(QocGeometryID g) { return reinterpret_cast<CxTriangleMesh*>(g); }

// The tree of a built deformable mesh, or null with a warning: the refits read the runs and the
// vertex index that only such a tree keeps.
BVTree* deformableTreeFor(const CxTriangleMesh* mesh, const char* caller)
{
    BVTree* tree = CxTriangleMeshTreeFor(mesh, caller);
    if (tree && !tree->mDeform) {
        QoWarning(1, "%s(): the mesh was not built with the deform option; nothing refitted.\n", caller);
        return nullptr;
    }
    return tree;
}

} // namespace

void QocTriangleMeshDeform(QocGeometryID g)
{
    CxTriangleMesh* mesh = asMesh(g);
    BVTree* tree = deformableTreeFor(mesh, "QocTriangleMeshDeform");
    if (!tree)
        return;
    tree->deform(tree->getRootNodePtr());
    CxTriangleMeshComputeLocalAABB(mesh);
    CxTriangleMeshComputeNormal(mesh);
}

void QocTriangleMeshDeformInBBox(QocGeometryID g, QoReal BBMinX, QoReal BBMinY, QoReal BBMinZ, QoReal BBMaxX,
                                 QoReal BBMaxY, QoReal BBMaxZ)
{
    CxTriangleMesh* mesh = asMesh(g);
    BVTree* tree = deformableTreeFor(mesh, "QocTriangleMeshDeformInBBox");
    if (!tree)
        return;
    const lsVec3 lo(BBMinX, BBMinY, BBMinZ), hi(BBMaxX, BBMaxY, BBMaxZ);
    lsTransform meshToBox;
    meshToBox.setIdentity();
    meshToBox.setTranslation((lo + hi) * -0.5);
    tree->deformInBBox(tree->getRootNodePtr(), (hi - lo) * 0.5, meshToBox);
    CxTriangleMeshComputeLocalAABB(mesh);
}
