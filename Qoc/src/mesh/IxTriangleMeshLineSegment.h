#ifndef IX_TRIANGLE_MESH_LINE_SEGMENT_H
#define IX_TRIANGLE_MESH_LINE_SEGMENT_H

// Segment-against-triangle test shared by the mesh and triangle-list rays and the
// capsule-triangle contacts, and the mesh's own rays: the first hit of a segment and all its
// hits, by a descent of the mesh's tree.

#include "QoTypes.h"
#include "QocLineSegIntersect.h"
#include "QocModel.h"
#include "math/lsReal.h"
#include "math/lsVec3.h"

namespace Bk {
class BkLineSegIntersectSub;
}
struct BVNode;

/// The segment inOrig + t·lineSeg, t in [0, *inoutT] ∩ [0, 1], against the triangle (A, B, C)
/// of normal normalTri, all in one frame; lineSegNorm is |lineSeg| and inDest is not read.
/// A segment within 1e-14 of parallel to the plane misses; the crossing must lie inside the
/// triangle within 1e-14 in barycentric terms. On a hit writes the point, t into *inoutT and
/// t·lineSegNorm into *outDistance and returns 1; on a miss writes nothing and returns 0.
int IxTriangleLineSegment(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& normalTri,
                          const lsReal* inOrig, const lsReal* inDest, const lsVec3& lineSeg, const lsReal& lineSegNorm,
                          lsReal* inoutT, lsVec3* outIsectPt, lsReal* outDistance);

/// The nearest hit of the world segment inOrig-inDest on the mesh model: 1 with resl's
/// position, world normal (the triangle's stored normal turned by the model), distance from
/// inOrig and triangle index; 0 leaves them. Of hits at the same parameter the triangle visited
/// last in the descent stays; triangles are hit from either side. The filter is not read.
int IxTriangleMeshLineSegment(QocModelID inModel, const lsReal* inOrig, const lsReal* inDest,
                              QocLineSegIntersectResult* resl, Bk::BkLineSegIntersectSub* filter);
/// Appends one record per triangle the segment crosses (model, position, world normal, distance,
/// index, the list's scratch triangle list) and sorts the list; 0 when the list is empty
/// afterwards, else 1. The filter is not read.
int IxTriangleMeshLineSegmentIntersectionList(QocModelID inModel, const lsReal* inOrig, const lsReal* inDest,
                                              QocLineSegIntersectResultList* resList,
                                              Bk::BkLineSegIntersectSub* filter);

/// The first-hit descent below node: origInModel and destInModel are the segment's ends in the
/// mesh frame, dirInWorld and dirNorm the world segment and its length, *t the best parameter.
void IxNodeLineSegment(const BVNode* node, QocModelID inModel, const lsReal* inOrig, const lsReal* inDest,
                       const lsVec3& origInModel, const lsVec3& destInModel, const lsVec3& dirInWorld,
                       const lsReal& dirNorm, lsReal* t, QocLineSegIntersectResult* resl);
/// The all-hits descent below node, appending to resList.
void IxNodeLineSegmentList(const BVNode* node, QocModelID inModel, const lsReal* inOrig, const lsReal* inDest,
                           const lsVec3& origInModel, const lsVec3& destInModel, const lsVec3& dirInWorld,
                           const lsReal& dirNorm, QocLineSegIntersectResultList* resList);

/// Stores the two mesh rays in the ray table for the mesh type; returns 1.
int QocTriangleMeshLineSegmentRegisterInteraction();

#endif
