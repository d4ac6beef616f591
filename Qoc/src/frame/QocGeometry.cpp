/*
 * Keeps a registry of geometry types and calls the right function for a geometry by its type id.
 * Registration fills one slot in each of the parallel tables; the dispatching calls then read mID,
 * fetch the entry through typeFunction and pass their arguments on. The tables must exist before
 * anything is registered, which QocGeometryRegisterType sees to by starting the framework if
 * needed. They go away with the framework, and the registrations go with them.
 */
#include "QocGeometry.h"

#include <stdio.h>

#include "QoMemoryAPI.h"
#include "QocError.h"
#include "QocFramework.h"
#include "frame/QocGeometryRegistry.h"

int gQocGeometry_vTableCapacity = 0;
// One more than the highest id registered, not a count of filled slots: registering id 7 first
// makes it 8.
int gQocGeometry_vTableSize = 0;

// The seven function tables and the name table, indexed by type id.
static QocGeometryDestroyFn* sDestroy = nullptr;
static QocGeometryGetAABBFn* sAABB = nullptr;
static QocGeometryGetXYAABBFn* sXYAABB = nullptr;
static QocGeometryGetBSphereFn* sBSphere = nullptr;
static QocGeometryMaximumPointFn* sMaximumPoint = nullptr;
static QocGeometryGetMassPropertiesFn* sMassProperties = nullptr;
static QocGeometryGetPointInVolumeFn* sPointInVolume = nullptr;
// Holds the caller's pointers without copying the text, so a name must live as long as the
// registry.
static const char** sNames = nullptr;

static const char* const kUnknownTypeName = "UnknownGeometryType";

template <typename T> static bool allocTable(T*& table, int capacity)
{
    // Zeroing matters: a null entry is how typeFunction and QocGeometryTypeIdIsValid recognise a
    // type that was not registered.
    table = (T*)QoMemoryAPI_createZeroed(sizeof(T) * (size_t)capacity);
    return table != nullptr;
}

template <typename T> static void freeTable(T*& table)
{
    QoMemoryAPI_destroy((void*)table);
    table = nullptr;
}

void QocGeometryRegistryTerm()
{
    freeTable(sDestroy);
    freeTable(sAABB);
    freeTable(sXYAABB);
    freeTable(sBSphere);
    freeTable(sMaximumPoint);
    freeTable(sMassProperties);
    freeTable(sPointInVolume);
    freeTable(sNames);
    gQocGeometry_vTableCapacity = 0;
    gQocGeometry_vTableSize = 0;
}

QoBool QocGeometryRegistryInit(int capacity)
{
    QocGeometryRegistryTerm();
    if (capacity < 1)
        capacity = 1;
    // Stops at the first failed allocation; the later tables are still null from the call above,
    // so the cleanup below handles a half-built set.
    const bool ok = allocTable(sDestroy, capacity) && allocTable(sAABB, capacity) && allocTable(sXYAABB, capacity) &&
                    allocTable(sBSphere, capacity) && allocTable(sMaximumPoint, capacity) &&
                    allocTable(sMassProperties, capacity) && allocTable(sPointInVolume, capacity) &&
                    allocTable(sNames, capacity);
    if (!ok) {
        QocGeometryRegistryTerm();
        return 0;
    }
    gQocGeometry_vTableCapacity = capacity;
    return 1;
}

void QocGeometryInitObject(QocGeometry* g, QoI16 typeId)
{
    g->mID = typeId;
    g->mSkin = 0.0;
}

QoI16 QocGeometryRegisterType(int typeEnum, const char* typeName, QocGeometryDestroyFn destroyFn,
                              QocGeometryGetAABBFn aabbFn, QocGeometryGetXYAABBFn xyAabbFn,
                              QocGeometryGetBSphereFn bsphereFn, QocGeometryMaximumPointFn maximumPointFn,
                              QocGeometryGetMassPropertiesFn massPropertiesFn,
                              QocGeometryGetPointInVolumeFn pointInVolumeFn)
{
    // Has to come before the range check, because the capacity is 0 until the registry is set up.
    QocDefaultInit();
    // A negative id would index before the tables just as one beyond the capacity would
    // index past them: both are refused.
    if (typeEnum < 0 || typeEnum >= gQocGeometry_vTableCapacity) {
        QocError(gQocCoreErrorList, kQocErrorNum_InvalidGeoType, " in QocGeometryRegisterType.");
        return -1;
    }
    if (typeEnum >= gQocGeometry_vTableSize)
        gQocGeometry_vTableSize = typeEnum + 1;
    // Registering an id again replaces its whole row, null functions included.
    sDestroy[typeEnum] = destroyFn;
    sAABB[typeEnum] = aabbFn;
    sXYAABB[typeEnum] = xyAabbFn;
    sBSphere[typeEnum] = bsphereFn;
    sMaximumPoint[typeEnum] = maximumPointFn;
    sMassProperties[typeEnum] = massPropertiesFn;
    sPointInVolume[typeEnum] = pointInVolumeFn;
    sNames[typeEnum] = typeName;
    return (QoI16)typeEnum;
}

// The entry of g's type in a table; a geometry of an unregistered type is fatal (error 10)
// rather than a call through a null entry.
template <typename T> static T typeFunction(T* table, QocGeometryID g, const char* caller)
{
    T fn = nullptr;
    if (g && g->mID >= 0 && g->mID < gQocGeometry_vTableCapacity)
        fn = table[g->mID];
    if (!fn) {
        char text[128];
        // A null geometry is reported as type -1.
        snprintf(text, sizeof text, " (type %d) in %s.", g ? (int)g->mID : -1, caller);
        QocError(gQocCoreErrorList, kQocErrorNum_InvalidPtr_Geometry, text);
    }
    return fn;
}

void QocGeometryDestroy(QocGeometryID g)
{
    // Destroying null does nothing, whereas the other dispatching calls report a null geometry as
    // an error.
    if (!g)
        return;
    if (QocGeometryDestroyFn fn = typeFunction(sDestroy, g, "QocGeometryDestroy"))
        fn(g);
}

void QocGeometryGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3], QoReal bounds[6])
{
    if (QocGeometryGetAABBFn fn = typeFunction(sAABB, g, "QocGeometryGetAABB"))
        fn(g, tm, minCorner, maxCorner, bounds);
}

void QocGeometryGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    if (QocGeometryGetXYAABBFn fn = typeFunction(sXYAABB, g, "QocGeometryGetXYAABB"))
        fn(g, tm, bounds);
}

void QocGeometryGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    if (QocGeometryGetBSphereFn fn = typeFunction(sBSphere, g, "QocGeometryGetBSphere"))
        fn(g, centre, radius);
}

void QocGeometryMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    if (QocGeometryMaximumPointFn fn = typeFunction(sMaximumPoint, g, "QocGeometryMaximumPoint"))
        fn(g, tm, direction, point);
}

QoI16 QocGeometryGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    QocGeometryGetMassPropertiesFn fn = typeFunction(sMassProperties, g, "QocGeometryGetMassProperties");
    if (!fn)
        return 0;
    const QoI16 code = fn(g, relTM, inertia, volume);
    // Makes the tensor symmetric by giving both entries of a mirrored pair their mean: 0.2 and 0.4
    // both become 0.3. The diagonal is left alone.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            inertia[i][j] = inertia[j][i] = 0.5 * (inertia[i][j] + inertia[j][i]);
    return code;
}

QoBool QocGeometryGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3])
{
    QocGeometryGetPointInVolumeFn fn = typeFunction(sPointInVolume, g, "QocGeometryGetPointInVolume");
    return fn ? fn(g, tm, point) : 0;
}

QoBool QocGeometryTypeIdIsValid(int id)
{
    // The destroy function stands for the whole row, so a type registered without one counts as
    // invalid here even if its other entries are set.
    return id >= 0 && id < gQocGeometry_vTableCapacity && sDestroy[id] != nullptr;
}

QoBool QocGeometryIsValid(QocGeometryID g) { return g ? QocGeometryTypeIdIsValid(g->mID) : 0; }

const char* QocGeometryGetTypeNameFromId(int id)
{
    if (!QocGeometryTypeIdIsValid(id) || !sNames[id])
        return kUnknownTypeName;
    return sNames[id];
}

const char* QocGeometryGetTypeName(QocGeometryID g)
{
    return g ? QocGeometryGetTypeNameFromId(g->mID) : kUnknownTypeName;
}

// Tests the value returned by QocGeometryRegisterType, where -1 means refused; it does not look in
// the tables.
QoBool QocGeometryTypeIsRegistered(int typeId) { return typeId != -1; }

QoBool QocGeometryIdIsAPrimitive(QoI16 id)
{
    return id == kQocGeometrySphere || id == kQocGeometryBox || id == kQocGeometryCylinder || id == kQocGeometryCapsule;
}

QoI16 QocGeometryGetRegisteredTypeCount() { return (QoI16)gQocGeometry_vTableSize; }

QoI16 QocGeometryGetRegisteredTypeMaxId() { return (QoI16)gQocGeometry_vTableCapacity; }

// Resets the reported count alone; the table entries stay and still dispatch.
void QocGeometryResetTypes() { gQocGeometry_vTableSize = 0; }

void QocGeometryResetMBounds(QoReal bounds[6])
{
    for (int i = 0; i < 6; ++i)
        bounds[i] = 0.0;
}

void QocConvertBounds(const QoReal bounds[6], QoReal minCorner[3], QoReal maxCorner[3])
{
    // The bounds alternate minimum and maximum per axis: {-1, 1, -2, 2, -3, 3} gives the corners
    // (-1, -2, -3) and (1, 2, 3).
    for (int i = 0; i < 3; ++i) {
        minCorner[i] = bounds[2 * i];
        maxCorner[i] = bounds[2 * i + 1];
    }
}
