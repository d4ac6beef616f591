#ifndef QOC_PAIR_DISTANCE_H
#define QOC_PAIR_DISTANCE_H

/// Core forms of the primitive pair distances, in the first shape's frame (its centre at the
/// origin). Each returns the distance and the two closest points (on A, on B); where the
/// shapes overlap most report 0, each as its comment says.

#include "QocPrimitiveDistance.h"
#include "math/lsReal.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

/// max(0, |B − A| − rA − rB); the points are the surface points on the centre line, also on
/// overlap.
lsReal sphereSphereDist(const lsVec3& spherePosA, lsReal sphereRadiusA, const lsVec3& spherePosB, lsReal sphereRadiusB,
                        lsVec3& outPosA, lsVec3& outPosB);
/// Sphere centre in the box's frame; 0 with the centres when the sphere touches the box.
lsReal boxSphereDist(const lsVec3& inBoxRadius, lsReal inSphereRadius, const lsVec3& inSpherePos, lsVec3& outPosA,
                     lsVec3& outPosB);
/// Capsule along z; 0 with the centres on contact.
lsReal capsuleSphereDist(lsReal inCapsuleRadius, lsReal inCapsuleHalfHeight, lsReal inSphereRadius,
                         const lsVec3& inSpherePos, lsVec3& outCapsulePos, lsVec3& outSpherePos);
/// Against the capsule's cylindrical side only; the largest double when the centre is level
/// with a cap or beyond.
lsReal capsuleSideSphereDist(lsReal inCapsuleRadius, lsReal inCapsuleHalfHeight, lsReal inSphereRadius,
                             const lsVec3& inPosB, lsVec3& outPosA, lsVec3& outPosB);
/// B's frame in A's frame. Overlapping parallel capsules give a negative distance.
lsReal capsuleCapsuleDist(lsReal inCapsuleRadiusA, lsReal inCapsuleHalfHeightA, lsReal inCapsuleRadiusB,
                          lsReal inCapsuleHalfHeightB, const lsTransform& inTAB, lsVec3& outPosA, lsVec3& outPosB);
/// Not clamped: a sphere reaching into the cylinder gives a negative distance.
lsReal cylinderSphereDist(lsReal inCylinderRadius, lsReal inCylinderHH, lsReal inSphereRadius,
                          const lsVec3& inSpherePos, lsVec3& outCylinderPos, lsVec3& outSpherePos);

/// B's frame in A's frame. The face rectangles chosen by a separating-axis test on the face
/// normals, and their exact distance; 0 with the centres when no face axis of A or of B
/// separates the boxes, or when the chosen faces cross.
lsReal boxBoxDist(const lsVec3& inBoxRadiusA, const lsVec3& inBoxRadiusB, const lsTransform& inTAB, lsVec3& outPosA,
                  lsVec3& outPosB);
/// The capsule's frame in the box's frame; 0 with the centres when they overlap.
lsReal boxCapsuleDist(const lsVec3& inBoxRadius, lsReal inCapRadius, lsReal inCapHH, const lsTransform& inTAB,
                      lsVec3& outPosA, lsVec3& outPosB);
/// Squared distance between the box and the line P + t·D: t the line parameter of the line's
/// closest point, boxPos the box's closest point.
lsReal boxLineSqrDist(const lsVec3& inBoxRadius, const lsVec3& inLinePos, const lsVec3& inLineDir, lsReal* t,
                      lsVec3* boxPos);

// The cases of boxLineSqrDist, on the line reflected into the positive octant: pnt is the
// working point (the line point on entry, the box's closest point on return).
void CaseNoZeros(lsVec3& linePnt, const lsVec3& lineDir, const lsVec3& box, lsReal* t, lsReal* sqrDist);
void Face(int i0, int i1, int i2, lsVec3& linePnt, const lsVec3& lineDir, const lsVec3& inBox, const lsVec3& PmE,
          lsReal* t, lsReal* sqrDist);
void Case0(int i0, int i1, int i2, lsVec3& linePnt, const lsVec3& lineDir, const lsVec3& box, lsReal* t,
           lsReal* sqrDist);
void Case00(int i0, int i1, int i2, lsVec3& linePnt, const lsVec3& lineDir, const lsVec3& box, lsReal* t,
            lsReal* sqrDist);
void Case000(lsVec3& linePnt, const lsVec3& box, lsReal* sqrDist);

#endif
