// The cylinder-to-triangle distance: the cylinder about z, centred at the origin.

#include <float.h>
#include <math.h>

#include "math/QocTriangleDistanceCore.h"

namespace {

const lsReal kTau = (lsReal)1e-4f;
// Rounding at the cylinder's size: how far outside a point may lie and still count as on it. A
// fixed length would, at sizes of a centimetre, read gaps of a tenth of a millimetre as 0.
const lsReal kRounding = 1e-9;
const int kRimEvaluations = 11;
// Golden-section steps of the edge search: 0.618^80 of the edge is below rounding.
const int kEdgeSearchSteps = 80;

lsReal computePointCylRadial(const lsVec3& vertex, lsVec3& pointCyl, QoReal r2, QoReal rc)
{
    const lsReal rho = sqrt(r2);
    pointCyl.set(vertex.x() * rc / rho, vertex.y() * rc / rho, vertex.z());
    return rho - rc;
}

// The point of the cylinder nearest v and their distance, without tolerance.
lsReal nearestOnCylinder(const lsVec3& v, lsReal hh, lsReal rc, lsVec3& pointCyl)
{
    const lsReal rho = sqrt(v.x() * v.x() + v.y() * v.y());
    const lsReal scale = rho > rc ? rc / rho : 1.0;
    pointCyl.set(v.x() * scale, v.y() * scale, fmin(fmax(v.z(), -hh), hh));
    return (v - pointCyl).norm();
}

} // namespace

lsReal distVertexCyl(const lsVec3& v, const lsReal& hh, const lsReal& rc, lsVec3& pointCyl)
{
    const lsReal r2 = v.x() * v.x() + v.y() * v.y();
    const lsReal tol = kRounding * (hh + rc);
    const lsReal rc2 = rc * rc + 2.0 * rc * tol;
    if (fabs(v.z()) <= hh + tol) {
        if (r2 < rc2) {
            pointCyl = v;
            return 0.0;
        }
        return computePointCylRadial(v, pointCyl, r2, rc);
    }
    const lsReal zc = v.z() > 0.0 ? hh : -hh;
    if (r2 < rc2) {
        pointCyl.set(v.x(), v.y(), zc);
        return fabs(v.z()) - hh;
    }
    const lsReal rho = sqrt(r2);
    pointCyl.set(rc * v.x() / rho, rc * v.y() / rho, zc);
    return (v - pointCyl).norm();
}

lsReal distEdgeCircle(const lsVec3& a, const lsVec3& b, const lsReal& zc, const lsReal& rc, lsVec3& pointCyl,
                      lsVec3& pointTri, QoReal inMaxDist, int* evaluations)
{
    const lsReal hh = fabs(zc);
    const lsVec3 u = b - a;
    const lsReal uu = u.dot(u);
    // Start at the foot of the cap centre on the edge, as a fraction of the edge.
    lsReal lambda = uu > 0.0 ? (lsVec3(0.0, 0.0, zc) - a).dot(u) / uu : 0.0;
    if (evaluations)
        *evaluations = 1;
    if (!(lambda >= kTau)) {
        pointTri = a;
        return distVertexCyl(a, hh, rc, pointCyl);
    }
    if (lambda > 1.0 - kTau) {
        pointTri = b;
        return distVertexCyl(b, hh, rc, pointCyl);
    }
    const lsReal len = sqrt(uu);
    const lsVec3 uhat = u / len;
    lsVec3 P = a + u * lambda;
    lsReal dist = 0.0;
    for (int k = 1; k <= kRimEvaluations; ++k) {
        if (evaluations)
            *evaluations = k;
        dist = distVertexCyl(P, hh, rc, pointCyl);
        pointTri = P;
        lsVec3 w = pointCyl - P;
        const lsReal L = w.normalize();
        if (dist > inMaxDist)
            break;
        // Move P to the foot of its cylinder point on the edge's line.
        const lsReal step = w.dot(uhat);
        if (fabs(step) < kTau)
            break;
        lambda += step * L / len;
        if (lambda < 0.0 || lambda > 1.0 || k == kRimEvaluations)
            break;
        P += uhat * (step * L);
    }
    return dist;
}

lsReal distEdgeCyl(const lsVec3& V0, const lsVec3& V1, const lsReal& hh, const lsReal& rc, lsVec3& pointCyl,
                   lsVec3& pointTri, QoReal)
{
    // The distance to a convex body along a segment is convex in the segment's parameter: a
    // golden-section search brackets its minimum to rounding.
    const lsVec3 u = V1 - V0;
    const lsReal g = 0.5 * (sqrt(5.0) - 1.0);
    lsReal lo = 0.0, hi = 1.0;
    lsReal x1 = hi - g, x2 = lo + g;
    lsVec3 c;
    lsReal f1 = nearestOnCylinder(V0 + u * x1, hh, rc, c), f2 = nearestOnCylinder(V0 + u * x2, hh, rc, c);
    for (int i = 0; i < kEdgeSearchSteps && f1 + f2 > 0.0; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = nearestOnCylinder(V0 + u * x1, hh, rc, c);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = nearestOnCylinder(V0 + u * x2, hh, rc, c);
        }
    }
    // An end when it is as near as the bracket's best point (the minimum may sit on one), the
    // end nearer mid-height first: along a stretch at one distance, that end is the answer.
    const bool firstEnd = fabs(V0.z()) <= fabs(V1.z());
    const lsReal candidates[3] = {firstEnd ? 0.0 : 1.0, firstEnd ? 1.0 : 0.0, f1 <= f2 ? x1 : x2};
    lsReal best = DBL_MAX;
    for (const lsReal s : candidates) {
        const lsVec3 p = V0 + u * s;
        const lsReal dist = nearestOnCylinder(p, hh, rc, c);
        if (dist < best) {
            best = dist;
            pointTri = p;
            pointCyl = c;
        }
    }
    return best;
}

QoBool cylinderTriDist(const lsReal& rc, const lsReal& hh, const lsReal& rr, const CxTriangleNE& inTri,
                       lsVec3& pointTri, lsVec3& pointCyl, QoReal& outDistance, QoReal, QoReal inMaxDist)
{
    const lsVec3& n = inTri.mNormal;
    const lsReal d = n.dot(inTri.v(0));
    auto reject = [&]() {
        pointTri = inTri.v(0);
        pointCyl.setZero();
        outDistance = inMaxDist;
        return (QoBool)0;
    };
    const bool limited = inMaxDist < DBL_MAX;
    if (limited && fabs(d) - rr > inMaxDist)
        return reject();

    for (int i = 0; i < 3; ++i) {
        const lsVec3& v = inTri.v(i);
        if (fabs(v.z()) < hh && v.x() * v.x() + v.y() * v.y() < rc * rc) {
            pointTri = v;
            pointCyl.setZero();
            outDistance = 0.0;
            return 1;
        }
    }

    lsVec3 m[3];
    lsReal sv[3];
    inwardEdgeNormals(inTri, m, sv);
    int c[3], P = 0, M = 0;
    for (int i = 0; i < 3; ++i) {
        const lsReal s = sv[i];
        // The cylinder's half width along m_i, exactly, where the bounding sphere cannot decide.
        lsReal W = rr;
        if (rr > fabs(s))
            W = hh * fabs(m[i].z()) + rc * sqrt(m[i].x() * m[i].x() + m[i].y() * m[i].y());
        c[i] = s > W ? 1 : (s < -W ? -1 : 0);
        if (limited && s > W && s > inMaxDist)
            return reject();
        P += c[i] == 1;
        M += c[i] == -1;
    }

    pointTri = inTri.v(0);
    pointCyl.setZero();
    if (P == 0) {
        const lsVec3 k = d >= 0.0 ? n : -n;
        lsVec3 p(0.0, 0.0, k.z() > 0.0 ? hh : -hh);
        const lsReal kr = sqrt(k.x() * k.x() + k.y() * k.y());
        if (kr > 0.0) {
            p[0] = rc * k.x() / kr;
            p[1] = rc * k.y() / kr;
        }
        if (M == 3 || vertexProjInTrianglePlane(p, inTri, m)) {
            pointCyl = p;
            const lsReal h = (p - inTri.v(0)).dot(n);
            pointTri = p - n * h;
            const lsReal g = d >= 0.0 ? -h : h;
            outDistance = g < 0.0 ? 0.0 : g;
            return 1;
        }
    }

    // The nearest triangle point is on an edge. An edge whose line has the whole cylinder on
    // its inner side cannot hold it; any other can, outside edges or not: a tilted triangle
    // can dip toward the cylinder across an edge the cylinder lies within.
    lsReal best = DBL_MAX;
    for (int e = 0; e < 3; ++e) {
        if (c[e] == -1)
            continue;
        lsVec3 pc, pt;
        const lsReal dist = distEdgeCyl(inTri.v(e), inTri.v((e + 1) % 3), hh, rc, pc, pt, inMaxDist);
        if (dist < best) {
            best = dist;
            pointCyl = pc;
            pointTri = pt;
        }
    }
    outDistance = best;
    return 1;
}
