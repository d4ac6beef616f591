/*
 * Proposes pairs of points, one on each triangle, and accepts the first pair whose planes normal
 * to the connecting direction w keep the triangles apart. getMinDist runs the process functions in
 * turn; each tries its feature combinations through a min function, which tests the candidate with
 * behind or with heights over a face. A rejected candidate leaves minDist and pt untouched, so the
 * constructor's values stand when every stage fails.
 */
#include "mesh/TriTriDist.h"

#include "math/FeaturePairSearch.h"

#include <math.h>

TriTriDist::TriTriDist(const lsVec3* a0, const lsVec3* a1, const lsVec3* a2, const lsVec3* b0, const lsVec3* b1,
                       const lsVec3* b2, const lsVec3* nA, const lsVec3* nB)
    : type(PENETRATION), tri{{{a0, a1, a2}, nA}, {{b0, b1, b2}, nB}}, minDist(0.0), size(-1.0)
{}

lsReal TriTriDist::getMinDist()
{
    // The chain stops at the first stage that accepts, so type names the stage that wrote pt and
    // minDist.
    if (processVertexEdge())
        type = VE;
    else if (processVertexVertex())
        type = VV;
    else if (processEdgeEdge())
        type = EE;
    else if (processVertexFace())
        type = VF;
    return minDist;
}

lsReal TriTriDist::getMinDist(lsVec3* p0, lsVec3* p1)
{
    getMinDist();
    if (type != PENETRATION) {
        *p0 = pt[0];
        *p1 = pt[1];
    }
    return minDist;
}

bool TriTriDist::behind(int t, const lsVec3& p, const lsVec3& w, int sign, lsReal tol, int skip) const
{
    // A skip of −1 matches no vertex and tests all three. A vertex that itself defines the plane
    // is skipped, since its offset is zero by construction.
    for (int k = 0; k < 3; ++k)
        if (k != skip && !featureBehind(vertex(t, k), p, w, sign, tol))
            return false;
    return true;
}

lsReal TriTriDist::sideTolerance(const lsVec3& w)
{
    // The triangles' size to an order of magnitude, the sum of their edges' |x| + |y| + |z|,
    // found at the first candidate that asks.
    if (size < 0.0) {
        // Starting from 0 also marks the size as computed, even if both triangles shrink to
        // points. The triangle (0,0,0), (1,0,0), (0,1,0) adds 1 + 2 + 1 = 4.
        size = 0.0;
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k) {
                const lsVec3 e = vertex(t, (k + 1) % 3) - vertex(t, k);
                size += fabs(e.x()) + fabs(e.y()) + fabs(e.z());
            }
    }
    return featureSideTolerance(size, w);
}

unsigned TriTriDist::accept(int t, const lsVec3& p, int u, const lsVec3& q)
{
    // Indexing by t and u keeps pt[0] on triangle 0 even when the vertex came from triangle 1.
    minDist = (q - p).norm();
    pt[t] = p;
    pt[u] = q;
    return 1;
}

unsigned TriTriDist::minVertexEdge(int t, int k, int u, int e)
{
    const lsVec3& p = vertex(t, k);
    const lsVec3& s = vertex(u, e);
    const lsVec3 E = vertex(u, (e + 1) % 3) - s;
    lsReal tau;
    if (!featureVertexEdgeParam(p, s, E, tau))
        return 0;
    const lsVec3 q = s + E * tau;
    const lsVec3 w = featureScaledDir(q - p);
    const lsReal tol = sideTolerance(w);
    // w runs from the vertex to the edge, hence sign −1 for the vertex's triangle and +1 for the
    // edge's. The edge's own ends are tested too: q is computed, so they lie on its plane only up
    // to rounding, which tol absorbs.
    if (!behind(t, p, w, -1, tol, k) || !behind(u, q, w, 1, tol, -1))
        return 0;
    return accept(t, p, u, q);
}

unsigned TriTriDist::minVertexVertex(int i, int j)
{
    const lsVec3& a = vertex(0, i);
    const lsVec3& b = vertex(1, j);
    const lsVec3 w = featureScaledDir(b - a);
    // Both points are given vertices rather than computed ones, so the side tests use no
    // tolerance.
    if (!behind(0, a, w, -1, 0.0, i) || !behind(1, b, w, 1, 0.0, j))
        return 0;
    return accept(0, a, 1, b);
}

unsigned TriTriDist::minEdgeEdge(const lsVec3& a0, const lsVec3& a1, const lsVec3& b0, const lsVec3& b1)
{
    const lsVec3 A = a1 - a0, B = b1 - b0;
    lsReal s, t;
    if (!featureEdgeEdgeParams(A, B, a0 - b0, s, t))
        return 0;
    const lsVec3 pA = a0 + A * s, pB = b0 + B * t;
    const lsVec3 w = featureScaledDir(pB - pA);
    const lsReal tol = sideTolerance(w);
    // The triangle indices are fixed here, so a0 and a1 must come from triangle 0 and b0 and b1
    // from triangle 1.
    if (!behind(0, pA, w, -1, tol, -1) || !behind(1, pB, w, 1, tol, -1))
        return 0;
    return accept(0, pA, 1, pB);
}

unsigned TriTriDist::minVertexFace(int i, int j)
{
    const lsVec3& n = *tri[j].unitNormal;
    const lsReal c = n.dot(vertex(j, 0));
    lsReal h[3];
    for (int k = 0; k < 3; ++k)
        h[k] = n.dot(vertex(i, k)) - c;
    // All of triangle i on one closed side of triangle j's plane.
    if (h[0] < 0.0 ? (h[1] > 0.0 || h[2] > 0.0) : (h[1] < 0.0 || h[2] < 0.0))
        return 0;
    // Only the vertex nearest the plane can be the closest one; ties keep the lower index.
    int k = 0;
    for (int m = 1; m < 3; ++m)
        if (fabs(h[m]) < fabs(h[k]))
            k = m;
    const lsVec3& p = vertex(i, k);
    for (int g = 0; g < 3; ++g) {
        const lsVec3& G = vertex(j, g);
        // With counter-clockwise vertices, n × edge points into the triangle, so a negative
        // product puts p's projection outside that edge. A projection exactly on an edge passes.
        if (n.cross(vertex(j, (g + 1) % 3) - G).dot(p - G) < 0.0)
            return 0;
    }
    // Since n is a unit vector, the height is the distance: h = −2 gives minDist 2 and the foot
    // point p + 2n.
    minDist = fabs(h[k]);
    pt[i] = p;
    pt[j] = p - n * h[k];
    return 1;
}

unsigned TriTriDist::processVertexEdge()
{
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k)
            for (int e = 0; e < 3; ++e)
                if (minVertexEdge(t, k, 1 - t, e))
                    return 1;
    return 0;
}

unsigned TriTriDist::processVertexVertex()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (minVertexVertex(i, j))
                return 1;
    return 0;
}

unsigned TriTriDist::processEdgeEdge()
{
    for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m)
            if (minEdgeEdge(vertex(0, k), vertex(0, (k + 1) % 3), vertex(1, m), vertex(1, (m + 1) % 3)))
                return 1;
    return 0;
}

unsigned TriTriDist::processVertexFace() { return minVertexFace(0, 1) || minVertexFace(1, 0) ? 1 : 0; }
