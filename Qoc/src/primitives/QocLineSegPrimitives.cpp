/*
 * Intersects line segments with planes, spheres, boxes and cylinders. Each segment test takes
 * world-space end points, solves for the parameter of a surface crossing and, on a hit, fills
 * position, normal and distance from the start through one shared writer and returns 1; a miss
 * returns 0 and leaves the result untouched. Boxes and cylinders are solved in their own frame,
 * the box through the ray-box routines below.
 */
#include "QocLineSegPrimitives.h"

#include "QoMessage.h"
#include "QocBox.h"
#include "QocCylinder.h"
#include "QocInteractions.h"
#include "QocPlane.h"
#include "QocSphere.h"
#include "primitives/QocPrimitiveShared.h"

// Segments shorter than this, and denominators below it, give no hit.
static const QoReal kTiny = 1e-14;

static void writeHit(QocLineSegIntersectResult* result, const lsVec3& position, const lsVec3& normal, QoReal distance)
{
    position.get(result->position);
    normal.get(result->normal);
    result->distance = distance;
}

int IxPlaneLineSegment(QocModelID m, QoReal start[3], QoReal end[3], QocLineSegIntersectResult* result,
                       Bk::BkLineSegIntersectSub*)
{
    const QoMatrix4Ptr tm = QocModelGetTransformPtr(m);
    QoReal n[3];
    QocPlaneGetNormal(QocModelGetGeometry(m), tm, n);
    const QoReal d0 = QocPlaneGetDistanceToPoint(QocModelGetGeometry(m), tm, start);
    const QoReal d1 = QocPlaneGetDistanceToPoint(QocModelGetGeometry(m), tm, end);
    if ((d0 > 0.0 && d1 > 0.0) || (d0 < 0.0 && d1 < 0.0))
        return 0;
    // A segment lying in the plane has d0 = d1 = 0 and must stop here, before the division; the
    // negated comparison also rejects NaN.
    if (!(fabs(d1 - d0) >= kTiny))
        return 0;
    const QoReal t = -d0 / (d1 - d0);
    const lsVec3 s(start), D = lsVec3(end) - s, normal(n);
    // Project the crossing onto the plane, so that rounding leaves it exactly there.
    lsVec3 hit = s + D * t;
    hit.addMultiple(normal, -QocPlaneGetDistanceToPoint(QocModelGetGeometry(m), tm, hit.ptr()));
    const QoReal distance = t * D.norm();
    // The sign tells the side of the start: with d0 = -1, d1 = 3 and a segment of length 4, t =
    // 0.25 and the distance is -1. The normal is the plane's own either way.
    writeHit(result, hit, normal, d0 < 0.0 ? -distance : distance);
    return 1;
}

int SphereLineSeg(const QoMatrix4 transform, QoReal radius, const QoReal start[3], const QoReal end[3],
                  QocLineSegIntersectResult* result, Bk::BkLineSegIntersectSub*)
{
    const lsVec3 s(start), c(transform[3]);
    lsVec3 u = lsVec3(end) - s;
    const QoReal L = u.norm();
    if (!(L >= kTiny))
        return 0;
    u /= L;
    const lsVec3 w = c - s;
    // b is how far along the line the centre lies, q its squared distance from the start, and m2
    // below its squared distance from the line.
    const QoReal b = u.dot(w), q = w.square_norm(), r2 = radius * radius;
    if (b < 0.0 && q > r2)
        return 0; // the sphere lies behind a start outside it
    const QoReal m2 = q - b * b;
    if (!(m2 <= r2))
        return 0;
    const QoReal half = sqrt(r2 - m2);
    // Radius 1 with the centre 5 straight ahead gives b = 5, half = 1 and entry at 4; a start at
    // the centre gives exit at 1. Rounding aside, neither choice is negative: outside, b exceeds
    // half, and inside, half is at least |b|. So only the far end needs checking.
    const QoReal t = q > r2 ? b - half : b + half; // entry, or exit from a start inside
    if (t > L)
        return 0;
    const lsVec3 p = s + u * t;
    writeHit(result, p, (p - c) / radius, t);
    return 1;
}

int IxSphereLineSegment(QocModelID m, QoReal start[3], QoReal end[3], QocLineSegIntersectResult* result,
                        Bk::BkLineSegIntersectSub* filter)
{
    return SphereLineSeg(QocModelGetTransformPtr(m), QocSphereGetRadius(QocModelGetGeometry(m)), start, end, result,
                         filter);
}

// The length counts in units of direction, a distance only for a unit vector. For a box of ±1,
// origin (3, 2, 0) and direction (-1, -0.75, 0), x is reached at 2 and y at 4/3, so x is the
// entry; y = 0.5 there is in range, giving the point (1, 0.5, 0).
OverlapStatus IxRayAABBOverlap(const QoReal minCorner[3], const QoReal maxCorner[3], const QoReal origin[3],
                               const QoReal direction[3], QoReal outPoint[3], QoReal* outLength, FaceId* outFace)
{
    // Candidate planes: on each axis the face the ray could enter through, when the origin
    // lies outside the slab.
    QoReal candidate[3], t[3];
    bool middle[3];
    uint16_t minside[3];
    for (int i = 0; i < 3; ++i) {
        middle[i] = false;
        minside[i] = 0;
        if (origin[i] < minCorner[i]) {
            candidate[i] = minCorner[i];
            minside[i] = 1;
        } else if (origin[i] > maxCorner[i]) {
            candidate[i] = maxCorner[i];
        } else {
            middle[i] = true;
            candidate[i] = origin[i];
        }
    }
    if (middle[0] && middle[1] && middle[2]) {
        for (int i = 0; i < 3; ++i)
            outPoint[i] = origin[i];
        *outLength = 0.0;
        // An origin on the surface counts as INSIDE too. No face is written, so a caller that
        // reads outFace must initialise it.
        return INSIDE;
    }
    // -1 marks an axis without a crossing. A ray parallel to a slab it starts outside of cannot
    // enter on that axis, and the range check below then rejects the point.
    for (int i = 0; i < 3; ++i)
        t[i] = !middle[i] && direction[i] != 0.0 ? (candidate[i] - origin[i]) / direction[i] : -1.0;
    // The entry is the latest of the candidate crossings; ties keep the lower axis.
    int axis = 0;
    if (t[1] > t[axis])
        axis = 1;
    if (t[2] > t[axis])
        axis = 2;
    if (!(t[axis] >= 0.0))
        return DISJOINT;
    for (int i = 0; i < 3; ++i) {
        if (i == axis) {
            outPoint[i] = candidate[i];
            continue;
        }
        outPoint[i] = origin[i] + t[axis] * direction[i];
        if (!(outPoint[i] >= minCorner[i] && outPoint[i] <= maxCorner[i]))
            return DISJOINT;
    }
    *outLength = t[axis];
    outFace->axis = (uint16_t)axis;
    outFace->minside = minside[axis];
    return INTERSECT;
}

bool IxRayAABBIntersect(const QoReal minCorner[3], const QoReal maxCorner[3], const QoReal origin[3],
                        const QoReal direction[3], QoReal outPoint[3], QoReal* outLength, FaceId* outFace)
{
    bool inside = true;
    for (int i = 0; i < 3; ++i)
        inside = inside && origin[i] > minCorner[i] && origin[i] < maxCorner[i];
    if (!inside)
        return IxRayAABBOverlap(minCorner, maxCorner, origin, direction, outPoint, outLength, outFace) != DISJOINT;

    // From inside, the exit is the nearest plane ahead on each axis.
    QoReal best = qocprim::kRealMax, plane = 0.0;
    int axis = -1;
    uint16_t minside = 0;
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0.0)
            continue;
        // From strictly inside, toMin is positive when the ray heads for the minimum face. With
        // origin 0.5 in a slab of ±1, direction -0.5 gives toMin = 3, while +0.5 gives -3 and so
        // the maximum face at 1.
        const QoReal toMin = (minCorner[i] - origin[i]) / direction[i];
        const bool throughMin = toMin >= 0.0;
        const QoReal ti = throughMin ? toMin : (maxCorner[i] - origin[i]) / direction[i];
        if (ti < best) {
            best = ti;
            axis = i;
            plane = throughMin ? minCorner[i] : maxCorner[i];
            minside = throughMin ? 1 : 0;
        }
    }
    if (axis < 0) {
        QoWarning(0, "IxRayAABBIntersect: ray origin lies inside aabb but no intersection could be found. Check input "
                     "parameters, e.g. ray direction vector and bounding box!\n");
        return false;
    }
    for (int i = 0; i < 3; ++i)
        outPoint[i] = i == axis ? plane : origin[i] + best * direction[i];
    *outLength = best;
    outFace->axis = (uint16_t)axis;
    outFace->minside = minside;
    return true;
}

int IxBoxLineSegment(QocModelID m, QoReal start[3], QoReal end[3], QocLineSegIntersectResult* result,
                     Bk::BkLineSegIntersectSub*)
{
    const QoMatrix4Ptr tm = QocModelGetTransformPtr(m);
    const QoReal* h = QocBoxGetRadii(QocModelGetGeometry(m));
    const lsVec3 o = qocprim::localPoint(tm, start);
    lsVec3 u = qocprim::localPoint(tm, end) - o;
    const QoReal L = u.norm();
    if (!(L >= kTiny))
        return 0;
    // Normalising makes t a length along the segment, so it can be compared with L and reported as
    // the distance.
    u /= L;
    const QoReal lo[3] = {-h[0], -h[1], -h[2]};
    QoReal point[3], t = 0.0;
    FaceId face = {0, 0};
    if (!IxRayAABBIntersect(lo, h, o.ptr(), u.ptr(), point, &t, &face) || t > L)
        return 0;
    const lsTransform& T = lsTransformFrom(tm);
    const lsVec3 normal = T.axis(face.axis);
    writeHit(result, T.transform(lsVec3(point)), face.minside ? -normal : normal, t);
    return 1;
}

int CylinderLineSegment(const QoMatrix4 transform, QoReal radius, QoReal halfHeight, const QoReal start[3],
                        const QoReal end[3], QocLineSegIntersectResult* result, Bk::BkLineSegIntersectSub*)
{
    const QoReal R = radius, H = halfHeight;
    if (!(H >= kTiny))
        return 0;
    const lsTransform& T = lsTransformFrom(transform);
    const lsVec3 o = T.inverseTransform(lsVec3(start));
    // D keeps its full length, so t runs from 0 to 1 over the segment and becomes a distance only
    // when multiplied by D.norm() at the end.
    const lsVec3 D = T.inverseTransform(lsVec3(end)) - o;
    const auto zAt = [&](QoReal t) { return o[2] + t * D[2]; };

    // Side: the roots of |(o + t·D)_xy|² = R² within the segment and between the caps.
    QoReal tSide = -1.0;
    const QoReal a = D[0] * D[0] + D[1] * D[1], b = 2.0 * (D[0] * o[0] + D[1] * o[1]);
    const QoReal c = o[0] * o[0] + o[1] * o[1] - R * R, disc = b * b - 4.0 * a * c;
    if (disc >= 0.0 && fabs(a) > kTiny) {
        const QoReal root = sqrt(disc);
        const QoReal roots[2] = {(-b - root) / (2.0 * a), (root - b) / (2.0 * a)};
        // The smallest root in range wins, so a start inside takes the exit. For R = 1, o = (-3,
        // 0, 0) and D = (4, 0, 0): a = 16, b = -24, c = 8, disc = 64, and the roots 0.5 and 1 give
        // a hit at x = -1.
        for (QoReal t : roots)
            if (t >= 0.0 && t <= 1.0 && fabs(zAt(t)) <= H && (tSide < 0.0 || t < tSide))
                tSide = t;
    }
    // Caps: the nearer crossing of z = ±H within the radius.
    QoReal tCap = -1.0;
    // A level segment has D[2] = 0, which must not reach the division; an almost level one skips
    // the caps once the side gave a hit.
    if (!(fabs(D[2]) < kTiny && tSide >= 0.0) && D[2] != 0.0) {
        const QoReal planes[2] = {H, -H};
        for (QoReal planeZ : planes) {
            const QoReal t = (planeZ - o[2]) / D[2];
            if (!(t >= 0.0 && t <= 1.0))
                continue;
            const QoReal x = o[0] + t * D[0], y = o[1] + t * D[1];
            if (sqrt(x * x + y * y) <= R && (tCap < 0.0 || t < tCap))
                tCap = t;
        }
    }
    // -1 stands for no crossing. On a tie at the rim the side wins, and with it the radial normal.
    const bool cap = tCap >= 0.0 && (tSide < 0.0 || tCap < tSide);
    const QoReal t = cap ? tCap : tSide;
    if (t < 0.0)
        return 0;

    const lsVec3 p = o + D * t;
    // The normal follows the surface that was crossed: a cap hit keeps the axis even when
    // rounding leaves its height a hair inside the caps.
    lsVec3 normal;
    if (cap)
        normal = p[2] < 0.0 ? -T.axis(2) : T.axis(2);
    else
        normal = T.transformWithoutTranslate(lsVec3(p[0] / R, p[1] / R, 0.0));
    writeHit(result, T.transform(p), normal, t * D.norm());
    return 1;
}

int IxCylinderLineSegment(QocModelID m, QoReal start[3], QoReal end[3], QocLineSegIntersectResult* result,
                          Bk::BkLineSegIntersectSub* filter)
{
    const QocGeometryID g = QocModelGetGeometry(m);
    return CylinderLineSegment(QocModelGetTransformPtr(m), QocCylinderGetRadius(g), QocCylinderGetHalfHeight(g), start,
                               end, result, filter);
}

void QocPlaneLineSegmentRegisterInteraction()
{
    QocLineSegRegisterInteraction(QocPlaneGetTypeId(), IxPlaneLineSegment);
}
void QocBoxLineSegmentRegisterInteraction() { QocLineSegRegisterInteraction(QocBoxGetTypeId(), IxBoxLineSegment); }
void QocSphereLineSegmentRegisterInteraction()
{
    QocLineSegRegisterInteraction(QocSphereGetTypeId(), IxSphereLineSegment);
}
void QocCylinderLineSegmentRegisterInteraction()
{
    QocLineSegRegisterInteraction(QocCylinderGetTypeId(), IxCylinderLineSegment);
}
