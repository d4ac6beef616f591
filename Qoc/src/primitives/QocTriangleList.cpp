/*
 * Implements a geometry whose triangles come from the user, through a stored buffer or through
 * generator callbacks. The record keeps a local box as low and high corners, half extents and a
 * radius, and the bounding and point queries here answer from that box without looking at a
 * triangle. The setters only store what they are given; the collision and line segment tests call
 * the generators later. The type has to be registered before its id is meaningful, and creation
 * hands the registration function on for that purpose.
 */
#include "QocTriangleList.h"

#include <string.h>

#include "primitives/QocPrimitiveShared.h"

// Stays -1 until QocTriangleListRegisterType stores the real id.
QoI16 gQocTriangleListTypeId = -1;
const char* gQocTriangleListTypeName = "TriangleList";

// Unchecked cast: the caller must pass a triangle list's geometry.
static QocTriangleList* list(QocGeometryID g) { return (QocTriangleList*)g; }

QocGeometryID QocTriangleListCreate(QoReal dx, QoReal dy, QoReal dz, QocTriangleListFn generator)
{
    QocGeometry* g =
        qocprim::createRecord(sizeof(QocTriangleList), QocTriangleListGetTypeId, QocTriangleListRegisterType);
    if (!g)
        return nullptr;
    QocTriangleListSetBBDimensions(g, dx, dy, dz);
    QocTriangleListInit(list(g));
    // Must follow QocTriangleListInit, which clears every callback. The box set before it
    // survives, because Init leaves the box fields alone.
    list(g)->triangleListGenerator = generator;
    return g;
}

QocGeometryID QocTriangleListCreate2(QoReal dx, QoReal dy, QoReal dz, QocTriangleListFn generator,
                                     QocTriangleListAABBFn aabbGenerator, QocTriangleListLineSegFn lineSegGenerator)
{
    QocGeometry* g = QocTriangleListCreate(dx, dy, dz, generator);
    if (!g)
        return nullptr;
    QocTriangleListSetAABBGenerator(g, aabbGenerator);
    QocTriangleListSetLineSegGenerator(g, lineSegGenerator);
    return g;
}

// Resets the buffer, callbacks, user data and cache fields, but not the box or the common geometry
// part. An earlier buffer pointer is dropped without being freed.
void QocTriangleListInit(QocTriangleList* l)
{
    l->triangleList = nullptr;
    l->triangleCount = 0;
    l->triangleMaxCount = 0;
    l->triangleListGenerator = nullptr;
    l->triangleListAABBGenerator = nullptr;
    l->triangleListLineSegGenerator = nullptr;
    l->triangleListByIndexGenerator = nullptr;
    l->userData = nullptr;
    l->element.ptr = nullptr;
    l->element.tag = -1;
    l->cacheIndex = -1;
    l->mGridSize = 0.0;
}

// Centres the box on the list's origin: a width of 4 along x gives corners at -2 and 2.
void QocTriangleListSetBBDimensions(QocGeometryID g, QoReal dx, QoReal dy, QoReal dz)
{
    QocTriangleList* l = list(g);
    l->mRadius = qocprim::setHalfExtents(l->mR, dx, dy, dz);
    for (int i = 0; i < 3; ++i) {
        l->mBBLow[i] = -l->mR[i];
        l->mBBHi[i] = l->mR[i];
    }
}

// Allows a box away from the list's origin. Corners (0, 0, 0) and (4, 2, 2) give half extents (2,
// 1, 1) about the centre (2, 1, 1). Each minimum is expected not to exceed its maximum, as nothing
// here swaps them.
void QocTriangleListSetBB(QocGeometryID g, const QoReal minimum[3], const QoReal maximum[3])
{
    QocTriangleList* l = list(g);
    for (int i = 0; i < 3; ++i) {
        l->mBBLow[i] = minimum[i];
        l->mBBHi[i] = maximum[i];
    }
    l->mRadius =
        qocprim::setHalfExtents(l->mR, maximum[0] - minimum[0], maximum[1] - minimum[1], maximum[2] - minimum[2]);
}

void QocTriangleListGetBBDimensions(QocGeometryID g, QoReal* dx, QoReal* dy, QoReal* dz)
{
    const QocTriangleList* l = list(g);
    *dx = l->mBBHi[0] - l->mBBLow[0];
    *dy = l->mBBHi[1] - l->mBBLow[1];
    *dz = l->mBBHi[2] - l->mBBLow[2];
}

// The radius is measured about the box's centre, which after QocTriangleListSetBB need not be the
// list's origin.
QoReal QocTriangleListGetBSphereRadius(QocGeometryID g) { return list(g)->mRadius; }
// Hands out the record's own array. The corners and the radius are stored separately, so change
// the box through the setters, which keep all of them in step.
QoReal* QocTriangleListGetRadii(QocGeometryID g) { return list(g)->mR; }
void QocTriangleListSetUserData(QocGeometryID g, void* userData) { list(g)->userData = userData; }
void* QocTriangleListGetUserData(QocGeometryID g) { return list(g)->userData; }

// Keeps the caller's pointer without copying the triangles, so the buffer must outlive its use by
// the list.
void QocTriangleListSetList(QocGeometryID g, QocUserTriangle* buffer, int count, int capacity)
{
    list(g)->triangleList = buffer;
    list(g)->triangleCount = count;
    list(g)->triangleMaxCount = capacity;
}

void QocTriangleListGetList(QocGeometryID g, QocUserTriangle** buffer, int* count, int* capacity)
{
    *buffer = list(g)->triangleList;
    *count = list(g)->triangleCount;
    *capacity = list(g)->triangleMaxCount;
}

void QocTriangleListSetGenerator(QocGeometryID g, QocTriangleListFn f) { list(g)->triangleListGenerator = f; }
void QocTriangleListSetAABBGenerator(QocGeometryID g, QocTriangleListAABBFn f)
{
    list(g)->triangleListAABBGenerator = f;
}
void QocTriangleListSetByIndexGenerator(QocGeometryID g, QocTriangleListGetTriByIndexFn f)
{
    list(g)->triangleListByIndexGenerator = f;
}
void QocTriangleListSetLineSegGenerator(QocGeometryID g, QocTriangleListLineSegFn f)
{
    list(g)->triangleListLineSegGenerator = f;
}

// Clears the pointers only; the index keeps its old value and is the caller's to set. The line
// segment test skips a triangle that lacks a vertex or its normal.
void QocUserTriangleInit(QocUserTriangle* t)
{
    for (int i = 0; i < 3; ++i) {
        t->vertices[i] = nullptr;
        t->mateNormalCos[i] = nullptr;
        t->mateNormalSin[i] = nullptr;
    }
    t->normal = nullptr;
}

// Gives the target the source's box, callbacks and user data while it keeps its own triangle
// buffer and capacity. Generators can then fill the target without touching the source's
// triangles, as the line segment query does with its scratch list.
void QocTriangleListShallowCopy(QocTriangleList* target, const QocTriangleList* source)
{
    target->m_g = source->m_g;
    memcpy(target->mR, source->mR, sizeof target->mR);
    memcpy(target->mBBLow, source->mBBLow, sizeof target->mBBLow);
    memcpy(target->mBBHi, source->mBBHi, sizeof target->mBBHi);
    target->mRadius = source->mRadius;
    target->userData = source->userData;
    target->mGridSize = source->mGridSize;
    target->element = source->element;
    target->triangleListGenerator = source->triangleListGenerator;
    target->triangleListAABBGenerator = source->triangleListAABBGenerator;
    target->triangleListLineSegGenerator = source->triangleListLineSegGenerator;
    target->triangleListByIndexGenerator = source->triangleListByIndexGenerator;
    // The triangles in the target's buffer belong to an earlier query, so the count starts again
    // from zero.
    target->triangleCount = 0;
}

QoI16 QocTriangleListGetTypeId() { return gQocTriangleListTypeId; }

QoI16 QocTriangleListRegisterType()
{
    gQocTriangleListTypeId = QocGeometryRegisterType(
        kQocGeometryTriangleList, gQocTriangleListTypeName, QocTriangleListDestroy, QocTriangleListGetAABB,
        QocTriangleListGetXYAABB, QocTriangleListGetBSphere, QocTriangleListMaximumPoint,
        QocTriangleListGetMassProperties, QocTriangleListGetPointInVolume);
    return gQocTriangleListTypeId;
}

void QocTriangleListDestroy(QocGeometryID g) { qocprim::destroyRecord(g); }

// The low corner plus the half extents, which holds for off-centre boxes too: low 0 and half
// extent 2 give 2.
static lsVec3 boxCentre(const QocTriangleList* l) { return lsVec3(l->mBBLow) + lsVec3(l->mR); }

// Places the box's centre in the world and spreads the turned box's half extents around it. The
// other two bounding box queries and the point test all go through this function.
void QocTriangleListUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6])
{
    const QocTriangleList* l = list(g);
    QoReal centre[3], e[3];
    qocprim::placePoint(tm, boxCentre(l), centre);
    qocprim::boxWorldHalfExtents(tm, l->mR, e);
    qocprim::boundsAround(centre, e, bounds);
}

void QocTriangleListGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                            QoReal bounds[6])
{
    qocprim::aabbFromUpdate<QocTriangleListUpdateAABB>(g, tm, minCorner, maxCorner, bounds);
}

void QocTriangleListGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    qocprim::xyAabbFromUpdate<QocTriangleListUpdateAABB>(g, tm, bounds);
}

void QocTriangleListGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    // The centre is given in the list's own frame, as no transform is passed in.
    boxCentre(list(g)).get(centre);
    *radius = list(g)->mRadius;
}

// Finds the box point farthest along a world direction by turning the direction into the list's
// frame and choosing a side on each axis. An axis with a zero component keeps the centre's
// coordinate: in a box from -1 to 1, local direction (1, 0, -2) picks (1, 0, -1).
void QocTriangleListMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    const QocTriangleList* l = list(g);
    const lsVec3 d = qocprim::localDirection(tm, direction);
    lsVec3 p = boxCentre(l);
    for (int j = 0; j < 3; ++j) {
        if (d[j] > 0.0)
            p[j] = l->mBBHi[j];
        if (d[j] < 0.0)
            p[j] = l->mBBLow[j];
    }
    qocprim::placePoint(tm, p, point);
}

QoI16 QocTriangleListGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    const QoReal* h = list(g)->mR;
    const QoI16 code = qocprim::boxMassProperties(h, relTM, inertia, volume);
    *volume = h[0] * h[1] * h[2];
    return code;
}

// Tests against the world-aligned bounds, stored as a low and high value for each axis in turn. A
// point exactly on a bound counts as inside.
QoBool QocTriangleListGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3])
{
    QoReal bounds[6];
    QocTriangleListUpdateAABB(g, tm, bounds);
    for (int i = 0; i < 3; ++i)
        if (point[i] < bounds[2 * i] || point[i] > bounds[2 * i + 1])
            return 0;
    return 1;
}
