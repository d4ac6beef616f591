#include "convex/CxLineDistance.h"

// Lines whose squared sine of the angle between them is at most this count as parallel: the
// determinant a·c − b² is |u|²|v|²·sin²θ, so the test is relative to the segments' lengths.
static const QoReal kParallelSin2 = 1e-6;
// A parallel overlap below this fraction of the first segment counts as a point.
static const QoReal kOverlapEps = 1e-5;

QoReal LineDistance(const lsVec3& p0, const lsVec3& p1, const lsVec3& q0, const lsVec3& q1, QoReal& s, QoReal& t,
                    bool& parallel)
{
    const lsVec3 u = p1 - p0;
    const lsVec3 v = q1 - q0;
    const lsVec3 w = q0 - p0;
    const QoReal a = u.dot(u);
    const QoReal b = u.dot(v);
    const QoReal c = v.dot(v);
    const QoReal d = u.dot(w);
    const QoReal e = v.dot(w);
    const QoReal det = a * c - b * b;
    parallel = det <= kParallelSin2 * a * c;
    if (c == 0.0) {
        // A point for a second segment: its foot on p's line.
        t = 0.0;
        s = a == 0.0 ? 0.0 : d / a;
    } else {
        s = parallel ? 0.5 : (d * c - b * e) / det;
        t = (s * b - e) / c;
    }
    return ((q0 + v * t) - (p0 + u * s)).norm();
}

QoReal PointLineSegDistance(const lsVec3& p, const lsVec3& a, const lsVec3& b, lsVec3& closest)
{
    const lsVec3 ab = b - a;
    const QoReal len2 = ab.dot(ab);
    const QoReal t = len2 > 0.0 ? (p - a).dot(ab) / len2 : 0.0;
    if (t < 0.0)
        closest = a;
    else if (t <= 1.0)
        closest = a + ab * t;
    else
        closest = b;
    return (p - closest).norm();
}

QoReal LineSegmentDistance(const lsVec3& p0, const lsVec3& p1, const lsVec3& q0, const lsVec3& q1, lsVec3& c1,
                           lsVec3& c2, bool& parallel, int& count)
{
    count = 1;
    QoReal s, t;
    const QoReal dist = LineDistance(p0, p1, q0, q1, s, t, parallel);

    if (parallel) {
        count = 2;
        const lsVec3 u = p1 - p0;
        const QoReal uu = u.dot(u);
        QoReal tq0 = (q0 - p0).dot(u);
        QoReal tq1 = (q1 - p0).dot(u);
        QoReal rangeEnd = 0.0;
        if (uu > 0.0) {
            tq0 /= uu;
            tq1 /= uu;
            rangeEnd = 1.0;
        }
        // The stretch of p that q covers, from the lower of q's ends to the higher.
        const bool ascending = tq1 > tq0;
        const QoReal lowQ = ascending ? tq0 : tq1;
        const QoReal highQ = ascending ? tq1 : tq0;
        const lsVec3& lowPoint = ascending ? q0 : q1;
        const lsVec3& highPoint = ascending ? q1 : q0;
        QoReal low, high;
        if (lowQ < 0.0) {
            c1 = p0;
            low = 0.0;
        } else {
            c1 = lowPoint;
            low = lowQ;
        }
        if (highQ > rangeEnd) {
            c2 = p1;
            high = rangeEnd;
        } else {
            c2 = highPoint;
            high = highQ;
        }
        if (low > high)
            count = 0;
        else if (low + kOverlapEps > high)
            count = 1;
        return dist;
    }

    const bool sInside = s >= 0.0 && s <= 1.0;
    const bool tInside = t >= 0.0 && t <= 1.0;
    if (sInside && tInside) {
        c1 = p0 + (p1 - p0) * s;
        c2 = q0 + (q1 - q0) * t;
        return dist;
    }
    if (sInside) {
        c2 = t > 1.0 ? q1 : q0;
        return PointLineSegDistance(c2, p0, p1, c1);
    }
    // s outside p: p's nearer end against q, then q's end on the side of t against p.
    const lsVec3& pEnd = s > 1.0 ? p1 : p0;
    const QoReal d1 = PointLineSegDistance(pEnd, q0, q1, c2);
    const lsVec3& qEnd = t < 0.0 ? q0 : q1;
    lsVec3 onP;
    const QoReal d2 = PointLineSegDistance(qEnd, p0, p1, onP);
    if (d2 < d1) {
        c1 = onP;
        c2 = qEnd;
        return d2;
    }
    c1 = pEnd;
    return d1;
}

QoReal LineSegPlaneDistance(const QoReal* p0, const QoReal* p1, const QoReal* planePoint, const QoReal* normal,
                            QoReal* closest, QoReal* projection)
{
    const lsVec3 a(p0), b(p1), o(planePoint), n(normal);
    const QoReal d0 = (a - o).dot(n);
    const QoReal d1 = (b - o).dot(n);
    const lsVec3& end = d1 > d0 ? a : b;
    const QoReal d = d1 > d0 ? d0 : d1;
    end.get(closest);
    (end - n * d).get(projection);
    return d;
}
