/*
 * Finds the contact of an origin-centred box with one triangle in two stages. OverlapOBBTri runs a
 * separating-axis test over the triangle normal, the box faces and the edge pairs, keeping the
 * largest separation allowed by the edge angles. It hands that normal and separation to
 * BoxTriIntersect, which collects points from triangle vertices, triangle edges, box corners and,
 * if these give fewer than four, box edges. The passes advance the same three cursors, so their
 * order decides which points survive when the room runs out.
 */
#include "math/QocBoxTriangle.h"

#include <math.h>

#include "math/QocSegmentClip.h"

// 0.9999 in single precision: an edge to a neighbour this close to coplanar gives no points.
static const lsReal kAlmost1 = 0.9998999834060669;

static lsVec3 reciprocal(const lsVec3& d) { return lsVec3(1.0 / d[0], 1.0 / d[1], 1.0 / d[2]); }

// The number of components of n whose magnitude is below 1e-4.
static int nearZeroCount(const lsVec3& n)
{
    int c = 0;
    for (int k = 0; k < 3; ++k)
        if (fabs(n[k]) < 1e-4)
            ++c;
    return c;
}

// How far the box extends beyond p against the normal, as the exit parameter of p + s·d,
// s in [−1, 1]; false when p + s·d misses the box.
static bool depthAt(lsReal& tOut, const lsVec3& p, const lsVec3& d, const lsVec3& invD, const lsReal* inR)
{
    // Starting at −1 lets the clip begin on the normal's side of p, so tOut measures from p
    // itself.
    lsReal tIn = -1.0;
    tOut = 1.0;
    return SegmentCubeIntersect(tIn, tOut, p, d, invD, inR) != 0;
}

void AddBoxEndSegmentPoints(QocTriPointCursor& out, lsReal, const lsVec3& orig, const lsVec3& disp,
                            const lsVec3& invDisp, const lsReal* inR, lsReal minT, lsReal maxT, const lsVec3& outN)
{
    // The clip narrows these limits; an end still equal to its limit is a triangle vertex, not a
    // crossing of the box surface.
    lsReal tIn = minT, tOut = maxT;
    const lsReal len = inR[0] + inR[1] + inR[2];
    const lsVec3 d = -outN * len;
    const lsVec3 invD = reciprocal(d);
    bool search = false;
    if (!SegmentCubeIntersect(tIn, tOut, orig, disp, invDisp, inR)) {
        // A failed clip is final unless the edge starts strictly inside the box; then the whole
        // edge is searched.
        for (int k = 0; k < 3; ++k)
            if (!(orig[k] > -inR[k] && orig[k] < inR[k]))
                return;
        tIn = 0.0;
        tOut = 1.0;
        search = true;
    } else {
        // Entry (tag −1), then exit (tag 0); a depth that cannot be measured asks for a search.
        const lsReal ends[2] = {tIn, tOut};
        const bool present[2] = {tIn > minT, tOut < maxT};
        for (int e = 0; e < 2; ++e) {
            if (!present[e])
                continue;
            const lsVec3 p = orig + disp * ends[e];
            lsReal t;
            const bool ok = depthAt(t, p, d, invD, inR) && t > 1e-14;
            if (!ok)
                search = true;
            // For half extents (1, 2, 3) len is 6, so an exit at t = 0.5 gives a separation of
            // about −2.9997. An unmeasured depth is emitted as 0.
            out.emit(p, ok ? -t * len * kAlmost1 : 0.0, e == 0 ? -1 : 0);
        }
        if (!search)
            return;
    }
    QocSearchDeepestOnEdge(out, orig, disp, tIn, tOut, len,
                           [&](const lsVec3& p, lsReal& t) { return depthAt(t, p, d, invD, inR); });
}

// The axes i0, i1, i2 must be in cyclic order, or the cross-product component below changes sign.
void AddTriBoxSegmentPoints(QocTriPointCursor& out, const lsReal* inRBox, int i0, int i1, int i2,
                            const CxTriangleNE& inTri, const lsVec3* axb, lsReal inTriD, const lsVec3& outN, lsReal PN)
{
    const lsVec3& n = inTri.mNormal;
    static const lsReal kSigns[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (int c = 0; c < 4 && !out.full(); ++c) {
        const lsReal q1 = kSigns[c][0] * inRBox[i1], q2 = kSigns[c][1] * inRBox[i2];
        bool through = true;
        for (int k = 0; k < 3 && through; ++k) {
            const lsVec3& e = inTri.mEdge[k];
            // This is component i0 of e × (q − Vk), which has the sign of n[i0] when the box edge
            // passes inside triangle edge k. For the triangle (0,0), (4,0), (0,4) facing +z and q
            // = (1, 1), w is 4, 8 and 4: inside.
            const lsReal w = axb[k][i0] - (q1 * e[i2] - q2 * e[i1]);
            through = n[i0] < 0.0 ? w < 0.0 : w >= 0.0;
        }
        if (!through)
            continue;
        const lsReal x = (inTriD - n[i1] * q1 - n[i2] * q2) / n[i0];
        if (!(x >= -inRBox[i0] && x <= inRBox[i0]))
            continue;
        lsVec3 p;
        p[i0] = x;
        p[i1] = q1;
        p[i2] = q2;
        out.emit(p, p.dot(outN) - PN, -1);
    }
}

int BoxTriIntersect(lsVec3*& outList, lsReal*& outSeparations, const lsReal* inRBox, const CxTriangleNE& inTri,
                    lsReal maxSeparation, const lsVec3& outN, int*& surfaceIndex, lsReal PN, int room)
{
    lsVec3* const first = outList;
    lsReal* const firstSep = outSeparations;
    // The cursor holds references to the caller's pointers, so points added directly through
    // outList also count towards full(). A negative room is treated as 0.
    QocTriPointCursor out{outList, outSeparations, surfaceIndex, outList + (room > 0 ? room : 0)};
    const lsVec3 disp = outN * maxSeparation;
    const lsVec3 invDisp = reciprocal(disp);
    // Each vertex moves along the normal by the separation, stopping where it leaves the box. With
    // maxSeparation −0.2, a vertex 0.1 deep leaves at tOut = 0.5 and gets −0.1.
    for (int i = 0; i < 3; ++i) {
        lsReal tIn = 0.0, tOut = 1.0;
        if (SegmentCubeIntersect(tIn, tOut, inTri.v(i), disp, invDisp, inRBox))
            out.emit(inTri.v(i) + disp * tOut, maxSeparation * tOut, 0);
    }
    for (int i = 0; i < 3; ++i)
        if (inTri.mMateNormalCos[i] < kAlmost1)
            AddBoxEndSegmentPoints(out, maxSeparation, inTri.v(i), inTri.mEdge[i], reciprocal(inTri.mEdge[i]), inRBox,
                                   0.0, 1.0, outN);
    const lsVec3& n = inTri.mNormal;
    const lsReal triD = n.dot(inTri.v(0));
    // Corners are tested against the triangle's plane, so the contact normal must be within about
    // 8 degrees of the triangle's.
    if (n.dot(outN) > 0.99) {
        const lsVec3 nn[3] = {n.cross(inTri.mEdge[0]), n.cross(inTri.mEdge[1]), n.cross(inTri.mEdge[2])};
        for (int c = 0; c < 8 && !out.full(); ++c) {
            const lsVec3 corner((c & 4) ? -inRBox[0] : inRBox[0], (c & 2) ? -inRBox[1] : inRBox[1],
                                (c & 1) ? -inRBox[2] : inRBox[2]);
            vertexProjUnderTrianglePlane(corner, inTri, nn, outList, outSeparations, maxSeparation, surfaceIndex);
        }
    }
    if (outList - first < 4) {
        const lsVec3 axb[3] = {inTri.v(0).cross(inTri.v(1)), inTri.v(1).cross(inTri.v(2)),
                               inTri.v(2).cross(inTri.v(0))};
        for (int k = 0; k < 3; ++k)
            if (n[k] != 0.0)
                AddTriBoxSegmentPoints(out, inRBox, k, (k + 1) % 3, (k + 2) % 3, inTri, axb, triD, outN, PN);
    }
    // A box centre behind the plane keeps its contacts with zero depth.
    if (triD > 0.0)
        for (lsReal* s = firstSep; s != outSeparations; ++s)
            *s *= 0.0;
    return (int)(outList - first);
}

bool OverlapOBBTri(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, lsReal*& outSeparations,
                   QoI16& outDims, lsReal inEps, const lsReal* inR, const CxTriangleNE& inTri, int*& surfaceIndex,
                   int room)
{
    // A negative inEps still tightens the separation tests, but margins and length limits use 0
    // instead.
    const lsReal epsC = inEps > 0.0 ? inEps : 0.0;
    const lsReal eps2 = epsC * epsC;
    const lsVec3& n = inTri.mNormal;
    const lsVec3& V0 = inTri.v(0);

    // The triangle normal: one-sided, so a centre behind the plane is pushed all the way out.
    const lsReal nRLen = inR[0] * fabs(n[0]) + inR[1] * fabs(n[1]) + inR[2] * fabs(n[2]);
    const lsReal d = n.dot(V0);
    lsReal sep = fabs(d) - nRLen;
    if (!(sep <= inEps))
        return false;
    // With half height 1 along n and d = 0.25, the separation becomes −1.25 rather than −0.75.
    if (d > 0.0)
        sep = -d - nRLen;
    enum { kNormal, kFace, kEdge } axis = kNormal;
    int axisIndex = 0, edgeIndex = 0;
    lsVec3 N = n;
    lsReal PN = -fabs(d);

    lsReal mn[3], mx[3], maxAbs[3];
    for (int k = 0; k < 3; ++k) {
        mn[k] = fmin(fmin(inTri.v(0)[k], inTri.v(1)[k]), inTri.v(2)[k]);
        mx[k] = fmax(fmax(inTri.v(0)[k], inTri.v(1)[k]), inTri.v(2)[k]);
        maxAbs[k] = fmax(fabs(mn[k]), fabs(mx[k]));
    }
    const lsReal area = inTri.computeArea();

    // Box faces: a face that spans the triangle, or a triangle smaller than a quarter of the
    // face, always takes the axis; otherwise the triangle must face it within 60 degrees.
    for (int k = 0; k < 3; ++k) {
        const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        const bool bigBox = (inR[k1] > maxAbs[k1] && inR[k2] > maxAbs[k2]) || area < inR[k1] * inR[k2];
        const lsReal centre = 0.5 * (mn[k] + mx[k]), half = 0.5 * (mx[k] - mn[k]);
        const lsReal s = fabs(centre) - (half + inR[k]);
        // sep stays at or below inEps throughout, so an axis skipped here cannot be one that
        // separates the shapes.
        if (!(s > sep))
            continue;
        if (s > inEps)
            return false;
        lsVec3 cand(0.0, 0.0, 0.0);
        cand[k] = centre > 0.0 ? -1.0 : 1.0;
        if (bigBox || n.dot(cand) >= 0.5) {
            sep = s;
            // The offset of the triangle's nearest extent along the candidate. With inR[k] = 1 and
            // a triangle from 0.9 to 3, s = −0.1 and PN = −0.9.
            PN = -inR[k] - s;
            N = cand;
            axis = kFace;
            axisIndex = k;
        }
    }

    // Edge axes: triangle edge × box axis, taken only by a clear margin and where the
    // neighbour allows a contact along it.
    for (int i = 0; i < 3; ++i) {
        const lsVec3& e = inTri.mEdge[i];
        const lsVec3& en = inTri.mEdge[(i + 1) % 3];
        const lsVec3& vi = inTri.v(i);
        for (int j = 0; j < 3; ++j) {
            lsVec3 ej(0.0, 0.0, 0.0);
            ej[j] = 1.0;
            const lsVec3 a = ej.cross(e);
            const lsReal L2 = e.dot(e) - e[j] * e[j];
            // The cross product's squared length; an edge nearly parallel to the box axis gives no
            // usable direction.
            if (!(L2 > eps2))
                continue;
            const lsReal L = sqrt(L2);
            // Both ends of edge i project to the same value since a is perpendicular to it, so the
            // triangle's interval runs from a·vi to a·vi + a·en.
            const lsReal centre = a.dot(vi) + 0.5 * a.dot(en);
            const lsReal triHalf = 0.5 * fabs(a.dot(en));
            lsReal boxR = 0.0;
            for (int k = 0; k < 3; ++k)
                if (k != j)
                    boxR += inR[k] * fabs(a[k]);
            const lsReal s = (fabs(centre) - boxR - triHalf) / L;
            if (!(s - sep > epsC))
                continue;
            if (s > inEps)
                return false;
            // Tested after the separation check, because a flat or concave edge may still prove
            // the shapes apart even though it may not supply the normal.
            if (!(inTri.mMateNormalSin[i] >= 0.001 || inTri.mMateNormalCos[i] == -2.0))
                continue;
            const lsVec3 m = centre <= 0.0 ? a / L : -a / L;
            // The normal may lean no further than the neighbour's. For a cosine of 0.5, a lean of
            // 30 degrees (0.866) passes and one of 80 degrees (0.17) does not; an open edge's −2
            // always passes.
            if (inTri.mMateNormalCos[i] <= n.dot(m)) {
                sep = s;
                PN = (triHalf - fabs(centre)) / L;
                N = m;
                axis = kEdge;
                edgeIndex = i;
            }
        }
    }

    outSep = sep;
    if (axis == kNormal) {
        outN = n;
        outPN = d;
        // The low byte is the box feature: n = (0, 0, 1) has two near-zero components and gives
        // 0x0202, a face, while (0, 0.6, 0.8) gives 0x0201, an edge.
        outDims = (QoI16)(0x0200 + nearZeroCount(n));
    } else if (axis == kFace) {
        const int k = axisIndex;
        outN = N;
        outPN = PN;
        int near = 0;
        for (int v = 0; v < 3; ++v) {
            const lsReal x = inTri.v(v)[k];
            if (N[k] < 0.0 ? x - mn[k] <= epsC : mx[k] - x <= epsC)
                ++near;
        }
        // The extreme vertex itself counts, so near is at least 1; two vertices at that level give
        // 0x0102, a triangle edge on a box face.
        outDims = (QoI16)(0x0002 | ((near - 1) << 8));
    } else {
        outN = N;
        outPN = PN;
        outDims = 0x0101;
        // The neighbour rule never rejects here: a contact it would leave to the neighbour is kept.
        CxTriangleMateNormalRule(inTri, edgeIndex, outN, outDims);
        // The rule turned the edge contact into a face contact, so normal, offsets and dims are
        // rebuilt from the triangle's plane, with the normal towards the box centre.
        if ((outDims >> 8) == 2) {
            outN = d > 0.0 ? -n : n;
            outPN = outN.dot(V0) - sep;
            PN = -fabs(d);
            outDims = (QoI16)(0x0200 + nearZeroCount(n));
        }
    }
    // Overlap on the axes is not enough: without an emitted point the result is false, although
    // the other outputs are already set.
    return BoxTriIntersect(outPos, outSeparations, inR, inTri, sep, outN, surfaceIndex, PN, room) > 0;
}
