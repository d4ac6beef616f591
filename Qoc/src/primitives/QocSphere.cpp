/*
 * Implements the solid sphere, a record holding one radius, centred on the translation of its
 * model transform. Creation registers the kind when needed, and registration hands the query
 * functions to the geometry registry. The queries read the radius afresh on each call and pass it
 * to the shared ball functions, so a changed radius takes effect at the next query.
 */
#include "QocSphere.h"

#include "primitives/QocPrimitiveShared.h"

QoI16 gQocSphereTypeId = -1;
const char* gQocSphereTypeName = "Sphere";

static QocSphere* sphere(QocGeometryID g) { return (QocSphere*)g; }

QocGeometryID QocSphereCreate(QoReal radius)
{
    QocGeometry* g = qocprim::createRecord(sizeof(QocSphere), QocSphereGetTypeId, QocSphereRegisterType);
    // createRecord returns null when allocation fails, and that null is passed on to the caller.
    if (g)
        sphere(g)->mRadius = radius;
    return g;
}

void QocSphereSetRadius(QocGeometryID g, QoReal radius) { sphere(g)->mRadius = radius; }
QoReal QocSphereGetRadius(QocGeometryID g) { return sphere(g)->mRadius; }

QoI16 QocSphereGetTypeId() { return gQocSphereTypeId; }

QoI16 QocSphereRegisterType()
{
    gQocSphereTypeId = QocGeometryRegisterType(
        kQocGeometrySphere, gQocSphereTypeName, QocSphereDestroy, QocSphereGetAABB, QocSphereGetXYAABB,
        QocSphereGetBSphere, QocSphereMaximumPoint, QocSphereGetMassProperties, QocSphereGetPointInVolume);
    return gQocSphereTypeId;
}

void QocSphereDestroy(QocGeometryID g) { qocprim::destroyRecord(g); }

void QocSphereUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6])
{
    // The transform must not be null, unlike a plane's, because its translation row is read
    // directly. Rotation has no effect: radius 2 at x = 3 gives the x range 1 to 5.
    qocprim::ballUpdateAABB(tm, sphere(g)->mRadius, bounds);
}

void QocSphereGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6])
{
    qocprim::aabbFromUpdate<QocSphereUpdateAABB>(g, tm, minCorner, maxCorner, bounds);
}

void QocSphereGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    qocprim::xyAabbFromUpdate<QocSphereUpdateAABB>(g, tm, bounds);
}

void QocSphereGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    // The centre is in the sphere's own frame, so no transform is needed.
    centre[0] = centre[1] = centre[2] = 0.0;
    *radius = sphere(g)->mRadius;
}

void QocSphereMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    // The direction must have unit length, as the point is centre plus radius times direction; a
    // length of 2 would land two radii out.
    qocprim::ballMaximumPoint(tm, sphere(g)->mRadius, direction, point);
}

QoI16 QocSphereGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    return qocprim::ballMassProperties(sphere(g)->mRadius, relTM, inertia, volume);
}

QoBool QocSphereGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3])
{
    const QoReal r = sphere(g)->mRadius;
    // Comparing squares avoids a root. The test is strict, so with radius 2 a point at distance 2
    // is outside (4 > 4 fails).
    return r * r > qocprim::localPoint(tm, point).square_norm() ? 1 : 0;
}
