#ifndef BK_DISTANCE_H
#define BK_DISTANCE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// On-demand distance queries between two collision geometries or two parts, and the signed
/// distance from a world point to the surface of one collision geometry. They run outside the
/// time step, through the distance functions of the collision layer's interaction table.

#include "Bk/BkReal.h"
#include "Bk/BkReal3.h"
#include "Bk/BkVector3.h"

struct QocDistanceResult;

namespace Bk {

class BkCollisionGeometry;
class BkPart;

/// A distance answer in the caller's argument order: index 0 belongs to the first argument.
struct BkDistanceResult {
    BkCollisionGeometry* collisionGeometry0;
    BkCollisionGeometry* collisionGeometry1;
    BkReal distanceLB; ///< lower bound; the largest double when nothing was computed
    BkReal distanceUB; ///< upper bound
    BkReal3 point0;    ///< closest point on geometry 0, world coordinates
    BkReal3 point1;
    int tag0; ///< element holding point0 (a triangle index), -1 when none
    int tag1;
};

/// The limits handed to an approximate-distance function.
struct BkDistanceRequest {
    BkReal min;
    BkReal max;
    BkReal relativeError;
};

/// The distance between two geometries (its lower bound); the largest double when the pair
/// has no distance function.
BkReal distance(BkCollisionGeometry* g0, BkCollisionGeometry* g1, BkDistanceResult* result);
/// The smallest distance over all pairs of the parts' geometries; the earlier pair wins a tie.
BkReal distance(const BkPart* p0, const BkPart* p1, BkDistanceResult* result);
/// The same through the pair's approximate-distance function with the caller's limits.
BkReal approximateDistance(BkCollisionGeometry* g0, BkCollisionGeometry* g1, BkDistanceRequest* request,
                           BkDistanceResult* result);
BkReal approximateDistance(const BkPart* p0, const BkPart* p1, BkDistanceRequest* request, BkDistanceResult* result);
/// Copies a collision-layer result in the order of g0: crosswise when g0 is not the geometry
/// of the pair's first model.
void copyResultToBk(const QocDistanceResult& from, BkCollisionGeometry* g0, BkDistanceResult* result);
/// The signed distance from the world point to the surface of g's shape (negative inside);
/// closest receives the nearest surface point when the shape's function gives one. The largest
/// double for a geometry without a shape (with a warning) or a shape without a point distance.
BkReal distancePointSurface(BkCollisionGeometry* g, const BkVector3& point, BkVector3* closest = nullptr);

} // namespace Bk

BK_API_END

#endif
