/*
 * Tests a cone, as the first model of a pair, against other shapes and against line segments.
 * Sphere and plane have closed-form tests that write contacts, while box, cone and cylinder share
 * one GJK touch test that writes none. The sphere and segment tests work in the cone's frame and
 * carry their results to the world at the end. Contact normals point from the other shape towards
 * the cone, and overlap gives a negative separation. The registration functions at the end bind
 * the tests to type ids, so the types must have their ids first.
 */
#include "QocConePairs.h"

#include <math.h>

#include "QocBox.h"
#include "QocCone.h"
#include "QocCylinder.h"
#include "QocInteractions.h"
#include "QocPlane.h"
#include "QocSphere.h"
#include "convex/QocGjkSupport.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocPrimitiveShared.h"

// Below this a length, a distance or a squared ray coefficient counts as zero.
static const lsReal kConeTiny = 1e-14;

/// The pointed cone in its frame: base radius rc at z = −l, apex at z = u.
struct ConeShape {
    lsReal rc, l, u, sinAngle;
};

// The upper radius is not copied, so the tests built on this shape see a cone that closes to a
// point at z = u.
static ConeShape coneShape(QocGeometryID g)
{
    const QocCone* c = (const QocCone*)g;
    return ConeShape{c->m_lowerRadius, c->m_lowerHeight, c->m_upperHeight, c->m_sinAngle};
}

// Interpolates linearly from rc at the base to 0 at the apex. With rc = 1, l = 1 and u = 3, z = 1
// gives 1/4·2 = 0.5. Outside the cone's heights, or for a NaN z, it returns 0 and leaves R
// untouched, so callers must set R themselves or check the result.
int QocConeRadiusAtZ(QocGeometryID cone, QoReal z, QoReal* R)
{
    const ConeShape c = coneShape(cone);
    if (!(z >= -c.l && z <= c.u))
        return 0;
    // A cone without length is its base disc.
    const lsReal L = c.l + c.u;
    *R = L > 0.0 ? c.rc / L * (c.u - z) : c.rc;
    return 1;
}

// Projects c onto the line through a and b and returns the position as a fraction, 0 at a and 1 at
// b. The result is not clamped, so a caller can tell when the foot lies beyond an end. The ends
// must differ.
QoReal LineSegToPoint(QoReal ar, QoReal az, QoReal br, QoReal bz, QoReal cr, QoReal cz)
{
    return ((cr - ar) * (br - ar) + (cz - az) * (bz - az)) / ((br - ar) * (br - ar) + (bz - az) * (bz - az));
}

/// The one contact of the sphere pair, carried to world by the cone's transform.
static void writeConeContact(QocIntersectResult* result, const lsTransform& T, const lsVec3& pos, const lsVec3& n,
                             lsReal sep)
{
    QocContact* c = result->contacts;
    T.transform(pos).get(c->position);
    T.transformWithoutTranslate(n).get(c->normal);
    c->separation = sep;
    result->contactCount = 1;
}

// Finds which feature of the cone is nearest the sphere's centre: apex, base disc, rim, or else
// the slanted side. The order matters, because the side case relies on the earlier branches having
// taken the centres that belong to the other features. Without contact room a touch still returns
// 1, but no contact is written.
int QocConeSphereIntersect(QocModelPair* pair, QocIntersectResult* result)
{
    QocGeometryID cone = QocModelGetGeometry(pair->model1);
    const ConeShape k = coneShape(cone);
    const lsReal rho = QocSphereGetRadius(QocModelGetGeometry(pair->model2));
    const lsTransform& T = lsTransformFrom(QocModelGetTransformPtr(pair->model1));
    const lsVec3 c = qocpair::placement(pair).t();
    // Cleared before the early exits, so a miss leaves no counts from an earlier query.
    qocpair::clearCounts(result);
    // Written so that a non-finite centre or size is no touch.
    if (!(c.z() <= rho + k.u && c.z() >= -(rho + k.l)))
        return 0;
    const lsReal q = sqrt(c.x() * c.x() + c.y() * c.y());
    if (!(q <= k.rc + rho))
        return 0;
    const uint64_t m = QocPairContactRoom(pair, result);
    // The tangent of the half angle. It is also the slope of the lines that bound the apex and rim
    // regions, since these run perpendicular to the slanted side.
    const lsReal ta = k.rc / (k.u + k.l);

    // The centre lies above the slanted side's perpendicular through the apex, so no other point
    // of the cone is nearer.
    if (c.z() > q * ta + k.u) {
        const lsVec3 apex(0.0, 0.0, k.u);
        const lsReal dist = (apex - c).norm();
        if (dist > rho)
            return 0;
        if (m > 0) {
            // A centre on the apex gives no direction, so the normal is straight down: the cone's
            // tip is pushed away from the sphere along its own axis.
            const lsVec3 n = dist < kConeTiny ? lsVec3(0.0, 0.0, -1.0) : (apex - c) / dist;
            writeConeContact(result, T, apex, n, dist - rho);
        }
        return 1;
    }
    // Below the base and within its radius the nearest point is straight above the centre. The
    // height test at the top has already ensured that the sphere reaches the base.
    if (c.z() < -k.l && q <= k.rc) {
        if (m > 0)
            writeConeContact(result, T, lsVec3(c.x(), c.y(), -k.l), lsVec3(0.0, 0.0, 1.0), -(c.z() + k.l + rho));
        return 1;
    }
    // Outside the base radius and below the side's perpendicular through the rim, the nearest
    // point is on the rim circle, in the centre's own radial direction.
    if (q >= k.rc && (q - k.rc) * ta - k.l > c.z()) {
        const lsReal dx = q > 0.0 ? c.x() / q : c.x(), dy = q > 0.0 ? c.y() / q : c.y();
        const lsVec3 g(k.rc * dx, k.rc * dy, -k.l);
        const lsVec3 w = g - c;
        const lsReal dist = w.norm();
        if (dist > rho)
            return 0;
        if (m > 0) {
            // A centre on the rim has no direction to it: push it back inward across the rim.
            const lsVec3 n = dist < kConeTiny ? lsVec3(-dx, -dy, 0.0) : w / dist;
            writeConeContact(result, T, g, n, dist - rho);
        }
        return 1;
    }

    lsReal R;
    // Strictly inside, so a centre exactly on the surface counts as outside, with distance zero.
    const bool inside = QocConeRadiusAtZ(cone, c.z(), &R) && R > q;
    // Works in the half plane through the axis and the centre, from the rim (0) to the apex (1).
    // With rc = 1, l = 1, u = 3 and a centre at q = 0.5, z = 2, tau is 12.5/17 ≈ 0.735. The foot
    // is then at z ≈ 1.94 with radius ≈ 0.265, about 0.243 from the centre, so a sphere of radius
    // 0.5 gets separation ≈ −0.257.
    const lsReal tau = LineSegToPoint(k.rc, -k.l, 0.0, k.u, q, c.z());
    if (!(tau >= 0.0 && tau <= 1.0))
        return 0;
    const lsReal z = (k.u + k.l) * tau - k.l;
    // Zero is the apex's radius, and it stands if rounding lifts z just above u and the lookup
    // fails.
    lsReal Rs = 0.0;
    QocConeRadiusAtZ(cone, z, &Rs);
    // On the axis the radial directions are equally near, so x is taken.
    const lsReal dx = q < kConeTiny ? 1.0 : c.x() / q, dy = q < kConeTiny ? 0.0 : c.y() / q;
    const lsVec3 g(Rs * dx, Rs * dy, z);
    const lsVec3 w = g - c;
    const lsReal dist = w.norm();
    if (!inside && dist > rho)
        return 0;
    lsVec3 n;
    if (dist < kConeTiny && Rs <= 0.0) {
        n = lsVec3(0.0, 0.0, -1.0); // at the apex itself, as just above it
    } else if (dist < kConeTiny) {
        // A centre on the slanted surface: the inward direction, minus the outward normal.
        const lsReal radial = sqrt(fmax(0.0, 1.0 - k.sinAngle * k.sinAngle));
        n = lsVec3(-radial * dx, -radial * dy, -k.sinAngle);
    } else {
        // From inside, w points outward through the side, so it is reversed to keep the normal
        // pointing into the cone.
        n = inside ? -w / dist : w / dist;
    }
    // From inside, the sphere must travel back to the surface and then its own radius beyond, so
    // the depths add up.
    if (m > 0)
        writeConeContact(result, T, g, n, inside ? -(dist + rho) : dist - rho);
    return 1;
}

// Returns the cone's feature furthest along dir, in world space: 2 for the base disc (points[0] is
// its centre), 1 for a slanted edge (rim point, then apex), 0 for a single point. points[1] is
// written only for 1. dir must be a unit vector, since its z component is compared with −1 and
// with the sine of the half angle.
int QocConeExtendedSupportFn(QocGeometryID cone, const QoMatrix4 tm, const QoReal dir[3], QoReal points[2][3],
                             QoReal tol)
{
    const ConeShape k = coneShape(cone);
    const lsTransform& T = lsTransformFrom(tm);
    const lsVec3 d(dir);
    const lsReal dz = d.dot(T.axis(2));
    if (tol > fabs(dz + 1.0)) {
        T.transform(lsVec3(0.0, 0.0, -k.l)).get(points[0]);
        return 2;
    }
    // Steeper than the side's normal by more than tol means the apex alone. Within tol of it, the
    // rim and the apex are about equally far, and both are returned below.
    if (dz - k.sinAngle > tol) {
        T.transform(lsVec3(0.0, 0.0, k.u)).get(points[0]);
        return 0;
    }
    lsReal dx = d.dot(T.axis(0)), dy = d.dot(T.axis(1));
    const lsReal len = sqrt(dx * dx + dy * dy);
    if (len > 0.0) {
        dx /= len;
        dy /= len;
    }
    T.transform(lsVec3(k.rc * dx, k.rc * dy, -k.l)).get(points[0]);
    if (tol > fabs(dz - k.sinAngle)) {
        T.transform(lsVec3(0.0, 0.0, k.u)).get(points[1]);
        return 1;
    }
    return 0;
}

int QocConePlaneIntersect(QocModelPair* pair, QocIntersectResult* result)
{
    QocGeometryID cone = QocModelGetGeometry(pair->model1);
    const ConeShape k = coneShape(cone);
    const QoVector4* coneTm = QocModelGetTransformPtr(pair->model1);
    const QoVector4* planeTm = qocprim::frameOrIdentity(QocModelGetTransformPtr(pair->model2));
    const lsVec3 n(planeTm[2][0], planeTm[2][1], planeTm[2][2]), origin(planeTm[3][0], planeTm[3][1], planeTm[3][2]);
    qocpair::clearCounts(result);
    const QoReal down[3] = {-n[0], -n[1], -n[2]};
    QoReal points[2][3];
    const int kind = QocConeExtendedSupportFn(cone, coneTm, down, points, 0.001);
    const lsReal sep = n.dot(lsVec3(points[0]) - origin);
    // Written so that a non-finite placement is no touch.
    if (!(sep <= 0.0))
        return 0;
    const uint64_t m = QocPairContactRoom(pair, result);
    if (m == 0)
        return 1;
    const lsTransform& T = lsTransformFrom(coneTm);
    lsVec3 at[3];
    int count = 0;
    if (kind == 2) {
        // Three points 120 degrees apart on the rim stand in for the disc. With rc = 2 they are
        // (2, 0), (−1, 1.732) and (−1, −1.732).
        const lsReal h = 0.5 * sqrt(3.0) * k.rc;
        at[0] = T.transform(lsVec3(k.rc, 0.0, -k.l));
        at[1] = T.transform(lsVec3(-0.5 * k.rc, h, -k.l));
        at[2] = T.transform(lsVec3(-0.5 * k.rc, -h, -k.l));
        count = 3;
    } else {
        at[0] = lsVec3(points[0]);
        at[1] = lsVec3(points[1]);
        count = kind == 1 ? 2 : 1;
    }
    // Fewer slots than points keeps the first ones, so the result's array is not overrun.
    if ((uint64_t)count > result->contactMaxCount)
        count = (int)result->contactMaxCount;
    for (int i = 0; i < count; ++i) {
        QocContact* c = &result->contacts[i];
        at[i].get(c->position);
        n.get(c->normal);
        c->separation = sep;
    }
    result->contactCount = count;
    return 1;
}

/// The touch test of every cone pair without contacts.
static int coneTouch(QocModelPair* pair, QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    return GjkSupDisjoint(pair->model1, pair->model2, nullptr, nullptr, nullptr) ? 1 : 0;
}

int QocConeBoxIntersect(QocModelPair* pair, QocIntersectResult* result) { return coneTouch(pair, result); }
int QocConeConeIntersect(QocModelPair* pair, QocIntersectResult* result) { return coneTouch(pair, result); }
int QocConeCylinderIntersect(QocModelPair* pair, QocIntersectResult* result) { return coneTouch(pair, result); }

// Finds the first crossing of the segment with the cone's surface, as a fraction s of its length.
// A segment that starts inside reports where it leaves. Returns 0 and leaves info untouched when
// nothing is hit.
int IxConeLineSegment(QocModelID model, QoReal inOrig[3], QoReal inDest[3], QocLineSegIntersectResult* info,
                      Bk::BkLineSegIntersectSub*)
{
    const ConeShape k = coneShape(QocModelGetGeometry(model));
    const lsReal L = k.l + k.u;
    if (!(L >= kConeTiny))
        return 0;
    const lsTransform& T = lsTransformFrom(QocModelGetTransformPtr(model));
    const lsVec3 o = T.inverseTransform(lsVec3(inOrig)), D = T.inverseTransform(lsVec3(inDest)) - o;
    const lsReal kk = (k.rc / L) * (k.rc / L);

    // Any value above 1 lies beyond the segment's end, so it serves as "no hit" in the comparisons
    // below.
    const lsReal none = 2.0;
    lsReal sLat = none;
    bool lateralOnly = false;
    // Puts o + s·D into x² + y² = kk·(u − z)². With rc = 1, l = 1, u = 3 and a segment from (2, 0,
    // 1) to (−2, 0, 1), A = 16, B = −16 and C = 3.75. The roots are 0.625 and 0.375, so the hit is
    // at x = 0.5 and distance 1.5.
    const lsReal A = D.x() * D.x() + D.y() * D.y() - kk * D.z() * D.z();
    const lsReal B = 2.0 * (D.x() * o.x() + D.y() * o.y() + (k.u - o.z()) * kk * D.z());
    const lsReal C = o.x() * o.x() + o.y() * o.y() - kk * (k.u - o.z()) * (k.u - o.z());
    const lsReal disc = B * B - 4.0 * A * C;
    if (disc >= 0.0 && fabs(A) > kConeTiny) {
        const lsReal root = sqrt(disc);
        const lsReal s[2] = {(root - B) / (2.0 * A), (-B - root) / (2.0 * A)};
        bool valid[2];
        for (int i = 0; i < 2; ++i) {
            const lsReal z = o.z() + s[i] * D.z();
            // The equation also describes the mirrored cone above the apex and the side extended
            // below the base, so the height range is needed as well as the segment's.
            valid[i] = s[i] >= 0.0 && s[i] <= 1.0 && z >= -k.l && z <= k.u;
        }
        if (valid[0] && valid[1]) {
            sLat = fmin(s[0], s[1]);
            // A line crosses the surface of a convex solid at no more than two places, so two side
            // hits leave none for the base.
            lateralOnly = true;
        } else if (valid[0] || valid[1]) {
            sLat = valid[0] ? s[0] : s[1];
        }
    }
    lsReal sHit = sLat;
    bool base = false;
    if (!lateralOnly && fabs(D.z()) >= kConeTiny) {
        const lsReal sb = (-k.l - o.z()) / D.z();
        const lsReal bx = o.x() + sb * D.x(), by = o.y() + sb * D.y();
        // The rim itself is left to the side test. The base replaces a side hit only when it comes
        // earlier along the segment.
        if (sb >= 0.0 && sb <= 1.0 && bx * bx + by * by < k.rc * k.rc && sb < sHit) {
            sHit = sb;
            base = true;
        }
    }
    if (!(sHit <= 1.0))
        return 0;
    const lsVec3 p = o + D * sHit;
    lsVec3 n(0.0, 0.0, 1.0); // the apex itself
    if (base) {
        n = lsVec3(0.0, 0.0, -1.0);
    } else {
        const lsReal q = sqrt(p.x() * p.x() + p.y() * p.y());
        if (q > 0.0) {
            const lsReal cosA = sqrt(fmax(0.0, 1.0 - k.sinAngle * k.sinAngle));
            n = lsVec3(cosA * p.x() / q, cosA * p.y() / q, k.sinAngle);
        }
    }
    T.transform(p).get(info->position);
    T.transformWithoutTranslate(n).get(info->normal);
    info->distance = sHit * D.norm();
    return 1;
}

// The cone's id goes first because the intersect functions read the cone from model1. The null
// argument means that no safe-time function is supplied.
QoBool QocConePlaneRegisterInteraction()
{
    return qocpair::registerPair(QocConeGetTypeId(), QocPlaneGetTypeId(), QocConePlaneIntersect, nullptr);
}
QoBool QocConeSphereRegisterInteraction()
{
    return qocpair::registerPair(QocConeGetTypeId(), QocSphereGetTypeId(), QocConeSphereIntersect, nullptr);
}
QoBool QocConeBoxRegisterInteraction()
{
    return qocpair::registerPair(QocConeGetTypeId(), QocBoxGetTypeId(), QocConeBoxIntersect, nullptr);
}
QoBool QocConeConeRegisterInteraction()
{
    return qocpair::registerPair(QocConeGetTypeId(), QocConeGetTypeId(), QocConeConeIntersect, nullptr);
}
void QocConeLineSegmentRegisterInteraction() { QocLineSegRegisterInteraction(QocConeGetTypeId(), IxConeLineSegment); }
QoBool QocConeCylinderRegisterInteraction()
{
    return qocpair::registerPair(QocConeGetTypeId(), QocCylinderGetTypeId(), QocConeCylinderIntersect, nullptr);
}
