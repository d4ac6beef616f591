#ifndef QOC_PLANE_H
#define QOC_PLANE_H

/// The plane geometry (type id 0, "Plane"): the local plane z = 0, its normal along local +z
/// and its solid on the side of negative z. Every function accepts a null transform, which
/// places the plane at the world origin. Transforms are QoMatrix4 (axes in rows 0 to 2,
/// translation in row 3).

#include "QoTypes.h"
#include "QocGeometry.h"

struct QocPlane {
    QocGeometry m_g; ///< header: type id 0, skin
};
typedef QocGeometry* QocPlaneID;

/// The plane's type id, -1 until the kind is registered.
extern QoI16 gQocPlaneTypeId;
/// "Plane".
extern const char* gQocPlaneTypeName;

/// A plane (registers the kind on first use); null when the memory table cannot allocate.
QocGeometryID QocPlaneCreate();
/// The transform's z row; (0, 0, 1) for a null transform.
void QocPlaneGetNormal(QocGeometryID g, const QoMatrix4 tm, QoReal normal[3]);
/// Signed height of the world point above the plane, (p − T) · normal; positive on the
/// normal's side.
QoReal QocPlaneGetDistanceToPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

/// gQocPlaneTypeId.
QoI16 QocPlaneGetTypeId();
/// Registers the seven type operations under id 0; returns the id.
QoI16 QocPlaneRegisterType();

// The seven type operations (see QocGeometry.h for their contracts)

/// Frees the record; null is ignored.
void QocPlaneDestroy(QocGeometryID g);
/// ±1.7976931348623157e308 on every axis except one: a normal within 0.9999995 of a world
/// axis bounds the solid side of that axis by T's coordinate (the z maximum is 0 for a null
/// transform).
void QocPlaneUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6]);
void QocPlaneGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6]);
void QocPlaneGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
/// Centre (0, 0, 0), radius 1.7976931348623157e308.
void QocPlaneGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
/// T when d · normal ≥ 0.9999995, else d scaled componentwise by the largest finite real.
void QocPlaneMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// Unit inertia and volume 1 (the plane has no finite mass); returns 1.
QoI16 QocPlaneGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Inside on the solid side, boundary included: (p − T) · normal ≤ 0.
QoBool QocPlaneGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

#endif
