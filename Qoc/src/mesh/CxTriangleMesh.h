#ifndef CX_TRIANGLE_MESH_H
#define CX_TRIANGLE_MESH_H

// The triangle-mesh record, its half edges, its building, editing and accessor functions, its
// type functions, and the small services the tree build and the box fitters share: the
// extremal-vertex searches along a direction and the quick sort with a context pointer.
// Everything is in the mesh's local frame unless a transform is passed.

#include "QocTriangleMesh.h"
#include "math/lsVec3.h"

#include <stddef.h>

class BVTree;

/// One half edge; records 3t, 3t+1 and 3t+2 form triangle t. The object layer links its own
/// array of the same layout in place.
struct CxHalfEdge {
    lsVec3* vertex;      ///< start vertex, in caller memory; shared vertices share the pointer
    int heMateId;        ///< index of the opposite half edge of the neighbour; -1 without one
    float mateNormalCos; ///< cosine of the angle to the neighbour's normal (-2: open edge)
    float mateNormalSin; ///< the matching signed sine
};
static_assert(sizeof(CxHalfEdge) == 24, "the object layer links its half edges in place");

/// The mesh record.
struct CxTriangleMesh_ {
    QocGeometry m_g;                    ///< header: type id 10, skin
    BVTree* m_bvt;                      ///< the tree; owned; null until the first build
    int* m_auxData;                     ///< one int per triangle, owned; 1 after each build
    int m_triangleCount;                ///< triangles linked or added
    CxHalfEdge* m_triangleArray;        ///< three half edges per triangle; borrowed when linked
    lsVec3* m_normalList;               ///< one unit normal per triangle; borrowed when linked
    double* m_areaList;                 ///< one area per triangle; owned; filled by each build
    int m_triangleMaxCount;             ///< room for added triangles (at least 1)
    void (*m_destroyCallbackFn)(void*); ///< called by destroy after the mesh's own memory is freed
    void* m_destroyCallbackData;        ///< its argument
    void* m_vertexPtr;                  ///< a vertex block the mesh would own; freed by destroy
    lsVec3 m_AABB_ext;                  ///< half extents of the local box of all vertices
    lsVec3 m_AABB_center;               ///< centre of that box
    double m_radius;                    ///< |m_AABB_ext|: radius of the bounding sphere
    double m_areaEpsilon;               ///< adds of smaller area are refused; 1e-14
    double m_cullingDistanceThreshold;  ///< mesh-mesh contact culling distance
    double m_cullingAngleThreshold;     ///< mesh-mesh contact culling cosine
    int m_flags;                        ///< the build options (QocTriangleMeshOption bits)
    int m_OBBSubtreeHeight;             ///< handed to the tree at each build; -1: its default
    int m_ownsTriangleArray;            ///< nonzero when adds allocated m_triangleArray
    int m_ownsNormalList;               ///< nonzero when adds allocated m_normalList
};
typedef CxTriangleMesh_ CxTriangleMesh;

/// The registered type id (-1 until registered and after the framework stops).
extern QoI16 gCxTriangleMeshTypeId;
/// "TriangleMesh".
extern const char gCxTriangleMeshTypeName[];

/// Registers the seven type functions under id 10 and keeps the id.
void CxTriangleMeshRegisterType();
QoI16 CxTriangleMeshGetTypeId();

// ---------------------------------------------------------------------------
// Building and editing

/// A new record with room for triCount added triangles (1 when triCount is not positive) and
/// the build options properties; registers the type first when needed.
CxTriangleMesh* CxTriangleMeshCreate(int triCount, int properties);
/// Stores the arrays and count as they are (arrays an add allocated are freed first).
void CxTriangleMeshLinkData(CxTriangleMesh* mesh, void* halfEdges, QoVector3* triangleNormals, int triangleCount);
/// Appends the triangle of the three caller-owned points: 1, or 0 when its area is below the
/// mesh's epsilon (reported). A mesh without a half-edge array gets an owned one, with owned
/// normals, for its capacity; a full mesh doubles its capacity.
int CxTriangleMeshAddTriangle(CxTriangleMesh* mesh, QoReal* p0, QoReal* p1, QoReal* p2);
/// Resizes the half-edge array (and normals the mesh owns) to room for triCount triangles.
void CxTriangleMeshResize(CxTriangleMesh* mesh, int triCount);
void CxTriangleMeshSetMinAreaEpsilon(CxTriangleMesh* mesh, QoReal eps);
/// Areas, aux data, local box and tree; 1, or 0 (error 28, no tree) without triangles.
int CxTriangleMeshBuild(CxTriangleMesh* mesh);
/// Replaces the tree and resets the culling thresholds; 1.
int CxTriangleMeshBuildBVTree(CxTriangleMesh* mesh);
/// Nonzero when normals are set and the tree has its nodes.
int CxTriangleMeshIsBuilt(const CxTriangleMesh* mesh);
/// Unit normals (p1 − p0) × (p2 − p0) into m_normalList; a zero cross product stays zero.
void CxTriangleMeshComputeNormal(CxTriangleMesh* mesh);
/// (p1 − p0) × (p2 − p0) of unit length, or the zero vector when it is exactly zero.
lsVec3 CxTriangleMeshUnitNormal(const lsVec3& p0, const lsVec3& p1, const lsVec3& p2);
/// ½·|(p1 − p0) × (p2 − p1)| into m_areaList.
void CxTriangleMeshComputeArea(CxTriangleMesh* mesh);
/// The local box of every corner of every triangle, and its radius.
void CxTriangleMeshComputeLocalAABB(CxTriangleMesh* mesh);
void CxTriangleMeshSetDestroyCallbackFunction(CxTriangleMesh* mesh, void (*fn)(void*));
void CxTriangleMeshSetDestroyCallbackData(CxTriangleMesh* mesh, void* data);

// ---------------------------------------------------------------------------
// Accessors (no index is checked)

int CxTriangleMeshGetTriangleCount(const CxTriangleMesh* mesh);
void CxTriangleMeshGetTriangleVertexPtrs(const CxTriangleMesh* mesh, int i, lsVec3** a, lsVec3** b, lsVec3** c);
void CxTriangleMeshGetTriangleVertexPtr(const CxTriangleMesh* mesh, int i, lsVec3** a);
void CxTriangleMeshGetTriangleVertices(const CxTriangleMesh* mesh, int i, lsVec3* a, lsVec3* b, lsVec3* c);
void CxTriangleMeshGetTriangleNormalPtr(const CxTriangleMesh* mesh, int i, lsVec3** n);
/// Built: the stored normal; otherwise computed from the vertices.
void CxTriangleMeshGetTriangleNormal(const CxTriangleMesh* mesh, int i, lsVec3* n);
/// Built: the stored area; otherwise computed from the vertices.
lsReal CxTriangleMeshGetTriangleArea(const CxTriangleMesh* mesh, int i);
void CxTriangleMeshSetTriangleNormal(CxTriangleMesh* mesh, int i, QoReal* n);
/// Component k of c and s: mateNormalCos and mateNormalSin of half edge 3i+k.
void CxTriangleMeshGetEdgeAngles(const CxTriangleMesh* mesh, int i, lsVec3* c, lsVec3* s);
/// heMateId / 3 of half edge 3·tri + edge (meaningful only for an edge with a mate).
int CxTriangleMeshGetAdjacentTriangleIndex(const CxTriangleMesh* mesh, int tri, int edge);
void CxTriangleMeshGetAuxData(const CxTriangleMesh* mesh, int** data);
BVTree* CxTriangleMeshGetBVTreePtr(const CxTriangleMesh* mesh);

// ---------------------------------------------------------------------------
// Type functions

void CxTriangleMeshDestroy(QocGeometry* g);
/// bounds = the world box of the local box under tm, widened by 1e-14, interleaved.
void CxTriangleMeshUpdateAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[6]);
void CxTriangleMeshGetAABB(QocGeometry* g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                           QoReal bounds[6]);
void CxTriangleMeshGetXYAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[4]);
void CxTriangleMeshGetBSphere(QocGeometry* g, QoReal centre[3], QoReal* radius);
/// The world centre plus the radius along direction (taken as unit).
void CxTriangleMeshMaximumPoint(QocGeometry* g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
QoI16 CxTriangleMeshGetMassProperties(QocGeometry* g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Whether the world point lies in the world box, bounds included.
QoBool CxTriangleMeshGetPointInVolume(QocGeometry* g, const QoMatrix4 tm, const QoReal point[3]);

// ---------------------------------------------------------------------------
// Extremal vertices along axis: the vertex pointers of largest and smallest projection and the
// projections; the first visited corner starts both, and only strictly better corners replace
// them, so among ties the earliest stays.

/// The three corners of each listed triangle.
void ComputeExtremalVertices(const CxTriangleMesh* mesh, const int* triList, int numTris, const lsVec3& axis,
                             lsVec3** vMax, lsVec3** vMin, lsReal* projMax, lsReal* projMin);
/// The three corners of every triangle.
void ComputeExtremalVerticesEntireMesh(const CxTriangleMesh* mesh, const lsVec3& axis, lsVec3** vMax, lsVec3** vMin,
                                       lsReal* projMax, lsReal* projMin);
/// One corner of every second triangle: triangle 2k, corner k mod 3.
void ComputeSampledExtremalVerticesEntireMesh(const CxTriangleMesh* mesh, const lsVec3& axis, lsVec3** vMax,
                                              lsVec3** vMin, lsReal* projMax, lsReal* projMin);
/// The listed triangles' corners, each distinct vertex (numbered by vertexIndexByTriangle) at
/// most once: a corner whose mark already equals the counter is skipped, others are marked.
void ComputeExtremalVerticesOneTime(const CxTriangleMesh* mesh, const int* triList, int numTris, const lsVec3& axis,
                                    lsVec3** vMax, lsVec3** vMin, lsReal* projMax, lsReal* projMin,
                                    const unsigned* vertexIndexByTriangle, unsigned* alreadyTestedVertices,
                                    unsigned alreadyTestedVerticesCounter);

/// Sorts n elements of es bytes at a in place, ascending by cmp, which also receives
/// userPointer; not stable, allocates nothing.
void zelqsort(char* a, size_t n, size_t es, int (*cmp)(const void*, const void*, const void*), void* userPointer);

#endif
