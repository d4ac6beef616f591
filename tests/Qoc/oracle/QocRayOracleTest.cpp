// Rays against every primitive and the convex mesh, held to the first surface point along the
// segment found apart from the library: the shape's exact signed distance sampled densely along
// the segment, its first change of sign refined by bisection, and the outward normal from the
// distance's gradient. Starts outside, inside and on the surface, along general and axis-aligned
// directions, at sizes from 0.01 m to 100 m.

#include "OraclePoses.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <sstream>
#include <string>

namespace oracle {
namespace {

enum Start { kOutside, kInside, kOnSurface, kStartCount };
const char* const kStartNames[] = {"outside", "inside", "on-surface"};

/// A function whose zero set is the shape's surface, negative inside: the exact signed distance,
/// or for a hull the largest height above its face planes (the same surface, cheaper).
double surfaceFunction(const Shape& s, V3 p)
{
    if (s.kind != kHull)
        return pointDistance(s, p);
    double h = -INFINITY;
    for (const V3& f : s.faceNormals) {
        const V3 n = s.dirToWorld(f);
        h = std::max(h, dot(n, p) - support(s, n));
    }
    return h;
}

/// The oracle's first hit: the parameter in [0, 1] of the first surface point along the segment
/// that the segment reaches from the start's side (the entry from outside, the exit from inside);
/// false when there is none.
bool firstHit(const Shape& s, V3 from, V3 to, double& t)
{
    const int samples = 4000;
    auto f = [&](double u) { return surfaceFunction(s, from + u * (to - from)); };
    double prevU = 0, prev = f(0);
    for (int i = 1; i <= samples; ++i) {
        const double u = double(i) / samples, v = f(u);
        if ((prev > 0) != (v > 0) || v == 0) {
            double lo = prevU, hi = u;
            const bool outside = prev > 0;
            for (int k = 0; k < 80; ++k) {
                const double mid = 0.5 * (lo + hi);
                ((f(mid) > 0) == outside ? lo : hi) = mid;
            }
            t = hi;
            return true;
        }
        prevU = u, prev = v;
    }
    return false;
}

/// The outward normal at p from the surface function's central differences at two steps; false
/// at an edge or a corner, where the two disagree.
bool outwardNormal(const Shape& s, V3 p, V3& n)
{
    V3 g[2];
    for (int k = 0; k < 2; ++k) {
        const double h = (k ? 1e-7 : 1e-6) * s.size();
        g[k] = v3(surfaceFunction(s, p + v3(h, 0, 0)) - surfaceFunction(s, p - v3(h, 0, 0)),
                  surfaceFunction(s, p + v3(0, h, 0)) - surfaceFunction(s, p - v3(0, h, 0)),
                  surfaceFunction(s, p + v3(0, 0, h)) - surfaceFunction(s, p - v3(0, 0, h)));
        g[k] = unit(g[k]);
    }
    n = g[1];
    return norm(g[0] - g[1]) < 1e-7;
}

/// A seeded shape of the kind at about the scale s, turned and moved at random.
Shape rayShape(Kind kind, std::mt19937& rng, double s)
{
    Shape sh = makeShape(kind, rng, s);
    std::uniform_real_distribution<double> u(0.3, 1.0);
    randomRotation(rng, sh.tm);
    setOrigin(sh.tm, (s * u(rng)) * v3(u(rng), -u(rng), u(rng)));
    return sh;
}

/// A point inside the shape (rejection sampling in its bounding cube).
V3 insidePoint(const Shape& s, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-0.5, 0.5);
    for (;;) {
        const V3 p = s.toWorld(s.size() * v3(u(rng), u(rng), u(rng)));
        if (surfaceFunction(s, p) < -1e-3 * s.size())
            return p;
    }
}

/// The segment of the start family: from outside towards a point inside (or beside), from inside
/// in a random direction, or from a surface point inwards or outwards; axis-aligned directions
/// for every other ray.
void raySegment(const Shape& s, Start start, std::mt19937& rng, int i, V3& from, V3& to)
{
    std::normal_distribution<double> g(0, 1);
    const double span = 2 * s.size();
    V3 dir = unit(v3(g(rng), g(rng), g(rng)));
    if (i % 2)
        dir = double(rng() % 2 ? 1 : -1) * s.axis((int)(rng() % 3));
    const V3 target =
        rng() % 4 ? insidePoint(s, rng) : s.origin() + (0.6 * s.size()) * unit(v3(g(rng), g(rng), g(rng)));
    if (start == kOutside) {
        from = target - (span)*dir;
        to = from + (1.5 * span) * dir;
        if (surfaceFunction(s, from) <= 0)
            from = from - (span)*dir;
    } else if (start == kInside) {
        from = insidePoint(s, rng);
        to = from + span * dir;
    } else {
        double t = 0;
        const V3 out = target - span * dir;
        if (firstHit(s, out, target + span * dir, t))
            from = out + t * (2 * span * dir);
        else
            from = out;
        to = from + (rng() % 2 ? span : -span) * dir;
    }
}

/// The library's first hit against the oracle's; the first failed check in a line, or empty.
std::string checkRay(const Shape& s, QocModel& model, V3 from, V3 to, Start start)
{
    QoReal o[3] = {from.x, from.y, from.z}, d[3] = {to.x, to.y, to.z};
    QocLineSegIntersectResult hit;
    memset(&hit, 0, sizeof hit);
    const bool libHit = QocLineSegIntersect(&model, o, d, &hit, nullptr) != 0;
    double t = 0;
    const bool oracleHit = firstHit(s, from, to, t);
    const double length = norm(to - from), scale = s.size();
    std::ostringstream out;
    out.precision(12);
    if (start == kOnSurface) {
        // From the surface, a hit at the start itself and the first point beyond it both stand:
        // the oracle's answer from a start just past the surface is the one beyond.
        if (libHit && hit.distance <= 1e-9 * scale)
            return "";
        const double nudge = 1e-9 * scale / length;
        double beyond = 0;
        if (oracleHit && t * length <= 1e-9 * scale && firstHit(s, from + nudge * (to - from), to, beyond))
            t = nudge + beyond * (1 - nudge);
    }
    // A ray grazing the surface within 1e-9 of the size may be either.
    const V3 mid = from + t * (to - from);
    if (libHit != oracleHit) {
        double closest = INFINITY;
        for (int i = 0; i <= 2000; ++i)
            closest = std::min(closest, fabs(surfaceFunction(s, from + (i / 2000.0) * (to - from))));
        if (closest < 1e-6 * scale)
            return "";
        out << "hit " << libHit << ", the oracle " << oracleHit;
        return out.str();
    }
    if (!libHit)
        return "";
    const double expected = s.kind == kPlane && surfaceFunction(s, from) < 0 ? -t * length : t * length;
    if (fabs(hit.distance - expected) > 1e-9 * std::max(length, scale)) {
        out << "distance " << hit.distance << ", the oracle " << expected;
        return out.str();
    }
    V3 n;
    if (s.kind != kCone && outwardNormal(s, mid, n) && norm(v3(hit.normal) - n) > 1e-6) {
        out << "normal (" << hit.normal[0] << ", " << hit.normal[1] << ", " << hit.normal[2] << "), the oracle (" << n.x
            << ", " << n.y << ", " << n.z << ")";
        return out.str();
    }
    return "";
}

class RayOracle : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { startLayer(); }
    void TearDown() override { QocTerm(); }
};

// The cone's ray leaves the hit's normal as the caller had it, so only its distance is held to
// the oracle. The plane (a half-space) is checked in the same way with its own answer: the
// crossing point, and the distance negated for a start below it.
TEST_P(RayOracle, FirstHitAgreesWithTheOracle)
{
    const Kind kind = GetParam();
    int rays = 0, disagreements = 0;
    for (int start = 0; start < kStartCount; ++start) {
        for (int i = 0; i < 60; ++i) {
            const unsigned seed = (unsigned)(7001 * kind + 613 * start + i);
            std::mt19937 rng(seed);
            const double scale = pow(10.0, std::uniform_real_distribution<double>(-2, 2)(rng));
            Shape s = rayShape(kind, rng, scale);
            QocGeometryID g = makeGeometry(s);
            QocModel model;
            memset(&model, 0, sizeof model);
            model.mGeometry = g, model.mGlobalTM = s.tm;
            V3 from, to;
            raySegment(s, (Start)start, rng, i, from, to);
            const std::string fault = checkRay(s, model, from, to, (Start)start);
            QocGeometryDestroy(g);
            ++rays;
            if (fault.empty())
                continue;
            ++disagreements;
            ADD_FAILURE() << kindName(kind) << " ray from " << kStartNames[start] << " seed " << seed << ": " << fault;
        }
    }
    if (getenv("BRAKAN_ORACLE_REPORT"))
        printf("oracle: %-8s rays %4d disagreements %3d\n", kindName(kind), rays, disagreements);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RayOracle, ::testing::Values(kSphere, kBox, kCapsule, kCylinder, kCone, kHull, kPlane),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(kindName(info.param)); });

} // namespace
} // namespace oracle
