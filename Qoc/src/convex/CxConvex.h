#ifndef CX_CONVEX_H
#define CX_CONVEX_H

// The convex mesh geometry type inside the library: its seven type functions, registration and
// creation.

#include "CnvPolyhedron.h"
#include "QocConvexMesh.h"

typedef QocGeometry* CxConvex;

/// "Convex".
extern const char gCxConvexTypeName[];

QoI16 CxConvexGetTypeId();
int CxConvexMeshGetTypeId();
QoI16 CxConvexRegisterType();

void CxConvexDestroy(QocGeometry* g);
void CxConvexGetAABB(QocGeometry* g, const QoMatrix4 tm, QoReal* minCorner, QoReal* maxCorner, QoReal* bounds);
void CxConvexGetXYAABB(QocGeometry* g, const QoMatrix4 tm, QoReal* bounds);
void CxConvexGetBSphere(QocGeometry* g, QoReal* center, QoReal* radius);
/// The world support vertex along dir; the fatness is not added.
void CxConvexMaximumPoint(QocGeometry* g, const QoMatrix4 tm, const QoReal* dir, QoReal* out);
QoI16 CxConvexGetMassProperties(QocGeometry* g, QoMatrix4 relTM, QoMatrix3 inertia, QoReal* volume);
/// 1 when the world point lies inside the polyhedron or on a facet plane, else 0.
QoBool CxConvexGetPointInVolume(QocGeometry* g, const QoMatrix4 tm, const QoReal* point);
/// World bounds (min x, max x, min y, max y, min z, max z) by support search from the seeds.
void CxConvexUpdateAABB(QocGeometry* g, const QoMatrix4 tm, QoReal* bounds);

/// A geometry over poly, which it then owns; registers the type first when needed. Null (poly
/// freed) when memory runs out.
QocGeometry* CxConvexCreate(CnvPolyhedron* poly, QoReal fatness);
/// Stores fatness and polyhedron, recomputes the bounding sphere and points the seeds at the
/// first vertex; the previous polyhedron is not freed. Returns 1.
int CxConvexSetPolyhedron(CxConvex* c, CnvPolyhedron* poly, QoReal fatness);
/// mCenter = the vertices' mean; radius = the largest vertex distance from it plus the fatness.
void CxConvexComputeBoundingSphere(CxConvex* c);
QocGeometry* CxConvexCreateFromVertices(const lsVec3* v, int n, char* qhullFlags, QoReal fatness);
QocGeometry* CxConvexCreateSphyl(QoReal radius, QoReal halfHeight);

#endif
