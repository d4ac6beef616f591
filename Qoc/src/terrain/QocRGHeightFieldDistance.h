#ifndef QOC_RG_HEIGHT_FIELD_DISTANCE_H
#define QOC_RG_HEIGHT_FIELD_DISTANCE_H

// Distances from a sphere, a box or a cylinder (model 1) to a height field (model 2), and the
// primitive-triangle dispatcher that the mesh-primitive distance shares.

#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "terrain/CxRGHeightField.h"

/// The distance from the primitive to one triangle (vertices in another frame, tm the rows of
/// that frame in the primitive's): the box, sphere or cylinder routine, answering in the
/// primitive's frame with point1 on the primitive and point2 on the triangle. Another type sets
/// the bounds to (largest double, −largest double) and returns false.
bool primTriDist(QocGeometryID geometry, QoReal* const tri[3], const QoReal* normal, const QoVector4 tm[4],
                 QocDistanceResult& result);
/// The cell window for a distance: a box beside the grid takes the nearest column or row; a
/// window of disabled cells widens ring by ring until it holds an enabled cell. False when every
/// cell is disabled, the field has no cell or the bounds are NaN.
bool CxRGHeightFieldFindIndicesOfInterestForDistance(const CxRGHeightField_* g, const QoReal* bounds, int& ix0,
                                                     int& ix1, int& iy0, int& iy1);
/// The approximate distance of the interaction table: bounds, closest points (world; point1 on
/// the primitive, point2 on the field), element1 −1 and element2 the field's triangle index.
void QocPrimitiveRGHeightFieldApproximateDistance(QocModelPair* pair, QocDistanceRequest* request,
                                                  QocDistanceResult* result);
void QocSphereRGHeightFieldRegisterDistance();
void QocBoxRGHeightFieldRegisterDistance();
void QocCylinderRGHeightFieldRegisterDistance();

#endif
