/*
 * Implements a spherical cavity whose bounds, support point and mass properties are those of a
 * solid ball of the same radius. It differs from the solid sphere in its own type id, which
 * selects the hole pair tests, and in a skin that widens the point test. Creation sets radius and
 * skin after the shared code has initialised the record; later queries read both from it.
 */
#include "QocSphereHole.h"

#include "primitives/QocPrimitiveShared.h"

QoI16 gQocSphereHoleTypeId = -1;
const char* gQocSphereHoleTypeName = "SphereHole";

static QocSphereHole* hole(QocGeometryID g) { return (QocSphereHole*)g; }

QocGeometryID QocSphereHoleCreate(QoReal radius)
{
    QocGeometry* g = qocprim::createRecord(sizeof(QocSphereHole), QocSphereHoleGetTypeId, QocSphereHoleRegisterType);
    if (g) {
        hole(g)->mRadius = radius;
        // The skin is stored in the common geometry header, not beside the radius, so it is set
        // once createRecord has initialised that header. QocSphereHoleSetRadius leaves it alone.
        g->mSkin = qocprim::kCavitySkin;
    }
    return g;
}

void QocSphereHoleSetRadius(QocGeometryID g, QoReal radius) { hole(g)->mRadius = radius; }
QoReal QocSphereHoleGetRadius(QocGeometryID g) { return hole(g)->mRadius; }

QoI16 QocSphereHoleGetTypeId() { return gQocSphereHoleTypeId; }

QoI16 QocSphereHoleRegisterType()
{
    gQocSphereHoleTypeId = QocGeometryRegisterType(kQocGeometrySphereHole, gQocSphereHoleTypeName, QocSphereHoleDestroy, QocSphereHoleGetAABB,
                                               QocSphereHoleGetXYAABB, QocSphereHoleGetBSphere, QocSphereHoleMaximumPoint,
                                               QocSphereHoleGetMassProperties, QocSphereHoleGetPointInVolume);
    return gQocSphereHoleTypeId;
}

void QocSphereHoleDestroy(QocGeometryID g) { qocprim::destroyRecord(g); }

void QocSphereHoleUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6])
{
    // The bounds use the bare radius, so a point within the skin can pass the volume test yet lie
    // just outside this box.
    qocprim::ballUpdateAABB(tm, hole(g)->mRadius, bounds);
}

void QocSphereHoleGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6])
{
    qocprim::aabbFromUpdate<QocSphereHoleUpdateAABB>(g, tm, minCorner, maxCorner, bounds);
}

void QocSphereHoleGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    qocprim::xyAabbFromUpdate<QocSphereHoleUpdateAABB>(g, tm, bounds);
}

void QocSphereHoleGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    centre[0] = centre[1] = centre[2] = 0.0;
    *radius = hole(g)->mRadius;
}

void QocSphereHoleMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    qocprim::ballMaximumPoint(tm, hole(g)->mRadius, direction, point);
}

QoI16 QocSphereHoleGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    // The values describe the ball that fills the cavity, per unit mass: radius 2 gives 0.4 · 4 =
    // 1.6 on the diagonal and a volume of about 33.5.
    return qocprim::ballMassProperties(hole(g)->mRadius, relTM, inertia, volume);
}

QoBool QocSphereHoleGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3])
{
    // The skin makes points on the wall count as inside despite the strict comparison: with radius
    // 1 and skin 1e-5, a point at distance 1 passes because about 1.00002 > 1.
    const QoReal r = hole(g)->mRadius + g->mSkin;
    return r * r > qocprim::localPoint(tm, point).square_norm() ? 1 : 0;
}
