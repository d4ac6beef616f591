/*
 * Stores a box-shaped cavity centred on its own origin as half extents, a bounding radius and face
 * flags, and answers geometry queries by passing the half extents to the shared box helpers in
 * qocprim. Setting the dimensions derives the half extents and the radius together, and later
 * queries only read them. Registration hands the query functions to the geometry registry and
 * keeps the returned type id for the pair registrations.
 */
#include "QocBoxHole.h"

#include "primitives/QocPrimitiveShared.h"

QoI16 gQocBoxHoleTypeId = -1;
const char* gQocBoxHoleTypeName = "BoxHole";

static QocBoxHole* hole(QocGeometryID g) { return (QocBoxHole*)g; }

QocGeometryID QocBoxHoleCreate(QoReal dx, QoReal dy, QoReal dz)
{
    QocGeometry* g = qocprim::createRecord(sizeof(QocBoxHole), QocBoxHoleGetTypeId, QocBoxHoleRegisterType);
    // A failed creation is passed on as null, and no field is touched then.
    if (g) {
        QocBoxHoleSetDimensions(g, dx, dy, dz);
        g->mSkin = qocprim::kCavitySkin;
        hole(g)->mSkin = g->mSkin;
        // A new hole is closed: with no bit set, all six walls are present.
        hole(g)->mFlags = 0;
    }
    return g;
}

void QocBoxHoleSetDimensions(QocGeometryID g, QoReal dx, QoReal dy, QoReal dz)
{
    hole(g)->mRadius = qocprim::setHalfExtents(hole(g)->mR, dx, dy, dz);
}

void QocBoxHoleGetDimensions(QocGeometryID g, QoReal* dx, QoReal* dy, QoReal* dz)
{
    qocprim::getFullExtents(hole(g)->mR, dx, dy, dz);
}

// Hands out the stored array itself. Writing through it does not update mRadius, so size changes
// belong in QocBoxHoleSetDimensions.
QoReal* QocBoxHoleGetRadii(QocGeometryID g) { return hole(g)->mR; }
QoReal QocBoxHoleGetBSphereRadius(QocGeometryID g) { return hole(g)->mRadius; }

void QocBoxHoleMaximumPointLocal(QocGeometryID g, const QoReal direction[3], QoReal point[3])
{
    qocprim::boxSupportLocal(hole(g)->mR, lsVec3(direction)).get(point);
}

QoU32 QocBoxHoleGetFlags(QocGeometryID g) { return hole(g)->mFlags; }

// Gives -1 until QocBoxHoleRegisterType has run.
QoI16 QocBoxHoleGetTypeId() { return gQocBoxHoleTypeId; }

QoI16 QocBoxHoleRegisterType()
{
    gQocBoxHoleTypeId = QocGeometryRegisterType(kQocGeometryBoxHole, gQocBoxHoleTypeName, QocBoxHoleDestroy, QocBoxHoleGetAABB,
                                            QocBoxHoleGetXYAABB, QocBoxHoleGetBSphere, QocBoxHoleMaximumPoint,
                                            QocBoxHoleGetMassProperties, QocBoxHoleGetPointInVolume);
    return gQocBoxHoleTypeId;
}

void QocBoxHoleDestroy(QocGeometryID g) { qocprim::destroyRecord(g); }

void QocBoxHoleUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6])
{
    qocprim::boxUpdateAABB(tm, hole(g)->mR, bounds);
}

void QocBoxHoleGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6])
{
    qocprim::aabbFromUpdate<QocBoxHoleUpdateAABB>(g, tm, minCorner, maxCorner, bounds);
}

void QocBoxHoleGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    qocprim::xyAabbFromUpdate<QocBoxHoleUpdateAABB>(g, tm, bounds);
}

void QocBoxHoleGetXYAABB(QocGeometryID g, const lsTransform& tm, QoReal bounds[4])
{
    QocBoxHoleGetXYAABB(g, tm.m, bounds);
}

void QocBoxHoleGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    // The cavity is symmetric about its origin, so the sphere's centre is zero in the hole's own
    // frame.
    centre[0] = centre[1] = centre[2] = 0.0;
    *radius = hole(g)->mRadius;
}

void QocBoxHoleMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    qocprim::boxMaximumPoint(tm, hole(g)->mR, direction, point);
}

QoI16 QocBoxHoleGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    return qocprim::boxMassProperties(hole(g)->mR, relTM, inertia, volume);
}

QoBool QocBoxHoleGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3])
{
    return qocprim::boxPointInVolume(tm, hole(g)->mR, g->mSkin, point);
}
