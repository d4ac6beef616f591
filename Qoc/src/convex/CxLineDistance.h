#ifndef CX_LINE_DISTANCE_H
#define CX_LINE_DISTANCE_H

// Closest points between lines, segments, points and planes, for the edge contacts of the
// convex pair tests.

#include "QoTypes.h"
#include "math/lsVec3.h"

/// The distance between the infinite lines through p0, p1 and through q0, q1; s and t are the
/// closest points' parameters along p1 − p0 and q1 − q0. Lines within 1e-3 rad of each other
/// (sin²θ ≤ 1e-6, whatever their lengths) count as parallel, with s = 0.5, and so does a
/// degenerate segment. A degenerate second segment (q0 = q1) gives t = 0 and the distance from
/// q0 to p's line.
QoReal LineDistance(const lsVec3& p0, const lsVec3& p1, const lsVec3& q0, const lsVec3& q1, QoReal& s, QoReal& t,
                    bool& parallel);

/// The distance from p to the segment a-b; closest receives the nearest point of the segment.
QoReal PointLineSegDistance(const lsVec3& p, const lsVec3& a, const lsVec3& b, lsVec3& closest);

/// A distance between the segments p0-p1 and q0-q1. count is the number of closest-point pairs:
/// 1 with c1 on p and c2 on q; for parallel segments 2 with c1 and c2 the ends of the stretch
/// where they overlap (1 when it is a single point, 0 when they do not overlap along their
/// direction), the line distance being returned.
QoReal LineSegmentDistance(const lsVec3& p0, const lsVec3& p1, const lsVec3& q0, const lsVec3& q1, lsVec3& c1,
                           lsVec3& c2, bool& parallel, int& count);

/// The signed distance from the plane (through planePoint, unit normal) of the segment's lower
/// end point; closest receives that end point and projection its foot on the plane.
QoReal LineSegPlaneDistance(const QoReal* p0, const QoReal* p1, const QoReal* planePoint, const QoReal* normal,
                            QoReal* closest, QoReal* projection);

#endif
