/*
 * Implements the capsule geometry: a cylinder along the local z axis, centred on the origin, with
 * a half sphere on each end. The record holds the radius, half the cylinder's length and a
 * bounding radius that the setters keep in step. Bounds, support points, mass properties and the
 * inside test are all worked out from the first two. Registration hands these functions to the
 * geometry system and stores the type id, which is -1 until then.
 */
#include "QocCapsule.h"

#include "primitives/QocPrimitiveShared.h"

QoI16 gQocCapsuleTypeId = -1;
const char* gQocCapsuleTypeName = "Capsule";

static QocCapsule* cap(QocGeometryID g) { return (QocCapsule*)g; }
static void keepBoundingRadius(QocCapsule* c) { c->mSphereRadius = c->mR + c->mRz; }

QocGeometryID QocCapsuleCreate(QoReal radius, QoReal length)
{
    QocGeometry* g = qocprim::createRecord(sizeof(QocCapsule), QocCapsuleGetTypeId, QocCapsuleRegisterType);
    if (g)
        QocCapsuleSetGeometricalParameters(g, radius, length);
    return g;
}

void QocCapsuleSetRadius(QocGeometryID g, QoReal radius)
{
    cap(g)->mR = radius;
    keepBoundingRadius(cap(g));
}

void QocCapsuleSetLength(QocGeometryID g, QoReal length)
{
    // Length covers the cylinder only. Length 4 with radius 1 stores mRz 2, and the whole capsule
    // is 6 long with bounding radius 3.
    cap(g)->mRz = 0.5 * length;
    keepBoundingRadius(cap(g));
}

void QocCapsuleSetGeometricalParameters(QocGeometryID g, QoReal radius, QoReal length)
{
    // Set directly, since QocCapsuleSetLength refreshes the bounding radius once both values are
    // in place.
    cap(g)->mR = radius;
    QocCapsuleSetLength(g, length);
}

QoReal QocCapsuleGetRadius(QocGeometryID g) { return cap(g)->mR; }
QoReal QocCapsuleGetLength(QocGeometryID g) { return 2.0 * cap(g)->mRz; }
QoReal QocCapsuleGetHalfLength(QocGeometryID g) { return cap(g)->mRz; }
QoReal QocCapsuleGetBSphereRadius(QocGeometryID g) { return cap(g)->mR + cap(g)->mRz; }

void QocCapsuleGetEndCenters(QocGeometryID g, const QoMatrix4 tm, QoReal end0[3], QoReal end1[3])
{
    // The distance passed is mRz + mR, which reaches the tips of the capsule; the end spheres'
    // centres lie at mRz.
    qocprim::axialEnds(tm, cap(g)->mRz + cap(g)->mR, end0, end1);
}

void QocCapsuleMaximumPointLocal(QocGeometryID g, const QoReal direction[3], QoReal point[3])
{
    qocprim::roundSupportLocal(cap(g)->mR, cap(g)->mRz, direction, lsVec3(direction), point);
}

QoI16 QocCapsuleGetTypeId() { return gQocCapsuleTypeId; }

QoI16 QocCapsuleRegisterType()
{
    gQocCapsuleTypeId = QocGeometryRegisterType(
        kQocGeometryCapsule, gQocCapsuleTypeName, QocCapsuleDestroy, QocCapsuleGetAABB, QocCapsuleGetXYAABB,
        QocCapsuleGetBSphere, QocCapsuleMaximumPoint, QocCapsuleGetMassProperties, QocCapsuleGetPointInVolume);
    return gQocCapsuleTypeId;
}

void QocCapsuleDestroy(QocGeometryID g) { qocprim::destroyRecord(g); }

void QocCapsuleUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6])
{
    // A cylinder of half height mRz + mR encloses the round ends too.
    qocprim::cylinderUpdateAABB(tm, cap(g)->mR, cap(g)->mRz + cap(g)->mR, bounds);
}

void QocCapsuleGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6])
{
    qocprim::aabbFromUpdate<QocCapsuleUpdateAABB>(g, tm, minCorner, maxCorner, bounds);
}

void QocCapsuleGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    qocprim::xyAabbFromUpdate<QocCapsuleUpdateAABB>(g, tm, bounds);
}

void QocCapsuleGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    centre[0] = centre[1] = centre[2] = 0.0;
    *radius = QocCapsuleGetBSphereRadius(g);
}

void QocCapsuleMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    const QoReal dz = direction[0] * tm[2][0] + direction[1] * tm[2][1] + direction[2] * tm[2][2];
    // Row 2 of tm is the capsule's axis. A direction square to it takes the +z end.
    const QoReal end = dz >= 0.0 ? cap(g)->mRz : -cap(g)->mRz;
    // The direction must have unit length, as it is scaled by the radius without being normalised.
    // With mR 1, mRz 2 and an identity tm, (0, 0, -1) gives z = -2 - 1 = -3.
    for (int i = 0; i < 3; ++i)
        point[i] = tm[3][i] + end * tm[2][i] + cap(g)->mR * direction[i];
}

QoI16 QocCapsuleGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    // The cylinder about its centre, and the two half spheres moved out to the cylinder's
    // ends (parallel axes), each weighted by its share of the volume.
    const QoReal r = cap(g)->mR, L = 2.0 * cap(g)->mRz;
    const QoReal vc = M_PI * r * r * L, vs = 4.0 / 3.0 * M_PI * r * r * r, v = vc + vs;
    // Values are per unit mass. The 0.375 comes from a half sphere's centroid lying 3r/8 beyond
    // its flat face. For r = 1 and L = 2 the volume shares are 0.6 and 0.4, so side is 0.35 + 0.86
    // = 1.21 and axial 0.46.
    const QoReal side = (r * r / 4.0 + L * L / 12.0) * vc / v + (0.4 * r * r + 0.375 * r * L + 0.25 * L * L) * vs / v;
    const QoReal axial = (0.5 * vc / v + 0.4 * vs / v) * r * r;
    return qocprim::writeMassProperties(relTM, inertia, volume, side, side, axial, v);
}

QoBool QocCapsuleGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3])
{
    const lsVec3 p = qocprim::localPoint(tm, point);
    const QoReal r2 = cap(g)->mR * cap(g)->mR;
    // Negative beside the cylinder, where only the distance from the axis counts. With mR 1 and
    // mRz 2, (0, 0, 2.5) gives d2 = 0.25 and is inside; (0, 0, 3) gives 1, and a point on the
    // surface counts as outside.
    const QoReal over = fabs(p[2]) - cap(g)->mRz;
    const QoReal d2 = p[0] * p[0] + p[1] * p[1] + (over > 0.0 ? over * over : 0.0);
    return r2 > d2 ? 1 : 0;
}
