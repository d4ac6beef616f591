#ifndef QOC_GEOMETRY_H
#define QOC_GEOMETRY_H

#include "QocExport.h"
QOC_API_BEGIN

/// The geometry header that starts every geometry record, and the registry through
/// which each geometry type makes its seven type functions known under its fixed id.
///
/// Every geometry type embeds `QocGeometry` as its first member, so a pointer to a
/// type's record is a pointer to its header. The registry tables are indexed by the
/// header's `mID`; they are written at start-up on one thread and only read afterwards.
/// Transforms (`tm`) are QoMatrix4: rotation axes in rows 0 to 2, translation in row 3.

#include "QoTypes.h"

/// The fixed geometry type ids; a type registers under its id. Ids 7 and 12 have no type.
enum QocGeometryTypeId {
    kQocGeometryPlane = 0,
    kQocGeometrySphere = 1,
    kQocGeometryBox = 2,
    kQocGeometryCylinder = 3,
    kQocGeometryCone = 4,
    kQocGeometryTriangleList = 5,
    kQocGeometryCapsule = 6,
    kQocGeometryThickDisk = 7,
    kQocGeometryRGHeightField = 8,
    kQocGeometryConvex = 9,
    kQocGeometryTriangleMesh = 10,
    kQocGeometryComposite = 11,
    kQocGeometryParticleSystem = 12,
    kQocGeometrySphereHole = 13,
    kQocGeometryBoxHole = 14,
    kQocGeometryCylinderHole = 15,
    kQocGeometryTypeIdCount = 16
};

/// The header of every geometry record.
struct QocGeometry {
    QoI16 mID;    ///< the geometry's type id (QocGeometryTypeId)
    QoReal mSkin; ///< skin thickness of the surface; 0 after QocGeometryInitObject
};
typedef QocGeometry* QocGeometryID;

// ---------------------------------------------------------------------------
// The seven type functions every geometry type supplies

/// Frees the geometry record and what it owns.
typedef void (*QocGeometryDestroyFn)(QocGeometryID g);
/// World box of the geometry placed by tm, as bounds (min x, max x, min y, max y, min z,
/// max z) and as two corners; bounds must not be null.
typedef void (*QocGeometryGetAABBFn)(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                                     QoReal bounds[6]);
/// World extents in x and y only (min x, max x, min y, max y).
typedef void (*QocGeometryGetXYAABBFn)(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
/// Bounding sphere in the geometry's own frame.
typedef void (*QocGeometryGetBSphereFn)(QocGeometryID g, QoReal centre[3], QoReal* radius);
/// World support point of the placed geometry in a world direction.
typedef void (*QocGeometryMaximumPointFn)(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3],
                                          QoReal point[3]);
/// Inertia per unit mass about the centre of mass, the centre-of-mass frame relative to the
/// geometry frame (relTM) and the volume; returns the type's code.
typedef QoI16 (*QocGeometryGetMassPropertiesFn)(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Whether the world point lies inside the placed geometry.
typedef QoBool (*QocGeometryGetPointInVolumeFn)(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

// ---------------------------------------------------------------------------
// Registry state (process-wide, no lock)

/// Number of slots in each registry table; 0 while the framework is stopped.
extern int gQocGeometry_vTableCapacity;
/// One more than the highest id registered so far.
extern int gQocGeometry_vTableSize;

// ---------------------------------------------------------------------------
// Header and registry

/// Sets the type id and a zero skin.
void QocGeometryInitObject(QocGeometry* g, QoI16 typeId);
/// Stores the seven functions and the name (borrowed) under typeEnum and returns typeEnum.
/// Starts the framework when needed. An id below 0 or beyond the capacity is error 21,
/// which is fatal: no slot outside the tables is ever written.
QoI16 QocGeometryRegisterType(int typeEnum, const char* typeName, QocGeometryDestroyFn destroyFn,
                              QocGeometryGetAABBFn aabbFn, QocGeometryGetXYAABBFn xyAabbFn,
                              QocGeometryGetBSphereFn bsphereFn, QocGeometryMaximumPointFn maximumPointFn,
                              QocGeometryGetMassPropertiesFn massPropertiesFn,
                              QocGeometryGetPointInVolumeFn pointInVolumeFn);

/// Calls the type's destroy function; does nothing for a null geometry.
void QocGeometryDestroy(QocGeometryID g);
/// The registered box function of g's type (arguments not tested).
void QocGeometryGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                        QoReal bounds[6]);
/// The registered x-y box function of g's type.
void QocGeometryGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
/// The registered bounding-sphere function of g's type.
void QocGeometryGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
/// The registered support-point function of g's type.
void QocGeometryMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// The type's mass properties with the inertia made symmetric (each off-diagonal pair
/// replaced by its mean); returns the type's code.
QoI16 QocGeometryGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// The type's answer to whether the world point lies inside the placed geometry.
QoBool QocGeometryGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

/// 1 when 0 <= id < capacity and a destroy function is registered for id.
QoBool QocGeometryTypeIdIsValid(int id);
/// 0 for null, else QocGeometryTypeIdIsValid of its id.
QoBool QocGeometryIsValid(QocGeometryID g);
/// The registered name, or "UnknownGeometryType" for an id that is not valid.
const char* QocGeometryGetTypeNameFromId(int id);
/// The registered name of g's type, or "UnknownGeometryType".
const char* QocGeometryGetTypeName(QocGeometryID g);
/// 1 unless typeId is -1, the value a type's id variable holds before it registers.
QoBool QocGeometryTypeIsRegistered(int typeId);
/// 1 for sphere, box, cylinder and capsule, else 0.
QoBool QocGeometryIdIsAPrimitive(QoI16 id);
/// One more than the highest registered id.
QoI16 QocGeometryGetRegisteredTypeCount();
/// The registry capacity (not the highest id).
QoI16 QocGeometryGetRegisteredTypeMaxId();
/// Forgets the registered count; the tables are left as they are.
void QocGeometryResetTypes();

/// Six zeros.
void QocGeometryResetMBounds(QoReal bounds[6]);
/// minCorner = (bounds[0], bounds[2], bounds[4]), maxCorner = (bounds[1], bounds[3], bounds[5]).
void QocConvertBounds(const QoReal bounds[6], QoReal minCorner[3], QoReal maxCorner[3]);

QOC_API_END

#endif
