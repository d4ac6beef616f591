/*
 * Keeps a triangle mesh as half edges, three consecutive records per triangle, whose vertex
 * pointers lead into caller memory, and registers the callbacks through which the geometry
 * framework uses it. Triangles arrive either as whole linked arrays or one at a time through adds.
 * A build then derives the areas, the aux ints, the local box and the tree, but not the normals,
 * which are linked, written by adds or computed on request. The bounding queries read just the
 * stored box and radius, so moved vertices show there only after the box is recomputed. Mass
 * properties walk the triangles themselves.
 */
#include "mesh/CxTriangleMesh.h"

#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QocError.h"
#include "QocFramework.h"
#include "math/CxMassProp.h"
#include "math/lsTransform.h"
#include "mesh/CxTriangleMeshTree.h"

#include <math.h>
#include <string.h>

QoI16 gCxTriangleMeshTypeId = -1;
const char gCxTriangleMeshTypeName[] = "TriangleMesh";

namespace {

// A stopped framework forgets its registry, and the id with it.
void forgetTypeId() { gCxTriangleMeshTypeId = -1; }

// The cast holds because the header m_g is the first member of the record, so both pointers carry
// the same address.
CxTriangleMesh* asMesh(QocGeometry* g) { return reinterpret_cast<CxTriangleMesh*>(g); }

void freeBlock(void* block)
{
    if (block)
        QoMemoryAPI.destroy(block);
}

// The arrays adds allocated, freed before a link replaces them and by destroy.
void freeOwnedArrays(CxTriangleMesh* mesh)
{
    if (mesh->m_ownsTriangleArray)
        freeBlock(mesh->m_triangleArray);
    if (mesh->m_ownsNormalList)
        freeBlock(mesh->m_normalList);
    // Clearing the flags keeps a later link or destroy from freeing the same arrays twice. The
    // pointers keep their old values, so the caller must replace them or discard the mesh.
    mesh->m_ownsTriangleArray = 0;
    mesh->m_ownsNormalList = 0;
}

lsReal computedArea(const CxTriangleMesh* mesh, int i)
{
    const CxHalfEdge* he = mesh->m_triangleArray + 3 * i;
    // Two successive edges span twice the triangle. Corners (0,0,0), (3,0,0) and (3,4,0) give
    // (3,0,0) × (0,4,0) = (0,0,12), hence area 6.
    return 0.5 * (*he[1].vertex - *he[0].vertex).cross(*he[2].vertex - *he[1].vertex).norm();
}

// Open edges until the caller pairs them: no mate, both angle values at the open marker.
void markOpen(CxHalfEdge* he, int from, int to)
{
    // The range counts half edges, not triangles, and excludes its end.
    for (int k = from; k < to; ++k) {
        he[k].vertex = nullptr;
        he[k].heMateId = -1;
        // No cosine or sine can reach -2, so the marker cannot be mistaken for a real angle.
        he[k].mateNormalCos = -2.0f;
        he[k].mateNormalSin = -2.0f;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Type

void CxTriangleMeshRegisterType()
{
    // Read before the registration overwrites the id. Repeated calls then queue no second reset
    // action until forgetTypeId has put the id back to -1.
    const bool first = gCxTriangleMeshTypeId == -1;
    gCxTriangleMeshTypeId = QocGeometryRegisterType(
        kQocGeometryTriangleMesh, gCxTriangleMeshTypeName, CxTriangleMeshDestroy, CxTriangleMeshGetAABB,
        CxTriangleMeshGetXYAABB, CxTriangleMeshGetBSphere, CxTriangleMeshMaximumPoint, CxTriangleMeshGetMassProperties,
        CxTriangleMeshGetPointInVolume);
    if (first)
        QocRegisterTermAction(forgetTypeId);
}

QoI16 CxTriangleMeshGetTypeId() { return gCxTriangleMeshTypeId; }

// ---------------------------------------------------------------------------
// Building and editing

CxTriangleMesh* CxTriangleMeshCreate(int triCount, int properties)
{
    CxTriangleMesh* mesh = static_cast<CxTriangleMesh*>(QoMemoryAPI.create(sizeof(CxTriangleMesh)));
    if (!mesh)
        return nullptr;
    if (gCxTriangleMeshTypeId == -1)
        CxTriangleMeshRegisterType();
    QocGeometryInitObject(&mesh->m_g, gCxTriangleMeshTypeId);
    // The record is raw allocator memory and no constructor runs, so a new field needs its own
    // starting value here. Null pointers also let destroy work on a mesh that was never filled or
    // built.
    mesh->m_bvt = nullptr;
    mesh->m_auxData = nullptr;
    mesh->m_triangleCount = 0;
    mesh->m_triangleArray = nullptr;
    mesh->m_normalList = nullptr;
    mesh->m_areaList = nullptr;
    // Adds grow a full mesh by doubling, and a capacity of 0 would stay 0.
    mesh->m_triangleMaxCount = triCount > 0 ? triCount : 1;
    mesh->m_destroyCallbackFn = nullptr;
    mesh->m_destroyCallbackData = nullptr;
    mesh->m_vertexPtr = nullptr;
    mesh->m_AABB_ext.setZero();
    mesh->m_AABB_center.setZero();
    mesh->m_radius = 0.0;
    mesh->m_areaEpsilon = 1e-14;
    mesh->m_cullingDistanceThreshold = 0.0;
    mesh->m_cullingAngleThreshold = 0.0;
    mesh->m_flags = properties;
    mesh->m_OBBSubtreeHeight = -1;
    mesh->m_ownsTriangleArray = 0;
    mesh->m_ownsNormalList = 0;
    return mesh;
}

void CxTriangleMeshLinkData(CxTriangleMesh* mesh, void* halfEdges, QoVector3* triangleNormals, int triangleCount)
{
    // This also leaves both ownership flags at zero, which marks the arrays stored next as
    // borrowed; destroy then leaves them to their owner.
    freeOwnedArrays(mesh);
    mesh->m_triangleArray = static_cast<CxHalfEdge*>(halfEdges);
    mesh->m_normalList = reinterpret_cast<lsVec3*>(triangleNormals);
    mesh->m_triangleCount = triangleCount;
}

// Changes neither the triangle count nor m_triangleMaxCount; the add that calls it sets the new
// capacity first. Half edges gained here hold no valid values until markOpen or an add fills them.
void CxTriangleMeshResize(CxTriangleMesh* mesh, int triCount)
{
    const size_t triangles = triCount > 0 ? (size_t)triCount : 1;
    mesh->m_triangleArray =
        static_cast<CxHalfEdge*>(QoMemoryAPI.resize(mesh->m_triangleArray, 3 * triangles * sizeof(CxHalfEdge)));
    if (mesh->m_ownsNormalList)
        mesh->m_normalList = static_cast<lsVec3*>(QoMemoryAPI.resize(mesh->m_normalList, triangles * sizeof(lsVec3)));
}

int CxTriangleMeshAddTriangle(CxTriangleMesh* mesh, QoReal* p0, QoReal* p1, QoReal* p2)
{
    const lsReal area = triArea(p0, p1, p2);
    // Written as a negated comparison so that a NaN area is refused as well. An area exactly equal
    // to the epsilon is accepted.
    if (!(mesh->m_areaEpsilon <= area)) {
        QoInfo(1,
               "QocTriangleMeshAddTriangle(): degenerate triangle ignored: \n [(%g, %g, %g), (%g, %g, %g), (%g, %g, "
               "%g)]\n",
               p0[0], p0[1], p0[2], p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]);
        return 0;
    }
    if (!mesh->m_triangleArray) {
        // A mesh filled by adds owns its half edges and, since nothing links normals to it, its
        // normals too.
        mesh->m_triangleArray =
            static_cast<CxHalfEdge*>(QoMemoryAPI.create(3 * (size_t)mesh->m_triangleMaxCount * sizeof(CxHalfEdge)));
        mesh->m_ownsTriangleArray = 1;
        markOpen(mesh->m_triangleArray, 0, 3 * mesh->m_triangleMaxCount);
        if (!mesh->m_normalList) {
            mesh->m_normalList =
                static_cast<lsVec3*>(QoMemoryAPI.create((size_t)mesh->m_triangleMaxCount * sizeof(lsVec3)));
            mesh->m_ownsNormalList = 1;
        }
    }
    if (mesh->m_triangleCount == mesh->m_triangleMaxCount) {
        mesh->m_triangleMaxCount *= 2;
        CxTriangleMeshResize(mesh, mesh->m_triangleMaxCount);
        // Only the new room is marked. Growing from 4 to 8 triangles opens half edges 12 to 23,
        // while 0 to 11 keep their vertices and mates.
        if (mesh->m_ownsTriangleArray)
            markOpen(mesh->m_triangleArray, 3 * mesh->m_triangleCount, 3 * mesh->m_triangleMaxCount);
    }
    const int c = mesh->m_triangleCount;
    CxHalfEdge* he = mesh->m_triangleArray + 3 * c;
    // Only the pointers are stored, so the three points must stay alive and in place for as long
    // as the mesh uses them. The mate fields are not touched here.
    he[0].vertex = reinterpret_cast<lsVec3*>(p0);
    he[1].vertex = reinterpret_cast<lsVec3*>(p1);
    he[2].vertex = reinterpret_cast<lsVec3*>(p2);
    // Linked half edges may have come without normals, in which case there is no list to write to.
    if (mesh->m_normalList)
        mesh->m_normalList[c] = CxTriangleMeshUnitNormal(*he[0].vertex, *he[1].vertex, *he[2].vertex);
    mesh->m_triangleCount = c + 1;
    return 1;
}

// Affects later adds only; triangles already stored are not tested again.
void CxTriangleMeshSetMinAreaEpsilon(CxTriangleMesh* mesh, QoReal eps) { mesh->m_areaEpsilon = eps; }

int CxTriangleMeshBuild(CxTriangleMesh* mesh)
{
    const int n = mesh->m_triangleCount;
    if (n <= 0) {
        // Nothing to build a tree over (it would have 2n − 1 nodes): keep no tree at all.
        CxTriangleMeshDestroyTree(mesh);
        QocError(gQocCoreErrorList, kQocErrorNum_TriangleMeshNoTriangles, "");
        return 0;
    }
    // The per-triangle arrays are replaced, not reused, because the triangle count may have
    // changed since the last build.
    freeBlock(mesh->m_areaList);
    mesh->m_areaList = static_cast<double*>(QoMemoryAPI.create((size_t)n * sizeof(double)));
    freeBlock(mesh->m_auxData);
    mesh->m_auxData = static_cast<int*>(QoMemoryAPI.create((size_t)n * sizeof(int)));
    for (int t = 0; t < n; ++t)
        mesh->m_auxData[t] = 1;
    // Writes into the area array allocated above, so it cannot move ahead of that allocation.
    CxTriangleMeshComputeArea(mesh);
    CxTriangleMeshComputeLocalAABB(mesh);
    return CxTriangleMeshBuildBVTree(mesh);
}

int CxTriangleMeshIsBuilt(const CxTriangleMesh* mesh)
{
    return mesh->m_normalList != nullptr && CxTriangleMeshTreeIsBuilt(mesh);
}

// The corner order sets the side the normal points to. Corners (0,0,0), (2,0,0) and (0,2,0) give
// the cross product (0,0,4) and the normal (0,0,1); swapping the last two gives (0,0,-1).
lsVec3 CxTriangleMeshUnitNormal(const lsVec3& p0, const lsVec3& p1, const lsVec3& p2)
{
    lsVec3 n = (p1 - p0).cross(p2 - p0);
    const lsReal len = n.norm();
    if (len != 0.0)
        n *= 1.0 / len;
    return n;
}

// Needs a normal list with room for each triangle. It overwrites a linked list in place too, so
// the owner of that array sees the new normals.
void CxTriangleMeshComputeNormal(CxTriangleMesh* mesh)
{
    const CxHalfEdge* he = mesh->m_triangleArray;
    for (int t = 0; t < mesh->m_triangleCount; ++t, he += 3)
        mesh->m_normalList[t] = CxTriangleMeshUnitNormal(*he[0].vertex, *he[1].vertex, *he[2].vertex);
}

void CxTriangleMeshComputeArea(CxTriangleMesh* mesh)
{
    for (int t = 0; t < mesh->m_triangleCount; ++t)
        mesh->m_areaList[t] = computedArea(mesh, t);
}

void CxTriangleMeshComputeLocalAABB(CxTriangleMesh* mesh)
{
    // The box starts inside out, so the first corner sets both limits on each axis. This relies on
    // coordinates within ±1e20 and at least one triangle, which the build checks beforehand.
    lsVec3 lo(1e20, 1e20, 1e20);
    lsVec3 hi(-1e20, -1e20, -1e20);
    const int corners = 3 * mesh->m_triangleCount;
    for (int k = 0; k < corners; ++k) {
        const lsVec3& p = *mesh->m_triangleArray[k].vertex;
        for (int i = 0; i < 3; ++i) {
            lo[i] = p[i] < lo[i] ? p[i] : lo[i];
            hi[i] = p[i] > hi[i] ? p[i] : hi[i];
        }
    }
    // With x running from 1 to 5, the half extent is 2 and the centre 3.
    mesh->m_AABB_ext = (hi - lo) * 0.5;
    mesh->m_AABB_center = (hi + lo) * 0.5;
    // The sphere passes through the corners of the box, so it encloses every vertex but need not
    // be the smallest that does. Half extents (3,4,12) give radius 13.
    mesh->m_radius = mesh->m_AABB_ext.norm();
}

void CxTriangleMeshSetDestroyCallbackFunction(CxTriangleMesh* mesh, void (*fn)(void*))
{
    mesh->m_destroyCallbackFn = fn;
}

void CxTriangleMeshSetDestroyCallbackData(CxTriangleMesh* mesh, void* data) { mesh->m_destroyCallbackData = data; }

// ---------------------------------------------------------------------------
// Accessors

int CxTriangleMeshGetTriangleCount(const CxTriangleMesh* mesh) { return mesh->m_triangleCount; }

// The pointers lead to the caller's own points, so writing through one moves that corner in each
// triangle that shares it.
void CxTriangleMeshGetTriangleVertexPtrs(const CxTriangleMesh* mesh, int i, lsVec3** a, lsVec3** b, lsVec3** c)
{
    const CxHalfEdge* he = mesh->m_triangleArray + 3 * i;
    *a = he[0].vertex;
    *b = he[1].vertex;
    *c = he[2].vertex;
}

void CxTriangleMeshGetTriangleVertexPtr(const CxTriangleMesh* mesh, int i, lsVec3** a)
{
    *a = mesh->m_triangleArray[3 * i].vertex;
}

void CxTriangleMeshGetTriangleVertices(const CxTriangleMesh* mesh, int i, lsVec3* a, lsVec3* b, lsVec3* c)
{
    const CxHalfEdge* he = mesh->m_triangleArray + 3 * i;
    *a = *he[0].vertex;
    *b = *he[1].vertex;
    *c = *he[2].vertex;
}

void CxTriangleMeshGetTriangleNormalPtr(const CxTriangleMesh* mesh, int i, lsVec3** n) { *n = mesh->m_normalList + i; }

void CxTriangleMeshGetTriangleNormal(const CxTriangleMesh* mesh, int i, lsVec3* n)
{
    if (CxTriangleMeshIsBuilt(mesh)) {
        *n = mesh->m_normalList[i];
        return;
    }
    const CxHalfEdge* he = mesh->m_triangleArray + 3 * i;
    *n = CxTriangleMeshUnitNormal(*he[0].vertex, *he[1].vertex, *he[2].vertex);
}

lsReal CxTriangleMeshGetTriangleArea(const CxTriangleMesh* mesh, int i)
{
    // The area list is null before the first build, so an unbuilt mesh has to compute the value.
    if (CxTriangleMeshIsBuilt(mesh))
        return mesh->m_areaList[i];
    return computedArea(mesh, i);
}

// The vector is stored as given, without normalising. The closedness check in the mass properties
// counts on unit length.
void CxTriangleMeshSetTriangleNormal(CxTriangleMesh* mesh, int i, QoReal* n) { mesh->m_normalList[i] = lsVec3(n); }

void CxTriangleMeshGetEdgeAngles(const CxTriangleMesh* mesh, int i, lsVec3* c, lsVec3* s)
{
    const CxHalfEdge* he = mesh->m_triangleArray + 3 * i;
    for (int k = 0; k < 3; ++k) {
        (*c)[k] = he[k].mateNormalCos;
        (*s)[k] = he[k].mateNormalSin;
    }
}

int CxTriangleMeshGetAdjacentTriangleIndex(const CxTriangleMesh* mesh, int tri, int edge)
{
    // Mate 14 lies in triangle 4. An open edge has mate -1, and -1 / 3 truncates to 0, which looks
    // like triangle 0, so the caller must know that the edge has a mate.
    return mesh->m_triangleArray[3 * tri + edge].heMateId / 3;
}

// Hands out the mesh's own array, null before the first build. A build with triangles frees and
// replaces it, so a pointer fetched earlier must be fetched again.
void CxTriangleMeshGetAuxData(const CxTriangleMesh* mesh, int** data) { *data = mesh->m_auxData; }

BVTree* CxTriangleMeshGetBVTreePtr(const CxTriangleMesh* mesh) { return mesh->m_bvt; }

// ---------------------------------------------------------------------------
// Type functions

void CxTriangleMeshDestroy(QocGeometry* g)
{
    CxTriangleMesh* mesh = asMesh(g);
    if (!mesh)
        return;
    freeBlock(mesh->m_areaList);
    CxTriangleMeshDestroyTree(mesh);
    freeBlock(mesh->m_auxData);
    freeBlock(mesh->m_vertexPtr);
    freeOwnedArrays(mesh);
    // Linked arrays have not been freed at this point, so the callback can release them. The
    // record goes last because the callback and its argument are read from it.
    if (mesh->m_destroyCallbackFn)
        mesh->m_destroyCallbackFn(mesh->m_destroyCallbackData);
    QoMemoryAPI.destroy(mesh);
}

void CxTriangleMeshUpdateAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[6])
{
    const CxTriangleMesh* mesh = asMesh(g);
    const lsTransform& t = lsTransformFrom(tm);
    const lsVec3 c = t.transform(mesh->m_AABB_center);
    const lsVec3& e = mesh->m_AABB_ext;
    for (int i = 0; i < 3; ++i) {
        // Row j of the matrix holds the world direction of local axis j, and the absolute values
        // add up each axis's reach. A quarter turn about z with half extents (1,2,3) gives about
        // (2,1,3).
        const lsReal h = fabs(t.m[0][i]) * e[0] + fabs(t.m[1][i]) * e[1] + fabs(t.m[2][i]) * e[2] + 1e-14;
        bounds[2 * i] = c[i] - h;
        bounds[2 * i + 1] = c[i] + h;
    }
}

void CxTriangleMeshGetAABB(QocGeometry* g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                           QoReal bounds[6])
{
    CxTriangleMeshUpdateAABB(g, tm, bounds);
    QocConvertBounds(bounds, minCorner, maxCorner);
}

void CxTriangleMeshGetXYAABB(QocGeometry* g, const QoMatrix4 tm, QoReal bounds[4])
{
    QoReal all[6];
    CxTriangleMeshUpdateAABB(g, tm, all);
    // The interleaved order puts min x, max x, min y and max y first, so four values cover the
    // plane.
    memcpy(bounds, all, 4 * sizeof(QoReal));
}

void CxTriangleMeshGetBSphere(QocGeometry* g, QoReal centre[3], QoReal* radius)
{
    const CxTriangleMesh* mesh = asMesh(g);
    mesh->m_AABB_center.get(centre);
    *radius = mesh->m_radius;
}

void CxTriangleMeshMaximumPoint(QocGeometry* g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3])
{
    const CxTriangleMesh* mesh = asMesh(g);
    // The result is the extreme point of the bounding sphere, not of the surface, so it can lie
    // beyond every vertex but never short of them.
    const lsVec3 c = lsTransformFrom(tm).transform(mesh->m_AABB_center);
    (c + lsVec3(direction) * mesh->m_radius).get(point);
}

QoI16 CxTriangleMeshGetMassProperties(QocGeometry* g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    const CxTriangleMesh* mesh = asMesh(g);
    const int n = mesh->m_triangleCount;
    lsTransform& rel = lsTransformFrom(relTM);
    rel.setIdentity();
    if (n <= 0) {
        // No surface, no solid: the reference point 0/0 of the mean below would be NaN.
        memset(inertia, 0, 9 * sizeof(QoReal));
        *volume = 0.0;
        return 1;
    }
    lsVec3 sum(0, 0, 0), weightedNormals(0, 0, 0);
    lsReal area = 0.0;
    for (int t = 0; t < n; ++t) {
        const CxHalfEdge* he = mesh->m_triangleArray + 3 * t;
        // A shared vertex counts once for each triangle that uses it, so the mean leans towards
        // finely divided regions. It serves only as a reference point.
        sum += *he[0].vertex + *he[1].vertex + *he[2].vertex;
        lsVec3 normal;
        CxTriangleMeshGetTriangleNormal(mesh, t, &normal);
        const lsReal a = CxTriangleMeshGetTriangleArea(mesh, t);
        // Opposite faces of equal area cancel, as (0,0,1) · 2 + (0,0,-1) · 2 = 0, while a lone
        // triangle leaves length 1 after the division by the area. That division makes the test
        // independent of mesh size; failing it only reports a message.
        weightedNormals += normal * a;
        area += a;
    }
    // A closed surface's area-weighted normals cancel.
    if ((weightedNormals / area).norm() > 1e-7)
        QoInfo(1, "TriangleMesh: mesh volume seems not to be closed. Mass properties might be inacurate.\n");
    const lsVec3 c = sum / (3.0 * n);
    CxMassProp* records = static_cast<CxMassProp*>(QoMemoryAPI.create((size_t)n * sizeof(CxMassProp)));
    for (int t = 0; t < n; ++t) {
        const CxHalfEdge* he = mesh->m_triangleArray + 3 * t;
        // The corners are taken relative to c, so the resulting centre of mass is relative to c
        // too.
        records[t] = TetraMassProp(*he[0].vertex - c, *he[1].vertex - c, *he[2].vertex - c);
    }
    CxMassProp total;
    buildInertiaTensor(records, n, total);
    QoMemoryAPI.destroy(records);
    // Adding c back returns the centre of mass to the mesh frame. The rotation stays identity, so
    // the inertia refers to the mesh's own axes.
    rel.setTranslation(c + total.com);
    memcpy(inertia, total.MM, 9 * sizeof(QoReal));
    *volume = total.vol;
    return 1;
}

// Tests the box and not the surface, so a point in an empty corner of the box also counts as
// inside.
QoBool CxTriangleMeshGetPointInVolume(QocGeometry* g, const QoMatrix4 tm, const QoReal point[3])
{
    QoReal b[6];
    CxTriangleMeshUpdateAABB(g, tm, b);
    for (int i = 0; i < 3; ++i)
        if (point[i] < b[2 * i] || point[i] > b[2 * i + 1])
            return 0;
    return 1;
}
