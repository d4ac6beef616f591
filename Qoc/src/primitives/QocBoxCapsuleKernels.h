#ifndef QOC_BOX_CAPSULE_KERNELS_H
#define QOC_BOX_CAPSULE_KERNELS_H

// The separating-axis tests and point generators of the box and capsule pairs; what their
// intersect functions share around them is in QocPairSupport.h. Each kernel works in the frame of the pair's model 1 (the
// plane's frame for the plane pairs); a placement transform has model 2's axes in rows 0 to 2
// and its origin in row 3, in model 1's coordinates. Normals point from model 2 toward
// model 1 and negative separations are penetration depths. Nothing here allocates or keeps
// state.

#include <stdint.h>

#include "QoTypes.h"
#include "QocContact.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRequest.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

// ---------------------------------------------------------------------------
// Box-box

/// The fifteen-axis test of two boxes within the tolerance inEps; on true writes the
/// separation, the unit normal in box 1's frame, box 2's support offset along it and the
/// dimension code. Non-finite input gives false; eps is not used.
bool overlapOBBs(lsReal& outSep, lsVec3& outN, lsReal& outPN, QoI16& outDims, const lsReal& inEps, const lsReal* inR1,
                 const lsReal* inR2, const lsTransform& inT12, lsReal eps);
/// Every vertex of either box inside the other and every crossing of an edge of one with a
/// face of the other, in box 1's frame (box 2's edges first), with a tag each: 1 a vertex of
/// box 2, 0 one of box 1, −1 a crossing. At most 48 points.
void BoxBoxIntersect(lsVec3*& outList, const lsTransform& tAB, const lsReal* inRA, const lsReal* inRB, lsReal eps,
                     int* surfaceIndex);
/// Most sub-intervals of the box-box safe time: the swept tests' cap on their sub-steps.
enum { kQocBoxBoxSafeTimeMaxSubIntervals = kQocPathIntersectMaxSubSteps };
/// The box-box safe time's sub-intervals for the two angular speeds' sum over maxTime: one per
/// 0.2 rad turned, plus one, at most kQocBoxBoxSafeTimeMaxSubIntervals (also for a non-finite
/// product); 0 for a product of −1 or less.
int QocBoxBoxSafeTimeSubIntervals(QoReal angularSpeedSum, QoReal maxTime);

// ---------------------------------------------------------------------------
// Box-plane and box-sphere

/// The candidate points of a box placed in the plane's frame by tAB: its vertices below the
/// plane and its edges' crossings with it (at most 16).
void BoxPlaneIntersect(lsVec3*& outList, const lsTransform& tAB, const lsReal* inRBox);
/// outSep receives the height of the box's lowest point; true when it is within inEps and a
/// candidate was emitted.
bool OverlapOBBPlane(lsReal& outSep, lsVec3*& outPos, QoI16& outDims, const lsReal& inEps, const lsReal* inR,
                     const lsTransform& inT12);
/// A sphere of radius inRSphere centred at inPos (box frame) against the box: 1 within inEps
/// with the separation, the normal from the sphere toward the box, the contact point on the
/// box and the dimension code.
int OverlapOBBSphere(lsReal& outSep, lsVec3& outN, lsVec3& outPos, QoI16& outDims, const lsReal& inEps,
                     const lsReal* inROBB, lsReal inRSphere, const lsVec3& inPos);

// ---------------------------------------------------------------------------
// Capsules (a capsule along z from −hh to +hh swollen by its radius)

/// Capsule against a sphere centred at inPos: 1 when they touch or overlap, with the feature
/// index (−1, +1 an end sphere, 0 the side) and the surface index 0.
int OverlapCapsuleSphere(lsReal& outSep, lsVec3& outN, lsVec3& outPos, QoI16& outDims, const lsReal& inEps,
                         lsReal inRCap, lsReal inHHCap, lsReal inRSphere, const lsVec3& inPos, int& index,
                         int& surfaceIndex);
/// The same against the cylindrical side only; outPos is the sphere's point facing the axis.
int OverlapCapsuleSideSphere(lsReal& outSep, lsVec3& outN, lsVec3& outPos, QoI16& outDims, const lsReal& inEps,
                             lsReal inRCap, lsReal inHHCap, lsReal inRSphere, const lsVec3& inPos);
/// Capsule A against capsule B placed by inTAB: up to four contacts in A's frame with A's and
/// B's features in tag1 and tag2; returns their number.
int OverlapCapCap(lsReal* outSep, lsVec3* outN, lsVec3* outPos, QoI16* outDim, const lsReal& inEps, lsReal inRCapA,
                  lsReal inHHCapA, lsReal inRCapB, lsReal inHHCapB, const lsTransform& inTAB, int* tag1, int* tag2,
                  int* surfaceIndex);
/// A capsule placed in the plane's frame: true when its lowest point is within inEps, with
/// candidates and their features (at most 8) in outPos and tag.
bool OverlapCapsulePlane(lsReal& outSep, lsVec3*& outPos, const lsReal& inEps, lsReal inRCapsule, lsReal inHHCapsule,
                         const lsTransform& inT12, int*& tag);

// ---------------------------------------------------------------------------
// Box-cylinder and box-capsule (the cylinder or capsule placed in the box frame)

/// Feature codes of the box-cylinder test's normal.
enum {
    kBoxCylRadial = 3, ///< a radial direction of the cylinder
    kBoxCylEdge = 8,   ///< 8 + k: the edge axis e_k × a
    kBoxCylAxis = 11,  ///< the cylinder's axis
    kBoxCylFace = 12,  ///< 12 + k: face k of the box
    kBoxCylNone = 15   ///< none chosen
};

/// The separating-axis test of a box and a cylinder (capsule mode with cap: the axis test
/// reaches over the end spheres and never gives the normal); true within inEps
/// with at least one candidate, tagged 0 a box vertex, 1 a rim point, −1 a crossing. At most
/// 36 candidates.
bool OverlapOBBCyl(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, const lsReal& inEps,
                   const lsReal* inROBB, lsReal inRCyl, lsReal inHHCyl, const lsTransform& inT12, int*& psurfaceIndex,
                   QoU8& normInfo, bool cap);
/// The box's edges against the cylinder in the box frame: crossings (−1) and box vertices
/// inside the cylinder (0).
void BoxCylIntersect(lsVec3*& outList, const lsTransform& tAB, const lsReal* inRA, lsReal inRCyl, lsReal inHHCyl,
                     int*& psurfaceIndex);
/// The capsule's end spheres against the box: up to two contacts in c (box frame), kept only
/// when the deepest point lies on the sphere's outer hemisphere within inEps.
int OverlapOBBCap(QocContact* c, const lsReal& inEps, const lsReal* inROBB, lsReal inRCap, lsReal inHHCap,
                  const lsTransform& inT12);
/// OverlapOBBCyl in capsule mode; on success sets tag[k] = 0 for each candidate k emitted.
bool OverlapOBBCap2(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, const lsReal& inEps,
                    const lsReal* inROBB, lsReal inRCap, lsReal inHHCap, const lsTransform& inT12, int* tag,
                    int*& psurfaceIndex, QoU8& normInfo);

#endif
