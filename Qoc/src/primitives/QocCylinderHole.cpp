/*
 * Keeps a cylindrical cavity's radius, half height and the bounding-sphere radius derived from
 * them, and supplies the callbacks its geometry type is registered with. Heights come in and go
 * out full but are stored halved, along local z and centred on the origin. The setters refresh the
 * sphere radius, so code that writes mR or mRz directly has to do the same. Bounds, support points
 * and mass come from shared helpers, fed the stored sizes without the skin.
 */
#include "QocCylinderHole.h"

#include "primitives/QocPrimitiveShared.h"

// Stays −1 until QocCylinderHoleRegisterType stores the id it is given; pair registrations that
// run earlier would pass −1 on.
QoI16 gQocCylinderHoleTypeId = -1;
const char* gQocCylinderHoleTypeName = "CylinderHole";

static QocCylinderHole* hole(QocGeometryID g) { return (QocCylinderHole*)g; }

QocGeometryID QocCylinderHoleCreate(QoReal radius, QoReal height)
{
    QocGeometry* g = qocprim::createRecord(sizeof(QocCylinderHole), QocCylinderHoleGetTypeId, QocCylinderHoleRegisterType);
    if (g) {
        QocCylinderHoleSetGeometricalParameters(g, radius, height);
        g->mSkin = qocprim::kCavitySkin;
        hole(g)->mFlags = 0;
    }
    return g;
}

void QocCylinderHoleSetRadius(QocGeometryID g, QoReal radius)
{
    hole(g)->mR = radius;
    // The sphere reaches from the centre to a rim: radius 3 and height 8 give hypot(3, 4) = 5.
    hole(g)->mSphereRadius = qocprim::hypot2(hole(g)->mR, hole(g)->mRz);
}

void QocCylinderHoleSetHeight(QocGeometryID g, QoReal height)
{
    hole(g)->mRz = 0.5 * height;
    hole(g)->mSphereRadius = qocprim::hypot2(hole(g)->mR, hole(g)->mRz);
}

void QocCylinderHoleSetGeometricalParameters(QocGeometryID g, QoReal radius, QoReal height)
{
    // mR goes in first because QocCylinderHoleSetHeight derives the sphere radius from it; in the
    // reverse order the sphere would keep the old radius.
    hole(g)->mR = radius;
    QocCylinderHoleSetHeight(g, height);
}

QoReal QocCylinderHoleGetRadius(QocGeometryID g) { return hole(g)->mR; }
QoReal QocCylinderHoleGetHeight(QocGeometryID g) { return 2.0 * hole(g)->mRz; }
QoReal QocCylinderHoleGetHalfHeight(QocGeometryID g) { return hole(g)->mRz; }
QoReal QocCylinderHoleGetBSphereRadius(QocGeometryID g) { return hole(g)->mSphereRadius; }

void QocCylinderHoleGetEndCenters(QocGeometryID g, const QoMatrix4 tm, QoReal end0[3], QoReal end1[3])
{
    qocprim::axialEnds(tm, hole(g)->mRz, end0, end1);
}

void QocCylinderHoleMaximumPointLocal(QocGeometryID g, const QoReal direction[3], QoReal point[3])
{
    qocprim::roundSupportLocal(hole(g)->mR, hole(g)->mRz, direction, lsVec3(direction[0], direction[1], 0.0), point);
}

QoU32 QocCylinderHoleGetFlags(QocGeometryID g) { return hole(g)->mFlags; }

QoI16 QocCylinderHoleGetTypeId() { return gQocCylinderHoleTypeId; }

QoI16 QocCylinderHoleRegisterType()
{
    gQocCylinderHoleTypeId = QocGeometryRegisterType(kQocGeometryCylinderHole, gQocCylinderHoleTypeName, QocCylinderHoleDestroy,
                                                 QocCylinderHoleGetAABB, QocCylinderHoleGetXYAABB, QocCylinderHoleGetBSphere,
                                                 QocCylinderHoleMaximumPoint, QocCylinderHoleGetMassProperties,
                                                 QocCylinderHoleGetPointInVolume);
    return gQocCylinderHoleTypeId;
}

void QocCylinderHoleDestroy(QocGeometryID g) { qocprim::destroyRecord(g); }

void QocCylinderHoleUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6])
{
    qocprim::cylinderUpdateAABB(tm, hole(g)->mR, hole(g)->mRz, bounds);
}

void QocCylinderHoleGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                        QoReal bounds[6])
{
    // Both box callbacks are built on QocCylinderHoleUpdateAABB, so a change to the bounds belongs
    // there.
    qocprim::aabbFromUpdate<QocCylinderHoleUpdateAABB>(g, tm, minCorner, maxCorner, bounds);
}

void QocCylinderHoleGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    qocprim::xyAabbFromUpdate<QocCylinderHoleUpdateAABB>(g, tm, bounds);
}

void QocCylinderHoleGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    centre[0] = centre[1] = centre[2] = 0.0;
    *radius = hole(g)->mSphereRadius;
}

void QocCylinderHoleMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    qocprim::cylinderMaximumPoint(tm, hole(g)->mR, hole(g)->mRz, direction, point);
}

QoI16 QocCylinderHoleGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    return qocprim::cylinderMassProperties(hole(g)->mR, hole(g)->mRz, relTM, inertia, volume);
}

QoBool QocCylinderHoleGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3])
{
    // The skin widens the radius and lengthens each end, so a positive skin also accepts points
    // slightly past the wall or an end plane.
    return qocprim::cylinderPointInVolume(tm, hole(g)->mR + g->mSkin, hole(g)->mRz + g->mSkin, point);
}
