/*
 * Clips segments written as orig + t·disp against the half space z ≤ 0 or a cylinder by narrowing
 * a parameter interval, then turns what survives into points at the caller's cursor. Each
 * generator starts from an interval, runs one clip and emits nothing when that fails; otherwise it
 * emits both ends, or just the ends the clip moved. Boxes are clipped by the header's inline
 * kernels, which the box-against-box pass runs over all twelve edges of one box, tagging the
 * points as it goes. The closest-point and sphere helpers at the end stand apart from the
 * clipping.
 */
#include "math/QocSegmentClip.h"

// Below this a direction component counts as parallel to its slab.
static const lsReal kParallel = kQocSegmentParallel;

int SegmentPlaneIntersect(const lsVec3& origP, const lsVec3& endP, lsVec3& out)
{
    const lsReal d = origP.z() - endP.z();
    // Tested before the division, so a segment lying in the plane also returns 2, not a crossing.
    if (fabs(d) < kParallel)
        return 2;
    // Heights 3 and -1 give d = 4 and t = 0.75, three quarters of the way to endP.
    const lsReal t = origP.z() / d;
    if (t < 0.0 || t > 1.0)
        return 0;
    // Blending the two ends returns x and y of an end exactly at t = 0 or 1; z is written as a
    // literal zero, free of rounding.
    out.set((1.0 - t) * origP.x() + t * endP.x(), (1.0 - t) * origP.y() + t * endP.y(), 0.0);
    return 1;
}

bool SegmentPlaneIntersect(lsReal& tInMax, lsReal& tOutMin, const lsVec3& orig, const lsVec3& disp, lsReal invDisp)
{
    // With disp.z zero this may be infinite or NaN, but the branch taken then does not read it.
    const lsReal t0 = -orig.z() * invDisp;
    // A rising segment leaves the solid at t0, so only the exit can move; a falling one enters
    // there, so only the entry can.
    if (disp.z() > 0.0) {
        if (t0 < tOutMin)
            tOutMin = t0;
    } else if (disp.z() < 0.0) {
        if (t0 > tInMax)
            tInMax = t0;
    } else if (orig.z() > 0.0) {
        return false;
    }
    // Equality passes: a segment touching the plane at one parameter is kept. On failure the
    // interval may already have been narrowed.
    return tOutMin >= tInMax;
}

// Works in three stages: reject on the radial roots, reject on the flat ends, then divide to find
// the hits. Every false return comes before the interval is written and leaves both kinds at -1,
// so a miss changes nothing else for the caller.
bool SegmentCylinderIntersectWithOutput(lsReal& tInMax, lsReal& tOutMin, const lsVec3& orig, const lsVec3& disp,
                                        lsReal inR, lsReal inHH, int& typei, int& typeo)
{
    typei = typeo = -1;
    // Radial quadratic a·t² + 2b·t + c over the distance from the axis.
    const lsReal c = orig.x() * orig.x() + orig.y() * orig.y() - inR * inR;
    const lsReal b = orig.x() * disp.x() + orig.y() * disp.y();
    const lsReal a = disp.x() * disp.x() + disp.y() * disp.y();
    // A quarter of the usual discriminant, because b is half the linear coefficient; negative
    // means the line stays outside the radius. A line parallel to the axis gives 0 and passes on
    // to the later tests.
    const lsReal disc = b * b - a * c;
    if (disc < 0.0)
        return false;
    // The radial roots against the interval, compared squared before the root is taken.
    const lsReal entryPast = -b - a * tOutMin;
    // The entry root (-b - s)/a lies past tOutMin exactly when entryPast > s. The sign check comes
    // first because squaring would lose it.
    if (entryPast >= 0.0 && entryPast * entryPast > disc)
        return false;
    const lsReal exitBefore = a * tInMax + b;
    if (exitBefore >= 0.0 && exitBefore * exitBefore > disc)
        return false;
    const lsReal s = sqrt(disc);

    // The axial direction made positive: the slab is entered at nIn/dz and left at nOut/dz.
    const lsReal dz = fabs(disp.z());
    const lsReal z0 = disp.z() >= 0.0 ? orig.z() : -orig.z();
    const lsReal nIn = -z0 - inHH, nOut = -z0 + inHH;
    // In order: the slab is entered after the interval ends, left before it starts, entered after
    // the radial exit, or left before the radial entry. Multiplying through by dz and a avoids
    // dividing by either; at dz = 0 the first two tests reduce to whether the origin's height is
    // within inHH.
    if (nIn > tOutMin * dz || tInMax * dz > nOut || nIn * a > (s - b) * dz || (-b - s) * dz > nOut * a)
        return false;

    lsReal tIn, tOut;
    // Practically parallel to the axis: the radial roots are unusable, so only the flat ends can
    // be hit, provided the origin is within the radius.
    if (a < 1e-16) {
        if (c > 0.0)
            return false;
        typei = typeo = 1;
        tIn = nIn / dz;
        tOut = nOut / dz;
    } else if (dz < 1e-8) {
        if (fabs(orig.z()) > inHH)
            return false;
        typei = typeo = 0;
        tIn = (-b - s) / a;
        tOut = (s - b) / a;
    } else {
        // The later of the two entries is the real one, and below the earlier of the two exits;
        // ties go to the curved side. With inR = inHH = 1, orig at the centre and disp (2, 0, 4),
        // the radial roots are ±0.5 and the slab ones ±0.25, so both hits are through flat ends.
        if (nIn * a > (-b - s) * dz) {
            tIn = nIn / dz;
            typei = 1;
        } else {
            tIn = (-b - s) / a;
            typei = 0;
        }
        if ((s - b) * dz > nOut * a) {
            tOut = nOut / dz;
            typeo = 1;
        } else {
            tOut = (s - b) / a;
            typeo = 0;
        }
    }
    // The kinds describe the cylinder's own hits even where the caller's limit is tighter and
    // stays in place, so a kind other than -1 does not prove that the end moved.
    if (tIn > tInMax)
        tInMax = tIn;
    if (tOut < tOutMin)
        tOutMin = tOut;
    return true;
}

bool SegmentCylinderIntersect(lsReal& tInMax, lsReal& tOutMin, const lsVec3& orig, const lsVec3& disp, lsReal inR,
                              lsReal inHH)
{
    int typei, typeo;
    return SegmentCylinderIntersectWithOutput(tInMax, tOutMin, orig, disp, inR, inHH, typei, typeo);
}

// A point of the segment on z = 0, placed there exactly so that rounding never makes a
// crossing look submerged.
static inline void emitOnPlane(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal t)
{
    lsVec3 p = orig + disp * t;
    p[2] = 0.0;
    *outList++ = p;
}

// The clip's result is dropped; the cursor tells, moving by two points or not at all.
void AddBoxBoxSegmentPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, const lsVec3& invDisp,
                            const lsReal* inR, lsReal eps)
{
    lsReal tIn = -1.0, tOut = 1.0;
    AddBoxBoxSegmentPointsWithOutput(outList, tIn, tOut, orig, disp, invDisp, inR, eps);
}

void AddPlaneBoxClippedPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal invDisp, lsReal)
{
    lsReal tIn = -1.0, tOut = 1.0;
    if (!SegmentPlaneIntersect(tIn, tOut, orig, disp, invDisp))
        return;
    // The plane narrows one end at most, so no more than one point comes out. For orig.z = 1 and
    // disp.z = 2 the exit moves to t = -0.5 and is emitted.
    if (tIn > -1.0)
        emitOnPlane(outList, orig, disp, tIn);
    if (tOut < 1.0)
        emitOnPlane(outList, orig, disp, tOut);
}

void AddPlaneBoxSegmentPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal invDisp, lsReal)
{
    lsReal tIn = -1.0, tOut = 1.0;
    if (!SegmentPlaneIntersect(tIn, tOut, orig, disp, invDisp))
        return;
    // An end still at its starting value is the segment's own end and keeps its depth; flattening
    // it to z = 0 would lose the penetration.
    if (tIn > -1.0)
        emitOnPlane(outList, orig, disp, tIn);
    else
        QocSegmentEmit(outList, orig, disp, tIn);
    if (tOut < 1.0)
        emitOnPlane(outList, orig, disp, tOut);
    else
        QocSegmentEmit(outList, orig, disp, tOut);
}

void AddBoxCylOrCapClippedPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal inR, lsReal inHH,
                                 lsReal minT, lsReal maxT, bool cap)
{
    lsReal tIn = minT, tOut = maxT;
    int typei, typeo;
    if (!SegmentCylinderIntersectWithOutput(tIn, tOut, orig, disp, inR, inHH, typei, typeo))
        return;
    // Comparing with minT shows whether the cylinder moved the entry, which the kind alone cannot
    // tell.
    if (tIn > minT && !(cap && typei == 1))
        QocSegmentEmit(outList, orig, disp, tIn);
    if (tOut < maxT && !(cap && typeo == 1))
        QocSegmentEmit(outList, orig, disp, tOut);
}

void AddBoxCylClippedPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal inR, lsReal inHH,
                            lsReal minT, lsReal maxT)
{
    AddBoxCylOrCapClippedPoints(outList, orig, disp, inR, inHH, minT, maxT, false);
}

// On success tIn and tOut return the clipped interval, matching the two points emitted; on a miss
// the interval and cursor are untouched.
bool AddBoxCylSegmentPointsWithOutput(lsVec3*& outList, lsReal& tIn, lsReal& tOut, const lsVec3& orig,
                                      const lsVec3& disp, lsReal inR, lsReal inHH)
{
    if (!SegmentCylinderIntersect(tIn, tOut, orig, disp, inR, inHH))
        return false;
    QocSegmentEmit(outList, orig, disp, tIn);
    QocSegmentEmit(outList, orig, disp, tOut);
    return true;
}

void AddBoxCylSegmentPoints(lsVec3*& outList, const lsVec3& orig, const lsVec3& disp, lsReal inR, lsReal inHH,
                            lsReal minT, lsReal maxT)
{
    AddBoxCylSegmentPointsWithOutput(outList, minT, maxT, orig, disp, inR, inHH);
}

void AddBoxCylSegmentPoints2(lsVec3*& outList, lsReal& minT, lsReal& maxT, const lsVec3& orig, const lsVec3& disp,
                             lsReal inR, lsReal inHH, int* itype)
{
    // On a miss no point is emitted and both kinds are -1, which is how the caller can tell.
    if (!SegmentCylinderIntersectWithOutput(minT, maxT, orig, disp, inR, inHH, itype[0], itype[1]))
        return;
    QocSegmentEmit(outList, orig, disp, minT);
    QocSegmentEmit(outList, orig, disp, maxT);
}

// A zero component gives an infinite reciprocal, which the box clip never reads.
static inline lsVec3 reciprocal(const lsVec3& d) { return lsVec3(1.0 / d[0], 1.0 / d[1], 1.0 / d[2]); }

// Each of the twelve edges yields at most two points, so outList and surfaceIndex each need room
// for up to 24 more entries.
void BoxEdgeBoxIntersect(lsVec3*& outList, const lsTransform& tAB, const lsReal* inRA, const lsReal* inRB, lsReal eps,
                         int*& surfaceIndex)
{
    const lsVec3 d0 = tAB.axis(0) * inRB[0], d1 = tAB.axis(1) * inRB[1], d2 = tAB.axis(2) * inRB[2];
    const lsVec3 inv0 = reciprocal(d0), inv1 = reciprocal(d1), inv2 = reciprocal(d2);
    const lsVec3 t = tAB.t();
    lsVec3* const first = outList;

    // The edges along B's first two axes give only their crossings with A's boundary; B's
    // vertices are left to the third-axis edges, each of which ends at two of them.
    AddBoxBoxClippedPoints(outList, t + d1 + d2, d0, inv0, inRA, eps);
    AddBoxBoxClippedPoints(outList, t - d1 + d2, d0, inv0, inRA, eps);
    AddBoxBoxClippedPoints(outList, t + d1 - d2, d0, inv0, inRA, eps);
    AddBoxBoxClippedPoints(outList, t - d1 - d2, d0, inv0, inRA, eps);
    AddBoxBoxClippedPoints(outList, t + d0 + d2, d1, inv1, inRA, eps);
    AddBoxBoxClippedPoints(outList, t - d0 + d2, d1, inv1, inRA, eps);
    AddBoxBoxClippedPoints(outList, t + d0 - d2, d1, inv1, inRA, eps);
    AddBoxBoxClippedPoints(outList, t - d0 - d2, d1, inv1, inRA, eps);
    // The number of points per edge varies, so the tags are written afterwards, one for each point
    // emitted so far; this must run before the third-axis edges add theirs.
    for (lsVec3* p = first; p != outList; ++p)
        *surfaceIndex++ = -1;

    const lsVec3 mids[4] = {t + d0 + d1, t + d0 - d1, t - d0 + d1, t - d0 - d1};
    for (const lsVec3& mid : mids) {
        lsReal tIn = -1.0, tOut = 1.0;
        // The exact comparisons hold because the clip overwrites an end only when it tightens it.
        // With half extents 1, an edge centred at z = 1 with half vector 1 along z keeps tIn = -1,
        // a vertex tagged 1, and gets tOut = 0, a crossing tagged -1.
        if (AddBoxBoxSegmentPointsWithOutput(outList, tIn, tOut, mid, d2, inv2, inRA, eps)) {
            *surfaceIndex++ = tIn == -1.0 ? 1 : -1;
            *surfaceIndex++ = tOut == 1.0 ? 1 : -1;
        }
    }
}

void ClosestPointOnLine(lsVec3& out, const lsVec3& inLineOrig, const lsVec3& inLineDisp, const lsVec3& inPointDisp)
{
    out = inLineOrig + inLineDisp * (inPointDisp.dot(inLineDisp) / inLineDisp.dot(inLineDisp));
}

// Compares s with L before dividing, so s / L is strictly between 0 and 1 when used. A zero-length
// segment gives s = 0 and returns its origin without dividing. For disp (4, 0, 0) and point offset
// (2, 3, 0), s = 8 and L = 16 give the midpoint.
QoI16 ClosestPointOnSegment(lsVec3& out, const lsVec3& inLineOrig, const lsVec3& inLineDisp, const lsVec3& inPointDisp)
{
    const lsReal s = inPointDisp.dot(inLineDisp);
    if (s <= 0.0) {
        out = inLineOrig;
        return 0;
    }
    const lsReal L = inLineDisp.dot(inLineDisp);
    if (s >= L) {
        out = inLineOrig + inLineDisp;
        return 0;
    }
    out = inLineOrig + inLineDisp * (s / L);
    return 1;
}

void ClosestPointToLineBOnLineA(lsVec3& out, const lsVec3& inLineOrigA, const lsVec3& inLineDispA,
                                const lsVec3& inLineOrigB, const lsVec3& inLineDispB)
{
    const lsVec3 n = inLineDispA.cross(inLineDispB);
    const lsReal n2 = n.square_norm();
    out = inLineOrigA;
    if (n2 > 0.0)
        out += inLineDispA * (inLineDispB.cross(inLineOrigB - inLineOrigA).dot(n) / n2);
}

bool BSphereOverlap(const lsReal* s1, const lsReal* s2)
{
    const lsReal dx = s1[0] - s2[0], dy = s1[1] - s2[1], dz = s1[2] - s2[2];
    const lsReal r = s1[3] + s2[3];
    // Comparing squares avoids a root; radii 1 and 2 with centres 3 apart give 9 > 9, so touching
    // spheres do not overlap.
    return r * r > dx * dx + dy * dy + dz * dz;
}
