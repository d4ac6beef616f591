#ifndef QOC_CYLINDER_PLANE_H
#define QOC_CYLINDER_PLANE_H

// The cylinder-plane kernel, in the plane's frame: the plane z = 0 with its solid below.

#include "math/lsReal.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

/// Most candidate points OverlapCylPlane emits.
enum { kQocCylinderPlaneMaxPoints = 12 };

/// A cylinder of the given radius and half height placed by cylinderInPlane: outSep receives
/// the height of its lowest point; false when that is above eps (or not a number). Otherwise
/// appends to outPoints the ends of the submerged parts of its four side lines, the crossings of
/// its two end diameters with the plane, or, when neither gave a point, its lowest point (at
/// most kQocCylinderPlaneMaxPoints in all) and returns true.
bool OverlapCylPlane(lsReal& outSep, lsVec3*& outPoints, lsReal eps, lsReal radius, lsReal halfHeight,
                     const lsTransform& cylinderInPlane);

#endif
