#ifndef IX_TRIANGLE_MESH_TRIANGLE_MESH_H
#define IX_TRIANGLE_MESH_TRIANGLE_MESH_H

// Mesh-mesh contacts: the dual descent of two meshes' trees in world coordinates, the contacts
// of each intersecting triangle pair, the culling that admits each new contact into a result
// without exceeding its allowed number, and the normal validation of a mesh triangle against
// its neighbours. Normals point from mesh B (model 2) toward mesh A (model 1).

#include "QocContact.h"
#include "QocModel.h"
#include "mesh/BVTree.h"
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

/// Contacts (or, with count or the result's capacity 0, a touch answer) of meshes A and B in
/// the result's buffer, culled to 12 in the normal mode and 4 in the one-normal mode small
/// meshes take (triangle counts summing below 120 with one below 20); 1 when any was found.
int TriangleMeshTriangleMeshFn(QocIntersectResult* result, int count, QocModelID A, QocModelID B);

/// The dual descent from both roots, then in one-normal mode the common normal and depth (its
/// value returned; else 1). xfA and xfB place the meshes in the world.
int IxBVTreeBVTree(QocIntersectResult* result, CullInfo* cull, const BVTree* treeA, const BVTree* treeB,
                   const BVTransform& xfA, const BVTransform& xfB, bool oneNormal);
/// The dual descent below nodes a and b: separated boxes pruned, the larger box split.
void CollideNode(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                 const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB, bool oneNormal);
/// The same descent, kept for deformable meshes; nothing calls it.
void CollideNode_deform(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                        const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB,
                        bool oneNormal);
void CollideNode_deform_recursive(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                                  const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB,
                                  bool oneNormal);
/// The contacts of the two leaves' triangles: the two ends of their intersection segment with
/// a normal validated on the neighbours and a depth along it, or the corners of a coplanar
/// overlap with B's normal. 0 when the pair gives nothing, else 1.
int CollideTriTri(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                  const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB);
/// The same without validation, culled to 4 and written only while fewer than 30 are held.
int CollideTriTriOneNormal(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                           const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB);
/// The one-normal pass: one normal fitted to the plane of the contact points (oriented from B
/// toward A) and one depth from two rays through the meshes of the result's pair. One or two
/// contacts, or points on one line, keep their own unit normals and depths. 0 for no contact.
int CompteNormalBasedOnTrace(QocIntersectResult* result, CullInfo* cull, const BVTree* treeA, const BVTree* treeB,
                             const BVTransform& xfA, const BVTransform& xfB);
/// Whether any triangle pair of the two meshes intersects.
int IxBVTreeBVTree_touch(const BVTree* treeA, const BVTree* treeB, const BVTransform& xfA, const BVTransform& xfB);
/// The touch descent below a and b, counting intersecting pairs until the first.
void CollideNode_touch(const BVNode* a, const BVTree* treeA, const BVTransform& xfA, const BVNode* b,
                       const BVTree* treeB, const BVTransform& xfB, int& counter);

#endif
