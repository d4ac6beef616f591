#ifndef TESTS_QOC_ORACLE_ORACLE_SHAPES_H
#define TESTS_QOC_ORACLE_ORACLE_SHAPES_H

// Convex shapes described apart from the library: their support functions, exact point
// distances, and the signed distance of two shapes as the largest gap over all directions
// (a sampled sphere of directions refined by a local search). For two convex sets the
// largest gap min(n·A) − max(n·B) over unit n is their distance when they are apart and minus
// their least penetration depth when they overlap, so one search answers both.

#include "QoTypes.h"

#include <math.h>

#include <algorithm>
#include <random>
#include <vector>

namespace oracle {

struct V3 {
    double x = 0, y = 0, z = 0;
};
inline V3 v3(double x, double y, double z) { return V3{x, y, z}; }
inline V3 v3(const double* p) { return V3{p[0], p[1], p[2]}; }
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator-(V3 a) { return {-a.x, -a.y, -a.z}; }
inline V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double norm(V3 a) { return sqrt(dot(a, a)); }
inline V3 unit(V3 a)
{
    const double n = norm(a);
    return n > 0 ? (1.0 / n) * a : v3(0, 0, 1);
}

enum Kind { kSphere, kBox, kCapsule, kCylinder, kCone, kHull, kPlane, kKindCount };
inline const char* kindName(Kind k)
{
    static const char* names[] = {"sphere", "box", "capsule", "cylinder", "cone", "hull", "plane"};
    return names[k];
}

/// A shape in the library's local conventions: centred on the origin, axis along z. Sphere:
/// a = radius. Box: a, b, c half extents. Capsule: a = radius, c = half length of the straight
/// part. Cylinder: a = radius, c = half height. Cone: a = base radius, c = length, the apex at
/// 3/4 of the length above the origin and the base 1/4 below. Hull: the local vertices. Plane:
/// the local z = 0 with its solid below.
struct Shape {
    Kind kind = kSphere;
    bool cavity = false; ///< a sphere, box or cylinder hole: the shape is the empty space it holds
    double a = 1, b = 1, c = 1;
    std::vector<V3> verts;
    std::vector<V3> faceNormals, edgeDirs; ///< a hull's local face normals and edge directions
    QoMatrix4 tm;                          ///< rows 0 to 2 the local axes in world, row 3 the origin

    V3 axis(int i) const { return v3(tm[i][0], tm[i][1], tm[i][2]); }
    V3 origin() const { return v3(tm[3][0], tm[3][1], tm[3][2]); }
    V3 toLocal(V3 p) const
    {
        const V3 d = p - origin();
        return v3(dot(d, axis(0)), dot(d, axis(1)), dot(d, axis(2)));
    }
    V3 dirToLocal(V3 d) const { return v3(dot(d, axis(0)), dot(d, axis(1)), dot(d, axis(2))); }
    V3 toWorld(V3 p) const { return origin() + dirToWorld(p); }
    V3 dirToWorld(V3 d) const { return d.x * axis(0) + d.y * axis(1) + d.z * axis(2); }
    /// A size that scales the tolerances: the largest local dimension.
    double size() const;
};

inline double sgn(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

/// The farthest local point along the local direction d.
inline V3 supportLocal(const Shape& s, V3 d)
{
    switch (s.kind) {
    case kSphere: return s.a * unit(d);
    case kBox: return v3(sgn(d.x) * s.a, sgn(d.y) * s.b, sgn(d.z) * s.c);
    case kCapsule: return v3(0, 0, sgn(d.z) * s.c) + s.a * unit(d);
    case kCylinder: {
        const double r = sqrt(d.x * d.x + d.y * d.y);
        const V3 rim = r > 0 ? v3(s.a * d.x / r, s.a * d.y / r, 0) : V3{};
        return rim + v3(0, 0, sgn(d.z) * s.c);
    }
    case kCone: {
        const double r = sqrt(d.x * d.x + d.y * d.y);
        const V3 apex = v3(0, 0, 0.75 * s.c);
        const V3 rim = r > 0 ? v3(s.a * d.x / r, s.a * d.y / r, -0.25 * s.c) : v3(0, 0, -0.25 * s.c);
        return dot(apex, d) >= dot(rim, d) ? apex : rim;
    }
    case kHull: {
        V3 best = s.verts[0];
        for (const V3& v : s.verts)
            if (dot(v, d) > dot(best, d))
                best = v;
        return best;
    }
    default: return V3{};
    }
}

/// The support function h(n) = max over the shape of n·x, for a world direction n.
inline double support(const Shape& s, V3 n)
{
    const V3 d = s.dirToLocal(n);
    return dot(s.origin(), n) + dot(supportLocal(s, d), d);
}
inline V3 supportPoint(const Shape& s, V3 n) { return s.toWorld(supportLocal(s, s.dirToLocal(n))); }

inline double Shape::size() const
{
    switch (kind) {
    case kBox: return 2 * std::max(a, std::max(b, c));
    case kCapsule: return 2 * (a + c);
    case kCylinder: return 2 * std::max(a, c);
    case kCone: return std::max(2 * a, c);
    case kHull: {
        double r = 0;
        for (const V3& v : verts)
            r = std::max(r, norm(v));
        return 2 * r;
    }
    default: return 2 * a;
    }
}

/// Signed distance of the local point q to the segment-swept profile of a body of revolution
/// given in (radius, z) coordinates: distance to the 2D segment from p0 to p1.
inline double segmentDistance2(double px, double pz, double ax, double az, double bx, double bz)
{
    const double ex = bx - ax, ez = bz - az;
    double t = ((px - ax) * ex + (pz - az) * ez) / (ex * ex + ez * ez);
    t = std::min(1.0, std::max(0.0, t));
    return hypot(px - ax - t * ex, pz - az - t * ez);
}

/// The exact signed distance from the world point p to the shape's surface, negative inside
/// (hulls through the support search, in pointDistanceHull).
double pointDistanceHull(const Shape& s, V3 p);
inline double pointDistance(const Shape& s, V3 pw)
{
    const V3 p = s.toLocal(pw);
    switch (s.kind) {
    case kSphere: return norm(p) - s.a;
    case kBox: {
        const V3 q = v3(fabs(p.x) - s.a, fabs(p.y) - s.b, fabs(p.z) - s.c);
        const V3 o = v3(std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0));
        return norm(o) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0);
    }
    case kCapsule: {
        const double z = std::min(s.c, std::max(-s.c, p.z));
        return norm(p - v3(0, 0, z)) - s.a;
    }
    case kCylinder: {
        const double qx = hypot(p.x, p.y) - s.a, qz = fabs(p.z) - s.c;
        return hypot(std::max(qx, 0.0), std::max(qz, 0.0)) + std::min(std::max(qx, qz), 0.0);
    }
    case kCone: {
        const double r = hypot(p.x, p.y), top = 0.75 * s.c, bottom = -0.25 * s.c;
        const double d =
            std::min(segmentDistance2(r, p.z, 0, bottom, s.a, bottom), segmentDistance2(r, p.z, s.a, bottom, 0, top));
        const bool inside = p.z >= bottom && r <= s.a * (top - p.z) / s.c;
        return inside ? -d : d;
    }
    case kPlane: return p.z;
    default: return pointDistanceHull(s, pw);
    }
}

/// Unit directions spread evenly over the sphere (a Fibonacci lattice).
inline const std::vector<V3>& sphereDirections()
{
    static const std::vector<V3> dirs = [] {
        const int n = 400;
        std::vector<V3> d;
        const double golden = M_PI * (3.0 - sqrt(5.0));
        for (int i = 0; i < n; ++i) {
            const double z = 1.0 - 2.0 * (i + 0.5) / n, r = sqrt(1.0 - z * z);
            d.push_back(v3(r * cos(golden * i), r * sin(golden * i), z));
        }
        return d;
    }();
    return dirs;
}

/// Nelder-Mead over the tangent plane at n (n moves to the best point found): the simplex
/// stretches along the narrow ridges that the support functions of flat and straight features
/// make, where a fixed fan of steps stalls.
template <class F> double nelderMead(F f, V3& n, double size)
{
    const V3 t1 = unit(cross(n, fabs(n.x) < 0.6 ? v3(1, 0, 0) : v3(0, 1, 0))), t2 = cross(n, t1), n0 = n;
    auto at = [&](double u, double v) { return unit(n0 + u * t1 + v * t2); };
    double p[3][2] = {{0, 0}, {size, 0}, {0, size}}, val[3];
    for (int i = 0; i < 3; ++i)
        val[i] = f(at(p[i][0], p[i][1]));
    for (int it = 0; it < 400; ++it) {
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int x, int y) { return val[x] > val[y]; });
        const int b = order[0], m = order[1], w = order[2];
        if (fabs(p[w][0] - p[b][0]) + fabs(p[w][1] - p[b][1]) + fabs(p[m][0] - p[b][0]) + fabs(p[m][1] - p[b][1]) <
            1e-14)
            break;
        const double c[2] = {0.5 * (p[b][0] + p[m][0]), 0.5 * (p[b][1] + p[m][1])};
        auto trial = [&](double t, double q[2]) {
            q[0] = c[0] + t * (p[w][0] - c[0]), q[1] = c[1] + t * (p[w][1] - c[1]);
            return f(at(q[0], q[1]));
        };
        double r[2], e[2], k[2];
        const double fr = trial(-1, r);
        if (fr > val[b]) {
            const double fe = trial(-2, e);
            const bool expand = fe > fr;
            p[w][0] = expand ? e[0] : r[0], p[w][1] = expand ? e[1] : r[1], val[w] = expand ? fe : fr;
        } else if (fr > val[m]) {
            p[w][0] = r[0], p[w][1] = r[1], val[w] = fr;
        } else {
            const double fk = trial(0.5, k);
            if (fk > val[w]) {
                p[w][0] = k[0], p[w][1] = k[1], val[w] = fk;
            } else {
                for (int i : {m, w}) {
                    p[i][0] = 0.5 * (p[i][0] + p[b][0]), p[i][1] = 0.5 * (p[i][1] + p[b][1]);
                    val[i] = f(at(p[i][0], p[i][1]));
                }
            }
        }
    }
    const int b = (int)(std::max_element(val, val + 3) - val);
    n = at(p[b][0], p[b][1]);
    return val[b];
}

/// Local maximum of f over unit directions from n: Nelder-Mead restarted from its own answer
/// with shrinking simplices, so that a collapsed simplex does not end the search early.
template <class F> double climb(F f, V3& n)
{
    double best = f(n);
    for (double size : {0.05, 0.01, 1e-3, 1e-4, 1e-6}) {
        V3 m = n;
        const double v = nelderMead(f, m, size);
        if (v >= best) {
            best = v;
            n = m;
        }
    }
    return best;
}

/// The maximum of f over unit directions: the best of the sampled sphere and the extra
/// candidates, the three best refined by climbing.
template <class F> double maximiseOverDirections(F f, const std::vector<V3>& extra, V3& argmax)
{
    std::vector<std::pair<double, V3>> scored;
    for (const V3& d : sphereDirections())
        scored.push_back({f(d), d});
    for (const V3& d : extra)
        if (norm(d) > 1e-9)
            scored.push_back({f(unit(d)), unit(d)});
    std::sort(scored.begin(), scored.end(),
              [](const std::pair<double, V3>& a, const std::pair<double, V3>& b) { return a.first > b.first; });
    // Up to six starts, each more than 0.15 rad from the others, so that a sharp ridge whose
    // neighbours score low still gets a start of its own.
    std::vector<V3> starts;
    for (size_t i = 0; i < scored.size() && starts.size() < 6; ++i) {
        bool apart = true;
        for (const V3& s : starts)
            apart = apart && dot(s, scored[i].second) < 0.989;
        if (apart)
            starts.push_back(scored[i].second);
    }
    double best = -INFINITY;
    for (V3 n : starts) {
        const double v = climb(f, n);
        if (v > best) {
            best = v;
            argmax = n;
        }
    }
    return best;
}

/// A hull's faces and edges found by brute force: a face is a plane through three vertices with
/// every vertex on one side; an edge joins two vertices that share two such faces.
inline void findHullFeatures(Shape& s)
{
    const std::vector<V3>& v = s.verts;
    const size_t n = v.size();
    std::vector<std::vector<int>> faceVerts;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k) {
                const V3 m = cross(v[j] - v[i], v[k] - v[i]);
                if (norm(m) < 1e-12)
                    continue;
                const V3 u = unit(m);
                double lo = 0, hi = 0;
                for (const V3& w : v)
                    lo = std::min(lo, dot(w - v[i], u)), hi = std::max(hi, dot(w - v[i], u));
                const double tol = 1e-12 * (1 + norm(v[i]));
                if (hi > tol && lo < -tol)
                    continue;
                const V3 out = hi > tol ? -u : u;
                bool seen = false;
                for (const V3& f : s.faceNormals)
                    seen = seen || dot(f, out) > 1 - 1e-12;
                if (seen)
                    continue;
                s.faceNormals.push_back(out);
                std::vector<int> on;
                for (size_t q = 0; q < n; ++q)
                    if (fabs(dot(v[q] - v[i], u)) <= tol)
                        on.push_back((int)q);
                faceVerts.push_back(on);
            }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            int shared = 0;
            for (const std::vector<int>& f : faceVerts)
                shared += std::count(f.begin(), f.end(), (int)i) && std::count(f.begin(), f.end(), (int)j);
            if (shared >= 2)
                s.edgeDirs.push_back(unit(v[j] - v[i]));
        }
}

/// Directions that are exact answers for flat features: the local axes of both shapes and their
/// cross products, and the line between the origins.
inline std::vector<V3> featureDirections(const Shape& a, const Shape& b)
{
    std::vector<V3> dirs = {b.origin() - a.origin(), a.origin() - b.origin()};
    std::vector<V3> edgesA, edgesB;
    for (int i = 0; i < 3; ++i)
        edgesA.push_back(a.axis(i)), edgesB.push_back(b.axis(i));
    for (const V3& e : a.edgeDirs)
        edgesA.push_back(a.dirToWorld(e));
    for (const V3& e : b.edgeDirs)
        edgesB.push_back(b.dirToWorld(e));
    for (const V3& f : a.faceNormals)
        dirs.push_back(-a.dirToWorld(f));
    for (const V3& f : b.faceNormals)
        dirs.push_back(b.dirToWorld(f));
    for (int i = 0; i < 3; ++i)
        for (int s = -1; s <= 1; s += 2)
            dirs.push_back(double(s) * a.axis(i)), dirs.push_back(double(s) * b.axis(i));
    for (const V3& ea : edgesA)
        for (const V3& eb : edgesB) {
            const V3 c = cross(ea, eb);
            dirs.push_back(c);
            dirs.push_back(-c);
        }
    return dirs;
}

inline double pointDistanceHull(const Shape& s, V3 p)
{
    Shape point;
    point.kind = kSphere;
    point.a = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            point.tm[i][j] = i == j ? 1.0 : 0.0;
    point.tm[3][0] = p.x, point.tm[3][1] = p.y, point.tm[3][2] = p.z;
    V3 n;
    return maximiseOverDirections([&](V3 d) { return dot(p, d) - support(s, d); }, featureDirections(s, point), n);
}

/// The gap of a and b along the unit direction n (from b towards a): min n·a − max n·b. A plane
/// is a half-space, bounded along its own normal only.
inline double gapAlong(const Shape& a, const Shape& b, V3 n)
{
    if (b.kind == kPlane)
        return dot(n, b.axis(2)) > 1 - 1e-9 ? -support(a, -n) - dot(b.origin(), n) : -INFINITY;
    if (a.kind == kPlane)
        return dot(n, a.axis(2)) < -1 + 1e-9 ? dot(a.origin(), n) - support(b, n) : -INFINITY;
    return -support(a, -n) - support(b, n);
}

/// The signed distance of a and b and the direction n from b towards a that realises it: the
/// largest gap over all directions.
inline double signedDistance(const Shape& a, const Shape& b, V3& n)
{
    if (b.kind == kPlane || a.kind == kPlane) {
        n = b.kind == kPlane ? b.axis(2) : -a.axis(2);
        return gapAlong(a, b, n);
    }
    return maximiseOverDirections([&](V3 d) { return gapAlong(a, b, d); }, featureDirections(a, b), n);
}

} // namespace oracle

#endif
