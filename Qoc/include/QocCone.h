#ifndef QOC_CONE_H
#define QOC_CONE_H

/// The cone geometry (type id 4, "Cone"): a pointed cone about the local z axis whose origin
/// is its centre of mass: the apex lies at +3/4 of the length, the base disc at −1/4. The
/// upper radius is stored only; every function treats the cone as pointed. Transforms are
/// QoMatrix4 (axes in rows 0 to 2, translation in row 3).

#include "QoTypes.h"
#include "QocGeometry.h"

/// The distance from the base to the origin, as a fraction of the length.
#define QO_CONE_OFFSET 0.25

struct QocCone {
    QocGeometry m_g;      ///< header: type id 4, skin
    QoReal m_upperHeight; ///< origin to apex along +z, 3/4 of the length
    QoReal m_lowerHeight; ///< origin to base along −z, 1/4 of the length
    QoReal m_lowerRadius; ///< base radius
    QoReal m_upperRadius; ///< top radius, stored only
    QoReal m_sinAngle;    ///< sine of the half angle at the apex, r/√(r² + L²); 1 when L ≤ 0
};
typedef QocGeometry* QocConeID;

/// The cone's type id, -1 until the kind is registered.
extern QoI16 gQocConeTypeId;
/// "Cone".
extern const char* gQocConeTypeName;

/// A cone (registers the kind on first use); null when the memory table cannot allocate.
QocGeometryID QocConeCreate(QoReal length, QoReal lowerRadius, QoReal upperRadius);
/// QocConeCreate with an upper radius of 0.
QocGeometryID QocConeCreatePointed(QoReal length, QoReal lowerRadius);
/// Sets the five fields from the length and the two radii.
void QocConeSetGeometricalParameters(QocGeometryID g, QoReal length, QoReal lowerRadius, QoReal upperRadius);
QoReal QocConeGetLowerHeight(QocGeometryID g);
QoReal QocConeGetUpperHeight(QocGeometryID g);
QoReal QocConeGetLowerRadius(QocGeometryID g);
/// Upper height + lower height.
QoReal QocConeGetLength(QocGeometryID g);
/// 0.25·length, the distance from the base to the origin.
QoReal QocConeGetZOffset(QocGeometryID g);

/// gQocConeTypeId.
QoI16 QocConeGetTypeId();
/// Registers the seven type operations under id 4; returns the id.
QoI16 QocConeRegisterType();

// The seven type operations (see QocGeometry.h for their contracts)

/// Frees the record; null is ignored.
void QocConeDestroy(QocGeometryID g);
/// The world bounds from the support points along the six world axis directions.
void QocConeUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6]);
void QocConeGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6]);
void QocConeGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
/// The sphere through the apex and the base rim: centre (0, 0, c), c = (uh² − lh² − lr²) /
/// (2·(uh + lh)), radius uh − c.
void QocConeGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
/// The apex when the local d_z exceeds m_sinAngle, the base centre for a direction along the
/// axis, else the base rim point in d's direction.
void QocConeMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// Unit-mass inertia 0.0375·(4·r² + L²) across, 0.3·r² along the axis; volume π·r²·L/3; returns 1.
QoI16 QocConeGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Not implemented: warns "QocConeGetPointInVolume: Not implemented.\n" and answers 0.
QoBool QocConeGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

#endif
