#include "primitives/QocCylinderPlane.h"

#include <float.h>
#include <math.h>

#include "QocCylinder.h"
#include "QocCylinderPairs.h"
#include "QocPlane.h"
#include "math/QocSegmentClip.h"
#include "primitives/QocPairSupport.h"

namespace {

/// Directions across the axis a: e1 level, e2 pointing most upward, so that c − h·a − r·e2 (for
/// a_z ≥ 0) is the lowest rim point; s the length of a's level part (0 for an upright axis).
void acrossAxis(const lsVec3& a, lsReal& s, lsVec3& e1, lsVec3& e2)
{
    const lsReal s2 = a.x() * a.x() + a.y() * a.y();
    if (s2 < 1e-15) {
        s = 0.0;
        e1.set(0.0, 1.0, 0.0);
        e2.set(1.0, 0.0, 0.0);
    } else {
        s = sqrt(s2);
        e1.set(a.y() / s, -a.x() / s, 0.0);
        e2.set(-a.z() * a.x() / s, -a.z() * a.y() / s, s);
    }
}

/// Both ends of the cylinder's four side lines: among them every lowest point of a cylinder
/// lying, standing or on its rim.
void sideLineEnds(lsVec3*& outPoints, lsReal r, lsReal h, const lsTransform& t)
{
    const lsVec3 a = t.axis(2), c = t.t();
    lsReal s;
    lsVec3 e1, e2;
    acrossAxis(a, s, e1, e2);
    const lsVec3 radial[4] = {e1 * r, e2 * r, e1 * -r, e2 * -r};
    for (const lsVec3& e : radial) {
        *outPoints++ = c + e - a * h;
        *outPoints++ = c + e + a * h;
    }
}

} // namespace

bool OverlapCylPlane(lsReal& outSep, lsVec3*& outPoints, lsReal eps, lsReal r, lsReal h, const lsTransform& t)
{
    const lsVec3 a = t.axis(2), c = t.t();
    lsReal s;
    lsVec3 e1, e2;
    acrossAxis(a, s, e1, e2);
    outSep = c.z() - (fabs(a.z()) * h + r * s);
    if (!(outSep <= eps) || !qocpair::allFinite(t, &r, 1) || !isfinite(h))
        return false;

    lsVec3* const first = outPoints;
    const lsVec3 side = a * h;
    const lsReal invSide = side.z() != 0.0 ? 1.0 / side.z() : DBL_MAX;
    const lsVec3 radial[4] = {e1 * r, e2 * r, e1 * -r, e2 * -r};
    for (const lsVec3& e : radial)
        AddPlaneBoxSegmentPoints(outPoints, c + e, side, invSide, eps);
    const lsVec3 diameter = e2 * r;
    const lsReal invDiameter = diameter.z() != 0.0 ? 1.0 / diameter.z() : DBL_MAX;
    AddPlaneBoxClippedPoints(outPoints, c + side, diameter, invDiameter, eps);
    AddPlaneBoxClippedPoints(outPoints, c - side, diameter, invDiameter, eps);
    if (outPoints != first)
        return true;

    // Nothing submerged: the lowest point alone.
    lsVec3 deepest = c;
    const lsReal az2 = a.z() * a.z();
    if (az2 <= 0.9999999999) {
        if (az2 < 1e-10) {
            *outPoints++ = c - lsVec3(0.0, 0.0, r);
            return true;
        }
        deepest -= e2 * r;
    }
    if (a.z() >= 0.0)
        deepest -= side;
    else
        deepest += side;
    *outPoints++ = deepest;
    return true;
}

int QocCylinderPlaneIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal tolerance = QocPairContactTolerance(p);
    QocGeometryID cyl = QocModelGetGeometry(p->model1);
    QoMatrix4Ptr planeTM;
    const lsTransform inPlane = qocpair::placeInPlane(p, planeTM);
    qocpair::clearCounts(result);

    lsVec3 candidates[kQocCylinderPlaneMaxPoints];
    lsVec3* end = candidates;
    lsReal sep;
    if (!OverlapCylPlane(sep, end, tolerance, QocCylinderGetRadius(cyl), QocCylinderGetHalfHeight(cyl), inPlane))
        return 0;
    if (QocPairContactRoom(p, result) == 0)
        return 1;
    // A cylinder whose lowest point lies within the rounding floor of the plane only touches
    // it, at every lowest point (both ends of a lying cylinder's bottom line, the four lowest rim
    // points of a standing one), so that a cylinder set onto the plane is held level from the
    // first step rather than at whichever point rounding put deepest.
    const lsReal r = QocCylinderGetRadius(cyl), h = QocCylinderGetHalfHeight(cyl);
    const lsReal floor = qocpair::kPlaneNoiseFloor * fmax(r, h);
    if (fabs(sep) <= floor) {
        end = candidates;
        sideLineEnds(end, r, h, inPlane);
    }

    const lsReal az2 = inPlane.m[2][2] * inPlane.m[2][2];
    const QoI16 dims = az2 > 0.999999 ? 0x0202 : (az2 < 1e-6 ? 0x0203 : 0x0201);
    // The contacts are gathered apart from the result's buffer, which the reduction writes
    // while it reads them.
    QocContact buffer[kQocCylinderPlaneMaxPoints];
    const int room = result->contactMaxCount < (uint64_t)kQocCylinderPlaneMaxPoints ? (int)result->contactMaxCount
                                                                                    : kQocCylinderPlaneMaxPoints;
    return qocpair::planeContacts(result, planeTM, candidates, end, sep, dims, buffer, room, floor);
}

QoBool QocCylinderPlaneRegisterInteraction()
{
    return qocpair::registerPair(QocCylinderGetTypeId(), QocPlaneGetTypeId(), QocCylinderPlaneIntersect, nullptr);
}
