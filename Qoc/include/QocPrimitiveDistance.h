#ifndef QOC_PRIMITIVE_DISTANCE_H
#define QOC_PRIMITIVE_DISTANCE_H

#include "QocExport.h"
QOC_API_BEGIN

/// Distances between two primitive models, served through the interaction table's
/// approximate-distance slot for (sphere, sphere), (box, sphere), (box, box), (box, capsule),
/// (capsule, sphere), (capsule, capsule) and (cylinder, sphere). The pair forms write
/// distanceLB = distanceUB and point1 (on model 1) and point2 (on model 2) in world
/// coordinates, nothing else, and return 1. They keep no state and allocate nothing.

#include "QoTypes.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"

/// Calls the pair distance of the two models' types (model 1 of the first type); for any
/// other pair sets distanceLB to the largest double and distanceUB to minus it.
void QocPrimitivePrimitiveDistance(QocModelPair* p, QocDistanceRequest* dr, QocDistanceResult* r);
/// Register QocPrimitivePrimitiveDistance for the seven pairs, both orders.
void QocPrimitivePrimitiveRegisterApproximateDistance();
void QocPrimitivePrimitiveRegisterDistance();

QoBool sphereSphereDist(QocModelPair* inPair, QocDistanceResult& outResult);
QoBool boxSphereDist(QocModelPair* inPair, QocDistanceResult& outResult);
QoBool capsuleSphereDist(QocModelPair* inPair, QocDistanceResult& outResult);
QoBool capsuleCapsuleDist(QocModelPair* inPair, QocDistanceResult& outResult);
QoBool cylinderSphereDist(QocModelPair* inPair, QocDistanceResult& outResult);
QoBool boxBoxDist(QocModelPair* inPair, QocDistanceResult& outResult);
QoBool boxCapsuleDist(QocModelPair* inPair, QocDistanceResult& outResult);

QOC_API_END

#endif
