/*
 * Implements a plane as a half-space geometry: the solid is everything on or behind the plane, and
 * the normal is the z row of the model transform. The record holds no shape data that this code
 * reads, so the queries work from the transform alone and ignore the geometry id. They fetch the
 * transform through placed(), which accepts null. Registration hands these functions to the
 * geometry registry as callbacks, and creation triggers it when the registry does not know the
 * current id.
 */
#include "QocPlane.h"

#include "primitives/QocPrimitiveShared.h"

QoI16 gQocPlaneTypeId = -1;
const char* gQocPlaneTypeName = "Plane";

// A null transform places the plane at the world origin.
static const QoVector4* placed(const QoMatrix4 tm) { return qocprim::frameOrIdentity(tm); }

// A normal within this cosine of a world axis makes the plane's box finite on that axis,
// and of a direction makes the support point the plane's origin.
static const QoReal kAxisCosine = 0.9999995;

QocGeometryID QocPlaneCreate()
{
    // The two functions are passed instead of an id because registration may change the id:
    // createRecord reads it again after registering, before it initialises the header.
    return qocprim::createRecord(sizeof(QocPlane), QocPlaneGetTypeId, QocPlaneRegisterType);
}

void QocPlaneGetNormal(QocGeometryID, const QoMatrix4 tm, QoReal normal[3])
{
    const QoVector4* t = placed(tm);
    for (int i = 0; i < 3; ++i)
        normal[i] = t[2][i];
}

QoReal QocPlaneGetDistanceToPoint(QocGeometryID, const QoMatrix4 tm, const QoReal point[3])
{
    const QoVector4* t = placed(tm);
    // Signed distance along the normal, positive on the open side. It is a true length only while
    // row 2 has unit length. With the identity, (0, 0, 3) gives 3 and (5, 5, -1) gives -1.
    return (point[0] - t[3][0]) * t[2][0] + (point[1] - t[3][1]) * t[2][1] + (point[2] - t[3][2]) * t[2][2];
}

QoI16 QocPlaneGetTypeId() { return gQocPlaneTypeId; }

QoI16 QocPlaneRegisterType()
{
    gQocPlaneTypeId = QocGeometryRegisterType(kQocGeometryPlane, gQocPlaneTypeName, QocPlaneDestroy, QocPlaneGetAABB,
                                              QocPlaneGetXYAABB, QocPlaneGetBSphere, QocPlaneMaximumPoint,
                                              QocPlaneGetMassProperties, QocPlaneGetPointInVolume);
    return gQocPlaneTypeId;
}

void QocPlaneDestroy(QocGeometryID g) { qocprim::destroyRecord(g); }

void QocPlaneUpdateAABB(QocGeometryID, const QoMatrix4 tm, QoReal bounds[6])
{
    const QoVector4* t = placed(tm);
    for (int i = 0; i < 3; ++i) {
        // Each axis starts unbounded, and a tilted plane stays so on all three. With normal +z and
        // origin z = 2, only the z maximum changes, to 2.
        bounds[2 * i] = -qocprim::kRealMax;
        bounds[2 * i + 1] = qocprim::kRealMax;
    }
    // The solid lies against the normal: a normal along +axis caps that axis's maximum,
    // one along −axis its minimum.
    for (int i = 0; i < 3; ++i)
        if (t[2][i] > kAxisCosine) {
            bounds[2 * i + 1] = t[3][i];
            // A unit normal can pass this cosine on one axis at most, so the search can stop at
            // the first match.
            break;
        }
    for (int i = 0; i < 3; ++i)
        if (t[2][i] < -kAxisCosine) {
            bounds[2 * i] = t[3][i];
            break;
        }
}

void QocPlaneGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6])
{
    qocprim::aabbFromUpdate<QocPlaneUpdateAABB>(g, tm, minCorner, maxCorner, bounds);
}

void QocPlaneGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    // Only the x and y ranges are copied, so a plane facing along z is unbounded in all four
    // values.
    qocprim::xyAabbFromUpdate<QocPlaneUpdateAABB>(g, tm, bounds);
}

void QocPlaneGetBSphere(QocGeometryID, QoReal centre[3], QoReal* radius)
{
    centre[0] = centre[1] = centre[2] = 0.0;
    *radius = qocprim::kRealMax;
}

void QocPlaneMaximumPoint(QocGeometryID, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    const QoVector4* t = placed(tm);
    const QoReal along = direction[0] * t[2][0] + direction[1] * t[2][1] + direction[2] * t[2][2];
    // The comparison expects a unit direction. Along the normal the solid ends at the plane, so
    // the origin is returned; any other direction runs to the largest real, where a zero component
    // stays 0 and a unit direction cannot overflow.
    for (int i = 0; i < 3; ++i)
        point[i] = along >= kAxisCosine ? t[3][i] : direction[i] * qocprim::kRealMax;
}

QoI16 QocPlaneGetMassProperties(QocGeometryID, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    // An unbounded solid has no finite volume or inertia, so fixed ones are written.
    return qocprim::writeMassProperties(relTM, inertia, volume, 1.0, 1.0, 1.0, 1.0);
}

QoBool QocPlaneGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3])
{
    // Points exactly on the plane count as inside.
    return QocPlaneGetDistanceToPoint(g, tm, point) <= 0.0 ? 1 : 0;
}
