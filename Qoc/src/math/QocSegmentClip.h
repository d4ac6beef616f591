#ifndef QOC_SEGMENT_CLIP_H
#define QOC_SEGMENT_CLIP_H

/// Segment clipping kernels and the contact-point generators built on them. Every kernel
/// works in the local frame of one canonical shape:
/// - a box centred at the origin with its edges along the axes and half extents inR;
/// - the plane z = 0, solid below (z ≤ 0);
/// - a cylinder about z of radius inR and half height inHH, centred at the origin.
///
/// A segment is the points orig + t·disp; a box edge is passed as its midpoint and half vector
/// (t ∈ [−1, 1]). invDisp is the componentwise reciprocal of disp, computed by the caller; a
/// component of disp within ±1e-6 of zero is never divided by, so its reciprocal may be
/// infinite. A parameter interval (tIn, tOut) passed by reference is only ever narrowed.
///
/// Output cursors: `outList` points into a caller-owned array of points and advances by one
/// per point emitted; a surface-index cursor advances in step with it (0 a feature of the
/// first shape, 1 of the second, −1 a crossing of the two boundaries). The kernels keep no
/// state, allocate nothing and never check the capacity of the arrays they write.
///
/// Cylinder hit kinds: −1 no hit, 0 through the curved side, 1 through a flat end.

#include "QoTypes.h"
#include "math/lsReal.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

// ---------------------------------------------------------------------------
// Segment clipping (true or 1 when the clipped interval is non-empty)

/// The crossing of the segment origP → endP with z = 0: 1 with the point in out, 0 when it lies
/// outside the segment, 2 (out untouched) when both ends are within 1e-6 of the same height.
int SegmentPlaneIntersect(const lsVec3& origP, const lsVec3& endP, lsVec3& out);
/// Clips the interval to the half space z ≤ 0; invDisp is 1/disp.z.
bool SegmentPlaneIntersect(lsReal& tInMax, lsReal& tOutMin, const lsVec3& orig, const lsVec3& disp, lsReal invDisp);
/// Clips the interval to the cylinder and reports the entry and exit hit kinds.
bool SegmentCylinderIntersectWithOutput(lsReal& tInMax, lsReal& tOutMin, const lsVec3& orig, const lsVec3& disp,
                                        lsReal inR, lsReal inHH, int& typei, int& typeo);
/// The same without hit kinds.
bool SegmentCylinderIntersect(lsReal& tInMax, lsReal& tOutMin, const lsVec3& orig, const lsVec3& disp, lsReal inR,
                              lsReal inHH);

// ---------------------------------------------------------------------------
// Point generators (eps, where present, is accepted and not used). The entry point is always
// emitted before the exit point.

/// Clips [−1, 1] to the box and emits both ends.
void AddBoxBoxSegmentPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, const lsVec3& invDisp,
                            const lsReal* inR, lsReal eps);
/// Clips [−1, 1] to z ≤ 0: the crossing (with z exactly 0) where it lies strictly inside.
void AddPlaneBoxClippedPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal invDisp, lsReal eps);
/// Clips [−1, 1] to z ≤ 0 and emits both ends (a clipped end lies exactly on z = 0).
void AddPlaneBoxSegmentPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal invDisp, lsReal eps);
/// Clips [minT, maxT] to the cylinder: the entry if tIn > minT, then the exit if tOut < maxT.
void AddBoxCylClippedPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal inR, lsReal inHH,
                            lsReal minT, lsReal maxT);
/// As AddBoxCylClippedPoints; with cap set, a crossing through a flat end is not emitted.
void AddBoxCylOrCapClippedPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal inR, lsReal inHH,
                                 lsReal minT, lsReal maxT, bool cap);
/// Clips [minT, maxT] to the cylinder and emits both ends.
void AddBoxCylSegmentPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal inR, lsReal inHH,
                            lsReal minT, lsReal maxT);
/// Clips the caller's interval to the cylinder and emits both ends.
bool AddBoxCylSegmentPointsWithOutput(lsVec3*& outList, lsReal& tIn, lsReal& tOut, const lsVec3& orig,
                                      const lsVec3& disp, lsReal inR, lsReal inHH);
/// Clips the caller's interval to the cylinder, emits both ends and stores the entry and exit
/// hit kinds in itype[0] and itype[1].
void AddBoxCylSegmentPoints2(lsVec3*& outList, lsReal& minT, lsReal& maxT, const lsVec3& orig, const lsVec3& disp,
                             lsReal inR, lsReal inHH, int* itype);

/// Box B (half extents inRB, placed in box A's frame by tAB) against box A (half extents inRA):
/// emits in A's frame every crossing of an edge of B with A's boundary (tag −1) and every
/// vertex of B inside A (tag 1), each once.
void BoxEdgeBoxIntersect(lsVec3*& outList, const lsTransform& tAB, const lsReal* inRA, const lsReal* inRB, lsReal eps,
                         int*& surfaceIndex);

// ---------------------------------------------------------------------------
// Helpers

/// out = orig + ((pointDisp·disp)/(disp·disp))·disp; disp must not be zero.
void ClosestPointOnLine(lsVec3& out, const lsVec3& inLineOrig, const lsVec3& inLineDisp, const lsVec3& inPointDisp);
/// The closest point of the segment orig → orig + disp to orig + pointDisp; returns 0 when it
/// is an end point, 1 when it lies strictly inside.
QoI16 ClosestPointOnSegment(lsVec3& out, const lsVec3& inLineOrig, const lsVec3& inLineDisp, const lsVec3& inPointDisp);
/// origA + t·dispA with t = ((dispB × (origB − origA))·n)/|n|², n = dispA × dispB; origA for
/// parallel lines.
void ClosestPointToLineBOnLineA(lsVec3& out, const lsVec3& inLineOrigA, const lsVec3& inLineDispA,
                                const lsVec3& inLineOrigB, const lsVec3& inLineDispB);
/// Two bounding spheres (centre x, y, z and radius) overlap: (r1 + r2)² > |c1 − c2|², strictly.
bool BSphereOverlap(const lsReal* s1, const lsReal* s2);

// ---------------------------------------------------------------------------
// The box clips, inline: the box pairs run them for every edge of both boxes.

/// Below this a direction component counts as parallel to its slab.
constexpr lsReal kQocSegmentParallel = 1e-6;
/// Relative slack of the slab test for a segment parallel to it, far above the rounding of
/// a placement and far below any clearance a contact could tell.
constexpr lsReal kQocSegmentFaceSlack = 1e-9;

/// Stores orig + t·disp at the cursor and advances it.
inline void QocSegmentEmit(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal t)
{
    *outList++ = orig + disp * t;
}

/// Clips the interval to the box of half extents inR; an interval shrunk to one parameter is kept.
inline int SegmentCubeIntersect(lsReal& tInMax, lsReal& tOutMin, const lsVec3& orig, const lsVec3& disp,
                                const lsVec3& invDisp, const lsReal* inR)
{
    for (int j = 0; j < 3; ++j) {
        if (disp[j] > kQocSegmentParallel) {
            const lsReal t1 = (-inR[j] - orig[j]) * invDisp[j];
            if (t1 > tInMax)
                tInMax = t1;
            const lsReal t2 = (inR[j] - orig[j]) * invDisp[j];
            if (t2 < tOutMin)
                tOutMin = t2;
        } else if (disp[j] < -kQocSegmentParallel) {
            const lsReal t1 = (inR[j] - orig[j]) * invDisp[j];
            if (t1 > tInMax)
                tInMax = t1;
            const lsReal t2 = (-inR[j] - orig[j]) * invDisp[j];
            if (t2 < tOutMin)
                tOutMin = t2;
        } else if (orig[j] < -inR[j] * (1 + kQocSegmentFaceSlack) || orig[j] > inR[j] * (1 + kQocSegmentFaceSlack)) {
            // A segment running along a face of the box lies in its slab up to rounding:
            // the vertices of two aligned boxes whose side faces coincide are kept whichever
            // way the transforms round.
            return 0;
        }
        if (tInMax > tOutMin)
            return 0;
    }
    return 1;
}

/// Clips [−1, 1] to the box: the entry point if tIn > −1, then the exit point if tOut < 1.
inline bool AddBoxBoxClippedPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, const lsVec3& invDisp,
                                   const lsReal* inR, lsReal)
{
    lsReal tIn = -1.0, tOut = 1.0;
    if (!SegmentCubeIntersect(tIn, tOut, orig, disp, invDisp, inR))
        return false;
    if (tIn > -1.0)
        QocSegmentEmit(outList, orig, disp, tIn);
    if (tOut < 1.0)
        QocSegmentEmit(outList, orig, disp, tOut);
    return true;
}

/// Clips the caller's interval to the box and emits both of its ends.
inline bool AddBoxBoxSegmentPointsWithOutput(lsVec3*& outList, lsReal& tIn, lsReal& tOut, const lsVec3& orig,
                                             const lsVec3& disp, const lsVec3& invDisp, const lsReal* inR, lsReal)
{
    if (!SegmentCubeIntersect(tIn, tOut, orig, disp, invDisp, inR))
        return false;
    QocSegmentEmit(outList, orig, disp, tIn);
    QocSegmentEmit(outList, orig, disp, tOut);
    return true;
}

#endif
