#ifndef QOC_BOX_H
#define QOC_BOX_H

/// The box geometry (type id 2, "Box"): half extents mR along the local axes, centred on the
/// local origin. Dimensions given to and read from the functions are full edge lengths.
/// Transforms are QoMatrix4 (axes in rows 0 to 2, translation in row 3).

#include "QoTypes.h"
#include "QocGeometry.h"

struct lsTransform;

struct QocBox {
    QocGeometry m_g; ///< header: type id 2, skin
    QoReal mR[3];    ///< half extents along local x, y, z
    QoReal mRadius;  ///< bounding-sphere radius, the length of mR, kept by every setter
};
typedef QocGeometry* QocBoxID;

/// The box's type id, -1 until the kind is registered.
extern QoI16 gQocBoxTypeId;
/// "Box".
extern const char* gQocBoxTypeName;

/// A box of full dimensions (dx, dy, dz) (registers the kind on first use); null when the
/// memory table cannot allocate.
QocGeometryID QocBoxCreate(QoReal dx, QoReal dy, QoReal dz);
/// Stores the halves of the full dimensions and the bounding radius; values are not checked.
void QocBoxSetDimensions(QocGeometryID g, QoReal dx, QoReal dy, QoReal dz);
/// The full dimensions, twice the half extents.
void QocBoxGetDimensions(QocGeometryID g, QoReal* dx, QoReal* dy, QoReal* dz);
/// The three half extents (the record's own, not a copy).
QoReal* QocBoxGetRadii(QocGeometryID g);
/// mRadius.
QoReal QocBoxGetBSphereRadius(QocGeometryID g);
/// The local support point (s_x·h_x, s_y·h_y, s_z·h_z), s the sign of the local direction's
/// component (0 for an exactly zero one).
void QocBoxMaximumPointLocal(QocGeometryID g, const QoReal direction[3], QoReal point[3]);

/// gQocBoxTypeId.
QoI16 QocBoxGetTypeId();
/// Registers the seven type operations under id 2; returns the id.
QoI16 QocBoxRegisterType();

// The seven type operations (see QocGeometry.h for their contracts)

/// Frees the record; null is ignored.
void QocBoxDestroy(QocGeometryID g);
/// The world bounds: T ± Σ_j |R_ji|·h_j.
void QocBoxUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6]);
void QocBoxGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6]);
void QocBoxGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
/// The same x-y bounds with the transform given as a transform object.
void QocBoxGetXYAABB(QocGeometryID g, const lsTransform& tm, QoReal bounds[4]);
/// Centre (0, 0, 0), radius mRadius.
void QocBoxGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
/// The world support point along a unit world direction.
void QocBoxMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// Unit-mass inertia (h_y² + h_z²)/3 and so on, volume 8·h_x·h_y·h_z; returns 1.
QoI16 QocBoxGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Inside unless some |p_i| > h_i in the box frame: the boundary counts as inside.
QoBool QocBoxGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

#endif
