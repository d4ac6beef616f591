#include "QocHolePairs.h"

#include <float.h>

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocRequest.h"
#include "QocSphere.h"
#include "QocSphereHole.h"
#include "primitives/QocCavityPairs.h"

using qochole::add;

namespace {

const QocRequest* requestOf(const QocModelPair* p) { return p->request ? p->request : QocGetDefaultRequestPtr(); }

/// The surface of a contact circle where a ball of radius r0 sinks l into a wall it fits:
/// the cap's base radius ρ² = l·(2r0 − l), r0² once l reaches r0.
lsReal capSurface(lsReal r0, lsReal l)
{
    const lsReal rho2 = l < r0 ? l * (2.0 * r0 - l) : r0 * r0;
    return qochole::kPi * rho2;
}

/// The group surface of one ball contact: 1 without surfaces, else the cap's at depth
/// −separation (eps when shallower).
lsReal groupSurface(const QocRequest* req, lsReal R, lsReal r, lsReal separation, lsReal eps)
{
    if (!req->computeGroupContactSurface)
        return 1.0;
    const lsReal l = -separation > eps ? -separation : eps;
    return capSurface(r < R ? r : R, l);
}

/// The wall contacts of the points of a convex object outside the sphere hole (hole frame
/// centred on tA, world axes), written straight into the result; reduced through the result's
/// pool when more than allowed. Returns the touch flag, 1.
int pointsOutsideSphere(const QocModelPair* p, QocIntersectResult* result, lsReal R, const lsVec3& tA,
                        const lsVec3* points, int n)
{
    lsVec3 sum(0.0, 0.0, 0.0);
    QocContactCursor cursor{result->contacts, result->contacts + result->contactMaxCount};
    const lsReal R2 = R * R;
    for (int i = 0; i < n && !cursor.full(); ++i) {
        const lsReal d2 = points[i].square_norm();
        // Points beyond the reals' range (or not finite) give no direction to push along.
        if (!(d2 > R2) || !(d2 <= DBL_MAX))
            continue;
        const lsReal len = sqrt(d2);
        const lsVec3 normal = points[i] / len;
        add(cursor, tA + normal * R, normal, R - len, 0);
        sum += normal;
    }
    result->contactCount = (int)(cursor.next - result->contacts);
    sum.get(result->normal);
    if ((uint64_t)result->contactCount > QocPairReductionRoom(p, result))
        QocContactSimplifyResult(result);
    lsVec3 normal(result->normal);
    normal.normalize();
    normal.get(result->normal);
    return 1;
}

} // namespace

int QocSphereHoleSphereIntersect(QocModelPair* p, QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    const lsReal R = QocSphereHoleGetRadius(QocModelGetGeometry(p->model1));
    const lsReal r = QocSphereGetRadius(QocModelGetGeometry(p->model2));
    const lsTransform& tmA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsVec3 tA = tmA.t(), d = lsTransformFrom(QocModelGetTransformPtr(p->model2)).t() - tA;

    const lsReal d2 = d.square_norm();
    lsReal s = d2;
    lsVec3 n(0.0, 0.0, 1.0);
    if (!(d2 < 1e-14)) {
        s = sqrt(d2);
        n = d / s;
    }
    const lsReal separation = R - (s + r);
    const lsReal eps = QocPairContactTolerance(p);
    // Written so that non-finite input is no contact.
    if (!(separation <= eps) || !(s <= R + r))
        return 0;
    if (QocPairReductionRoom(p, result) == 0)
        return 1;

    QocContactCursor cursor{result->contacts, result->contacts + 1};
    add(cursor, tA + n * R, n, separation, 0);
    result->contacts[0].dims = 0x0303;
    n.get(result->normal);
    const QocRequest* req = requestOf(p);
    if (req->groupMaxCount > 0) {
        QocIntersectGroupResult& g = result->groupResult[0];
        g.contactCount = 1;
        n.get(g.normal);
        g.surface = groupSurface(req, R, r, separation, eps);
        result->groupCount = 1;
    }
    result->contactCount = 1;
    return 1;
}

int QocSphereHoleCapsuleIntersect(QocModelPair* p, QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    const lsReal R = QocSphereHoleGetRadius(QocModelGetGeometry(p->model1));
    QocGeometryID cap = QocModelGetGeometry(p->model2);
    const lsReal r = QocCapsuleGetRadius(cap), h = QocCapsuleGetHalfLength(cap);
    // A capsule longer or thicker than the cavity's radius cannot lie in it.
    if (!(r <= R) || !(h <= R))
        return 0;

    const lsTransform& tmA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsTransform& tmB = lsTransformFrom(QocModelGetTransformPtr(p->model2));
    const lsVec3 tA = tmA.t(), d = tmB.t() - tA, Bz = tmB.axis(2);
    const lsVec3 ends[2] = {d + Bz * h, d - Bz * h};
    const lsReal inner = (R - r) * (R - r), outer = (R + r) * (R + r);
    const lsReal e0 = ends[0].square_norm(), e1 = ends[1].square_norm();
    if (!(inner <= e0 || inner <= e1))
        return 0; // both end spheres clear of the wall
    const lsReal za = d.dot(tmA.axis(2));
    // The second test looks only along the hole's own +z axis.
    if (!(d.square_norm() <= (R + r + h) * (R + r + h)) || za > R + r)
        return 0;
    if (e0 > outer && e1 > outer && za > h + r)
        return 0;
    if (QocPairReductionRoom(p, result) == 0)
        return 1;

    const lsReal eps = QocPairContactTolerance(p);
    const QocRequest* req = requestOf(p);
    lsVec3 sum(0.0, 0.0, 0.0);
    QocContactCursor cursor{result->contacts, result->contacts + result->contactMaxCount};
    for (int i = 0; i < 2 && !cursor.full(); ++i) {
        const lsReal len = ends[i].norm();
        const lsReal separation = R - (r + len);
        if (!(separation <= eps))
            continue;
        // An end sphere at the hole's centre presses nowhere in particular: take +z.
        const lsVec3 n = len > 0.0 ? ends[i] / len : lsVec3(0.0, 0.0, 1.0);
        add(cursor, tA + n * (R - separation), n, separation, 1, i == 0 ? 1 : -1);
        cursor.next[-1].dims = 0x0303;
        if (result->groupCount < kQocIntersectGroupMaxCount) {
            QocIntersectGroupResult& g = result->groupResult[result->groupCount++];
            g.contactCount = 1;
            n.get(g.normal);
            g.surface = groupSurface(req, R, r, separation, eps);
        }
        sum += n;
    }
    result->contactCount = (int)(cursor.next - result->contacts);
    sum.normalize();
    sum.get(result->normal);
    return result->contactCount > 0 ? 1 : 0;
}

int QocSphereHoleBoxIntersect(QocModelPair* p, QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    const lsReal R = QocSphereHoleGetRadius(QocModelGetGeometry(p->model1));
    const QoReal* hb = QocBoxGetRadii(QocModelGetGeometry(p->model2));
    const lsTransform& tmA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsTransform& tmB = lsTransformFrom(QocModelGetTransformPtr(p->model2));
    const lsVec3 tA = tmA.t(), d = tmB.t() - tA;

    lsReal far2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        const lsReal e = fabs(d.dot(tmB.axis(k))) + hb[k];
        far2 += e * e;
    }
    // The corner farthest from the centre strictly inside: no corner touches.
    if (!(R * R <= far2))
        return 0;
    if (QocPairReductionRoom(p, result) == 0 || d.square_norm() < 1e-7)
        return 1;

    static const int kSigns[8][3] = {{1, 1, 1},    {-1, 1, 1},  {1, -1, 1},  {1, 1, -1},
                                     {-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    lsVec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = d + tmB.axis(0) * (kSigns[i][0] * hb[0]) + tmB.axis(1) * (kSigns[i][1] * hb[1]) +
                     tmB.axis(2) * (kSigns[i][2] * hb[2]);
    return pointsOutsideSphere(p, result, R, tA, corners, 8);
}

int QocSphereHoleCylinderIntersect(QocModelPair* p, QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    const lsReal R = QocSphereHoleGetRadius(QocModelGetGeometry(p->model1));
    QocGeometryID cyl = QocModelGetGeometry(p->model2);
    const lsReal r = QocCylinderGetRadius(cyl), h = QocCylinderGetHalfHeight(cyl);
    const lsTransform& tmA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsTransform& tmB = lsTransformFrom(QocModelGetTransformPtr(p->model2));
    const lsVec3 tA = tmA.t(), d = tmB.t() - tA, Bz = tmB.axis(2), Bx = tmB.axis(0);
    const lsReal z = d.dot(tmA.axis(2));
    const lsReal rho = qochole::hypot2(d.dot(tmA.axis(0)), d.dot(tmA.axis(1)));
    const lsReal sizes[2] = {r, h};
    if (!qocpair::allFinite(tmB, sizes, 2) || !qocpair::allFinite(tmA, &R, 1))
        return 0;
    if (z > R + h && rho > R + r)
        return 0;
    if (QocPairReductionRoom(p, result) == 0)
        return 1;

    // The rim offset perpendicular to the cylinder's axis, towards the hole's centre. A
    // cylinder centred on the hole has every rim point as far out: any offset serves.
    lsVec3 w = Bx * r;
    if (!(rho < 1e-14)) {
        const lsVec3 u = d.cross(Bz).cross(Bz);
        const lsReal u2 = u.square_norm();
        if (!(u2 < 1e-14))
            w = u * (r / sqrt(u2));
    }
    const lsVec3 top = d + Bz * h, bottom = d - Bz * h;
    const lsVec3 rims[4] = {top + w, top - w, bottom - w, bottom + w};
    return pointsOutsideSphere(p, result, R, tA, rims, 4);
}

QoBool QocSphereHoleSphereRegisterInteraction()
{
    return qochole::registerHolePair(QocSphereHoleGetTypeId(), QocSphereGetTypeId(), QocSphereHoleSphereIntersect);
}

QoBool QocSphereHoleCapsuleRegisterInteraction()
{
    return qochole::registerHolePair(QocSphereHoleGetTypeId(), QocCapsuleGetTypeId(), QocSphereHoleCapsuleIntersect);
}

QoBool QocSphereHoleBoxRegisterInteraction()
{
    return qochole::registerHolePair(QocSphereHoleGetTypeId(), QocBoxGetTypeId(), QocSphereHoleBoxIntersect);
}

QoBool QocSphereHoleCylinderRegisterInteraction()
{
    return qochole::registerHolePair(QocSphereHoleGetTypeId(), QocCylinderGetTypeId(), QocSphereHoleCylinderIntersect);
}
