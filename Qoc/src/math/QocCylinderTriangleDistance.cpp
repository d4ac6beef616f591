// The cylinder-to-triangle distance: the cylinder about z, centred at the origin.

#include <float.h>
#include <math.h>

#include "math/QocTriangleDistanceCore.h"

namespace {

const lsReal kTau = (lsReal)1e-4f;
const int kRimEvaluations = 11;

lsReal computePointCylRadial(const lsVec3& vertex, lsVec3& pointCyl, QoReal r2, QoReal rc)
{
    const lsReal rho = sqrt(r2);
    pointCyl.set(vertex.x() * rc / rho, vertex.y() * rc / rho, vertex.z());
    return rho - rc;
}

lsReal distEdgeCyl2(const lsVec3& a, const lsVec3& b, const lsReal& hh, const lsReal& rc, lsVec3& pointCyl,
                    lsVec3& pointTri, QoReal inMaxDist)
{
    const lsVec3 u = b - a;
    const lsReal rhoU = a.x() * u.x() + a.y() * u.y();
    if ((fabs(a.z()) <= hh && rhoU > -kTau) || a.dot(u) > -kTau) {
        pointTri = a;
        return distVertexCyl(a, hh, rc, pointCyl);
    }
    if (fabs(b.z()) >= hh && b.z() * a.z() > 0.0 && b.dot(u) < kTau) {
        pointTri = b;
        return distVertexCyl(b, hh, rc, pointCyl);
    }
    if (a.z() >= hh && b.z() >= hh)
        return distEdgeCircle(a, b, hh, rc, pointCyl, pointTri, inMaxDist);
    if (a.z() <= -hh && b.z() <= -hh)
        return distEdgeCircle(a, b, -hh, rc, pointCyl, pointTri, inMaxDist);
    if (u.x() * u.x() + u.y() * u.y() < kTau) {
        // Nearly parallel to the axis: the end nearer mid-height.
        if (fabs(b.z()) > fabs(a.z())) {
            pointTri = a;
            return distVertexCyl(a, hh, rc, pointCyl);
        }
        if (fabs(a.z()) > fabs(b.z())) {
            pointTri = b;
            return distVertexCyl(b, hh, rc, pointCyl);
        }
    }
    // Closest approach of the edge a + s·u to the axis segment (0, 0, −hh) + t·(0, 0, 2hh).
    const lsVec3 w0 = a + lsVec3(0.0, 0.0, hh);
    const lsReal A = u.dot(u), B = 2.0 * hh * u.z(), C = 4.0 * hh * hh, D = u.dot(w0), E = 2.0 * hh * (a.z() + hh);
    lsReal s, t;
    if (B != 0.0) {
        const lsReal den = B * B - A * C;
        s = (C * D - B * E) / den;
        t = (B * D - A * E) / den;
    } else {
        t = E / C;
        s = -D / A;
    }
    lsReal dist;
    if (s >= 0.0 && s <= 1.0) {
        pointTri = a + u * s;
        dist = distVertexCyl(pointTri, hh, rc, pointCyl);
        if (t >= 0.0 && t <= 1.0)
            return dist;
    } else {
        pointTri = a;
        dist = distVertexCyl(a, hh, rc, pointCyl);
    }
    if (a.z() >= hh)
        return distEdgeCircle(a, b, hh, rc, pointCyl, pointTri, inMaxDist);
    if (a.z() <= -hh)
        return distEdgeCircle(a, b, -hh, rc, pointCyl, pointTri, inMaxDist);
    if (t < 0.0)
        return distEdgeCircle(a, b, -hh, rc, pointCyl, pointTri, inMaxDist);
    if (t <= 1.0)
        return 0.0;
    return distEdgeCircle(a, b, hh, rc, pointCyl, pointTri, inMaxDist);
}

} // namespace

lsReal distVertexCyl(const lsVec3& v, const lsReal& hh, const lsReal& rc, lsVec3& pointCyl)
{
    const lsReal r2 = v.x() * v.x() + v.y() * v.y();
    if (fabs(v.z()) <= hh + kTau) {
        if (r2 < rc * rc + kTau) {
            pointCyl = v;
            return 0.0;
        }
        return computePointCylRadial(v, pointCyl, r2, rc);
    }
    const lsReal zc = v.z() > 0.0 ? hh : -hh;
    if (r2 < rc * rc + kTau) {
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
                   lsVec3& pointTri, QoReal inMaxDist)
{
    const lsReal r0 = V0.x() * V0.x() + V0.y() * V0.y(), r1 = V1.x() * V1.x() + V1.y() * V1.y();
    if (r1 < r0)
        return distEdgeCyl2(V1, V0, hh, rc, pointCyl, pointTri, inMaxDist);
    return distEdgeCyl2(V0, V1, hh, rc, pointCyl, pointTri, inMaxDist);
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
        if (fabs(v.z()) < hh + kTau && v.x() * v.x() + v.y() * v.y() < rc * rc) {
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
        lsReal W = rr;
        if (rr > fabs(s)) {
            W = hh * fabs(m[i].z());
            if (hh - kTau > W)
                W += rc * sqrt(m[i].x() * m[i].x() + m[i].y() * m[i].y());
        }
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
    } else if (P == 1) {
        const int e = c[0] == 1 ? 0 : (c[1] == 1 ? 1 : 2);
        outDistance = distEdgeCyl(inTri.v(e), inTri.v((e + 1) % 3), hh, rc, pointCyl, pointTri, inMaxDist);
        return 1;
    } else {
        const int iv = c[0] == -1 ? 2 : (c[1] != -1 ? 1 : 0);
        pointTri = inTri.v(iv);
        outDistance = distVertexCyl(pointTri, hh, rc, pointCyl);
        return 1;
    }

    lsReal best = DBL_MAX;
    for (int e = 0; e < 3; ++e) {
        if (c[e] != 0)
            continue;
        lsVec3 pc, pt;
        const lsReal dist = distEdgeCyl(inTri.v(e), inTri.v((e + 1) % 3), hh, rc, pc, pt, inMaxDist);
        if (best - kTau > dist) {
            best = dist;
            pointCyl = pc;
            pointTri = pt;
        }
    }
    outDistance = best;
    return 1;
}
