/*
 * Gives the signed distance from a world point to the surface of a box, sphere, cylinder or
 * capsule model, with the nearest surface point on request. QocPointSurfaceDistance checks the
 * model and picks a model form by geometry type. That form reads the sizes and, except for the
 * sphere, runs its core form through inModelFrame, which takes the point into the model's frame
 * and the result back to world.
 */
#include "math/QocPointSurfaceDistance.h"

#include <math.h>

#include "QoMessage.h"
#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocPathIntersect.h"
#include "QocSphere.h"
#include "math/lsTransform.h"

lsReal boxPointDist(const lsVec3& r, const lsVec3& p, lsVec3& out)
{
    // outside holds the offsets to the clamped point, inside the offsets to the nearer face on
    // axes where the point is within the box. One outside axis is enough to make inside
    // irrelevant.
    lsVec3 outside(0.0, 0.0, 0.0);
    lsVec3 inside(0.0, 0.0, 0.0);
    bool isOutside = false;
    for (int k = 0; k < 3; ++k) {
        // A point on the upper face counts as outside with offset 0, one on the lower face as
        // inside with offset 0; the distance is 0 either way.
        if (p[k] >= r[k]) {
            outside[k] = r[k] - p[k];
            isOutside = true;
        } else if (p[k] < -r[k]) {
            outside[k] = -r[k] - p[k];
            isOutside = true;
        } else {
            inside[k] = p[k] >= 0.0 ? r[k] - p[k] : -r[k] - p[k];
        }
    }
    // For half extents of 1 and p = (4,5,0), outside is (-3,-4,0), so the distance is 5 and the
    // point is (1,1,0).
    if (isOutside) {
        out = p + outside;
        return outside.norm();
    }
    // Inside, the point moves along one axis only, the one with the shortest way out. For half
    // extents of 1 and p = (0.5,0,0) that is x, giving (1,0,0) and -0.5.
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (fabs(inside[k]) < fabs(inside[best]))
            best = k;
    out = p;
    out[best] += inside[best];
    return -fabs(inside[best]);
}

lsReal spherePointDist(const lsVec3& s, lsReal R, const lsVec3& p, lsVec3& out)
{
    const lsVec3 w = p - s;
    const lsReal L = w.norm();
    // At the centre no direction exists and R / L would divide by zero.
    if (L == 0.0) {
        out = s;
        return -R;
    }
    out = s + w * (R / L);
    return L - R;
}

// Level with the side of a cylinder or a capsule's cylindrical part: the side is nearest.
static lsReal sidePointDist(lsReal R, const lsVec3& p, lsVec3& out)
{
    const lsReal rho = sqrt(p[0] * p[0] + p[1] * p[1]);
    // On the axis every direction is equally near, so the point returned stays on the axis.
    if (rho == 0.0) {
        out.set(0.0, 0.0, p[2]);
        return -R;
    }
    out.set(R * p[0] / rho, R * p[1] / rho, p[2]);
    return rho - R;
}

lsReal cylinderPointDist(lsReal R, lsReal h, const lsVec3& p, lsVec3& out)
{
    if (fabs(p[2]) > h) {
        // Beyond a cap: the nearest point of its disc.
        const lsReal rho2 = p[0] * p[0] + p[1] * p[1];
        // Over the disc the point drops straight onto the cap; farther out it is pulled to the
        // rim. R = 2 and p at radius 5 give a scale of 0.4.
        const lsReal scale = rho2 > R * R ? sqrt(R * R / rho2) : 1.0;
        out.set(p[0] * scale, p[1] * scale, p[2] > 0.0 ? h : -h);
        return (out - p).norm();
    }
    return sidePointDist(R, p, out);
}

lsReal capsulePointDist(lsReal R, lsReal h, const lsVec3& p, lsVec3& out)
{
    if (fabs(p[2]) > h) {
        // The end sphere's signed result also covers points inside the rounded end: half of R
        // beyond h on the axis gives -R / 2.
        const lsVec3 centre(0.0, 0.0, p[2] >= 0.0 ? h : -h);
        return spherePointDist(centre, R, p, out);
    }
    return sidePointDist(R, p, out);
}

// The point taken into the model's frame, the core form there, the surface point back to world.
template <typename Core>
static QoBool inModelFrame(QocModel* model, const lsVec3& inPoint, lsReal& outDistance, lsVec3* outClosestPoint,
                           Core core)
{
    const lsTransform& tm = lsTransformFrom(QocModelGetTransformPtr(model));
    lsVec3 surface;
    // The core writes to a local, so a null outClosestPoint needs no special case there. The
    // distance is passed on unscaled, which relies on the transform keeping lengths.
    outDistance = core(tm.inverseTransform(inPoint), surface);
    if (outClosestPoint)
        *outClosestPoint = tm.transform(surface);
    return 1;
}

QoBool boxSurfacePointDist(QocModel* model, const lsVec3& inPoint, lsReal& outDistance, lsVec3* outClosestPoint)
{
    const lsVec3 r(QocBoxGetRadii(model->mGeometry));
    return inModelFrame(model, inPoint, outDistance, outClosestPoint,
                        [&](const lsVec3& p, lsVec3& s) { return boxPointDist(r, p, s); });
}

QoBool sphereSurfacePointDist(QocModel* model, const lsVec3& inPoint, lsReal& outDistance, lsVec3* outClosestPoint)
{
    // Row 3 of the transform is the world position. The sphere's rotation does not matter, so the
    // core runs in world directly.
    const lsVec3 centre(QocModelGetTransformPtr(model)[3]);
    lsVec3 surface;
    outDistance = spherePointDist(centre, QocSphereGetRadius(model->mGeometry), inPoint, surface);
    if (outClosestPoint)
        *outClosestPoint = surface;
    return 1;
}

QoBool cylinderSurfacePointDist(QocModel* model, const lsVec3& inPoint, lsReal& outDistance, lsVec3* outClosestPoint)
{
    const lsReal R = QocCylinderGetRadius(model->mGeometry);
    const lsReal h = QocCylinderGetHalfHeight(model->mGeometry);
    return inModelFrame(model, inPoint, outDistance, outClosestPoint,
                        [&](const lsVec3& p, lsVec3& s) { return cylinderPointDist(R, h, p, s); });
}

QoBool capsuleSurfacePointDist(QocModel* model, const lsVec3& inPoint, lsReal& outDistance, lsVec3* outClosestPoint)
{
    const lsReal R = QocCapsuleGetRadius(model->mGeometry);
    const lsReal h = QocCapsuleGetHalfLength(model->mGeometry);
    return inModelFrame(model, inPoint, outDistance, outClosestPoint,
                        [&](const lsVec3& p, lsVec3& s) { return capsulePointDist(R, h, p, s); });
}

QoBool QocPointSurfaceDistance(QocModel* surfaceModel, const lsVec3& point, QoReal& outDistance,
                               lsVec3* outClosestPoint)
{
    typedef QoBool (*SurfaceFn)(QocModel*, const lsVec3&, lsReal&, lsVec3*);
    // The checks run left to right, so a null model is never read. A missing model, geometry or
    // transform gives -1, which ends in the same warning as an unsupported type.
    const int type =
        surfaceModel && surfaceModel->mGeometry && surfaceModel->mGlobalTM ? surfaceModel->mGeometry->mID : -1;
    SurfaceFn fn = nullptr;
    if (type < 0)
        fn = nullptr;
    else if (type == QocBoxGetTypeId())
        fn = boxSurfacePointDist;
    else if (type == QocSphereGetTypeId())
        fn = sphereSurfacePointDist;
    else if (type == QocCylinderGetTypeId())
        fn = cylinderSurfacePointDist;
    else if (type == QocCapsuleGetTypeId())
        fn = capsuleSurfacePointDist;
    if (!fn) {
        QoWarning(0, "QocPointSurfaceDistance: not implemented for this geometry type.\n");
        // Neither output has been written at this point, so callers must test the return value
        // before using them.
        return 0;
    }
    // outDistance is bound directly to an lsReal reference, so QoReal and lsReal must be the same
    // type for this to compile.
    return fn(surfaceModel, point, outDistance, outClosestPoint);
}
