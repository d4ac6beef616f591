#ifndef QOC_POINT_SURFACE_DISTANCE_H
#define QOC_POINT_SURFACE_DISTANCE_H

/// Signed distances from a point to the surface of a box, sphere, cylinder or capsule, with
/// the nearest surface point: positive outside the solid, negative inside. Cylinders and
/// capsules stand along their local z axis, centred on their frame's origin. The functions
/// keep no state and allocate nothing.

#include "QoTypes.h"
#include "QocModel.h"
#include "math/lsReal.h"
#include "math/lsVec3.h"

// Model forms: inPoint and outClosestPoint are world positions; outClosestPoint may be null,
// and then only the distance is written. Each returns 1.
QoBool boxSurfacePointDist(QocModel* model, const lsVec3& inPoint, lsReal& outDistance, lsVec3* outClosestPoint);
QoBool sphereSurfacePointDist(QocModel* model, const lsVec3& inPoint, lsReal& outDistance, lsVec3* outClosestPoint);
QoBool cylinderSurfacePointDist(QocModel* model, const lsVec3& inPoint, lsReal& outDistance, lsVec3* outClosestPoint);
QoBool capsuleSurfacePointDist(QocModel* model, const lsVec3& inPoint, lsReal& outDistance, lsVec3* outClosestPoint);

// Core forms, in the shape's frame: the signed distance, and the nearest surface point.

/// Outside on an axis from p_k >= r_k or p_k < -r_k: the distance to the clamped point. Inside
/// on all three: minus the offset to the nearest face (the lower axis on ties).
lsReal boxPointDist(const lsVec3& inBoxRadius, const lsVec3& inPoint, lsVec3& outSurfacePos);
/// |p − s| − R; at the centre −R with the centre as surface point. Works in any frame.
lsReal spherePointDist(const lsVec3& spherePos, lsReal sphereRadius, const lsVec3& point, lsVec3& outSurfacePos);
/// Beyond a cap, the distance to the cap disc; level with the side, ρ − R (inside measured to
/// the side only).
lsReal cylinderPointDist(lsReal inCylinderRadius, lsReal inCylinderHH, const lsVec3& inPoint, lsVec3& outSurfacePos);
/// Beyond the cylindrical part, to the nearer end sphere; level with it, ρ − R.
lsReal capsulePointDist(lsReal inCapsuleRadius, lsReal inCapsuleHalfHeight, const lsVec3& inPoint,
                        lsVec3& outSurfacePos);

#endif
