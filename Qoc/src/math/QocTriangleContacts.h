#ifndef QOC_TRIANGLE_CONTACTS_H
#define QOC_TRIANGLE_CONTACTS_H
/// One triangle of a mesh, height field or triangle list against a primitive: the triangle is
/// copied into the primitive's frame, the matching kernel runs and its points come back as
/// contacts appended to the result, in the caller's frame, while the result has room. Each
/// adds its contact normal once to the result's normal (a sum the pair test normalises).
/// The models and the internal data of the contacts are left to the caller.
#include "QoTypes.h"
#include "QocContact.h"
#include "math/CxTriangleNE.h"
#include "math/lsReal.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

/// A sphere at spherePos: one contact on the sphere's surface (surfaceIndex 1). False, with
/// nothing written or added, when there is no contact or the result is full.
bool SphereCxTriangleNEIntersect(QocIntersectResult* result, const CxTriangleNE& tri, lsReal sphereRadius,
                                 const lsVec3& spherePos, lsReal eps);
/// A box of half extents boxRadii placed by boxTM: the box kernel's points with its tags.
bool BoxCxTriangleNEIntersect(QocIntersectResult* result, const CxTriangleNE& tri, const lsReal* boxRadii,
                              const lsTransform& boxTM, lsReal eps);
/// A cylinder of radius cylR and half height cylHH along the third axis of cylTM: the cylinder
/// kernel's points, tags with 0 and 1 exchanged.
bool CylinderCxTriangleNEIntersect(QocIntersectResult* result, const CxTriangleNE& tri, lsReal cylR, lsReal cylHH,
                                   const lsTransform& cylTM, lsReal eps, lsReal maxEdgeCosForEdgeContact,
                                   int cullContactAtFlatEdge);
/// A capsule of radius capR and half length capHH along the third axis of capTM: its end
/// spheres (indexElement1 −1 and +1; when both touch it returns at once, leaving the result's
/// normal), then the triangle's vertices and edges against its straight part, else its axis
/// through the triangle. indexElement2 is the triangle's index. maxEdgeCosForEdgeContact is
/// not used.
bool CapsuleCxTriangleNEIntersect(QocIntersectResult* result, const CxTriangleNE& tri, lsReal capR, lsReal capHH,
                                  const lsTransform& capTM, lsReal eps, lsReal maxEdgeCosForEdgeContact);
/// The plane z = 0 of planeTM, solid below: the plane kernel's points sharing the lowest
/// vertex's height as separation, tags with 0 and 1 exchanged.
bool PlaneCxTriangleNEIntersect(QocIntersectResult* result, const CxTriangleNE& tri, const lsTransform& planeTM,
                                lsReal eps);

#endif
