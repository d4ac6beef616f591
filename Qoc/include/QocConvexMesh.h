#ifndef QOC_CONVEX_MESH_H
#define QOC_CONVEX_MESH_H

#include "QocExport.h"
QOC_API_BEGIN

/// The convex mesh geometry (type 9, "Convex"): one convex polyhedron from the hull builder and a
/// margin radius, the fatness, that inflates it uniformly. This header holds the creation from a
/// point set, the polygon accessors that the hull reader and writer use, and the type id. Pairs
/// that involve it run under one shared lock in threaded collision, since the convex code keeps
/// shared scratch.

#include "QoTypes.h"
#include "QocGeometry.h"

struct CnvPolyhedron;

/// The convex mesh record.
struct CxConvex_ {
    QocGeometry m_g;      ///< header: type id 9, skin 0
    CnvPolyhedron* mPoly; ///< the polyhedron, owned: freed with the geometry
    QoReal mFatness;      ///< margin radius set at creation
};
typedef QocGeometry* QocConvexMeshID;

/// Options of the hull builder.
struct QocConvexMeshOptions {
    char* qhullFlags; ///< qhull's option text; null means the default "Qs"
};

/// A convex mesh from the convex hull of vertexCount points, grown by fatnessRadius; null with
/// the hull builder's warning when qhull fails (fewer than four points, a flat or non-finite set).
QocConvexMeshID QocConvexMeshCreateHull(QoVector3* vertices, int vertexCount, QoReal fatnessRadius);
/// QocConvexMeshCreateHull with the options' qhullFlags (options may be null); only qhull's
/// geometric options are accepted.
QocConvexMeshID QocConvexMeshCreateHullWithOptions(QoVector3* vertices, int vertexCount, QoReal fatnessRadius,
                                                   QocConvexMeshOptions* options);
/// Frees the mesh and its polyhedron; null is ignored.
void QocConvexMeshDestroy(QocConvexMeshID mesh);

/// The number of polygons (facets).
int QocConvexMeshGetPolygonCount(QocConvexMeshID mesh);
/// The number of corners of polygon polyID (below the polygon count).
int QocConvexMeshGetPolygonVertexCount(QocConvexMeshID mesh, int polyID);
/// The stored position of a polygon corner; every corner of every polygon has its own.
QoReal* QocConvexMeshGetPolygonVertexPtr(QocConvexMeshID mesh, int polyID, int vertexID);

/// The convex mesh's type id, -1 until the type is registered.
extern QoI16 gCxConvexTypeId;

/// gCxConvexTypeId as an int: 9 once registered, -1 before.
int QocConvexMeshGetTypeId();

QOC_API_END

#endif
