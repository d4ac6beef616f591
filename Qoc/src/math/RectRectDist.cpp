/*
 * Finds the closest points of two rectangles by trying pairs of features and stopping at the first
 * pair that passes its test. The constructor expands both rectangles into corners, process() runs
 * the searches from vertex pairs to faces, and accept records the winner for getMinDist. For
 * vertex and edge pairs, the test is that two parallel planes through the candidate points keep
 * the rectangles apart, which proves no closer pair exists. If no search succeeds, type stays
 * PENETRATION and minDist stays 0.
 */
#include "math/RectRectDist.h"

#include "math/FeaturePairSearch.h"

#include <math.h>

// The rectangles are kept by pointer and read again during the search, so they must outlive this
// object and stay unchanged, as the corners are computed only once.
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
    for (int k = 0; k < 4; ++k)
        if (k != skip && !featureBehind(v[r][k], p, w, sign, tol))
            return false;
    return true;
}

// The size passed on is the sum of both rectangles' side lengths, 4 for two unit squares, so the
// allowance follows the scale of the input.
lsReal RectRectDist::sideTolerance(const lsVec3& w) const
{
    lsReal size = 0.0;
    for (int r = 0; r < 2; ++r)
        size += rect[r]->e0.norm() + rect[r]->e1.norm();
    return featureSideTolerance(size, w);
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
    const lsVec3 w = featureScaledDir(q - p);
    // Zero tolerance works because both points are exact corners; each is skipped in its own
    // rectangle's test.
    if (!beyond(0, p, w, -1, 0.0, i0) || !beyond(1, q, w, 1, 0.0, i1))
        return 0;
    return accept(p, q, 0, VV);
}

int RectRectDist::minVertexEdge(const int& ir, const int& iv, const int& er, const int& ee)
{
    const lsVec3& p = v[ir][iv];
    const lsVec3& o = v[er][ee];
    const lsVec3 u = v[er][(ee + 1) % 4] - o;
    lsReal lambda;
    if (!featureVertexEdgeParam(p, o, u, lambda))
        return 0;
    const lsVec3 q = o + u * lambda;
    const lsVec3 w = featureScaledDir(q - p);
    const lsReal tol = sideTolerance(w);
    // q is computed on the edge and carries rounding, so its rectangle is tested with a tolerance
    // and without skipping a corner.
    if (!beyond(ir, p, w, -1, tol, iv) || !beyond(er, q, w, 1, tol, -1))
        return 0;
    // The vertex is stored first, so ir also says which rectangle vsct[0] belongs to.
    return accept(p, q, ir, VE);
}

int RectRectDist::minEdgeEdge(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& D)
{
    const lsVec3 u = B - A, y = D - C;
    lsReal s, t;
    if (!featureEdgeEdgeParams(u, y, A - C, s, t))
        return 0;
    const lsVec3 p = A + u * s, q = C + y * t;
    const lsVec3 w = featureScaledDir(q - p);
    const lsReal tol = sideTolerance(w);
    if (!beyond(0, p, w, -1, tol, -1) || !beyond(1, q, w, 1, tol, -1))
        return 0;
    // p is on rectangle 0, so this relies on order still being 0 from the constructor; failed
    // searches do not change it.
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
    // Signed heights of the four corners above the face's plane; n has unit length, so they are
    // true distances.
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
    // Comparing with the squared side length avoids a division, and needs perpendicular sides. For
    // e0 = (2, 0, 0) and g = (1, 0, 0), g0 is 2 within 0 to 4, the middle of the side.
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

// Call this after process() has returned true; before that vsct is unset. With order 1 the stored
// pair is swapped, so p0 comes from vsct[1].
lsReal RectRectDist::getMinDist(lsVec3* p0, lsVec3* p1) const
{
    *p0 = vsct[order];
    *p1 = vsct[1 - order];
    return minDist;
}
