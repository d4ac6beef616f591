#ifndef QOC_TEST_TRI_PAIR_SUPPORT_H
#define QOC_TEST_TRI_PAIR_SUPPORT_H

// What the triangle-pair tests share: seeded triangles of unit size, the exact distance between
// two segments and between two disjoint triangles computed the textbook way (independent of the
// library's feature searches), and an independent segment-against-triangle crossing test.

#include "../math/TriangleTestSupport.h"
#include "math/lsVec3.h"

#include <math.h>

#include <random>

// Two triangles with the unit normals their vertex order gives (counter-clockwise about them).
struct TrianglePair {
    lsVec3 a[3], b[3], na, nb;
    TrianglePair(const lsVec3* A, const lsVec3* B)
    {
        for (int k = 0; k < 3; ++k)
            a[k] = A[k], b[k] = B[k];
        na = (a[1] - a[0]).cross(a[2] - a[0]).normalized();
        nb = (b[1] - b[0]).cross(b[2] - b[0]).normalized();
    }
};

// A triangle with vertices uniform in a cube of side 2 about c.
inline void randomTriangle(std::mt19937& rng, const lsVec3& c, lsVec3* v)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int k = 0; k < 3; ++k)
        v[k] = c + lsVec3(u(rng), u(rng), u(rng));
}

inline double clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

// The distance between segments p0p1 and q0q1 (closest points of the clamped parameters).
inline double segmentSegmentDistance(const lsVec3& p0, const lsVec3& p1, const lsVec3& q0, const lsVec3& q1)
{
    const lsVec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const double a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    double s = 0, t = 0;
    if (a <= 1e-300 && e <= 1e-300)
        return r.norm();
    if (a <= 1e-300) {
        t = clamp01(f / e);
    } else {
        const double c = d1.dot(r);
        if (e <= 1e-300) {
            s = clamp01(-c / a);
        } else {
            const double b = d1.dot(d2), den = a * e - b * b;
            s = den > 0 ? clamp01((b * f - c * e) / den) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01((b - c) / a);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).norm();
}

// The distance between two disjoint triangles: the least of the six vertex-triangle and the
// nine segment-segment distances.
inline double triangleTriangleDistance(const lsVec3* a, const lsVec3* b)
{
    double best = 1e300;
    for (int k = 0; k < 3; ++k) {
        best = fmin(best, (nearestOnTriangle(a[k], b) - a[k]).norm());
        best = fmin(best, (nearestOnTriangle(b[k], a) - b[k]).norm());
        for (int m = 0; m < 3; ++m)
            best = fmin(best, segmentSegmentDistance(a[k], a[(k + 1) % 3], b[m], b[(m + 1) % 3]));
    }
    return best;
}

// Whether segment pq crosses triangle t (signed volumes; boundaries count).
inline bool segmentCrossesTriangle(const lsVec3& p, const lsVec3& q, const lsVec3* t)
{
    auto vol = [](const lsVec3& a, const lsVec3& b, const lsVec3& c, const lsVec3& d) {
        return (b - a).cross(c - a).dot(d - a);
    };
    const double sp = vol(t[0], t[1], t[2], p), sq = vol(t[0], t[1], t[2], q);
    if ((sp > 0 && sq > 0) || (sp < 0 && sq < 0))
        return false;
    const double e0 = vol(p, q, t[0], t[1]), e1 = vol(p, q, t[1], t[2]), e2 = vol(p, q, t[2], t[0]);
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

// Whether two triangles in general position intersect: some edge of one crosses the other.
inline bool trianglesIntersect(const lsVec3* a, const lsVec3* b)
{
    for (int k = 0; k < 3; ++k)
        if (segmentCrossesTriangle(a[k], a[(k + 1) % 3], b) || segmentCrossesTriangle(b[k], b[(k + 1) % 3], a))
            return true;
    return false;
}

// How far x lies from triangle v (0 on it).
inline double outsideTriangle(const lsVec3& x, const lsVec3* v) { return (nearestOnTriangle(x, v) - x).norm(); }

#endif
