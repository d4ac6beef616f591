#ifndef QOC_SPHERE_H
#define QOC_SPHERE_H

/// The sphere geometry (type id 1, "Sphere"): a ball of radius mRadius centred on the local
/// origin. Transforms are QoMatrix4 (axes in rows 0 to 2, translation in row 3).

#include "QoTypes.h"
#include "QocGeometry.h"

struct QocSphere {
    QocGeometry m_g; ///< header: type id 1, skin
    QoReal mRadius;  ///< radius
};
typedef QocGeometry* QocSphereID;

/// The sphere's type id, -1 until the kind is registered.
extern QoI16 gQocSphereTypeId;
/// "Sphere".
extern const char* gQocSphereTypeName;

/// A sphere of the given radius (registers the kind on first use); null when the memory
/// table cannot allocate.
QocGeometryID QocSphereCreate(QoReal radius);
void QocSphereSetRadius(QocGeometryID g, QoReal radius);
QoReal QocSphereGetRadius(QocGeometryID g);

/// gQocSphereTypeId.
QoI16 QocSphereGetTypeId();
/// Registers the seven type operations under id 1; returns the id.
QoI16 QocSphereRegisterType();

// The seven type operations (see QocGeometry.h for their contracts)

/// Frees the record; null is ignored.
void QocSphereDestroy(QocGeometryID g);
/// The world bounds: the centre ± mRadius on every axis.
void QocSphereUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6]);
void QocSphereGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6]);
void QocSphereGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
/// Centre (0, 0, 0), radius mRadius.
void QocSphereGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
/// T + mRadius·d for a unit world direction d.
void QocSphereMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// Unit-mass inertia 0.4·r² on the diagonal, volume 4/3·π·r³; returns 1.
QoI16 QocSphereGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Strictly inside: mRadius² > |p − T|².
QoBool QocSphereGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

#endif
