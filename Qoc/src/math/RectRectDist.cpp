#include "math/RectRectDist.h"

#include <math.h>

namespace {

const lsReal kTau = (lsReal)1e-4f;

// Scales a direction by 1/(0.333·(1 + |x| + |y| + |z|)): the signs stay, the tolerance
// compares with dot products of this scaled direction.
lsVec3 reduce(const lsVec3& w) { return w * (1.0 / (0.333 * (1.0 + fabs(w.x()) + fabs(w.y()) + fabs(w.z())))); }

} // namespace

RectRectDist::RectRectDist(const lsRect* rect0, const lsRect* rect1) : type(PENETRATION), minDist(0.0), order(0)
{
    rect[0] = rect0;
    rect[1] = rect1;
    for (int r = 0; r < 2; ++r) {
        const lsRect& R = *rect[r];
        c[r] = R.b + (R.e0 + R.e1) * 0.5;
        v[r][0] = R.b;
        v[r][1] = R.b + R.e0;
        v[r][2] = R.b + R.e0 + R.e1;
        v[r][3] = R.b + R.e1;
    }
}

bool RectRectDist::beyond(int r, const lsVec3& p, const lsVec3& w, int sign, lsReal tol, int skip) const
{
    for (int k = 0; k < 4; ++k) {
        if (k == skip)
            continue;
        const lsReal s = (v[r][k] - p).dot(w);
        if (sign < 0 ? s > tol : s < -tol)
            return false;
    }
    return true;
}

int RectRectDist::accept(const lsVec3& p, const lsVec3& q, int ord, unsigned kind)
{
    minDist = (q - p).norm();
    vsct[0] = p;
    vsct[1] = q;
    order = ord;
    type = kind;
    return 1;
}

int RectRectDist::minVertexVertex(const int& i0, const int& i1)
{
    const lsVec3& p = v[0][i0];
    const lsVec3& q = v[1][i1];
    const lsVec3 w = reduce(q - p);
    if (!beyond(0, p, w, -1, 0.0, i0) || !beyond(1, q, w, 1, 0.0, i1))
        return 0;
    return accept(p, q, 0, VV);
}

int RectRectDist::minVertexEdge(const int& ir, const int& iv, const int& er, const int& ee)
{
    const lsVec3& p = v[ir][iv];
    const lsVec3& o = v[er][ee];
    const lsVec3 u = v[er][(ee + 1) % 4] - o;
    const lsReal uu = u.dot(u);
    if (uu == 0.0)
        return 0;
    const lsReal lambda = (p - o).dot(u) / uu;
    if (lambda < -kTau || lambda > 1.0 + kTau)
        return 0;
    const lsVec3 q = o + u * lambda;
    const lsVec3 w = reduce(q - p);
    if (!beyond(ir, p, w, -1, kTau, iv) || !beyond(er, q, w, 1, kTau, -1))
        return 0;
    return accept(p, q, ir, VE);
}

int RectRectDist::minEdgeEdge(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& D)
{
    const lsVec3 u = B - A, y = D - C, w0 = A - C;
    const lsReal a = u.dot(u), b = u.dot(y), cc = y.dot(y), den = b * b - a * cc;
    if (den == 0.0)
        return 0;
    const lsReal d = u.dot(w0), e = y.dot(w0);
    const lsReal s = (cc * d - b * e) / den, t = (b * d - a * e) / den;
    if (s < -kTau || s > 1.0 + kTau || t < -kTau || t > 1.0 + kTau)
        return 0;
    const lsVec3 p = A + u * s, q = C + y * t;
    const lsVec3 w = reduce(q - p);
    if (!beyond(0, p, w, -1, kTau, -1) || !beyond(1, q, w, 1, kTau, -1))
        return 0;
    return accept(p, q, order, EE);
}

int RectRectDist::minVertexFace(const int& idv, const int& idf)
{
    const lsRect& F = *rect[idf];
    lsVec3 n = F.e0.cross(F.e1);
    if (n.normalize() == 0.0)
        return 0;
    const lsReal h = n.dot(F.b);
    lsReal dk[4];
    for (int k = 0; k < 4; ++k)
        dk[k] = n.dot(v[idv][k]) - h;
    int best = 0;
    for (int k = 1; k < 4; ++k) {
        if (dk[0] < 0.0 ? dk[k] > 0.0 : dk[k] < 0.0)
            break;
        if (fabs(dk[k]) < fabs(dk[best]))
            best = k;
    }
    const lsVec3& p = v[idv][best];
    const lsVec3 g = p - F.b;
    const lsReal g0 = g.dot(F.e0), g1 = g.dot(F.e1);
    if (g0 < 0.0 || g0 > F.e0.dot(F.e0) || g1 < 0.0 || g1 > F.e1.dot(F.e1))
        return 0;
    const lsVec3 foot = p - n * ((n.dot(p) - n.dot(v[idf][0])) / n.dot(n));
    accept(p, foot, idv, VF);
    minDist = fabs(dk[best]);
    return 1;
}

int RectRectDist::processVertexVertex()
{
    for (int i0 = 0; i0 < 4; ++i0)
        for (int i1 = 0; i1 < 4; ++i1)
            if (minVertexVertex(i0, i1))
                return 1;
    return 0;
}

int RectRectDist::processVertexEdge()
{
    for (int r = 0; r < 2; ++r)
        for (int iv = 0; iv < 4; ++iv)
            for (int ie = 0; ie < 4; ++ie)
                if (minVertexEdge(r, iv, 1 - r, ie))
                    return 1;
    return 0;
}

int RectRectDist::processEdgeEdge()
{
    for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 4; ++m)
            if (minEdgeEdge(v[0][k], v[0][(k + 1) % 4], v[1][m], v[1][(m + 1) % 4]))
                return 1;
    return 0;
}

int RectRectDist::processVertexFace() { return minVertexFace(0, 1) || minVertexFace(1, 0); }

bool RectRectDist::process()
{
    return processVertexVertex() || processVertexEdge() || processEdgeEdge() || processVertexFace();
}

lsReal RectRectDist::getMinDist(lsVec3* p0, lsVec3* p1) const
{
    *p0 = vsct[order];
    *p1 = vsct[1 - order];
    return minDist;
}
