// The feature tests, face clipping and circle routines of the convex list builder.

#include "convex/CnvContacts.h"

#include "convex/CxLineDistance.h"

#include <math.h>

namespace {

// Tolerances kept at their single-precision values.
const QoReal kVertexVertexTol = (QoReal)0.15f;
const QoReal kVertexSegTol = (QoReal)0.1f;
const QoReal kVertexPolyTol = (QoReal)0.15f;

} // namespace

// Taking away d's part along dir leaves the sideways offset, which holds only for a unit dir.
// Depth along dir does not matter: vertices that line up pass however far apart they are.
QoBool VertexVertexTest(const lsVec3& v0, const lsVec3& v1, const lsVec3& dir)
{
    const lsVec3 d = v0 - v1;
    const lsVec3 across = d - dir * d.dot(dir);
    return across.norm() <= kVertexVertexTol;
}

QoBool VertexLinesegTest(const lsVec3& v, const lsVec3& seg0, const lsVec3& seg1, const lsVec3& dir)
{
    const lsVec3 e = seg1 - seg0;
    const lsVec3 m = e.cross(dir);
    // For a unit dir square to the edge, this product is the sideways offset times the edge's
    // length, so the tolerance tightens with length: an edge 10 long admits 0.01, one 0.5 long
    // admits 0.2.
    if (fabs(m.dot(v - seg0)) > kVertexSegTol)
        return 0;
    if (e.dot(v - seg0) < -kVertexSegTol)
        return 0;
    if (e.dot(v - seg1) > kVertexSegTol)
        return 0;
    return 1;
}

QoBool VertexPolygonTest(const lsVec3& v, const int& nV, const lsVec3* vers, const lsVec3&)
{
    if (nV < 3)
        return 0;
    const lsVec3 N = (vers[1] - vers[0]).cross(vers[2] - vers[1]).normalized();
    for (int k = 0; k < nV; ++k) {
        const lsVec3& cur = vers[k];
        const lsVec3& next = vers[(k + 1) % nV];
        // The rings run clockwise seen from outside, so (edge × N) points out of the polygon.
        const lsVec3 m = (next - cur).cross(N);
        // N is a unit vector, so m is as long as the edge and the distance allowed outside is 0.15
        // divided by that length: 0.05 for an edge 3 long.
        if (m.dot(v - cur) > kVertexPolyTol)
            return 0;
    }
    return 1;
}

int IxLinesegPolygon(QoReal& t0, QoReal& t1, const lsVec3& seg0, const lsVec3& seg1, const int& nV, const lsVec3* vers,
                     const lsVec3*)
{
    if (nV < 3)
        return 0;
    // Both start outside [0, 1] on the wrong side, so the first crossing replaces both and an
    // untouched value marks a miss at the end. A segment from x = -1 to x = 3 across the square
    // 0..2 gives t0 = 0.25 and t1 = 0.75.
    t0 = 2.0;
    t1 = -2.0;
    const lsVec3 N = (vers[1] - vers[0]).cross(vers[2] - vers[1]);
    const lsVec3 s = seg1 - seg0;
    bool in0 = true, in1 = true;
    for (int k = 0; k < nV; ++k) {
        const lsVec3& cur = vers[k];
        const lsVec3 E = vers[(k + 1) % nV] - cur;
        // N takes its sign from the ring's own winding, so E × N points outward whichever way the
        // corners run.
        const lsVec3 m = E.cross(N);
        const QoReal d0 = m.dot(seg0 - cur), d1 = m.dot(seg1 - cur);
        if (d0 > 0.0)
            in0 = false;
        if (d1 > 0.0)
            in1 = false;
        const QoReal den = m.dot(s);
        if (fabs(den) < 1e-14)
            continue;
        const QoReal t = -d0 / den;
        if (t < 0.0 || t > 1.0)
            continue;
        // The crossing counts only where it lies on the edge itself.
        const QoReal len = E.norm();
        const QoReal along = len > 0.0 ? (seg0 + s * t - cur).dot(E) / len : 0.0;
        if (along < 0.0 || along > len)
            continue;
        if (t < t0)
            t0 = t;
        if (t > t1)
            t1 = t;
    }
    if (in0)
        t0 = 0.0;
    if (in1)
        t1 = 1.0;
    return (t0 == 2.0 || t1 == -2.0) ? 0 : 2;
}

// Kept corners are passed on as the input's own pointers and crossings point into the pool, so
// both must outlive the output, and polyOut must not be the polyIn array. The pool's count is not
// reset here, which lets successive planes share it.
void ClipPolygonFn(lsVec3** polyOut, int* nOut, lsVec3* const* polyIn, int nIn, const lsVec3& normal, QoReal d,
                   VerySimpleVec3Pool& pool, int maxOut)
{
    int n = 0;
    if (nIn > 0) {
        const lsVec3* prev = polyIn[nIn - 1];
        QoReal sPrev = normal.dot(*prev) - d;
        for (int i = 0; i < nIn && n < maxOut; ++i) {
            lsVec3* cur = polyIn[i];
            const QoReal sCur = normal.dot(*cur) - d;
            // Rounding on nearly collinear corners can cross a plane more than twice, so the
            // ring and the pool may fill: what finds no room is dropped.
            if ((sPrev > 0.0) != (sCur > 0.0) && pool.mUsedCount < VerySimpleVec3Pool::kCapacity) {
                lsVec3& p = pool.mPoints[pool.mUsedCount++];
                // One height is positive and the other is not, so the divisor cannot be zero. With
                // sPrev = 3 and sCur = -1 the new corner lies 3/4 of the way to cur. It goes in
                // before cur to keep the ring's order.
                p = *prev + (*cur - *prev) * (sPrev / (sPrev - sCur));
                polyOut[n++] = &p;
            }
            if (sCur <= 0.0 && n < maxOut)
                polyOut[n++] = cur;
            prev = cur;
            sPrev = sCur;
        }
    }
    *nOut = n;
}

void CircleLineSegIntersect(QoReal radius, const lsVec3& x, const lsVec3& y, lsVec3* outPoly, int* outNumVers)
{
    const lsVec3 e = y - x;
    const QoReal a = e[0] * e[0] + e[1] * e[1];
    const QoReal b = 2.0 * (x[0] * e[0] + x[1] * e[1]);
    const QoReal c = x[0] * x[0] + x[1] * x[1] - radius * radius;
    const lsVec3 origin(0, 0, 0);
    if (a == 0.0) {
        if (b != 0.0)
            outPoly[0] = x + e * (-c / b);
        else
            PointLineSegDistance(origin, x, y, outPoly[0]);
        *outNumVers = 1;
        return;
    }
    // The roots are mid ± sqrt(disc). For radius 1 and a segment from (-2, 0) to (2, 0), a = 16, b
    // = -16 and c = 3, so mid = 0.5, disc = 0.0625 and the points lie at t = 0.25 and 0.75.
    const QoReal mid = -b / (2.0 * a);
    const QoReal disc = b * b / (4.0 * a * a) - c / a;
    if (disc < -1e-8) {
        PointLineSegDistance(origin, x, y, outPoly[0]);
        *outNumVers = 1;
    } else if (fabs(disc) < 1e-8) {
        outPoly[0] = x + e * mid;
        *outNumVers = 1;
    } else {
        const QoReal r = sqrt(disc);
        const QoReal tA = mid - r > 0.0 ? mid - r : 0.0;
        const QoReal tB = mid + r < 1.0 ? mid + r : 1.0;
        outPoly[0] = x + e * tA;
        outPoly[1] = x + e * tB;
        *outNumVers = 2;
    }
}

QoBool IsctCircleLineseg(const QoReal& radius, lsVec3* seg, int* cut)
{
    const lsVec3 start = seg[0], end = seg[1];
    const lsVec3 D = end - start;
    const QoReal A = D[0] * D[0] + D[1] * D[1];
    if (A < 0.0001)
        return 0;
    const QoReal B = 2.0 * (start[0] * D[0] + start[1] * D[1]);
    const QoReal C = start[0] * start[0] + start[1] * start[1] - radius * radius;
    const QoReal disc = B * B - 4.0 * A * C;
    if (disc < 0.0)
        return 0;
    const QoReal r = sqrt(disc);
    const QoReal t0 = (-B - r) / (2.0 * A), t1 = (-B + r) / (2.0 * A);
    if ((t0 < 0.0 && t1 < 0.0) || (t0 > 1.0 && t1 > 1.0))
        return 0;
    if (t0 <= 0.0 && t1 >= 1.0) {
        cut[0] = cut[1] = 0;
    } else if (t0 >= 0.0 && t1 <= 1.0) {
        seg[0] = start + D * t0;
        seg[1] = start + D * t1;
        cut[0] = t0 != 0.0;
        cut[1] = t1 != 1.0;
    } else if (t0 > 0.0) {
        seg[0] = start + D * t0;
        cut[0] = 1;
        cut[1] = 0;
    } else {
        seg[1] = start + D * t1;
        cut[0] = 0;
        cut[1] = 1;
    }
    return 1;
}

QoBool IsOriginInsidePoly(const int& n, const lsVec3* poly)
{
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const lsVec3& p = poly[i];
        const lsVec3& q = poly[(i + 1) % n];
        // Counts the edges that cross the positive x axis; an odd number means inside. Taking y =
        // 0 as below lets an outline passing through a corner on the axis count once there, and
        // keeps the divisor from being zero.
        if ((p[1] <= 0.0) != (q[1] <= 0.0)) {
            const QoReal x = p[0] + (q[0] - p[0]) * (-p[1]) / (q[1] - p[1]);
            if (x > 0.0)
                inside = !inside;
        }
    }
    return inside;
}

void FindPlaneParams(const lsVec3& a, const lsVec3& b, const lsVec3& c, lsVec3* n, QoReal& d)
{
    *n = (b - a).cross(c - a);
    d = n->dot(a);
}

void FindCenter(const int& n, const lsVec3* pts, lsVec3* out)
{
    lsVec3 sum(0, 0, 0);
    for (int i = 0; i < n; ++i)
        sum += pts[i];
    *out = n > 0 ? sum * (1.0 / n) : sum;
}

namespace {

// The height of the plane n · x = d over (x, y); the callers test |n.z| first.
lsVec3 onPlane(QoReal x, QoReal y, const lsVec3& n, QoReal d)
{
    return lsVec3(x, y, -(n[0] * x + n[1] * y - d) / n[2]);
}

// Compared with the z of an unnormalised normal, which is twice the x-y area of the triangle
// behind it, so very small triangles fail the test as well as upright planes.
const QoReal kFlatPlane = 0.0001;

} // namespace

// Clips each edge to the disc, then goes by the number of points gathered: two get the arc filled
// in, none means the disc is wholly over the polygon or apart from it, and other counts are
// returned as they are. outPoly needs room for four points even when maxNumVers is smaller.
QoBool IxConvexPolygonCircle(const lsVec3* poly, const int& n, const QoReal& radius, const int& maxNumVers,
                             lsVec3* outPoly, int* outNumVers)
{
    *outNumVers = 0;
    if (n < 3)
        return 0;
    int count = 0;
    for (int k = 0; k < n && count < maxNumVers; ++k) {
        lsVec3 seg[2] = {poly[k], poly[(k + 1) % n]};
        int cut[2];
        if (!IsctCircleLineseg(radius, seg, cut))
            continue;
        // An uncut start is a corner inside the disc, which the edge before it emits as its own
        // end; adding it here would double it.
        if (cut[0]) {
            outPoly[count++] = seg[0];
            if (count >= maxNumVers)
                break;
        }
        outPoly[count++] = seg[1];
    }
    lsVec3 pn;
    QoReal pd;
    FindPlaneParams(poly[0], poly[1], poly[n - 1], &pn, pd);
    const bool tilted = fabs(pn[2]) > kFlatPlane;
    if (count == 2) {
        // One edge crosses the circle: add the arc's points on the polygon's side of the chord.
        const lsVec3 p0 = outPoly[0], p1 = outPoly[1];
        const lsVec3 e = p1 - p0;
        lsVec3 perp(0, 0, 0);
        if (fabs(e[0]) > 0.0001)
            perp.set(-e[1] / e[0], 1.0, 0.0);
        else if (fabs(e[1]) > 0.0001)
            perp.set(1.0, -e[0] / e[1], 0.0);
        perp.normalize();
        lsVec3 centre;
        FindCenter(n, poly, &centre);
        if (perp[0] * (centre[0] - p0[0]) + perp[1] * (centre[1] - p0[1]) < 0.0)
            perp = -perp;
        const lsVec3 rp = perp * radius;
        // A corner on the line of its neighbours leaves the plane without a height (n = 0):
        // the two points then stay alone.
        if (!tilted) {
            *outNumVers = count;
            return 1;
        }
        // A negative product means the arc is more than half the circle, and two points describe
        // it better than one. With radius 1 and the polygon above the chord y = -0.5, rp = (0, 1)
        // gives -0.5 and adds (±0.866, 0.5). With the chord at y = 0.5 only (0, 1) is added.
        // Taking q1 before q0 continues the ring from p1.
        if (rp[0] * p0[0] + rp[1] * p0[1] < 0.0) {
            lsVec3 q1(p1[0] + rp[0], p1[1] + rp[1], 0.0), q0(p0[0] + rp[0], p0[1] + rp[1], 0.0);
            q1 = q1.normalized() * radius;
            q0 = q0.normalized() * radius;
            outPoly[count++] = onPlane(q1[0], q1[1], pn, pd);
            outPoly[count++] = onPlane(q0[0], q0[1], pn, pd);
        } else {
            outPoly[count++] = onPlane(rp[0], rp[1], pn, pd);
        }
        *outNumVers = count;
        return 1;
    }
    if (count == 0) {
        // With no edge meeting the disc, the centre decides for all of it. An upright polygon has
        // no height to give and counts as a miss.
        if (IsOriginInsidePoly(n, poly) && tilted) {
            const QoReal xy[4][2] = {{radius, 0}, {0, radius}, {-radius, 0}, {0, -radius}};
            for (const auto& p : xy)
                outPoly[count++] = onPlane(p[0], p[1], pn, pd);
            *outNumVers = count;
            return 1;
        }
        return 0;
    }
    *outNumVers = count;
    return 1;
}
