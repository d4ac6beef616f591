#ifndef IX_TRIANGLE_MESH_LINE_SEGMENT_H
#define IX_TRIANGLE_MESH_LINE_SEGMENT_H

// Segment-against-triangle test shared by the mesh and triangle-list rays and the
// capsule-triangle contacts.

#include "math/lsReal.h"
#include "math/lsVec3.h"

/// The segment inOrig + t·lineSeg, t in [0, *inoutT] ∩ [0, 1], against the triangle (A, B, C)
/// of normal normalTri, all in one frame; lineSegNorm is |lineSeg| and inDest is not read.
/// A segment within 1e-14 of parallel to the plane misses; the crossing must lie inside the
/// triangle within 1e-14 in barycentric terms. On a hit writes the point, t into *inoutT and
/// t·lineSegNorm into *outDistance and returns 1; on a miss writes nothing and returns 0.
int IxTriangleLineSegment(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& normalTri,
                          const lsReal* inOrig, const lsReal* inDest, const lsVec3& lineSeg, const lsReal& lineSegNorm,
                          lsReal* inoutT, lsVec3* outIsectPt, lsReal* outDistance);

#endif
