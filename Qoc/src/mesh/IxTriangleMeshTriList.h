#ifndef IX_TRIANGLE_MESH_TRI_LIST_H
#define IX_TRIANGLE_MESH_TRI_LIST_H

// Contacts of a triangle mesh against a triangle list: the normal validation of one triangle
// against its neighbours.

#include "math/CxTriangleNE.h"
#include "math/lsReal.h"
#include "math/lsVec3.h"

/// Whether the candidate contact normal n is acceptable for the triangle of unit normal N,
/// edges edge[3] and, per edge, neighbour cosine edgeCos and sine edgeSin: false when about
/// some edge with a neighbour (cosine not −2) n tilts at least 0.4 further than the
/// neighbour's normal, s = (N × n)·ê ≥ 0.4 + sin.
bool ValidateNormalAgainstEdges(const lsVec3& N, const lsVec3* edge, const lsVec3& edgeCos, const lsVec3& edgeSin,
                                const lsVec3& n);

/// The same for a triangle record: its unit normal, edges and neighbour angles.
bool ValidateNormalForAdjacentTriangle(CxTriangleNE* triangle, const lsVec3& n);

#endif
