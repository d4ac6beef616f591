/*
 * Tests a z-aligned cylinder centred at the origin against one triangle, in two independent ways.
 * IxCylinderTriangle tries features from the cheapest and most stable down to single edges, and
 * each kernel it calls appends contacts through a shared cursor and running count, already turned
 * into the caller's frame. OverlapCylTri instead settles on one normal and one separation first,
 * then emits a set of points in the cylinder's own frame, each with its separation. The small
 * kernels take a plain z axis for granted, so a caller must bring the triangle into that frame
 * beforehand.
 */
#include "math/QocCylinderTriangle.h"

#include <math.h>

#include "math/QocSegmentClip.h"
#include "math/QocTriangleDistanceCore.h"

// Solves the two-line closest-point equations for s on the edge and t on the axis without clamping
// either: a nearest point beyond an end of the edge or the axis gives no contact here. Since both
// parameters are unclamped solutions, P − Q is perpendicular to the axis and dist is a true radial
// distance.
QoBool overlapEdgeCylZ(const lsVec3& A, const lsVec3& B, const lsVec3& nn, lsReal hh, lsReal rad, const lsTransform* tc,
                       QocContact** c, int maxContacts, int& cIndex, const lsVec3* triN)
{
    if (cIndex >= maxContacts)
        return 0;
    // Closest points of the line A + s·d and the axis (0, 0, −hh + t·2hh).
    const lsVec3 d = B - A;
    const lsVec3 r(A[0], A[1], A[2] + hh);
    const lsReal a = d.dot(d), b = 2.0 * hh * d[2], cc = 4.0 * hh * hh, dd = r.dot(d), ee = 2.0 * hh * (A[2] + hh);
    lsReal s, t;
    // With b zero the edge is horizontal and the two equations separate. A zero-length edge also
    // comes here and makes s = 0/0; the negated range test below then rejects the NaN.
    if (b != 0.0) {
        const lsReal den = b * b - cc * a;
        // b² equals cc·a when the edge runs parallel to the axis, where no single pair of closest
        // points exists.
        if (den == 0.0)
            return 0;
        s = (cc * dd - ee * b) / den;
        t = (dd * b - a * ee) / den;
    } else {
        s = -dd / a;
        t = ee / cc;
    }
    if (!(t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0))
        return 0;
    const lsVec3 P = A + d * s;
    const lsReal zq = t * 2.0 * hh - hh;
    const lsVec3 Q(0.0, 0.0, zq);
    const lsVec3 w = Q - P;
    const lsReal w2 = w.dot(w);
    // A zero distance is refused because dist divides the normal below.
    if (!(w2 > 0.0 && w2 <= rad * rad))
        return 0;
    if (!(nn.dot(w) < 0.0))
        return 0;
    const lsReal dist = sqrt(w2);
    lsReal sep;
    lsVec3 normal;
    // Compares the way out through the side with the way out through the nearer cap. With rad 1,
    // dist 0.2, hh 2 and zq 1.5 the depths are 0.8 and 0.5, so the cap wins with sep −0.5 and
    // normal −z.
    if (rad - dist > hh - fabs(zq)) {
        sep = -(hh - fabs(zq));
        normal.set(0.0, 0.0, zq >= 0.0 ? -1.0 : 1.0);
    } else {
        sep = dist - rad;
        normal = (P - Q) / dist;
        // P − Q points outwards from the axis, so this turns the normal inwards, towards the
        // cylinder's centre.
        if (P.dot(normal) > 0.0)
            normal = -normal;
    }
    if (triN && triN->dot(normal) < 0.0)
        return 0;
    // indexElement2 is not written here; IxCylinderTriangle stores it in the slot before the call.
    QocContact* k = *c;
    tc->transform(P).get(k->position);
    tc->transformWithoutTranslate(normal).get(k->normal);
    k->separation = sep;
    k->dims = 0x0101;
    k->surfaceIndex = 1;
    k->indexElement1 = 0;
    ++*c;
    ++cIndex;
    return 1;
}

// Lies outside the range of a cosine, so it cannot be mistaken for a real entry of mMateNormalCos.
// It is compared with ==, so it must be stored as exactly this value. It also passes ordinary
// "cosine below a limit" tests.
static const lsReal kOpen = -2.0;

// Shoots a line from pos against outN and takes the distance to where it leaves the cylinder as
// the depth. With hh and R both 1, outN = +z and pos at z = 0.5, len is 2 and the exit at z = −1
// gives tOut 0.75, so −1.5; a maxSeparation of −1 limits that to −1.
lsReal CylSeparationAtPos(const lsVec3& pos, const lsVec3& outN, lsReal maxSeparation, lsReal inHHCyl, lsReal inRCyl)
{
    const lsReal len = inHHCyl + inRCyl;
    lsReal tIn = -1.0, tOut = 1.0;
    if (SegmentCylinderIntersect(tIn, tOut, pos, -outN * len, inRCyl, inHHCyl) && tOut > 0.0)
        return fmax(-tOut * len, maxSeparation);
    return 0.0;
}

// Clips the edge to the cylinder, then searches the clipped stretch for its deepest point. The
// callback measures depth as CylSeparationAtPos does, as a fraction of len along −outN, but
// without the limit of maxSeparation.
void AddCylEndSegmentPoints(QocTriPointCursor& out, const lsVec3& orig, const lsVec3& disp, lsReal inR, lsReal inHH,
                            lsReal minT, lsReal maxT, lsReal, const lsVec3& outN)
{
    lsReal tIn = minT, tOut = maxT;
    if (!SegmentCylinderIntersect(tIn, tOut, orig, disp, inR, inHH))
        return;
    // If clipping left the range unchanged within 1e-7, the edge crosses no surface and has no cut
    // stretch to search.
    if (tIn <= minT + 1e-7 && tOut >= maxT - 1e-7)
        return;
    const lsReal len = inR + inHH;
    const lsVec3 d = -outN * len;
    QocSearchDeepestOnEdge(out, orig, disp, tIn, tOut, len, [&](const lsVec3& p, lsReal& t) {
        lsReal a = -1.0;
        t = 1.0;
        return SegmentCylinderIntersect(a, t, p, d, inR, inHH);
    });
}

// Whether the line q + t·u passes through the triangle: the three w_k all negative when n·u < 0,
// all non-negative otherwise.
static bool lineThroughTriangle(const CxTriangleNE& tri, const lsVec3* axb, const lsVec3& q, const lsVec3& u)
{
    // A line parallel to the plane would fall into the non-negative case, so the callers first
    // make sure that n·u is not zero.
    const bool down = tri.mNormal.dot(u) < 0.0;
    for (int k = 0; k < 3; ++k) {
        // This is the triple product of u with the two ends of edge k taken relative to q, so its
        // sign tells on which side of the edge the line passes. A line exactly through an edge
        // gives 0, which is accepted going up and refused going down.
        const lsReal w = u.dot(axb[k] - q.cross(tri.mEdge[k]));
        if (down ? !(w < 0.0) : !(w >= 0.0))
            return false;
    }
    return true;
}

// Solves the plane equation along each cylinder line and keeps a hit that falls within the line's
// length and inside the triangle. e0 and e1 are expected to be horizontal, with e0 of unit length
// so that t can be compared with ±R.
void AddTriCylSegmentPoints(QocTriPointCursor& out, lsReal inRCyl, lsReal inHHCyl, const lsVec3& e0, const lsVec3& e1,
                            const CxTriangleNE& inTri, const lsVec3* axb, lsReal inTriD, lsReal maxSeparation,
                            const lsVec3& outN)
{
    const lsVec3& n = inTri.mNormal;
    // Reports success only when the point had a negative separation and emit accepted it, which is
    // what the count of end-disc hits relies on.
    auto evaluate = [&](const lsVec3& p) {
        const lsReal s = CylSeparationAtPos(p, outN, maxSeparation, inHHCyl, inRCyl);
        return s < 0.0 && out.emit(p, s, 1);
    };
    const lsReal den = n.dot(e0);
    if (den != 0.0) {
        int both = 0;
        for (int side = 1; side >= -1; side -= 2) {
            const lsVec3 q(0.0, 0.0, side * inHHCyl);
            const lsReal t = (inTriD - side * inHHCyl * n[2]) / den;
            if (!(t >= -inRCyl && t <= inRCyl) || !lineThroughTriangle(inTri, axb, q, e0))
                continue;
            if (evaluate(e0 * t + q))
                ++both;
        }
        // Two end-disc points already span the cylinder's length, so the side lines are skipped.
        if (both == 2)
            return;
    }
    if (n[2] != 0.0) {
        const lsVec3 z(0.0, 0.0, 1.0);
        const lsVec3 qs[4] = {e0 * inRCyl, e0 * -inRCyl, e1 * inRCyl, e1 * -inRCyl};
        for (const lsVec3& q : qs) {
            // Height at which the vertical line through q meets the plane. With n = (0, 0.6, 0.8),
            // inTriD = 0.4 and q = (0, 1, 0) it is (0.4 − 0.6) / 0.8 = −0.25, kept when inHHCyl is
            // at least 0.25.
            const lsReal h = (inTriD - n.dot(q)) / n[2];
            if (!(h >= -inHHCyl && h <= inHHCyl) || !lineThroughTriangle(inTri, axb, q, z))
                continue;
            evaluate(q + z * h);
        }
    }
}

namespace {

// An end of an edge inside the cylinder: its radius and whether it lies inside.
struct EdgeEnd {
    lsReal r;
    bool inside;
    // Both comparisons are strict, so an end lying exactly on the side or on a cap counts as
    // outside.
    EdgeEnd(const lsVec3& p, lsReal R, lsReal HH) : r(sqrt(p[0] * p[0] + p[1] * p[1])), inside(r < R && fabs(p[2]) < HH)
    {}
};

// Emits each inside end of edge k whose radial separation r − R exceeds sep, raising sep (and
// outSep) to it, when the two ends lie on the same side along the edge in x and y.
bool radialEnds(QocTriPointCursor& out, const CxTriangleNE& tri, int k, lsReal R, lsReal HH, lsReal& sep,
                lsReal& outSep, bool heights)
{
    const lsVec3& p0 = tri.v(k);
    const lsVec3& p1 = tri.v((k + 1) % 3);
    const lsVec3& e = tri.mEdge[k];
    const EdgeEnd ends[2] = {EdgeEnd(p0, R, HH), EdgeEnd(p1, R, HH)};
    if (!ends[0].inside && !ends[1].inside)
        return false;
    // A positive product means the foot of the axis is not between the ends, so the radius grows
    // steadily from one end to the other.
    const lsReal along = (p0[0] * e[0] + p0[1] * e[1]) * (p1[0] * e[0] + p1[1] * e[1]);
    const lsVec3* ps[2] = {&p0, &p1};
    if (along > 0.0)
        for (int j = 0; j < 2; ++j)
            if (ends[j].inside && ends[j].r - R > sep) {
                // Raising sep at once makes the second end beat the first. With R = 1, sep = −0.9
                // and ends at radius 0.2 and 0.8, both are emitted, at −0.8 and then −0.2.
                sep = outSep = ends[j].r - R;
                out.emit(*ps[j], sep, 1);
            }
    // The same test for the caps, made when both ends are on one side of mid-height. It starts
    // from the sep the radial pass may have raised, so an end can be emitted a second time with a
    // shallower value.
    if (heights && p0[2] * p1[2] > 0.0)
        for (int j = 0; j < 2; ++j)
            if (ends[j].inside && fabs((*ps[j])[2]) - HH > sep) {
                sep = outSep = fabs((*ps[j])[2]) - HH;
                out.emit(*ps[j], sep, 1);
            }
    // True says that an end is inside, not that a point was emitted; the caller uses it to skip
    // the edge's chord midpoint.
    return true;
}

} // namespace

// Starts from the triangle's normal and replaces it by the axis or an edge normal when that gives
// a shallower overlap and the neighbouring faces allow it. Some edges raise the separation without
// changing the normal. The early exits set outSep but leave outN, outPN and outDims untouched.
bool OverlapCylTri(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, QoI16& outDims, lsReal inEps,
                   lsReal inRCyl, lsReal inHHCyl, const CxTriangleNE& inTri, lsReal maxEdgeCosForEdgeContact,
                   int cullContactAtFlatEdge, lsReal*& outSeparations, int*& surfaceIndex, int room)
{
    const lsReal R = inRCyl, HH = inHHCyl, eps = inEps, eps2 = inEps * inEps, M = maxEdgeCosForEdgeContact;
    const lsVec3& n = inTri.mNormal;
    const lsVec3& cosv = inTri.mMateNormalCos;
    const lsVec3& sinv = inTri.mMateNormalSin;

    // A. The triangle normal and the cylinder axis.
    lsReal maxE2 = 0.0;
    for (int k = 0; k < 3; ++k)
        maxE2 = fmax(maxE2, inTri.mEdge[k].dot(inTri.mEdge[k]));
    const lsReal small = fmin(R, HH);
    // True when the longest edge is shorter than both the radius and the half height: with R = 1,
    // HH = 0.5 and a longest edge of 0.4, 0.16 < 0.25.
    const bool bigCyl = maxE2 < small * small;
    // A normal along the axis has no horizontal direction. nPara then stays x and nPerp stays
    // zero, which puts the two ±R·e1 side lines on the axis itself.
    lsVec3 nPara(1.0, 0.0, 0.0), nPerp(0.0, 0.0, 0.0);
    if (n[0] * n[0] + n[1] * n[1] >= 1e-15) {
        nPara = lsVec3(n[0], n[1], 0.0);
        nPara.normalize();
        nPerp = lsVec3(-n[1], n[0], 0.0);
        nPerp.normalize();
    }
    // Half the cylinder's extent along n. For n = (0.6, 0, 0.8), R = 1 and HH = 2 it is 1.6 + 0.6
    // = 2.2, so a plane at distance 2 overlaps by 0.2.
    const lsReal nRLen = fabs(n[2]) * HH + fabs(n.dot(nPara)) * R;
    const lsReal d = n.dot(inTri.v(0));
    lsReal sep = fabs(d) - nRLen;
    // Written as a negation so that a NaN separation is rejected too.
    if (!(sep <= eps)) {
        outSep = sep;
        return false;
    }
    // Chosen so that n·sigma points from the plane towards the cylinder's centre.
    lsReal sigma = d > 0.0 ? -1.0 : 1.0;
    const lsReal zMin = fmin(fmin(inTri.v(0)[2], inTri.v(1)[2]), inTri.v(2)[2]);
    const lsReal zMax = fmax(fmax(inTri.v(0)[2], inTri.v(1)[2]), inTri.v(2)[2]);
    const lsReal cz = 0.5 * (zMax + zMin);
    // Overlap of the z ranges. A triangle from z = 0.9 to 1.1 against HH = 1 gives 1 − (0.1 + 1) =
    // −0.1, and endSign −1 pushes the cylinder down.
    const lsReal sepZ = fabs(cz) - (0.5 * (zMax - zMin) + HH);
    const lsReal endSign = cz > 0.0 ? -1.0 : 1.0;
    if (!(sepZ <= eps)) {
        outSep = sep;
        return false;
    }
    enum { kNormal, kAxis, kEdge } axis = kNormal;
    int edgeAxis = 0;
    bool hit[3] = {false, false, false};

    // B. Normal or axis, with the fence logic at the edges.
    if (bigCyl) {
        if (sepZ > sep) {
            axis = kAxis;
            sep = sepZ;
            sigma = endSign;
        }
    } else {
        const bool bigN = fabs(n[2]) > 0.5;
        // cylEndSep starts at the normal's separation and only grows, carrying over from one edge
        // to the next, so the outcome for an edge depends on those before it.
        lsReal cylEndSep = sep, cylEndSign = endSign;
        bool fenceColl = false;
        for (int k = 0; k < 3; ++k) {
            const lsVec3& e = inTri.mEdge[k];
            const lsVec3& v0 = inTri.v(k);
            const lsVec3& v1 = inTri.v((k + 1) % 3);
            const lsReal elen = e.norm();
            const lsReal ez = elen > 0.0 ? e[2] / elen : 0.0;
            const bool fence = fabs(ez) < 0.5 && !(fabs(v0[2]) >= HH && fabs(v1[2]) >= HH) && cosv[k] == kOpen;
            // Slack on the mate's cosine, at most 0.1 and shrinking to nothing for a flat edge:
            // 0.1 for a cosine of 0.5, 0.05 for 0.95.
            const lsReal forgiveness = fmin(1.0 - cosv[k], 0.1);
            lsReal tIn = 0.0, tOut = 1.0;
            int ti = -1, to = -1;
            // The result is kept because the normal case in part D reuses it to pick the edges
            // worth a chord point.
            hit[k] = SegmentCylinderIntersectWithOutput(tIn, tOut, v0, e, R, HH, ti, to);
            if (!hit[k])
                continue;
            if (ti == 1 && to == 1) {
                if (sepZ > cylEndSep) {
                    cylEndSep = sepZ;
                    cylEndSign = endSign;
                }
            } else {
                const lsReal ts[2] = {tIn, tOut};
                const int kinds[2] = {ti, to};
                for (int j = 0; j < 2; ++j) {
                    if (kinds[j] != 0)
                        continue;
                    const lsReal z = v0[2] + e[2] * ts[j];
                    if (fabs(z) - HH > cylEndSep) {
                        cylEndSep = fabs(z) - HH;
                        cylEndSign = z < 0.0 ? 1.0 : -1.0;
                    }
                }
            }
            // Either condition lets the axis take over after the loop. Otherwise the shallower cap
            // value may still raise sep, but the triangle's normal stays in charge.
            if ((fence && inTri.v((k + 2) % 3)[2] * cylEndSign < 0.0) ||
                (fabs(ez) < 0.1 && sinv[k] > 0.0 && cosv[k] - forgiveness < fabs(n[2])))
                fenceColl = true;
            else if (cylEndSep > sep && bigN)
                sep = cylEndSep;
            // An edge with a neighbour that is not clearly bent the negative way turns the normal
            // to the triangle's front, even when the cylinder's centre is behind the plane.
            if (sigma == -1.0 && cosv[k] != kOpen && !(sinv[k] <= -0.2))
                sigma = 1.0;
        }
        // The axis is taken only for a real overlap that is shallower than the normal's.
        if (fenceColl && sep < cylEndSep && cylEndSep < 0.0) {
            axis = kAxis;
            sep = cylEndSep;
            sigma = cylEndSign;
        }
    }

    // C. The edges' horizontal normals.
    int useMaxSep = -1;
    lsReal PN = 0.0;
    lsVec3 m;
    for (int i = 0; i < 3; ++i) {
        const lsVec3& e = inTri.mEdge[i];
        const lsReal L2 = e[0] * e[0] + e[1] * e[1];
        // A near-vertical edge has no usable horizontal normal, and L divides below.
        if (!(L2 > eps2))
            continue;
        const lsReal L = sqrt(L2);
        const lsVec3 a(-e[1], e[0], 0.0);
        // Both ends of edge i have the same product with a, so the triangle's range runs from
        // there to the third vertex, and centre is its middle. For e = (2, 0, 0), the edge at y =
        // 0.8 and the third vertex at y = 1.8: centre 2.6, triHalf 1, and with R = 1 local = 1.6 /
        // 2 − 1 = −0.2.
        const lsReal centre = a.dot(inTri.v(i)) + 0.5 * a.dot(inTri.mEdge[(i + 1) % 3]);
        const lsReal triHalf = 0.5 * fabs(a.dot(inTri.mEdge[(i + 1) % 3]));
        const lsReal local = (fabs(centre) - triHalf) / L - R;
        if (local > eps) {
            outSep = sep;
            return false;
        }
        // An edge must be shallower by more than eps to displace the current choice, so near ties
        // keep the earlier axis.
        if (!(local - sep > eps))
            continue;
        const lsVec3 mi = centre < 0.0 ? a / L : -a / L;
        // s is positive when mi points out of the triangle across this edge; c is the cosine
        // between mi and the triangle's normal.
        const lsReal s = n.cross(mi).dot(e), c = n.dot(mi);
        const bool open = cosv[i] == kOpen;
        // With a neighbour, mi must not lean further from n than the neighbour's normal does, plus
        // the slack: a cosine of 0.5 accepts c from 0.4 up.
        const bool accepted = open ? s > 0.0 : (s > 0.0 && cosv[i] - fmin(1.0 - cosv[i], 0.1) <= c);
        if (accepted) {
            axis = kEdge;
            edgeAxis = i;
            m = mi;
            sep = local;
            PN = (triHalf - fabs(centre)) / L;
            useMaxSep = -1;
        } else if ((open && s <= 0.0) || (!open && s > 0.0 && c > 0.5)) {
            // The edge's depth is taken while the normal chosen so far stays. useMaxSep remembers
            // the edge for the culling and cutting in part E.
            sep = local;
            useMaxSep = i;
            if (axis == kNormal && sigma == -1.0)
                sigma = 1.0;
        }
    }

    // D. Outputs by axis.
    lsVec3* const first = outPos;
    QocTriPointCursor out{outPos, outSeparations, surfaceIndex, outPos + (room > 0 ? room : 0)};
    const lsVec3 nn[3] = {n.cross(inTri.mEdge[0]), n.cross(inTri.mEdge[1]), n.cross(inTri.mEdge[2])};
    outSep = sep;
    lsVec3 e0, e1;
    if (axis == kNormal) {
        outN = n * sigma;
        // The cylinder point furthest against outN lies on the cap that outN points away from.
        const lsReal zEnd = outN[2] <= 0.0 ? HH : -HH;
        const lsVec3 deepest = (outN.dot(nPara) >= 0.0 ? -nPara : nPara) * R + lsVec3(0.0, 0.0, zEnd);
        lsReal* slot = outSeparations;
        if (!out.full() &&
            vertexProjUnderTrianglePlane(deepest, inTri, nn, outPos, outSeparations, sep, surfaceIndex)) {
            // slot was saved before the call, so the separation just stored there can be read
            // back.
            sep = *slot;
        } else if (cosv[0] < M || cosv[1] < M || cosv[2] < M) {
            lsReal* const subFirst = outSeparations;
            for (int k = 0; k < 3; ++k) {
                if (radialEnds(out, inTri, k, R, HH, sep, outSep, true))
                    continue;
                if (!hit[k] || !(sigma > 0.0))
                    continue;
                lsReal tIn = 0.0, tOut = 1.0;
                if (!SegmentCylinderIntersect(tIn, tOut, inTri.v(k), inTri.mEdge[k], R, HH))
                    continue;
                const lsVec3 q = inTri.v(k) + inTri.mEdge[k] * (0.5 * (tIn + tOut));
                // For an edge that passes through with both ends outside, depth is measured from
                // the middle of its chord along −n. Only a value shallower than sep is emitted,
                // and sep itself is left alone.
                lsReal a = 0.0, b = 1.0;
                if (SegmentCylinderIntersect(a, b, q, -n * (R + HH), R, HH) && b < 1.0 && -b * (R + HH) > sep)
                    out.emit(q, -b * (R + HH), 1);
            }
            // sep may have risen after a point was emitted, so the points from this loop are
            // lifted to the final value.
            for (lsReal* s = subFirst; s != outSeparations; ++s)
                if (*s < sep)
                    *s = sep;
        }
        outPN = outN.dot(inTri.v(0)) - sep;
        const lsReal nz2 = outN[2] * outN[2];
        outDims = nz2 > 0.999999 ? 0x0202 : (nz2 < 1e-6 ? 0x0203 : 0x0201);
        e0 = nPara;
        e1 = nPerp;
    } else if (axis == kAxis) {
        outN = lsVec3(0.0, 0.0, sigma);
        outPN = -sigma * HH;
        outDims = 0x0000;
        const lsReal zEnd = outN[2] <= 0.0 ? HH : -HH;
        lsReal* slot = outSeparations;
        if (!out.full() &&
            vertexProjUnderTrianglePlane(lsVec3(-R, 0.0, zEnd), inTri, nn, outPos, outSeparations, sep, surfaceIndex))
            sep = *slot;
        e0 = lsVec3(1.0, 0.0, 0.0);
        e1 = lsVec3(0.0, sigma, 0.0);
    } else {
        outN = m;
        outPN = PN;
        outDims = 0x0103;
        // Makes the chosen edge subject to the flat-edge cull and, when not culled, sure to be cut
        // in part E.
        useMaxSep = edgeAxis;
        radialEnds(out, inTri, edgeAxis, R, HH, sep, outSep, false);
        const lsVec3& e = inTri.mEdge[edgeAxis];
        const lsReal L = sqrt(e[0] * e[0] + e[1] * e[1]);
        e0 = lsVec3(e[1], -e[0], 0.0) / L;
        e1 = lsVec3(e[0], e[1], 0.0) / L;
    }

    // E. Points.
    if (bigCyl) {
        // A small triangle may cross none of the cylinder's lines, so its vertices are moved along
        // the separation to where they leave the cylinder. With sep −0.2 and tOut 0.5 the point
        // gets −0.1.
        const lsVec3 disp = outN * sep;
        for (int k = 0; k < 3; ++k) {
            lsReal tIn = 0.0, tOut = 1.0;
            if (SegmentCylinderIntersect(tIn, tOut, inTri.v(k), disp, R, HH))
                out.emit(inTri.v(k) + disp * tOut, tOut * sep, 0);
        }
    }
    const lsVec3 axb[3] = {inTri.v(0).cross(inTri.v(1)), inTri.v(1).cross(inTri.v(2)), inTri.v(2).cross(inTri.v(0))};
    AddTriCylSegmentPoints(out, R, HH, e0, e1, inTri, axb, n.dot(inTri.v(0)), sep, outN);
    // The cull skips the loop for all three edges, not just for the flat one.
    if (!(useMaxSep >= 0 && cullContactAtFlatEdge && cosv[useMaxSep] > M)) {
        // The point count is read again for each edge, so points from one edge can rule out the
        // next. An edge qualifying by the last condition is only a fallback for fewer than two
        // points.
        for (int k = 0; k < 3; ++k)
            if (k == useMaxSep || cosv[k] == kOpen || (outPos - first < 2 && sinv[k] >= 0.0 && cosv[k] < M))
                AddCylEndSegmentPoints(out, inTri.v(k), inTri.mEdge[k], R, HH, 0.0, 1.0, sep, outN);
    }
    return outPos != first;
}

// Writes one contact at the cursor (position and normal in the cylinder's frame) and advances.
static void commit(QocContact** c, int& cIndex, const lsTransform* tc, const lsVec3& pos, const lsVec3& normal,
                   lsReal sep, QoI16 dims)
{
    // There is no capacity check here: callers must test cIndex first. surfaceIndex and the
    // element indices are not touched.
    QocContact* k = *c;
    tc->transform(pos).get(k->position);
    tc->transformWithoutTranslate(normal).get(k->normal);
    k->separation = sep;
    k->dims = dims;
    ++*c;
    ++cIndex;
}

// Fills info for all three edges even after one has failed, since overlapCircleTri's filter reads
// them as distances. That reading needs nn of unit length; the inside test itself uses only the
// signs.
QoBool vertexProjInTrianglePlaneLocal(const lsVec3& v, const CxTriangleNE& inTri, lsVec3* nn, QoReal* info)
{
    const lsVec3& n = inTri.mNormal;
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        const lsVec3 d = v - inTri.v(k);
        const lsVec3 dp = d - n * d.dot(n);
        info[k] = -dp.dot(nn[k]);
        if (!(info[k] <= 0.0))
            inside = false;
    }
    return inside;
}

QoBool vertexProjInTrianglePlane2(const lsVec3& v, const CxTriangleNE& tri)
{
    const lsVec3 nn[3] = {tri.mNormal.cross(tri.mEdge[0]), tri.mNormal.cross(tri.mEdge[1]),
                          tri.mNormal.cross(tri.mEdge[2])};
    return vertexProjInTrianglePlane(v, tri, nn);
}

QoBool overlapVertexCylZ(const lsVec3& A, lsReal hh, lsReal rad, lsTransform* tc, QocContact** c, int maxContacts,
                         int& cIndex, const lsVec3* triN)
{
    if (cIndex >= maxContacts)
        return 0;
    const lsReal dz = fabs(A[2]) - hh, r2 = A[0] * A[0] + A[1] * A[1];
    if (!(dz <= 0.0 && r2 <= rad * rad))
        return 0;
    const lsReal r = sqrt(r2), dr = r - rad;
    lsReal sep;
    lsVec3 normal, pos;
    // Both values are zero or negative, and the larger is the shorter way out. With rad 1, hh 2
    // and A = (0.9, 0, 1.5), dr = −0.1 beats dz = −0.5, so the contact moves to (1, 0, 1.5). A
    // vertex on the axis has no radial direction and leaves by a cap.
    if (dr > dz && r > 0.0) {
        sep = dr;
        normal = lsVec3(-A[0], -A[1], 0.0) / r;
        pos = lsVec3(A[0] * rad / r, A[1] * rad / r, A[2]);
    } else {
        sep = dz;
        normal = lsVec3(0.0, 0.0, A[2] < 0.0 ? 1.0 : -1.0);
        pos = lsVec3(A[0], A[1], A[2] > 0.0 ? hh : -hh);
    }
    if (triN && triN->dot(normal) < 0.0)
        return 0;
    commit(c, cIndex, tc, pos, normal, sep, 0x0101);
    return 1;
}

void addPointSurfaceContact(const lsVec3& v, QoReal, QoReal rc, lsTransform* tc, const CxTriangleNE& tri,
                            QocContact** c, int maxContacts, int& cIndex)
{
    if (cIndex >= maxContacts)
        return;
    const lsVec3& n = tri.mNormal;
    const lsReal d = (v - tri.v(0)).dot(n);
    if (-rc < d && d < 0.0)
        commit(c, cIndex, tc, v - n * d, n, d, 0x0201);
}

QoBool overlapCircleTri3(QoReal hh, QoReal rc, lsTransform* tc, const CxTriangleNE& tri, QocContact** c,
                         int maxContacts, int& cIndex)
{
    if (cIndex >= maxContacts)
        return 0;
    lsReal best2 = rc * rc;
    lsVec3 X;
    for (int k = 0; k < 3; ++k) {
        const lsVec3& a = tri.v(k);
        const lsVec3& e = tri.mEdge[k];
        if (!(fabs(e[2]) >= 1e-7))
            continue;
        for (int side = 1; side >= -1; side -= 2) {
            const lsReal s = (side * hh - a[2]) / e[2];
            if (!(s >= 0.0 && s <= 1.0))
                continue;
            const lsVec3 x = a + e * s;
            const lsReal rho2 = x[0] * x[0] + x[1] * x[1];
            // The 1e-7 margin lets the first of two nearly equal crossings win.
            if (rho2 < best2 - 1e-7) {
                best2 = rho2;
                X = x;
            }
        }
    }
    // The first condition holds only if some crossing was stored, so X is set from here on; the
    // second keeps rho fit to divide by.
    if (!(best2 < rc * rc - 1e-7 && best2 > 1e-7))
        return 0;
    const lsReal rho = sqrt(best2);
    lsVec3 normal;
    // Picks the direction only; the separation is the distance to the rim in both cases, such as
    // −0.4 for rc = 1 and a crossing at radius 0.6.
    if (tri.mNormal[2] * X[2] <= 0.5)
        normal = lsVec3(-X[0], -X[1], 0.0) / rho;
    else
        normal = lsVec3(0.0, 0.0, X[2] < 0.0 ? 1.0 : -1.0);
    commit(c, cIndex, tc, X, normal, rho - rc, 0x0101);
    return 1;
}

QoBool overlapCircleTri(QoReal hh, QoReal rc, QoReal* info, lsVec3* nn, lsTransform* tc, const CxTriangleNE& tri,
                        QocContact** c, int maxContacts, int& cIndex)
{
    const lsVec3& n = tri.mNormal;
    QoBool added = 0;
    for (int k = 0; k < 3 && cIndex < maxContacts; ++k) {
        // Keeps edges that the tested point lies outside of by less than rc, and that have the
        // cylinder's centre on their outer side too.
        if (!(info[k] > 0.0 && info[k] < rc && nn[k].dot(tri.v(k)) > 0.0))
            continue;
        const lsVec3& a = tri.v(k);
        const lsVec3& b = tri.v((k + 1) % 3);
        // A horizontal edge divides by zero; the infinity or NaN fails the range test that
        // follows.
        const lsReal s = (hh - a[2]) / (b[2] - a[2]);
        if (!(s >= 0.0 && s <= 1.0))
            continue;
        const lsVec3 P = a + (b - a) * s;
        const lsVec3 w = lsVec3(0.0, 0.0, hh) - P;
        const lsReal w2 = w.dot(w);
        if (!(w2 < rc * rc))
            continue;
        const lsVec3& e = tri.mEdge[k];
        // The double product is w with its part along the edge removed, reversed and scaled by
        // |e|². The sign is then settled by the triangle's normal.
        lsVec3 m = e.cross(e.cross(w));
        m.normalize();
        if (n.dot(m) < 0.0)
            m = -m;
        const lsReal wl = sqrt(w2);
        if (!(wl > 0.0))
            continue;
        commit(c, cIndex, tc, P, m, fabs((w / wl).dot(m)) * (wl - rc), 0x0101);
        added = 1;
    }
    return added;
}

void checkNormalTolerance(QocContact* c, lsTransform* tc, const lsVec3& triN, QoReal forceTriangleNormalTol)
{
    const lsVec3 N = tc->transformWithoutTranslate(triN);
    // Reads the normal already stored in the contact, so it must run after the contact is written.
    if (lsVec3(c->normal).dot(N) < forceTriangleNormalTol)
        N.get(c->normal);
}

// Works through the features in order and stops early when a stage suffices. c must point at the
// next free slot; only a local cursor advances, so the caller learns the number of contacts from
// cIndex.
bool IxCylinderTriangle(const CxTriangleNE& tri, const lsReal& rc, const lsReal& hh, lsTransform* tc, QocContact* c,
                        int maxContacts, int& cIndex, lsReal, lsReal forceTriangleNormalTol, const lsVec3* terrainN)
{
    const int start = cIndex;
    const lsVec3& n = tri.mNormal;
    QocContact* cursor = c;
    lsVec3 u[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = n.cross(tri.mEdge[k]);
        const lsReal len = u[k].norm();
        if (len > 0.0)
            u[k] = u[k] / len;
        // Uses the bounding box's extent along the edge normal, which is never less than the
        // cylinder's own: for u = (0.6, 0.8, 0) and rc = 1 it is 1.4 instead of 1. Some misses
        // therefore pass on to the later stages.
        if (hh * fabs(u[k][2]) + rc * fabs(u[k][0]) + rc * fabs(u[k][1]) < u[k].dot(tri.v(k)))
            return false;
    }
    bool in1 = false, in2 = false;
    if (n.dot(tri.v(0)) < 0.0) {
        // Horizontal direction against the normal, leading to the deepest rim point of each cap.
        // For a normal along z it is zero, and P1 and P2 become the cap centres.
        lsVec3 g(-n[0], -n[1], 0.0);
        const lsReal gl = g.norm();
        if (gl > 0.0)
            g = g / gl;
        const lsVec3 P1(rc * g[0], rc * g[1], hh), P2(rc * g[0], rc * g[1], -hh);
        QoReal info[3];
        in1 = vertexProjInTrianglePlaneLocal(P1, tri, u, info);
        in2 = vertexProjInTrianglePlaneLocal(P2, tri, u, info);
        if (in1)
            addPointSurfaceContact(P1, hh, rc, tc, tri, &cursor, maxContacts, cIndex);
        if (in2)
            addPointSurfaceContact(P2, hh, rc, tc, tri, &cursor, maxContacts, cIndex);
        if (in1 && in2)
            return true;
    }
    if (cIndex >= maxContacts)
        return cIndex > start;
    // A tolerance of 0 turns the replacement off. Callers pass the slot saved before the kernel
    // ran, because the cursor has moved past the new contact by then.
    const auto tolerance = [&](QocContact* k) {
        if (forceTriangleNormalTol != 0.0)
            checkNormalTolerance(k, tc, n, forceTriangleNormalTol);
    };
    if (!in1 && !in2 && terrainN && fabs(n[2]) > 1e-7) {
        const lsReal z0 = n.dot(tri.v(0)) / n[2];
        const lsVec3 a(0.0, 0.0, z0);
        if (fabs(z0) < hh && vertexProjInTrianglePlane2(a, tri)) {
            // Depth is how far the triangle's highest vertex along terrainN rises above the point
            // where the axis pierces the face, and never less than 0.
            lsReal depth = 0.0;
            for (int k = 0; k < 3; ++k)
                depth = fmax(depth, (tri.v(k) - a).dot(*terrainN));
            commit(&cursor, cIndex, tc, a, *terrainN, -depth, 0x0101);
        }
    }
    bool vertex = false;
    for (int k = 0; k < 3; ++k) {
        QocContact* slot = cursor;
        if (overlapVertexCylZ(tri.v(k), hh, rc, tc, &cursor, maxContacts, cIndex, &n)) {
            vertex = true;
            tolerance(slot);
        }
    }
    // Cap crossings are tried only when no vertex was inside, and a hit makes the edge stage
    // unnecessary.
    if (!vertex) {
        QocContact* slot = cursor;
        if (overlapCircleTri3(hh, rc, tc, tri, &cursor, maxContacts, cIndex)) {
            tolerance(slot);
            return true;
        }
    }
    for (int k = 0; k < 3; ++k) {
        QocContact* slot = cursor;
        // Must come before the next write: indexElement2 is stored before it is known whether the
        // edge gives a contact, and with no room left the slot would lie past the capacity.
        if (cIndex >= maxContacts)
            break;
        slot->indexElement2 = tri.mIndex;
        if (overlapEdgeCylZ(tri.v(k), tri.v((k + 1) % 3), u[k], hh, rc, tc, &cursor, maxContacts, cIndex, &n)) {
            tolerance(slot);
            return true;
        }
    }
    return cIndex > start;
}
