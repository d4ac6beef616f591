#ifndef QOC_TRIANGLE_MESH_DISTANCE_H
#define QOC_TRIANGLE_MESH_DISTANCE_H

#include "QocExport.h"
QOC_API_BEGIN

/// Distance and directional penetration queries of triangle meshes, by best-first searches over
/// the meshes' bounding-volume trees. The mesh is model 1 of a mesh-primitive pair. Results are
/// bounds (distanceLB, distanceUB), the triangle indices in element1 and element2 (tags, −1 for
/// none), and world closest points: point1 on model 1, point2 on model 2. A model without a
/// built, non-empty mesh gives the answer of an empty search (see each function); nothing
/// allocates but the search queue, and a queue that cannot grow ends the search early with a
/// warning.

#include "QoTypes.h"

struct QocDistanceRequest;
struct QocDistanceResult;
struct QocModelPair;

/// Mesh (model 1) against a sphere, a box or a cylinder (model 2), refined as far as the
/// request asks: a stop on the request's limits gives bounds only (element1 −1, points
/// untouched); otherwise element1 names the nearest triangle and distanceLB is its exact
/// distance. An empty search (no built mesh, another primitive kind): distanceLB 0, distanceUB
/// the largest double.
void QocTriangleMeshPrimitiveApproximateDistance(QocModelPair* pair, QocDistanceRequest* request,
                                                 QocDistanceResult* result);
/// The same with the unlimited request (min 0, max the largest double, relative error 0).
void QocTriangleMeshPrimitiveDistance(QocModelPair* pair, QocDistanceResult* result);
/// Every triangle against the box of model 2 in index order (lowest index on ties); the request
/// is not read and distanceUB stays at minus the largest double. A model 2 that is not a box
/// warns and leaves the start values (bounds ± the largest double, tags −1).
void QocTriangleMeshBoxApproximateDistanceBF(QocModelPair* pair, QocDistanceRequest* request,
                                             QocDistanceResult* result);

/// Mesh against mesh, refined as far as the request asks: element1 and element2 the closest
/// triangles (on a stop on the request's limits, the leftmost triangles under the top pair's
/// nodes), point1 and point2 their closest points (untouched when they intersect). An empty
/// search: both bounds the largest double, tags −1.
void QocTriangleMeshTriangleMeshApproximateDistance(QocModelPair* pair, QocDistanceRequest* request,
                                                    QocDistanceResult* result);
/// The same with the unlimited request.
void QocTriangleMeshTriangleMeshDistance(QocModelPair* pair, QocDistanceResult* result);

/// How deep mesh 1 lies behind mesh 2 along the world direction (any non-zero length): the
/// smallest (x1 − x2)·dir over points x1 of mesh 1 and x2 of mesh 2 on one line along dir, over
/// the triangle pairs that can reach 0 or less; negative for a penetration. With bPosition not
/// null and bRadius > 0 only node pairs whose boxes both meet that world sphere count. Found:
/// both bounds the value, the two triangles, witness points (kept when the world recomputation
/// finds none). Nothing found, or a model without a built mesh (a model of another type also
/// warns): tags −1, both bounds the largest double, points untouched. A zero direction writes
/// nothing.
void QocTriangleMeshTriangleMeshPenetrationSphereBounded(QocModelPair* pair, const QoReal* direction,
                                                         QocDistanceResult* r, const QoReal* bPosition, QoReal bRadius);
/// The same without a sphere.
void QocTriangleMeshTriangleMeshPenetration(QocModelPair* pair, const QoReal* direction, QocDistanceResult* r);

QOC_API_END

#endif
