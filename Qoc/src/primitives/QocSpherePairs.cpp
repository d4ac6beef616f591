/*
 * Tests a sphere against another sphere or a plane, for contact now and for the time of first
 * contact. Both contact tests measure a signed separation, negative on overlap, and write at most
 * one contact, its normal pointing from model 2 towards model 1. Both time tests preset the time
 * to maxTime, give zero on overlap, and otherwise use linear velocities alone.
 */
#include "QocSpherePairs.h"

#include <math.h>

#include "QocPlane.h"
#include "QocSphere.h"
#include "primitives/QocPairSupport.h"

namespace {

lsVec3 centreOf(QocModelID m) { return lsTransformFrom(QocModelGetTransformPtr(m)).t(); }

// A model without a velocity stands still.
lsVec3 velocityOf(QocModelID m)
{
    const QoReal* v = QocModelGetLinearVelocityPtr(m);
    return v ? lsVec3(v) : lsVec3(0.0, 0.0, 0.0);
}

} // namespace

int QocSphereSphereIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal tolerance = QocPairContactTolerance(p);
    const lsReal r1 = QocSphereGetRadius(QocModelGetGeometry(p->model1));
    const lsReal r2 = QocSphereGetRadius(QocModelGetGeometry(p->model2));
    const lsVec3 c1 = centreOf(p->model1);
    const lsVec3 d = c1 - centreOf(p->model2);
    const lsReal distance = d.norm();
    // Coincident centres give no direction, so +z stands in instead of a division by zero. For
    // radii 1 and 2 with centres 2.5 apart, the separation is -0.5.
    const lsVec3 normal = distance > 0.0 ? d / distance : lsVec3(0.0, 0.0, 1.0);
    const lsReal separation = distance - (r1 + r2);
    qocpair::clearCounts(result);
    // Written so that a centre that is not a number gives no contact.
    if (!(separation <= tolerance))
        return 0;
    if (QocPairContactRoom(p, result) == 0)
        return 1;
    const lsReal rho = qocpair::sphereCapRadius(r1 < r2 ? r1 : r2, separation, tolerance);
    return qocpair::writeSingleContact(p, result, c1 - normal * r1, normal, separation, 0x0303, rho);
}

int QocSphereSphereSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    result->pair = p;
    result->time = maxTime;
    const lsReal R =
        QocSphereGetRadius(QocModelGetGeometry(p->model1)) + QocSphereGetRadius(QocModelGetGeometry(p->model2));
    const lsVec3 d = centreOf(p->model2) - centreOf(p->model1);
    // Negative when the spheres overlap. At exactly zero they touch, and closing spheres then get
    // time 0 from the root below.
    const lsReal k = d.square_norm() - R * R;
    if (k < 0.0) {
        result->time = 0.0;
        return 1;
    }
    // The first root of |d + u·t|² = R² with u the relative velocity of sphere 2.
    const lsVec3 u = velocityOf(p->model2) - velocityOf(p->model1);
    const lsReal a = u.square_norm();
    // With almost no relative motion the division by a would blow up; the negated test also stops
    // a NaN.
    if (!(a >= 1e-14))
        return 0;
    const lsReal b = d.dot(u);
    // b is negative only while the centres approach.
    if (!(b < 0.0))
        return 0;
    const lsReal disc = b * b - a * k;
    if (!(disc >= 0.0))
        return 0;
    // a is positive, so the minus sign picks the earlier root. Centres 10 apart, R = 2 and closing
    // speed 4 give a = 16, b = -40, k = 96, disc = 64 and time (40 - 8) / 16 = 2.
    result->time = (-b - sqrt(disc)) / a;
    return result->time <= maxTime ? 1 : 0;
}

int QocSpherePlaneIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal tolerance = QocPairContactTolerance(p);
    const lsReal r = QocSphereGetRadius(QocModelGetGeometry(p->model1));
    const QoMatrix4Ptr planeTM = QocModelGetTransformPtr(p->model2);
    // A plane without a transform passes through the origin and faces +z.
    const lsVec3 normal = planeTM ? lsTransformFrom(planeTM).axis(2) : lsVec3(0.0, 0.0, 1.0);
    const lsVec3 origin = planeTM ? lsTransformFrom(planeTM).t() : lsVec3(0.0, 0.0, 0.0);
    const lsVec3 c = centreOf(p->model1);
    const lsReal separation = (c - origin).dot(normal) - r;
    qocpair::clearCounts(result);
    if (!(separation <= tolerance))
        return 0;
    if (QocPairContactRoom(p, result) == 0)
        return 1;
    // However deep, the plane cuts the ball in a circle no wider than the ball.
    return qocpair::writeSingleContact(p, result, c - normal * r, normal, separation, 0x0203, r);
}

int QocSpherePlaneSafeTime(QocModelPair* p, QoReal maxTime, QocSafeTimeResult* result)
{
    result->pair = p;
    result->time = maxTime;
    const lsReal r = QocSphereGetRadius(QocModelGetGeometry(p->model1));
    QocGeometryID plane = QocModelGetGeometry(p->model2);
    const QoMatrix4Ptr planeTM = QocModelGetTransformPtr(p->model2);
    const lsVec3 c = centreOf(p->model1);
    const lsReal dist = QocPlaneGetDistanceToPoint(plane, planeTM, c.ptr());
    // Unlike in the sphere pair, touching alone already gives time 0, whichever way the ball
    // moves.
    if (r >= dist) {
        result->time = 0.0;
        return 1;
    }
    QoReal n[3];
    QocPlaneGetNormal(plane, planeTM, n);
    // Closing speed along the plane's normal. A gap of 4 closed at speed 2 gives time 2.
    const lsReal s = -(velocityOf(p->model1) - velocityOf(p->model2)).dot(lsVec3(n));
    if (!(s > 0.0))
        return 0;
    result->time = (dist - r) / s;
    return result->time <= maxTime ? 1 : 0;
}

QoBool QocSphereSphereRegisterInteraction()
{
    return qocpair::registerPair(QocSphereGetTypeId(), QocSphereGetTypeId(), QocSphereSphereIntersect,
                                 QocSphereSphereSafeTime);
}

QoBool QocSpherePlaneRegisterInteraction()
{
    // The order matters: the plane tests read model 1 as the sphere and model 2 as the plane.
    return qocpair::registerPair(QocSphereGetTypeId(), QocPlaneGetTypeId(), QocSpherePlaneIntersect,
                                 QocSpherePlaneSafeTime);
}
