#ifndef QOC_TRIANGLE_DISTANCE_CORE_H
#define QOC_TRIANGLE_DISTANCE_CORE_H

/// Distances from a box, a cylinder or a sphere to one triangle. Each core works in the
/// primitive's own frame (box and sphere centred at the origin with their axes, cylinder about
/// z) on a CxTriangleNE. The second forms take a model and three world vertices and return
/// world points; the third forms take the bare geometry, a triangle in another frame with the
/// transform into the primitive's frame, and keep the nearest result over many calls. In every
/// form point1 is on the primitive and point2 on the triangle. Nothing allocates.

#include "QoTypes.h"
#include "QocGeometry.h"
#include "QocModel.h"
#include "QocPathIntersect.h"
#include "QocPrimitiveTriangleDistance.h"
#include "math/CxTriangleNE.h"
#include "math/lsReal.h"
#include "math/lsVec3.h"

/// 1 when p's projection on the triangle's plane lies inside all three edges (on an edge
/// counts as inside); nn[i] are the inward edge normals n × e_i.
QoBool vertexProjInTrianglePlane(const lsVec3& p, const CxTriangleNE& inTri, const lsVec3* nn);
/// The unit inward edge normals m_i = n × e_i (zero where that is zero) and s_i = v_i·m_i,
/// the primitive centre's offset outside edge i's line.
void inwardEdgeNormals(const CxTriangleNE& inTri, lsVec3 m[3], lsReal s[3]);

/// The cores; the entry forms are declared in the public QocPrimitiveTriangleDistance.h.

/// Sphere of radius r at the origin: point2 the triangle's point nearest the centre, point1
/// the sphere's surface towards it ((0, 0, 0) when the triangle passes through the centre),
/// distanceLB their distance minus r (negative when the triangle cuts into the sphere).
QoBool sphereTriDist(lsReal r, const CxTriangleNE& inTri, QocDistanceResult& result);

/// Box of half extents inRBox at the origin: outBox and outTri the closest points, outDistance
/// their distance (0 on penetration). 0 when rejected as farther than inMaxDist (outDistance =
/// inMaxDist, box point the centre, triangle point V0), else 1. The edge search stops once a
/// distance at or below inMinDist is found.
QoBool boxTriDist(const lsVec3& inRBox, const CxTriangleNE& inTri, lsVec3& outBox, lsVec3& outTri, QoReal& outDistance,
                  QoReal inMinDist, QoReal inMaxDist);

/// Cylinder of radius rc and half height hh about z (rr its bounding-sphere radius):
/// pointTri and pointCyl the closest points, outDistance their distance (0 on penetration).
/// 0 when rejected as farther than inMaxDist, else 1. inMinDist is not used.
QoBool cylinderTriDist(const lsReal& rc, const lsReal& hh, const lsReal& rr, const CxTriangleNE& inTri,
                       lsVec3& pointTri, lsVec3& pointCyl, QoReal& outDistance, QoReal inMinDist, QoReal inMaxDist);

// Supporting functions of the cylinder distance, in the cylinder's frame.

/// Distance from a point to the cylinder (0 inside), with the cylinder point.
lsReal distVertexCyl(const lsVec3& vertex, const lsReal& hh, const lsReal& rc, lsVec3& pointCyl);
/// The segment's distance near the rim of the cap plane z = hh (signed: −hh the bottom),
/// searched by at most 11 evaluations; evaluations receives how many ran.
lsReal distEdgeCircle(const lsVec3& V0, const lsVec3& V1, const lsReal& hh, const lsReal& rc, lsVec3& pointCyl,
                      lsVec3& pointTri, QoReal inMaxDist, int* evaluations = nullptr);
/// Distance from a segment to the cylinder, to rounding; where a stretch of the segment lies at
/// the least distance, its end nearer mid-height is the segment's point. inMaxDist is not used.
lsReal distEdgeCyl(const lsVec3& V0, const lsVec3& V1, const lsReal& hh, const lsReal& rc, lsVec3& pointCyl,
                   lsVec3& pointTri, QoReal inMaxDist);

#endif
