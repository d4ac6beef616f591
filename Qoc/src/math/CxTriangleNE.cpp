#include "math/CxTriangleNE.h"

#include <float.h>

#include "QocTriangleList.h"
#include "math/QocSegmentClip.h"

bool CxTriangleMateNormalRule(const CxTriangleNE& inTri, int k, lsVec3& outN, QoI16& outDims)
{
    const lsVec3& n = inTri.mNormal;
    const lsReal mateCos = inTri.mMateNormalCos[k];
    const lsReal mateSin = inTri.mMateNormalSin[k];
    // Only the sign of s matters, so the edge is not normalised.
    const lsReal c = n.dot(outN);
    const lsReal s = n.cross(outN).dot(inTri.mEdge[k]);
    if (mateCos > c) {
        // The contact normal leans further over the edge than the neighbour's normal.
        if (s * mateSin < 0.0)
            return false; // the neighbour produces this contact
        lsVec3 t = outN - n * c;
        t.normalize();
        outN = n * mateCos + t * mateSin;
    } else if (c > 0.0 && s * mateSin < 0.0 && (mateCos >= 0.0 || mateSin >= 0.0)) {
        outN = n.dot(inTri.v(0)) > 0.0 ? -n : n;
        outDims = (QoI16)((outDims & 0x00FF) | 0x0200);
    }
    return true;
}

bool vertexProjUnderTrianglePlane(const lsVec3& v, const CxTriangleNE& inTri, const lsVec3* nn, lsVec3*& outList,
                                  lsReal*& outSeparations, lsReal maxSeparation, int*& surfaceIndex)
{
    const lsVec3& n = inTri.mNormal;
    const lsReal d = (v - inTri.v(0)).dot(n);
    if (!(d <= 0.0))
        return false;
    const lsVec3 w = v - n * d;
    for (int i = 0; i < 3; ++i)
        if ((w - inTri.v(i)).dot(nn[i]) < 0.0)
            return false;
    *outList++ = v;
    *outSeparations++ = d > maxSeparation ? d : maxSeparation;
    *surfaceIndex++ = 0;
    return true;
}

namespace {

// Per (h0 > h1)·4 + (h0 > h2)·2 + (h1 > h2): the lowest, middle and highest vertex in bits
// 4–5, 2–3 and 0–1. The two impossible orders hold 0.
const unsigned char kSort3Table[8] = {0x06, 0x09, 0x00, 0x21, 0x12, 0x00, 0x18, 0x24};

} // namespace

bool OverlapPlaneTri(lsReal& outSep, lsVec3& outN, lsVec3*& outPos, QoI16& outDims, lsReal inEps,
                     const CxTriangleNE& inTri, int*& surfaceIndex)
{
    outN.set(0.0, 0.0, -1.0);
    const lsReal h[3] = {inTri.v(0).z(), inTri.v(1).z(), inTri.v(2).z()};
    const int order = kSort3Table[(h[0] > h[1]) * 4 + (h[0] > h[2]) * 2 + (h[1] > h[2])];
    outSep = h[(order >> 4) & 3];
    if (!(outSep <= inEps))
        return false;

    int count = 0;
    int side[3];
    for (int i = 0; i < 3; ++i) {
        side[i] = h[i] > inEps ? 1 : (h[i] < inEps ? -1 : 0);
        if (h[i] == inEps) {
            *outPos++ = inTri.v(i);
            *surfaceIndex++ = 1;
            ++count;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (side[i] == 0 || side[j] == 0 || side[i] == side[j])
            continue;
        if (SegmentPlaneIntersect(inTri.v(i), inTri.v(j), *outPos) == 1) {
            ++outPos;
            *surfaceIndex++ = -1;
            ++count;
        }
    }
    // High byte: points emitted minus one, capped at 2; 0xFF (−1) when none.
    const int high = count == 0 ? 0xFF : (count - 1 < 2 ? count - 1 : 2);
    outDims = (QoI16)((high << 8) | 2);
    return true;
}

bool OverlapSphereTri(lsReal& outSep, lsVec3& outN, lsVec3& outPos, QoI16& outDims, lsReal inEps, lsReal inR,
                      const CxTriangleNE& inTri)
{
    const lsVec3& n = inTri.mNormal;
    const lsReal d = n.dot(inTri.v(0));
    const lsReal sep = fabs(d) - inR;
    const lsVec3 faceN = d > 0.0 ? -n : n;
    outDims = 0x0203;
    if (!(sep <= inEps)) {
        outSep = sep;
        outN = faceN;
        return false;
    }

    // Among the edges whose line the centre's foot lies outside, the one whose closest point
    // is nearest the centre. At an obtuse corner the foot can lie outside both edge lines
    // while the nearest point is inside one edge, so the edge-line test alone can pick the
    // wrong feature. Equal distances (the shared vertex) keep the edge of smallest
    // q²/|e|², the lower one on ties.
    int best = -1;
    lsReal bestQ = 0.0, bestE2 = 0.0, bestD2 = DBL_MAX;
    lsVec3 bestP(0.0, 0.0, 0.0);
    QoI16 bestInside = 0;
    for (int k = 0; k < 3; ++k) {
        const lsVec3& a = inTri.v(k);
        const lsReal q = inTri.v((k + 1) % 3).cross(a).dot(n);
        if (!(q > 0.0))
            continue;
        lsVec3 p;
        const QoI16 inside = ClosestPointOnSegment(p, a, inTri.mEdge[k], -a);
        const lsReal d2 = p.square_norm();
        const lsReal e2 = inTri.mEdge[k].square_norm();
        if (best < 0 || d2 < bestD2 || (d2 == bestD2 && q * q * bestE2 < bestQ * bestQ * e2)) {
            best = k;
            bestQ = q;
            bestE2 = e2;
            bestD2 = d2;
            bestP = p;
            bestInside = inside;
        }
    }
    if (best < 0) {
        outSep = sep;
        outN = faceN;
        outPos = outN * -inR;
        return true;
    }

    outDims = (QoI16)((bestInside << 8) | 3);
    const lsReal dist = sqrt(bestD2);
    outSep = dist - inR;
    // A nearest point at the centre itself has no direction: fall back on the face normal.
    const lsVec3 radial = dist > 0.0 ? bestP * (-1.0 / dist) : faceN;
    outN = radial;
    if (!CxTriangleMateNormalRule(inTri, best, outN, outDims))
        return false;
    if (!(outSep <= inEps))
        return false;
    outPos = radial * -inR;
    return true;
}

bool QuickDisjointAABBTri(const lsReal* bbmin, const lsReal* bbmax, const QocUserTriangle& tri)
{
    const QoReal* const* v = tri.vertices;
    for (int k = 0; k < 3; ++k) {
        if (v[0][k] < bbmin[k] && v[1][k] < bbmin[k] && v[2][k] < bbmin[k])
            return true;
        if (v[0][k] > bbmax[k] && v[1][k] > bbmax[k] && v[2][k] > bbmax[k])
            return true;
    }
    return false;
}
