#include "mesh/CxTriangleMeshTree.h"

// The tree over the mesh's triangles is not built yet: a build sets the culling thresholds and
// keeps no tree, so no mesh reads as built.

void CxTriangleMeshDestroyTree(CxTriangleMesh* mesh) { mesh->m_bvt = nullptr; }

bool CxTriangleMeshTreeIsBuilt(const CxTriangleMesh* mesh) { return mesh->m_bvt != nullptr; }

int CxTriangleMeshBuildBVTree(CxTriangleMesh* mesh)
{
    // Single-precision factors widened to double.
    mesh->m_cullingAngleThreshold = (double)0.8f;
    mesh->m_cullingDistanceThreshold = (double)0.01f * mesh->m_radius;
    return 1;
}
