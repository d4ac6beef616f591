#ifndef QOC_CONVEX_MESH_H
#define QOC_CONVEX_MESH_H

#include "QocExport.h"
QOC_API_BEGIN

/// The convex mesh geometry (type 9): one convex polyhedron from the hull builder and a margin
/// radius, the fatness, that inflates it uniformly. This header holds the creation from a point
/// set and the polygon accessors that the hull reader and writer use.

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

QOC_API_END

#endif
