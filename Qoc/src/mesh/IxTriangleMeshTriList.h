#ifndef IX_TRIANGLE_MESH_TRI_LIST_H
#define IX_TRIANGLE_MESH_TRI_LIST_H

// Contacts of a triangle mesh against single foreign triangles (a triangle list's, a height
// field's): the normal validation of one triangle against its neighbours, the separating-axis
// test of a triangle and a node box, and the descent of the mesh's tree with one triangle given
// in the mesh's frame. The contacts' normals point from the foreign triangle toward the mesh.

#include "QocContact.h"
#include "math/CxTriangleNE.h"
#include "math/lsReal.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"
#include "mesh/BVTree.h"
#include "mesh/IxTriangleMeshTriangleMesh.h"

/// Whether the candidate contact normal n is acceptable for the triangle of unit normal N,
/// edges edge[3] and, per edge, neighbour cosine edgeCos and sine edgeSin: false when about
/// some edge with a neighbour (cosine not −2) n tilts at least 0.4 further than the
/// neighbour's normal, s = (N × n)·ê ≥ 0.4 + sin.
bool ValidateNormalAgainstEdges(const lsVec3& N, const lsVec3* edge, const lsVec3& edgeCos, const lsVec3& edgeSin,
                                const lsVec3& n);

/// The same for a triangle record: its unit normal, edges and neighbour angles.
bool ValidateNormalForAdjacentTriangle(CxTriangleNE* triangle, const lsVec3& n);

/// 1 when some axis separates the box of half extents e centred at the origin on its own axes
/// from triangle tri (given in the box's frame) by more than eps: the triangle's normal, the
/// three box axes, then the nine products of a box axis and an edge (edges within max(eps, 0)
/// of parallel to the axis skipped, gaps measured in length). 0 otherwise.
int OBBTriDisjoint(const lsReal& eps, const lsVec3& e, const CxTriangleNE& tri);

/// Writes src's vertices expressed in frame (rows 0 to 2 its axes, row 3 its origin) into the
/// storage dst's vertex pointers name, recomputes dst's edges, turns src's normal into the frame
/// and copies the neighbour angles; dst's index is kept.
void TransformCxTriangle(const CxTriangleNE* src, CxTriangleNE* dst, const BVTransform* frame);

/// The descent of node's subtree of mesh against the foreign triangle tri (mesh frame): every
/// node box, leaves included, is tested first; each intersecting leaf triangle appends its
/// contacts through the culling, while the result's buffer has room.
void IxBVNodeTriangle(QocIntersectResult* result, CxTriangleNE* tri, const CxTriangleMesh* mesh, const BVNode* node,
                      lsReal tolerance, CullInfo* cull);

/// The culling thresholds of a single-mesh query: 12 contacts, the mesh's distance squared and
/// its cosine.
CullInfo IxMeshCullInfo(const CxTriangleMesh* mesh);

/// The result's buffer swapped, for a touch test on a result without room, for a one-contact
/// buffer of its own, so that the descent can count its first contact; restored on leaving.
struct IxTouchBuffer {
    QocIntersectResult* result;
    QocContact* callerContacts;
    uint64_t callerMaxCount;
    QocContact one[1];

    IxTouchBuffer(QocIntersectResult* r, bool lend);
    ~IxTouchBuffer();
    IxTouchBuffer(const IxTouchBuffer&) = delete;
    IxTouchBuffer& operator=(const IxTouchBuffer&) = delete;
};

/// The end of the single-triangle pair tests, their contacts in the mesh frame meshTM places in
/// the world: drops contacts with a non-finite field, sets the result's normal to the unit sum
/// of the contact normals ((1, 0, 0) when that is zero), reduces the result in place, and turns
/// contacts, groups and the normal into the world, every surface index −1. 1 when contacts
/// remain.
int IxFinishTriangleContacts(QocIntersectResult* result, const lsTransform& meshTM);

/// Removes the contacts with a non-finite position, normal or separation, keeping the others'
/// order.
void IxDropNonFiniteContacts(QocIntersectResult* result);

/// Whether the three vertices and the normal of tri are finite.
bool IxTriangleFinite(const CxTriangleNE& tri);

#endif
