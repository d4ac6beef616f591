/*
 * Implements the box geometry as a record holding three half extents and a bounding radius, both
 * written together by QocBoxSetDimensions. Registration hands the engine a table of callbacks, and
 * most queries pass the stored half extents, with the caller's transform where one is given, to
 * shared helpers in qocprim.
 */
#include "QocBox.h"

#include "primitives/QocPrimitiveShared.h"

// Stays -1 until QocBoxRegisterType stores the id it is given.
QoI16 gQocBoxTypeId = -1;
const char* gQocBoxTypeName = "Box";

// The cast is unchecked, so g must be a box record.
static QocBox* box(QocGeometryID g) { return (QocBox*)g; }

QocGeometryID QocBoxCreate(QoReal dx, QoReal dy, QoReal dz)
{
    QocGeometry* g = qocprim::createRecord(sizeof(QocBox), QocBoxGetTypeId, QocBoxRegisterType);
    // A failed creation skips the sizing and returns null to the caller.
    if (g)
        QocBoxSetDimensions(g, dx, dy, dz);
    return g;
}

void QocBoxSetDimensions(QocGeometryID g, QoReal dx, QoReal dy, QoReal dz)
{
    box(g)->mRadius = qocprim::setHalfExtents(box(g)->mR, dx, dy, dz);
}

void QocBoxGetDimensions(QocGeometryID g, QoReal* dx, QoReal* dy, QoReal* dz)
{
    qocprim::getFullExtents(box(g)->mR, dx, dy, dz);
}

// Points into the record itself: writing through it changes the box but leaves mRadius stale.
QoReal* QocBoxGetRadii(QocGeometryID g) { return box(g)->mR; }
QoReal QocBoxGetBSphereRadius(QocGeometryID g) { return box(g)->mRadius; }

void QocBoxMaximumPointLocal(QocGeometryID g, const QoReal direction[3], QoReal point[3])
{
    qocprim::boxSupportLocal(box(g)->mR, lsVec3(direction)).get(point);
}

QoI16 QocBoxGetTypeId() { return gQocBoxTypeId; }

QoI16 QocBoxRegisterType()
{
    // Must run before QocBoxBoxRegisterInteraction, which reads the id through QocBoxGetTypeId and
    // would otherwise file the pair under -1.
    gQocBoxTypeId =
        QocGeometryRegisterType(kQocGeometryBox, gQocBoxTypeName, QocBoxDestroy, QocBoxGetAABB, QocBoxGetXYAABB,
                                QocBoxGetBSphere, QocBoxMaximumPoint, QocBoxGetMassProperties, QocBoxGetPointInVolume);
    return gQocBoxTypeId;
}

void QocBoxDestroy(QocGeometryID g) { qocprim::destroyRecord(g); }

void QocBoxUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6])
{
    qocprim::boxUpdateAABB(tm, box(g)->mR, bounds);
}

void QocBoxGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6])
{
    // Both bounds queries are built on QocBoxUpdateAABB, so a change there reaches the 3-D and XY
    // results alike.
    qocprim::aabbFromUpdate<QocBoxUpdateAABB>(g, tm, minCorner, maxCorner, bounds);
}

void QocBoxGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    qocprim::xyAabbFromUpdate<QocBoxUpdateAABB>(g, tm, bounds);
}

void QocBoxGetXYAABB(QocGeometryID g, const lsTransform& tm, QoReal bounds[4]) { QocBoxGetXYAABB(g, tm.m, bounds); }

void QocBoxGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    // The centre is in the box's own frame, where the box is symmetric about the origin; no
    // transform is applied.
    centre[0] = centre[1] = centre[2] = 0.0;
    *radius = box(g)->mRadius;
}

void QocBoxMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    qocprim::boxMaximumPoint(tm, box(g)->mR, direction, point);
}

QoI16 QocBoxGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    return qocprim::boxMassProperties(box(g)->mR, relTM, inertia, volume);
}

QoBool QocBoxGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3])
{
    return qocprim::boxPointInVolume(tm, box(g)->mR, 0.0, point);
}
