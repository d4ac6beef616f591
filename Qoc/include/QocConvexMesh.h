#ifndef QOC_CONVEX_MESH_H
#define QOC_CONVEX_MESH_H

#include "QocExport.h"
QOC_API_BEGIN

/// The convex mesh geometry (type 9, "Convex"): one convex polyhedron from the hull builder and a
/// margin radius, the fatness, that inflates it uniformly; a two-point polyhedron with a positive
/// fatness is the capsule-like sphyl. This header holds the record, creation from a point set,
/// the polygon accessors that the hull reader and writer use, mass properties and the type id. Pairs
/// that involve it run under one shared lock in threaded collision, since the convex code keeps
/// shared scratch.

#include "QoTypes.h"
#include "QocGeometry.h"
#include "QocModelPair.h"
#include "math/lsVec3.h"

struct CnvPolyhedron;

/// The convex mesh record.
struct CxConvex_ {
    QocGeometry m_g;              ///< header: type id 9, skin 0
    CnvPolyhedron* mPoly;         ///< the polyhedron, owned: freed with the geometry
    QoReal mFatness;              ///< margin radius set at creation
    QoReal mBoundingSphereRadius; ///< about mCenter, fatness included
    /// Where the support search of each bounds direction (-x, +x, -y, +y, -z, +z of the world)
    /// starts: the first vertex, set with the polyhedron and never moved.
    lsVec3* mAABBSeed[6];
    lsVec3 mCenter; ///< mean of the vertex positions (local frame)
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
/// A sphyl: the segment from (0, 0, height/2) to (0, 0, -height/2) grown by radius; null when
/// memory runs out.
QocConvexMeshID QocConvexMeshCreateSphyl(QoReal radius, QoReal height);
/// Always null: no empty convex mesh can be made.
QocConvexMeshID QocConvexMeshCreate(int vertexCount, int edgeCount, int polyCount, QoReal fatnessRadius);
/// Frees the mesh and its polyhedron; null is ignored.
void QocConvexMeshDestroy(QocConvexMeshID mesh);

/// The mesh's polyhedron (owned by the mesh).
CnvPolyhedron* QocConvexMeshGetPolyhedron(QocConvexMeshID mesh);
/// The fatness (margin radius).
QoReal QocConvexGetRadius(QocConvexMeshID mesh);
/// The polyhedron's vertex count.
int QocConvexMeshGetVertexCount(QocConvexMeshID mesh);

/// The number of polygons (facets).
int QocConvexMeshGetPolygonCount(QocConvexMeshID mesh);
/// The number of corners of polygon polyID (below the polygon count).
int QocConvexMeshGetPolygonVertexCount(QocConvexMeshID mesh, int polyID);
/// The stored position of a polygon corner; every corner of every polygon has its own.
QoReal* QocConvexMeshGetPolygonVertexPtr(QocConvexMeshID mesh, int polyID, int vertexID);
/// Copies a polygon corner's position (local frame) into coords.
void QocConvexMeshGetPolygonVertex(QocConvexMeshID mesh, int polyID, int vertexID, QoReal* coords);
/// Copies a polygon's outward unit normal into coords.
void QocConvexMeshGetPolygonNormal(QocConvexMeshID mesh, int polyID, QoReal* coords);
/// Volume, centre-of-mass frame (identity rotation) and inertia per unit mass about the centre;
/// the fatness does not enter. Returns 1, or 0 with volume 0, the identity frame and a zero
/// inertia when memory runs out.
QoI16 QocConvexMeshGetMassProperties(QocConvexMeshID mesh, QoMatrix4 relTM, QoMatrix3 m, QoReal* volume);

/// The convex mesh's type id, -1 until the type is registered.
extern QoI16 gCxConvexTypeId;

/// gCxConvexTypeId as an int: 9 once registered, -1 before.
int QocConvexMeshGetTypeId();
/// Registers the type (id 9, "Convex") and its seven functions; returns the id.
QoI16 QocConvexMeshRegisterType();

// ---------------------------------------------------------------------------
// Interactions

/// Makes the pool of the pairs' warm-start records (0, registering nothing, when that fails),
/// pushes QocConvexMeshInteractionsTermAction as a term action and registers the convex mesh
/// against convex mesh, box, sphere, cylinder and plane, and its ray function. Returns 1. The
/// capsule, terrain and triangle-list pairs are registered on their own.
int QocConvexMeshPrimitivesRegisterInteractions();
/// The (9, 9) interaction: the convex hello and goodbye and QocConvexMeshConvexMeshIntersect.
int QocConvexMeshConvexMeshRegisterInteraction();
/// A convex pair begins: its warm-start record is taken from the pool.
QoBool QocConvexMeshConvexMeshHello(QocModelPair* p);
/// A convex pair ends: its record goes back.
void QocConvexMeshConvexMeshGoodbye(QocModelPair* p);
/// Frees the pool with all its records and the shared box polyhedra of the box pairs.
void QocConvexMeshInteractionsTermAction();

// Pair tests (pair, result): 1 when the bodies touch (with contacts unless the request asks for
// none), else 0. The primitive, or the convex mesh against the plane, terrain or triangle list, is
// model 1 of the registered order. Contacts go into the result's buffer, at most the request's
// contactMaxCount (never beyond the buffer, whose room is cut to it).

/// Two convex meshes, each with its margin.
int QocConvexMeshConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result);
/// A box against a convex mesh.
int QocBoxConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result);
/// A sphere, as a point with the radius as margin, against a convex mesh.
int QocSphereConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result);
/// A cylinder, exact, against a convex mesh.
int QocCylinderConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result);
/// A capsule, its axis segment with the radius as margin, against a convex mesh. Each contact's
/// indexElement1 names the capsule's part it lies at: -1 within (radius + summed tolerances) of
/// the end at -h along the axis, else 1 within that of the end at +h, else 0.
int QocCapsuleConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result);
/// A convex mesh against a plane: the polyhedron's edges clipped by the plane, each contact with
/// the separation of the lowest vertex plus 0.001 (the margin does not enter), at most 500 before
/// the reduction.
int QocConvexMeshPlaneIntersect(QocModelPair* p, QocIntersectResult* result);
/// A convex mesh against a height field, cell triangle by triangle; indexElement2 is the
/// triangle's index. At most 400 contacts before the reduction.
int QocConvexMeshRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result);
/// A convex mesh against the triangles a list's box generator writes into the result's scratch
/// list (never into the model's own list); indexElement1 -1, indexElement2 the triangle's index.
/// 0 without a scratch list or a box generator.
int QocConvexMeshTriangleListIntersect(QocModelPair* p, QocIntersectResult* result);

/// Registrars: each stores the convex hello and goodbye with its pair's intersect function, the
/// reversed type order with the swap flag. Each returns 1.
int QocBoxConvexMeshRegisterInteraction();
int QocSphereConvexMeshRegisterInteraction();
int QocCylinderConvexMeshRegisterInteraction();
int QocCapsuleConvexMeshRegisterInteraction();
int QocConvexMeshPlaneRegisterInteraction();
/// The terrain and triangle-list registrars also make the shared triangle polyhedron when it is
/// missing and push its term action.
int QocConvexMeshRGHeightFieldRegisterInteraction();
int QocConvexMeshTriangleListRegisterInteraction();
/// Hello and goodbye only, for two cylinders: no intersect function.
int QocCylinderCylinderAsConvexRegisterInteraction();
/// The convex mesh's ray function.
int QocConvexMeshLineSegmentRegisterInteraction();

// Variants on two models through the common convex path; data is the pair's warm-start record
// (null: a fresh start), the count limit the result's contactMaxCount. 1 on touch.

/// Box m1 against box m2, both as box polyhedra.
int BoxBoxFnConvex(QocIntersectResult* result, QocModel* m1, QocModel* m2, const QoReal& tolerance, void* data);
/// Box m1 against sphere m2, a point with the radius as margin.
int BoxSphereFnConvex(QocIntersectResult* result, QocModel* m1, QocModel* m2, const QoReal& tolerance, void* data);
/// Cylinder m1 against cylinder m2, both exact.
int CylinderCylinderFnConvex(QocIntersectResult* result, QocModel* m1, QocModel* m2, const QoReal& tolerance,
                             void* data);
/// Cylinder m1, exact, against box m2.
int CylinderBoxFnConvex(QocIntersectResult* result, QocModel* m1, QocModel* m2, const QoReal& tolerance, void* data);
/// Always 0.
int SphylBoxFn(QocIntersectResult* result, QocModel* m1, QocModel* m2, const QoReal& tolerance, void* data);

QOC_API_END

#endif
