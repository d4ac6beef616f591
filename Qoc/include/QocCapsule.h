#ifndef QOC_CAPSULE_H
#define QOC_CAPSULE_H

/// The capsule geometry (type id 6, "Capsule"): a cylinder of radius mR and half length mRz
/// about the local z axis, capped by two spheres of radius mR centred at ±mRz on z. Lengths
/// given to and read from the functions are the full length of the cylindrical part unless
/// named half. Transforms are QoMatrix4 (axes in rows 0 to 2, translation in row 3).

#include "QoTypes.h"
#include "QocGeometry.h"

struct QocCapsule {
    QocGeometry m_g;      ///< header: type id 6, skin
    QoReal mR;            ///< radius of the ends and of the cylindrical part
    QoReal mRz;           ///< half length of the cylindrical part
    QoReal mSphereRadius; ///< mR + mRz, kept by Create and every setter
};
typedef QocGeometry* QocCapsuleID;

/// The capsule's type id, -1 until the kind is registered.
extern QoI16 gQocCapsuleTypeId;
/// "Capsule".
extern const char* gQocCapsuleTypeName;

/// A capsule of the given radius and cylinder length (registers the kind on first use); null
/// when the memory table cannot allocate.
QocGeometryID QocCapsuleCreate(QoReal radius, QoReal length);
void QocCapsuleSetRadius(QocGeometryID g, QoReal radius);
/// Stores length/2.
void QocCapsuleSetLength(QocGeometryID g, QoReal length);
void QocCapsuleSetGeometricalParameters(QocGeometryID g, QoReal radius, QoReal length);
QoReal QocCapsuleGetRadius(QocGeometryID g);
/// 2·mRz.
QoReal QocCapsuleGetLength(QocGeometryID g);
QoReal QocCapsuleGetHalfLength(QocGeometryID g);
/// mR + mRz.
QoReal QocCapsuleGetBSphereRadius(QocGeometryID g);
/// The two tips, T ± (mRz + mR)·(z row); end0 on the + side.
void QocCapsuleGetEndCenters(QocGeometryID g, const QoMatrix4 tm, QoReal end0[3], QoReal end1[3]);
/// Local support point: (0, 0, ±mRz) when |d| ≤ 1e-4 (as a single-precision constant), else
/// mR·d/|d| + (0, 0, ±mRz); the sign is d_z's, + for 0.
void QocCapsuleMaximumPointLocal(QocGeometryID g, const QoReal direction[3], QoReal point[3]);

/// gQocCapsuleTypeId.
QoI16 QocCapsuleGetTypeId();
/// Registers the seven type operations under id 6; returns the id.
QoI16 QocCapsuleRegisterType();

// The seven type operations (see QocGeometry.h for their contracts)

/// Frees the record; null is ignored.
void QocCapsuleDestroy(QocGeometryID g);
/// The world bounds: on world axis i, T ± (mR·√(1 − z_i²) + |z_i|·(mRz + mR)), a bound that is
/// at least the exact mR + |z_i|·mRz.
void QocCapsuleUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6]);
void QocCapsuleGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                       QoReal bounds[6]);
void QocCapsuleGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
/// Centre (0, 0, 0), radius mR + mRz.
void QocCapsuleGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
/// T ± mRz·(z row) (+ when d_z ≥ 0) plus mR·d.
void QocCapsuleMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// The cylinder's and the two half spheres' unit-mass inertia weighted by their volumes; volume
/// π·r²·L + 4/3·π·r³; returns 1.
QoI16 QocCapsuleGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Strictly inside the cylinder part or one of the end spheres.
QoBool QocCapsuleGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

#endif
