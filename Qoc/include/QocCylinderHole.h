#ifndef QOC_CYLINDER_HOLE_H
#define QOC_CYLINDER_HOLE_H

/// The cylinder-hole geometry (type id 15, "CylinderHole"): a cylindrical cavity of radius mR
/// and half height mRz about the local z axis, centred on the local origin, whose end faces
/// can be open. Heights are full heights unless named half. Transforms are QoMatrix4 (axes in
/// rows 0 to 2, translation in row 3).

#include "QoTypes.h"
#include "QocGeometry.h"

/// Removed end faces of a cylinder hole.
enum QocCylinderHoleFlag {
    QocCylinderHoleFlagZp = 1, ///< the end at +mRz is open
    QocCylinderHoleFlagZn = 2  ///< the end at −mRz is open
};

struct QocCylinderHole {
    QocGeometry m_g;      ///< header: type id 15, skin 1e-5 after Create
    QoReal mR;            ///< cavity radius
    QoReal mRz;           ///< half height
    QoReal mSphereRadius; ///< √(mR² + mRz²), kept by every setter
    QoU32 mFlags;         ///< removed end faces (QocCylinderHoleFlag)
};
typedef QocGeometry* QocCylinderHoleID;

/// The cylinder hole's type id, -1 until the kind is registered.
extern QoI16 gQocCylinderHoleTypeId;
/// "CylinderHole".
extern const char* gQocCylinderHoleTypeName;

/// A cavity of the given radius and full height, skin 1e-5, both ends closed (registers the
/// kind on first use); null when the memory table cannot allocate.
QocGeometryID QocCylinderHoleCreate(QoReal radius, QoReal height);
void QocCylinderHoleSetRadius(QocGeometryID g, QoReal radius);
void QocCylinderHoleSetHeight(QocGeometryID g, QoReal height);
void QocCylinderHoleSetGeometricalParameters(QocGeometryID g, QoReal radius, QoReal height);
QoReal QocCylinderHoleGetRadius(QocGeometryID g);
QoReal QocCylinderHoleGetHeight(QocGeometryID g);
QoReal QocCylinderHoleGetHalfHeight(QocGeometryID g);
QoReal QocCylinderHoleGetBSphereRadius(QocGeometryID g);
/// World centres of the end faces; end0 on the + side.
void QocCylinderHoleGetEndCenters(QocGeometryID g, const QoMatrix4 tm, QoReal end0[3], QoReal end1[3]);
/// As the cylinder's.
void QocCylinderHoleMaximumPointLocal(QocGeometryID g, const QoReal direction[3], QoReal point[3]);
/// mFlags.
QoU32 QocCylinderHoleGetFlags(QocGeometryID g);

/// gQocCylinderHoleTypeId.
QoI16 QocCylinderHoleGetTypeId();
/// Registers the seven type operations under id 15; returns the id.
QoI16 QocCylinderHoleRegisterType();

// The seven type operations, as the cylinder's except the point test

void QocCylinderHoleDestroy(QocGeometryID g);
void QocCylinderHoleUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6]);
void QocCylinderHoleGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                            QoReal bounds[6]);
void QocCylinderHoleGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
void QocCylinderHoleGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
void QocCylinderHoleMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
QoI16 QocCylinderHoleGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// The cylinder's test against mR + skin and mRz + skin.
QoBool QocCylinderHoleGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

#endif
