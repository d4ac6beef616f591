#ifndef QOC_BOX_CAPSULE_KERNELS_H
#define QOC_BOX_CAPSULE_KERNELS_H

// The separating-axis tests and point generators of the box and capsule pairs, and what
// their intersect functions share. Each kernel works in the frame of the pair's model 1 (the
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

// ---------------------------------------------------------------------------
// What the intersect functions share

namespace qocpair {

/// Whether the placement's rotation and translation and the n reals of r are all finite
/// (a product with 0 is 0 for a finite real and NaN otherwise).
inline bool allFinite(const lsTransform& t, const lsReal* r, int n)
{
    lsReal probe = 0.0;
    for (int i = 0; i < 4; ++i)
        probe += (t.m[i][0] + t.m[i][1] + t.m[i][2]) * 0.0;
    for (int i = 0; i < n; ++i)
        probe += r[i] * 0.0;
    return probe == 0.0;
}
/// The pair's tolerance: the sum of the two models' contact tolerances.
inline lsReal pairTolerance(const QocModelPair* p)
{
    return QocModelGetContactTolerance(p->model1) + QocModelGetContactTolerance(p->model2);
}
/// The most contacts the result may receive: min(result capacity, request's contactMaxCount).
inline uint64_t requestMax(const QocModelPair* p, const QocIntersectResult* result)
{
    const uint64_t r = p->request ? p->request->contactMaxCount : result->contactMaxCount;
    return result->contactMaxCount < r ? result->contactMaxCount : r;
}
/// Both counts of the result to 0.
inline void clearCounts(QocIntersectResult* result)
{
    result->contactCount = 0;
    result->groupCount = 0;
}
/// Model 2 in model 1's frame.
inline lsTransform placement(const QocModelPair* p)
{
    lsTransform t;
    t.thisIsFirstThenInverseSecond(lsTransformFrom(QocModelGetTransformPtr(p->model2)),
                                   lsTransformFrom(QocModelGetTransformPtr(p->model1)));
    return t;
}
/// Fills one contact; the models and the internal data are cleared (the framework stamps the models).
inline void writeContact(QocContact* c, const lsVec3& position, const lsVec3& normal, lsReal separation, QoI16 dims,
                         int surfaceIndex, int indexElement1, int indexElement2)
{
    position.get(c->position);
    normal.get(c->normal);
    c->separation = separation;
    c->dims = dims;
    c->surfaceIndex = (QoI16)surfaceIndex;
    c->indexElement1 = indexElement1;
    c->indexElement2 = indexElement2;
    c->model1 = nullptr;
    c->model2 = nullptr;
    c->internalData = nullptr;
}
/// One group holding the result's single contact when the request asks for groups: surface 1
/// without group surfaces, else the patch area π·ρ² (the patch keeps radius ρ however deep).
void writeSingleGroup(const QocModelPair* p, QocIntersectResult* result, const lsVec3& normal, lsReal rho);
/// The last steps of a single-contact pair test: the contact in the result's first slot (surface
/// index and element indices 0), the result's normal, count 1 and the group of writeSingleGroup;
/// returns 1. The caller has checked that the request wants contacts.
int writeSingleContact(const QocModelPair* p, QocIntersectResult* result, const lsVec3& position, const lsVec3& normal,
                       lsReal separation, QoI16 dims, lsReal rho);
/// The radius of the circle in which a ball of radius r is cut by a surface at depth
/// m = max(−separation, tolerance): ρ² = m·(2r − m) up to m = r, then r² (the ball's widest).
inline lsReal sphereCapRadius(lsReal r, lsReal separation, lsReal tolerance)
{
    const lsReal m = -separation > tolerance ? -separation : tolerance;
    return m < r ? sqrt(m * (2.0 * r - m)) : r;
}
/// Heights within this fraction of a shape's largest half extent of a plane, and differences of
/// height as small, are rounding rather than depth: a body set or resting on a plane is placed
/// there only that finely (a unit box of 1 kg rests 2.5e-10 m deep, its corners wandering by up
/// to 8e-10 m as it slides). See planeContacts' floor.
constexpr lsReal kPlaneNoiseFloor = 1e-8;
/// The end of a shape-plane test: the candidate points [first, end) in the plane's frame
/// (planeTM, null for the world plane) deeper than one hundredth of the shape's penetration sep,
/// at most room of them, as contacts in buffer with the plane's normal, their own depths, dims
/// and surface and element indices 0, reduced into the result about that normal (also stored
/// as the result's normal). Points on the plane are left out, unless the shape's lowest point
/// lies within floor (a rounding floor, 0 for none) of the plane: the points within floor of
/// the lowest are then kept, so the caller passes only its shape's corners in that case.
/// Returns 1 when any is kept.
int planeContacts(QocIntersectResult* result, QoMatrix4Ptr planeTM, const lsVec3* first, const lsVec3* end, lsReal sep,
                  QoI16 dims, QocContact* buffer, int room, lsReal floor);
/// The box a cylinder is swept as by the safe times, half extents (R, R, R + H): taller than
/// the cylinder, so that a tilted cylinder stays inside it.
void cylinderSafeTimeBox(QocGeometryID cylinder, QoReal ext[3]);
/// The placement of model 1 in the frame of model 2, a plane, or model 1's world transform for
/// a plane without one; planeTM receives the plane's transform or null.
lsTransform placeInPlane(const QocModelPair* p, QoMatrix4Ptr& planeTM);
/// Stores intersect (and, with a safe time, the generic swept test and the safe time) for both
/// orders of the two types, without a broker; returns 1.
QoBool registerPair(QoI16 type1, QoI16 type2, QocIntersectFn intersect, QocSafeTimeFn safeTime);

} // namespace qocpair

#endif
