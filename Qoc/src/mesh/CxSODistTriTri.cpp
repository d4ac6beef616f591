/*
 * Finds the least signed separation of two triangles along dir by testing the points where the
 * minimum can lie. process first has buildWalls fill ptri and, unless checkCoplanar returns 1,
 * dvr. In that coplanar case the search runs in two dimensions; otherwise triangle 0 is tested
 * against the prism of triangle 1, then the reverse unless triangle 0 lies wholly inside. The best
 * candidate so far is held in dist and pt.
 */
#include "mesh/CxSODistTriTri.h"

#include <float.h>
#include <math.h>

namespace {

const lsReal kEps = 1e-14;

} // namespace

CxSODistTriTri::CxSODistTriTri(const lsVec3* a0, const lsVec3* a1, const lsVec3* a2, const lsVec3* b0, const lsVec3* b1,
                               const lsVec3* b2, const lsVec3* nA, const lsVec3* nB, const lsVec3* inDir)
    : tri{{a0, a1, a2}, {b0, b1, b2}}, N{nA, nB}, dir(*inDir), dist(DBL_MAX)
{}

unsigned CxSODistTriTri::process()
{
    if (!buildWalls())
        processCoplanar();
    else if (!cullTriAgainstWalls(0, 1))
        cullTriAgainstWalls(1, 0);
    return dist != DBL_MAX ? 1 : 0;
}

void CxSODistTriTri::computeDist(lsVec3* pt0, lsVec3* pt1)
{
    if (!process())
        return;
    *pt0 = pt[0];
    *pt1 = pt[1];
}

unsigned CxSODistTriTri::buildWalls()
{
    for (int k = 0; k < 2; ++k) {
        ptri[k].nor = *N[k];
        ptri[k].d = N[k]->dot(*tri[k][0]);
    }
    if (checkCoplanar(ptri[0], ptri[1]))
        return 0;
    // dir × e points into the prism for counter-clockwise vertices about a normal along dir.
    for (int k = 0; k < 2; ++k) {
        const lsReal side = N[k]->dot(dir) < 0.0 ? -1.0 : 1.0;
        for (int m = 0; m < 3; ++m) {
            lsPlane& wall = dvr[k].plane[m];
            // For the triangle (0,0,0), (1,0,0), (0,1,0) with normal and dir both +z, the first
            // edge gives +y, towards the third vertex. With dir −z the cross product is −y and
            // side turns it back.
            wall.nor = dir.cross(*tri[k][(m + 1) % 3] - *tri[k][m]) * side;
            wall.d = wall.nor.dot(*tri[k][m]);
        }
    }
    return 1;
}

unsigned CxSODistTriTri::checkCoplanar(const lsPlane& p1, const lsPlane& p2) const
{
    if (fabs(p1.d - p2.d) > kEps)
        return 0;
    bool same = true, opposite = true;
    for (int c = 0; c < 3; ++c) {
        same = same && fabs(p1.nor[c] - p2.nor[c]) <= kEps;
        opposite = opposite && fabs(p1.nor[c] + p2.nor[c]) <= kEps;
    }
    return same || opposite ? 1 : 0;
}

void CxSODistTriTri::offer(lsReal c, int i, const lsVec3& p, int j, const lsVec3& q)
{
    // The negated test also turns away a NaN; on a tie the earlier pair stays.
    if (!(c < dist))
        return;
    dist = c;
    pt[i] = p;
    pt[j] = q;
}

unsigned CxSODistTriTri::cullTriAgainstWalls(int i, int j)
{
    // distVertexToPlane measures t from p to q. With triangle 0 at height 0, triangle 1 at 5 and
    // dir up, t is 5 for i = 0 and −5 for i = 1; the sign makes both −5.
    const lsReal s = i == 0 ? -1.0 : 1.0;
    const lsPlane* wall = dvr[j].plane;
    lsVec3 q;
    lsReal t;
    int inside = 0;
    for (int k = 0; k < 3; ++k) {
        const lsVec3& p = *tri[i][k];
        if (wall[0].offset(p) < 0.0 || wall[1].offset(p) < 0.0 || wall[2].offset(p) < 0.0)
            continue;
        ++inside;
        if (distVertexToPlane(p, ptri[j], q, t))
            offer(s * t, i, p, j, q);
    }
    // The whole shadow of triangle i lies in that of j: its vertices are the only corners.
    if (inside == 3)
        return 1;
    for (int k = 0; k < 3; ++k) {
        const lsVec3& a = *tri[i][k];
        const lsVec3& b = *tri[i][(k + 1) % 3];
        for (int w = 0; w < 3; ++w) {
            lsVec3 x;
            if (!intersectLineSegWithPlane(a, b, wall[w], x))
                continue;
            int o1, o2;
            // A wall is an unbounded plane, so the crossing must also be inside the other two.
            // Wall w itself isn't tested, since rounding could put x slightly outside it.
            indexSelect(w, o1, o2);
            if (wall[o1].offset(x) < 0.0 || wall[o2].offset(x) < 0.0)
                continue;
            if (distVertexToPlane(x, ptri[j], q, t))
                offer(s * t, i, x, j, q);
        }
    }
    return 0;
}

unsigned CxSODistTriTri::distVertexToPlane(const lsVec3& p, const lsPlane& plane, lsVec3& q, lsReal& t) const
{
    const lsReal c = dir.dot(plane.nor);
    if (fabs(c) < kEps)
        return 0;
    t = (plane.d - plane.nor.dot(p)) / c;
    q = p + dir * t;
    return 1;
}

unsigned CxSODistTriTri::intersectLineSegWithPlane(const lsVec3& a, const lsVec3& b, const lsPlane& plane,
                                                   lsVec3& x) const
{
    const lsVec3 e = b - a;
    const lsReal c = plane.nor.dot(e);
    if (fabs(c) < kEps)
        return 0;
    // u runs from 0 at a to 1 at b: offsets of −1 and 3 give 1/4.
    const lsReal u = (plane.d - plane.nor.dot(a)) / c;
    if (!(u >= 0.0 && u <= 1.0))
        return 0;
    x = a + e * u;
    return 1;
}

void CxSODistTriTri::indexSelect(int w, int& o1, int& o2)
{
    o1 = w == 0 ? 1 : 0;
    o2 = w == 2 ? 1 : 2;
}

unsigned CxSODistTriTri::processCoplanar()
{
    // In the common plane, s runs across dir and h along it.
    const lsVec3 perp = dir.cross(ptri[0].nor);
    lsReal s[2][3], h[2][3];
    for (int k = 0; k < 2; ++k)
        for (int m = 0; m < 3; ++m) {
            s[k][m] = perp.dot(*tri[k][m]);
            h[k][m] = dir.dot(*tri[k][m]);
        }
    int bestV = -1, bestK = 0, bestM = 0;
    lsReal bestU = 0.0;
    // As s varies, the gap is linear between vertices, so its minimum is found at a vertex of one
    // triangle against an edge of the other.
    for (int v = 0; v < 2; ++v) {
        const int e = 1 - v;
        // (x0 − x1)·dir: vertex minus edge for a vertex of triangle 0, the reverse for triangle 1.
        const lsReal sign = v == 0 ? 1.0 : -1.0;
        for (int k = 0; k < 3; ++k)
            for (int m = 0; m < 3; ++m) {
                const int n = (m + 1) % 3;
                const lsReal sv = s[v][k], sP = s[e][m], sQ = s[e][n];
                const bool between = (sP <= sv && sv <= sQ) || (sQ <= sv && sv <= sP);
                // An edge parallel to dir would divide by zero; its end points also belong to the
                // two neighbouring edges.
                if (!between || sQ - sP == 0.0)
                    continue;
                // u counts from Q back to P: s of 0 at P, 4 at Q and 1 at the vertex give 3/4, so
                // heights 2 at P and 6 at Q give he = 3.
                const lsReal u = (sQ - sv) / (sQ - sP);
                const lsReal he = h[e][n] - (h[e][n] - h[e][m]) * u;
                const lsReal c = sign * (h[v][k] - he);
                if (c < dist) {
                    dist = c;
                    bestV = v, bestK = k, bestM = m, bestU = u;
                }
            }
    }
    if (bestV < 0)
        return 0;
    const int e = 1 - bestV;
    const lsVec3& P = *tri[e][bestM];
    const lsVec3& Q = *tri[e][(bestM + 1) % 3];
    // The points are built once, for the winning pair, with the same u that gave he.
    pt[bestV] = *tri[bestV][bestK];
    pt[e] = Q - (Q - P) * bestU;
    return 1;
}
