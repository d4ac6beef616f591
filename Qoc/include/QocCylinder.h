#ifndef QOC_CYLINDER_H
#define QOC_CYLINDER_H

/// The cylinder geometry (type id 3, "Cylinder"): radius mR and half height mRz about the
/// local z axis, centred on the local origin. Heights given to and read from the functions
/// are full heights unless named half. Transforms are QoMatrix4 (axes in rows 0 to 2,
/// translation in row 3).

#include "QoTypes.h"
#include "QocGeometry.h"

struct QocCylinder {
    QocGeometry m_g;                  ///< header: type id 3, skin
    QoReal mR;                        ///< radius
    QoReal mRz;                       ///< half height
    QoReal mSphereRadius;             ///< bounding-sphere radius √(mR² + mRz²), kept by every setter
    QoReal mMaxEdgeCosForEdgeContact; ///< cosine limit for edge contacts against triangles; 0.9999999 after Create
    QoI32 mCullContactAtFlatEdge;     ///< culls contacts at the rim of a flat end against triangles; 1 after Create
};
typedef QocGeometry* QocCylinderID;

/// The cylinder's type id, -1 until the kind is registered.
extern QoI16 gQocCylinderTypeId;
/// "Cylinder".
extern const char* gQocCylinderTypeName;

/// A cylinder of the given radius and full height with the edge defaults (registers the kind
/// on first use); null when the memory table cannot allocate.
QocGeometryID QocCylinderCreate(QoReal radius, QoReal height);
/// Each setter recomputes mSphereRadius; heights are full heights.
void QocCylinderSetRadius(QocGeometryID g, QoReal radius);
void QocCylinderSetHeight(QocGeometryID g, QoReal height);
void QocCylinderSetGeometricalParameters(QocGeometryID g, QoReal radius, QoReal height);
QoReal QocCylinderGetRadius(QocGeometryID g);
/// 2·mRz.
QoReal QocCylinderGetHeight(QocGeometryID g);
QoReal QocCylinderGetHalfHeight(QocGeometryID g);
QoReal QocCylinderGetBSphereRadius(QocGeometryID g);
/// World centres of the end faces, T ± mRz·(z row); end0 on the + side.
void QocCylinderGetEndCenters(QocGeometryID g, const QoMatrix4 tm, QoReal end0[3], QoReal end1[3]);
/// Local support point: (0, 0, ±mRz) when √(d_x² + d_y²) ≤ 1e-4 (as a single-precision
/// constant), else (mR·d_x/ρ, mR·d_y/ρ, ±mRz); the sign is d_z's, + for 0.
void QocCylinderMaximumPointLocal(QocGeometryID g, const QoReal direction[3], QoReal point[3]);
void QocCylinderSetMaxEdgeCosForEdgeContact(QocGeometryID g, QoReal cosine);
QoReal QocCylinderGetMaxEdgeCosForEdgeContact(QocGeometryID g);

/// gQocCylinderTypeId.
QoI16 QocCylinderGetTypeId();
/// Registers the seven type operations under id 3; returns the id.
QoI16 QocCylinderRegisterType();

// The seven type operations (see QocGeometry.h for their contracts)

/// Frees the record; null is ignored.
void QocCylinderDestroy(QocGeometryID g);
/// The world bounds: on world axis i, T ± (mR·√(1 − z_i²) + |z_i|·mRz).
void QocCylinderUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6]);
void QocCylinderGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                        QoReal bounds[6]);
void QocCylinderGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
/// Centre (0, 0, 0), radius mSphereRadius.
void QocCylinderGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
/// The world support point along a unit world direction.
void QocCylinderMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// Unit-mass inertia r²/4 + h²/12 across, r²/2 along the axis; volume π·r²·h; returns 1.
QoI16 QocCylinderGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Outside when |p_z| > mRz, else inside when mR > √(p_x² + p_y²) (strictly).
QoBool QocCylinderGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

#endif
