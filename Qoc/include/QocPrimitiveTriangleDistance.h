#ifndef QOC_PRIMITIVE_TRIANGLE_DISTANCE_PUBLIC_H
#define QOC_PRIMITIVE_TRIANGLE_DISTANCE_PUBLIC_H

#include "QocExport.h"
QOC_API_BEGIN

/// Distances from a box, a cylinder or a sphere to one triangle given by three pointers to
/// three reals. In every form point1 is on the primitive and point2 on the triangle; nothing
/// allocates.
/// - Second forms: a model and three world vertices; world points. The sphere's sets
///   distanceLB = distanceUB; the box's and the cylinder's store min(incoming distanceLB,
///   distance) and always overwrite the points, and return 0 for a triangle rejected as
///   farther than the incoming distanceLB.
/// - Third forms: the bare geometry, the triangle in another frame with the transform (rows:
///   that frame's axes and origin in the primitive's frame) and an optional normal in that
///   frame; points in the primitive's frame. The sphere's writes unconditionally; the box's
///   and the cylinder's only when nearer than the incoming distanceLB.

#include "QoTypes.h"
#include "QocGeometry.h"
#include "QocModel.h"
#include "QocPathIntersect.h"

QoBool sphereTriDist2(QocModel* sphere, QoReal* const tri[3], QocDistanceResult& result);
QoBool sphereTriDist3(QocGeometryID sphere, QoReal* const tri[3], const QoReal* normal,
                      const QoVector4 transformTri2Sphere[4], QocDistanceResult& result);
QoBool boxTriDist2(QocModel* box, QoReal* const tri[3], QocDistanceResult& result);
QoBool boxTriDist3(QocGeometryID box, QoReal* const tri[3], const QoReal* normal, const QoVector4 transformTri2Box[4],
                   QocDistanceResult& result);
QoBool cylinderTriDist2(QocModel* cylinder, QoReal* const tri[3], QocDistanceResult& result);
QoBool cylinderTriDist3(QocGeometryID cylinder, QoReal* const tri[3], const QoReal* normal,
                        const QoVector4 transformTri2Cyl[4], QocDistanceResult& result);

QOC_API_END

#endif
