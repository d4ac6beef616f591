#ifndef CX_TRIANGLE_MESH_TREE_H
#define CX_TRIANGLE_MESH_TREE_H

// The mesh's hold on its tree: what the record's build, destroy and built test ask of it.

#include "mesh/CxTriangleMesh.h"

/// Destroys and frees the mesh's tree, when it has one.
void CxTriangleMeshDestroyTree(CxTriangleMesh* mesh);
/// Whether the mesh has a tree with its node array.
bool CxTriangleMeshTreeIsBuilt(const CxTriangleMesh* mesh);

/// The mesh's tree, or null after a warning naming caller when the mesh has none.
BVTree* CxTriangleMeshTreeFor(const CxTriangleMesh* mesh, const char* caller);

#endif
