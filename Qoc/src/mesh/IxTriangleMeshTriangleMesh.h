#ifndef IX_TRIANGLE_MESH_TRIANGLE_MESH_H
#define IX_TRIANGLE_MESH_TRIANGLE_MESH_H

// Mesh-mesh contacts: the culling that admits each new triangle-pair contact into a result
// without exceeding its allowed number, and the normal validation of a mesh triangle against
// its neighbours.

#include "QocContact.h"
#include "mesh/CxTriangleMesh.h"
#include "math/lsReal.h"
#include "math/lsVec3.h"

/// The culling thresholds, filled on the caller's stack.
struct CullInfo {
    int numContactsReq;        ///< number of contacts to keep
    lsReal cullDistanceSquare; ///< a new contact closer than this (squared) to one merges into it
    lsReal cullCosAngle;       ///< merged normals whose dot product is at least this count as equal
};

/// Admits the contact written at slot contactCount (below the result's contactMaxCount): merges
/// it into the first contact nearer than the merge distance, appends it while fewer than
/// maxCount are held, and otherwise merges the closest pair of all of them, the new contact
/// taking the merged-away slot. Returns 1 when a pair was merged at the limit, else 0. A
/// maxCount below 1 counts as 1.
int CullContacts(QocIntersectResult* result, CullInfo* cull, int maxCount);

/// Whether the candidate contact normal n is acceptable for triangle index of mesh, given by
/// its vertices v0, v1, v2 and unit normal N in one frame (the world's, say): the neighbour
/// angles come from the mesh, the edges from the vertices. False when about some edge with a
/// neighbour n tilts at least 0.4 further than the neighbour's normal.
bool ValidateNormalForAdjacentTriangle(const CxTriangleMesh* mesh, int index, const lsVec3& v0, const lsVec3& v1,
                                       const lsVec3& v2, const lsVec3& N, const lsVec3& n);

#endif
