#ifndef QOC_TRIANGLE_MESH_H
#define QOC_TRIANGLE_MESH_H

#include "QocExport.h"
QOC_API_BEGIN

/// The triangle-mesh geometry (type 10): an arbitrary, possibly open and non-convex triangle
/// soup over borrowed memory, with a bounding-volume tree of oriented and axis-aligned boxes.
///
/// Triangle t owns half edges 3t, 3t+1 and 3t+2; its vertices are their vertex pointers in that
/// order and point into caller memory, which the mesh never copies (vertex identity is the
/// pointer). The half-edge and normal arrays are linked by the caller (QocTriangleMeshLinkData)
/// and stay the caller's; the destroy callback tells their owner when the mesh goes. A mesh must
/// be built (QocTriangleMeshBuild) before its tree, boxes or contacts are used, and built again
/// after its triangles change; a deformable mesh keeps its tree and is refitted instead
/// (QocTriangleMeshDeform). Box frames are rows: rows 0 to 2 the axes, row 3 the origin.

#include "QocGeometry.h"

struct QocContact;
struct QocDistanceResult;
struct QocIntersectResult;
struct QocModelPair;
struct QocSafeTimeResult;

typedef QocGeometry* QocTriangleMeshID;

/// Bits of QocTriangleMeshOptions::buildOptions.
enum QocTriangleMeshOption {
    QocTriangleMeshOptionNoDistance = 0,      ///< plain tree
    QocTriangleMeshOptionDistanceAllowed = 1, ///< nodes zero-initialised whole for the distance code
    QocTriangleMeshOptionDeformAllowed = 2    ///< deformable: the tree keeps what its refit needs
};

/// Build options given at creation.
struct QocTriangleMeshOptions {
    int buildOptions; ///< a set of QocTriangleMeshOption bits
};

/// Nonzero (the default, 1) lets every oriented box of two or more triangles be shrunk by a
/// search over rotations at build time. Read at each fit; the search draws from rand() when it
/// needs a random axis, so its boxes then depend on that generator's state.
extern int gQocTriangleMeshFitTighter;

// ---------------------------------------------------------------------------
// Type

/// Registers the triangle-mesh type under id 10 and its two rays (done by the collision start).
void QocTriangleMeshRegisterType();
/// The registered type id; -1 before registration and after the framework stops.
QoI16 QocTriangleMeshGetTypeId();
/// The constant "QocTriangleMesh" (the registry lists the type as "TriangleMesh").
const char* QocTriangleMeshGetTypeName(QocGeometryID g);

// ---------------------------------------------------------------------------
// Create, link, build, destroy

/// A new empty mesh with room for triMaxCount added triangles (at least 1), plain tree.
QocTriangleMeshID QocTriangleMeshCreate(int triMaxCount);
/// The same with build options (null: none).
QocTriangleMeshID QocTriangleMeshCreateWithOptions(int triMaxCount, QocTriangleMeshOptions* options);
/// Links triangleCount triangles: halfEdges (3 records of 24 bytes per triangle: vertex
/// pointer, mate index, mate normal cosine and sine as floats) and one unit normal per triangle.
/// Both stay the caller's; nothing is copied or checked.
void QocTriangleMeshLinkData(QocGeometryID g, void* halfEdges, QoVector3* triangleNormals, int triangleCount);
/// Computes areas, the local box, the tree and the contact-culling thresholds from the current
/// vertices; returns 1. A mesh without triangles reports error 28, keeps no tree and returns 0.
int QocTriangleMeshBuild(QocTriangleMeshID mesh);
/// Nonzero when normals are linked and the tree exists.
int QocTriangleMeshIsBuilt(QocTriangleMeshID mesh);
/// Frees the mesh and what it owns, then calls the destroy callback; nothing for null.
void QocTriangleMeshDestroy(QocGeometryID g);
/// The function destroy calls with data, after freeing the mesh's own memory (null: none).
void QocTriangleMeshSetDestroyCallback(QocTriangleMeshID mesh, void (*fn)(void*), void* data);

// ---------------------------------------------------------------------------
// Bounds, mass properties and accessors

/// World box of the local box under transform: bounds interleaved (min x, max x, ...) and as
/// two corners.
void QocTriangleMeshGetAABB(QocGeometryID g, QoVector4* transform, QoReal* minCorner, QoReal* maxCorner,
                            QoReal* bounds);
/// Local bounding sphere: the local box's centre and half-diagonal.
void QocTriangleMeshGetBSphere(QocGeometryID g, QoReal* center, QoReal* radius);
/// Volume, centre-of-mass frame and inertia per unit mass of the solid the mesh encloses (taken
/// as closed and wound counter-clockwise from outside); returns 1.
int QocTriangleMeshGetMassProperties(QocTriangleMeshID mesh, QoVector4* relTM, QoVector3* m, QoReal* volume);
int QocTriangleMeshGetTriangleCount(QocTriangleMeshID mesh);
/// The mesh's per-triangle ints (each 1 after a build).
void QocTriangleMeshGetAuxData(QocTriangleMeshID mesh, int** data);
/// The three vertex pointers of triangle index (not range-checked).
void QocTriangleMeshGetTriangleVertexPtrs(QocTriangleMeshID mesh, int index, QoVector3Ptr* a, QoVector3Ptr* b,
                                          QoVector3Ptr* c);
/// The address of the stored normal of triangle index.
void QocTriangleMeshGetTriangleNormalPtr(QocTriangleMeshID mesh, int index, QoVector3Ptr* n);
/// A copy of the unit normal of triangle index (computed from the vertices when not built).
void QocTriangleMeshGetTriangleNormal(QocTriangleMeshID mesh, int index, QoVector3Ptr n);
/// The mesh-mesh contact culling distance and cosine; a build resets them to 0.01·radius and 0.8.
void QocTriangleMeshSetContactCullingThresholds(QocTriangleMeshID mesh, QoReal distance, QoReal cosAngle);
void QocTriangleMeshGetContactCullingThresholds(QocTriangleMeshID mesh, QoReal* distance, QoReal* cosAngle);
/// The tree's root box: dims its half extents, relTM rows 0 to 2 its axes, row 3 its centre. A
/// mesh without a tree warns and leaves both untouched.
void QocTriangleMeshGetOBB(QocTriangleMeshID mesh, QoMatrix4Ptr relTM, QoReal* dims);
/// A new box geometry equal to the root box, its placement in the mesh frame into relTM; null
/// (with a warning) for a mesh without a tree.
QocGeometryID QocTriangleMeshCreateBoxFromOBB(QocTriangleMeshID mesh, QoMatrix4Ptr relTM);

/// The closest triangles a mesh-mesh distance stored in its result.
void QocTriangleMeshTriangleMeshGetClosestTriangles(QocDistanceResult* r, int* triangle1, int* triangle2);
/// The triangles of a mesh-mesh contact.
void QocTriangleMeshTriangleMeshGetIntersectingTriangles(QocContact* c, int* triangle1, int* triangle2);
/// The mesh triangle of a mesh-primitive contact.
int QocTriangleMeshPrimitiveGetIntersectingTriangle(QocContact* c);

// ---------------------------------------------------------------------------
// Deformable meshes

/// Refits every box of a deformable mesh to its moved vertices, then recomputes the local box
/// and every normal. A mesh without a tree or built without the deform option warns and keeps
/// everything.
void QocTriangleMeshDeform(QocGeometryID g);
/// Refits only the nodes whose boxes meet the mesh-frame box [BBMin, BBMax] and the normals of
/// their triangles, then recomputes the local box; warns as QocTriangleMeshDeform does.
void QocTriangleMeshDeformInBBox(QocGeometryID g, QoReal BBMinX, QoReal BBMinY, QoReal BBMinZ, QoReal BBMaxX,
                                 QoReal BBMaxY, QoReal BBMaxZ);
/// The height below which tree boxes are oriented, used from the next build on (negative: the
/// tree's default, 1 for deformable meshes, every node otherwise).
void QocTriangleMeshSetOBBSubtreeHeight(QocGeometryID g, int depth);
/// The smallest and largest leaf depth in edges from the root; a mesh without a tree warns and
/// leaves both untouched.
void QocTriangleMeshGetDepth(QocGeometryID g, int* minDepth, int* maxDepth);

// ---------------------------------------------------------------------------
// Pair tests and distances

/// Contacts of the mesh (model 1) with a box, a sphere, a capsule, a cylinder, a plane or a
/// convex mesh (model 2), as the interaction table calls them: the mesh's tree is walked with
/// the primitive's bounding volume, each leaf's triangle handed to the primitive-triangle
/// routine, and the contacts reduced to the pair's request (a pair without one: 6 for the box,
/// the framework's default for the others). Normals point from the primitive toward the mesh,
/// positions are in world coordinates; a request of 0 contacts makes a touch test. Each
/// returns 1 when the pair touches. The result needs a contact pool for the reduction within
/// the descent. The convex member shares the convex code's polyhedra: threaded collision runs
/// it under the convex lock.
int QocTriangleMeshBoxIntersect(QocModelPair* p, QocIntersectResult* result);
int QocTriangleMeshSphereIntersect(QocModelPair* p, QocIntersectResult* result);
int QocTriangleMeshCapsuleIntersect(QocModelPair* p, QocIntersectResult* result);
int QocTriangleMeshCylinderIntersect(QocModelPair* p, QocIntersectResult* result);
int QocTriangleMeshPlaneIntersect(QocModelPair* p, QocIntersectResult* result);
int QocTriangleMeshConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result);
/// The first-contact time of a mesh-box pair, the mesh taken as the box of its local half
/// extents about its model's origin (QocBoxBoxSafeTimeExt). Not registered.
int QocTriangleMeshBoxSafeTime(QocModelPair* p, QoReal timeStep, QocSafeTimeResult* result);

/// Store each member's intersect function for (mesh, primitive) in the interaction table;
/// each returns 1. The convex registrar also makes the shared triangle polyhedron when it is
/// missing and registers QocTriangleMeshConvexMeshTermAction, which frees it (once).
int QocTriangleMeshBoxRegisterInteraction();
int QocTriangleMeshSphereRegisterInteraction();
int QocTriangleMeshCapsuleRegisterInteraction();
int QocTriangleMeshCylinderRegisterInteraction();
int QocTriangleMeshPlaneRegisterInteraction();
int QocTriangleMeshConvexMeshRegisterInteraction();
void QocTriangleMeshConvexMeshTermAction();
/// The mesh rays, then the plane, sphere, box and cylinder members; returns 1. Calling it again
/// overwrites the same entries.
int QocTriangleMeshPrimitivesRegisterInteractions();

/// Contacts of two meshes (normals from model 2 toward model 1, world coordinates), as the
/// interaction table calls them: both trees are walked together, each intersecting triangle
/// pair gives the ends of its intersection segment with a normal checked against the two
/// triangles' neighbours and a depth along it, culled to 12 and reduced to the pair's request.
/// Meshes whose triangle counts sum below 120 with one below 20 get one normal fitted to all
/// contact points and one depth from two rays through the meshes. A result without room or a
/// request of 0 makes a touch test (1 with no contacts). Returns 1 when the meshes touch.
int QocTriangleMeshTriangleMeshIntersect(QocModelPair* p, QocIntersectResult* result);
/// Contacts of the mesh (model 1) with a triangle list (model 2) or a height field (model 2):
/// each list triangle near the mesh, or each enabled height-field triangle under it, meets the
/// mesh's tree; each crossing gives two contacts, culled to 12 and reduced to the request, in
/// world coordinates with normals from the list or field toward the mesh; element 1 is the
/// mesh triangle, element 2 the list triangle's index or the field triangle's number. The
/// list test fills the result's scratch triangle list. A request of 0 makes a touch test.
/// Each returns 1 when contacts remain (or the touch test found one).
int QocTriangleMeshTriangleListIntersect(QocModelPair* p, QocIntersectResult* result);
int QocTriangleMeshRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result);

/// Store the mesh-mesh, mesh-triangle-list and mesh-height-field intersect functions in the
/// interaction table, for both orders; each returns 1.
int QocTriangleMeshTriangleMeshRegisterInteraction();
int QocTriangleMeshTriangleListRegisterInteraction();
int QocTriangleMeshRGHeightFieldRegisterInteraction();
/// The mesh-mesh registration, then QocTriangleMeshPrimitivesRegisterInteractions, then the
/// mesh rays once more; returns 1. The collision start does not call it.
int QocTriangleMeshRegisterInteractions();

/// Register the mesh's distance functions (QocTriangleMeshDistance.h) in the interaction table.
/// Against primitives both register the approximate function for (mesh, sphere), (mesh, box)
/// and (mesh, cylinder), in that order, leaving the exact slot empty; against meshes the first
/// registers the approximate function and the second QocTriangleMeshTriangleMeshDistance as
/// the exact one.
void QocTriangleMeshPrimitiveRegisterApproximateDistance();
void QocTriangleMeshPrimitiveRegisterDistance();
void QocTriangleMeshTriangleMeshRegisterApproximateDistance();
void QocTriangleMeshTriangleMeshRegisterDistance();

QOC_API_END

#endif
