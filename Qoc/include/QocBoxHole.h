#ifndef QOC_BOX_HOLE_H
#define QOC_BOX_HOLE_H

/// The box-hole geometry (type id 14, "BoxHole"): a box-shaped cavity of half extents mR
/// centred on the local origin, whose faces can be removed (open). Dimensions given to and
/// read from the functions are full edge lengths. Transforms are QoMatrix4 (axes in rows 0
/// to 2, translation in row 3).

#include "QoTypes.h"
#include "QocGeometry.h"

struct lsTransform;

struct QocBoxHole {
    QocGeometry m_g; ///< header: type id 14, skin 1e-5 after Create (the skin in use)
    QoReal mR[3];    ///< half extents of the cavity
    QoReal mRadius;  ///< the length of mR
    QoReal mSkin;    ///< a second skin, set to the header's by Create and read by nothing here
    QoU32 mFlags;    ///< removed faces: bit a (a = 0, 1, 2 for x, y, z) the face at +h_a, bit a+3 at −h_a
};
typedef QocGeometry* QocBoxHoleID;

/// The box hole's type id, -1 until the kind is registered.
extern QoI16 gQocBoxHoleTypeId;
/// "BoxHole".
extern const char* gQocBoxHoleTypeName;

/// A cavity of full dimensions (dx, dy, dz), skin 1e-5, no removed faces (registers the kind
/// on first use); null when the memory table cannot allocate.
QocGeometryID QocBoxHoleCreate(QoReal dx, QoReal dy, QoReal dz);
/// Stores the halves of the full dimensions and the bounding radius.
void QocBoxHoleSetDimensions(QocGeometryID g, QoReal dx, QoReal dy, QoReal dz);
void QocBoxHoleGetDimensions(QocGeometryID g, QoReal* dx, QoReal* dy, QoReal* dz);
/// The three half extents (the record's own).
QoReal* QocBoxHoleGetRadii(QocGeometryID g);
QoReal QocBoxHoleGetBSphereRadius(QocGeometryID g);
/// As the box's.
void QocBoxHoleMaximumPointLocal(QocGeometryID g, const QoReal direction[3], QoReal point[3]);
/// mFlags.
QoU32 QocBoxHoleGetFlags(QocGeometryID g);

/// gQocBoxHoleTypeId.
QoI16 QocBoxHoleGetTypeId();
/// Registers the seven type operations under id 14; returns the id.
QoI16 QocBoxHoleRegisterType();

// The seven type operations, as the box's except the point test

void QocBoxHoleDestroy(QocGeometryID g);
void QocBoxHoleUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6]);
void QocBoxHoleGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                       QoReal bounds[6]);
void QocBoxHoleGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
void QocBoxHoleGetXYAABB(QocGeometryID g, const lsTransform& tm, QoReal bounds[4]);
void QocBoxHoleGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
void QocBoxHoleMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
QoI16 QocBoxHoleGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Inside unless some |p_i| > h_i + skin (the header's skin).
QoBool QocBoxHoleGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

#endif
