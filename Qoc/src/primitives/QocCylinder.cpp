/*
 * Stores a cylinder centred on its local origin with its axis along z, as radius mR and half
 * height mRz, and answers geometry queries about it. The setters also maintain the bounding sphere
 * radius, so sizes should be changed through them rather than in the record. Bounds, support
 * points, mass properties and the point test pass those sizes to shared primitive helpers.
 * Registration connects the queries to the geometry registry and stores the type id, −1 until
 * then.
 */
#include "QocCylinder.h"

#include "primitives/QocPrimitiveShared.h"

QoI16 gQocCylinderTypeId = -1;
const char* gQocCylinderTypeName = "Cylinder";

// The cast is unchecked, so g must be a cylinder record.
static QocCylinder* cyl(QocGeometryID g) { return (QocCylinder*)g; }

QocGeometryID QocCylinderCreate(QoReal radius, QoReal height)
{
    QocGeometry* g = qocprim::createRecord(sizeof(QocCylinder), QocCylinderGetTypeId, QocCylinderRegisterType);
    if (g) {
        QocCylinderSetGeometricalParameters(g, radius, height);
        // These contact settings get their defaults at creation alone, so a later resize keeps
        // whatever values the caller has set.
        cyl(g)->mMaxEdgeCosForEdgeContact = 0.9999999;
        cyl(g)->mCullContactAtFlatEdge = 1;
    }
    return g;
}

void QocCylinderSetRadius(QocGeometryID g, QoReal radius)
{
    cyl(g)->mR = radius;
    // The sphere reaches the rims: mR = 3 and mRz = 4 give 5. It must follow a change of either
    // size, or the bounding sphere query returns a stale radius.
    cyl(g)->mSphereRadius = qocprim::hypot2(cyl(g)->mR, cyl(g)->mRz);
}

void QocCylinderSetHeight(QocGeometryID g, QoReal height)
{
    // Callers give the full height, while the record holds half of it: height 8 is stored as 4.
    cyl(g)->mRz = 0.5 * height;
    cyl(g)->mSphereRadius = qocprim::hypot2(cyl(g)->mR, cyl(g)->mRz);
}

void QocCylinderSetGeometricalParameters(QocGeometryID g, QoReal radius, QoReal height)
{
    // Written directly rather than through the radius setter, which would work out the sphere from
    // the old half height. The height setter then computes it once from both new sizes.
    cyl(g)->mR = radius;
    QocCylinderSetHeight(g, height);
}

QoReal QocCylinderGetRadius(QocGeometryID g) { return cyl(g)->mR; }
QoReal QocCylinderGetHeight(QocGeometryID g) { return 2.0 * cyl(g)->mRz; }
QoReal QocCylinderGetHalfHeight(QocGeometryID g) { return cyl(g)->mRz; }
QoReal QocCylinderGetBSphereRadius(QocGeometryID g) { return cyl(g)->mSphereRadius; }

void QocCylinderGetEndCenters(QocGeometryID g, const QoMatrix4 tm, QoReal end0[3], QoReal end1[3])
{
    qocprim::axialEnds(tm, cyl(g)->mRz, end0, end1);
}

// Works in the cylinder's own frame, without a transform. The direction goes in twice, whole and
// with z removed, the second being its part across the axis.
void QocCylinderMaximumPointLocal(QocGeometryID g, const QoReal direction[3], QoReal point[3])
{
    qocprim::roundSupportLocal(cyl(g)->mR, cyl(g)->mRz, direction, lsVec3(direction[0], direction[1], 0.0), point);
}

void QocCylinderSetMaxEdgeCosForEdgeContact(QocGeometryID g, QoReal cosine) { cyl(g)->mMaxEdgeCosForEdgeContact = cosine; }
QoReal QocCylinderGetMaxEdgeCosForEdgeContact(QocGeometryID g) { return cyl(g)->mMaxEdgeCosForEdgeContact; }

QoI16 QocCylinderGetTypeId() { return gQocCylinderTypeId; }

QoI16 QocCylinderRegisterType()
{
    gQocCylinderTypeId = QocGeometryRegisterType(kQocGeometryCylinder, gQocCylinderTypeName, QocCylinderDestroy,
                                                 QocCylinderGetAABB, QocCylinderGetXYAABB, QocCylinderGetBSphere,
                                                 QocCylinderMaximumPoint, QocCylinderGetMassProperties,
                                                 QocCylinderGetPointInVolume);
    return gQocCylinderTypeId;
}

void QocCylinderDestroy(QocGeometryID g) { qocprim::destroyRecord(g); }

// Also the template argument of the two box queries below, so they share one bounds computation.
void QocCylinderUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6])
{
    qocprim::cylinderUpdateAABB(tm, cyl(g)->mR, cyl(g)->mRz, bounds);
}

void QocCylinderGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                        QoReal bounds[6])
{
    qocprim::aabbFromUpdate<QocCylinderUpdateAABB>(g, tm, minCorner, maxCorner, bounds);
}

void QocCylinderGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    qocprim::xyAabbFromUpdate<QocCylinderUpdateAABB>(g, tm, bounds);
}

// The centre is given in the cylinder's frame, where it is the origin, and the radius is the one
// the setters cached.
void QocCylinderGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    centre[0] = centre[1] = centre[2] = 0.0;
    *radius = cyl(g)->mSphereRadius;
}

void QocCylinderMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    qocprim::cylinderMaximumPoint(tm, cyl(g)->mR, cyl(g)->mRz, direction, point);
}

QoI16 QocCylinderGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    return qocprim::cylinderMassProperties(cyl(g)->mR, cyl(g)->mRz, relTM, inertia, volume);
}

QoBool QocCylinderGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3])
{
    return qocprim::cylinderPointInVolume(tm, cyl(g)->mR, cyl(g)->mRz, point);
}
