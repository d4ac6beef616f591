#ifndef QOC_SPHERE_HOLE_H
#define QOC_SPHERE_HOLE_H

/// The sphere-hole geometry (type id 13, "SphereHole"): a spherical cavity of radius mRadius
/// centred on the local origin; objects inside it are pushed back from its wall. Transforms
/// are QoMatrix4 (axes in rows 0 to 2, translation in row 3).

#include "QoTypes.h"
#include "QocGeometry.h"

struct QocSphereHole {
    QocGeometry m_g; ///< header: type id 13, skin 1e-5 after Create
    QoReal mRadius;  ///< radius of the cavity
};
typedef QocGeometry* QocSphereHoleID;

/// The sphere hole's type id, -1 until the kind is registered.
extern QoI16 gQocSphereHoleTypeId;
/// "SphereHole".
extern const char* gQocSphereHoleTypeName;

/// A cavity of the given radius, skin 1e-5 (registers the kind on first use); null when the
/// memory table cannot allocate.
QocGeometryID QocSphereHoleCreate(QoReal radius);
void QocSphereHoleSetRadius(QocGeometryID g, QoReal radius);
QoReal QocSphereHoleGetRadius(QocGeometryID g);

/// gQocSphereHoleTypeId.
QoI16 QocSphereHoleGetTypeId();
/// Registers the seven type operations under id 13; returns the id.
QoI16 QocSphereHoleRegisterType();

// The seven type operations (see QocGeometry.h for their contracts)

/// Frees the record; null is ignored.
void QocSphereHoleDestroy(QocGeometryID g);
/// The world bounds: the centre ± mRadius on every axis.
void QocSphereHoleUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6]);
void QocSphereHoleGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6]);
void QocSphereHoleGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
/// Centre (0, 0, 0), radius mRadius.
void QocSphereHoleGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
/// As the sphere's: T + mRadius·d for a unit world direction d.
void QocSphereHoleMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// Unit-mass inertia 0.4·r² on the diagonal, volume 4/3·π·r³; returns 1.
QoI16 QocSphereHoleGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Strictly inside the cavity grown by the skin: (mRadius + skin)² > |p − T|².
QoBool QocSphereHoleGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

#endif
