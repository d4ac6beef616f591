#ifndef QOC_TEST_TRIANGLE_SUPPORT_H
#define QOC_TEST_TRIANGLE_SUPPORT_H

// A triangle owning its vertices, and the exact distance from a point to a triangle computed
// the textbook way (the face foot when inside all three edges, else the nearest of the three
// segments), independent of the library's feature searches.

#include "math/CxTriangleNE.h"
#include "math/lsVec3.h"

#include <math.h>

struct OwnedTriangle {
    lsVec3 v[3];
    CxTriangleNE tri;
    OwnedTriangle(const lsVec3& a, const lsVec3& b, const lsVec3& c) : v{a, b, c}
    {
        tri.SetVertices(&v[0], &v[1], &v[2]);
        tri.ComputeAll();
    }
    // The same triangle seen from a frame whose origin is at o.
    OwnedTriangle shifted(const lsVec3& o) const { return OwnedTriangle(v[0] - o, v[1] - o, v[2] - o); }
};

inline lsVec3 nearestOnSegment(const lsVec3& p, const lsVec3& a, const lsVec3& b)
{
    const lsVec3 u = b - a;
    const double uu = u.dot(u);
    double t = uu > 0 ? (p - a).dot(u) / uu : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + u * t;
}

inline lsVec3 nearestOnTriangle(const lsVec3& p, const lsVec3 v[3])
{
    const lsVec3 n = (v[1] - v[0]).cross(v[2] - v[1]).normalized();
    const lsVec3 foot = p - n * (p - v[0]).dot(n);
    bool inside = true;
    for (int i = 0; i < 3; ++i)
        if (n.cross(v[(i + 1) % 3] - v[i]).dot(foot - v[i]) < 0)
            inside = false;
    if (inside)
        return foot;
    lsVec3 best = nearestOnSegment(p, v[0], v[1]);
    for (int i = 1; i < 3; ++i) {
        const lsVec3 q = nearestOnSegment(p, v[i], v[(i + 1) % 3]);
        if ((q - p).norm() < (best - p).norm())
            best = q;
    }
    return best;
}

#endif
