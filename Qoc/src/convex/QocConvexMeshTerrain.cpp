// The convex mesh against a height field and against a caller's triangle list: the terrain near
// the mesh is cut into triangles, each presented to the common convex path as the shared
// one-triangle polyhedron, and all their contacts are reduced together.

#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocTriangleList.h"
#include "convex/CnvContacts.h"
#include "convex/CxConvex.h"
#include "convex/QocConvexMeshPrimitives.h"
#include "primitives/QocPrimitiveShared.h"
#include "terrain/CxRGHeightField.h"

#include <string.h>

// While this is null, ConvexMeshTriFn reports no touch for any triangle, so a registration has to
// run before the tests.
CnvPolyhedron* gCnvTriangle = nullptr;

namespace {

// Contacts one terrain test collects before the reduction.
enum { kTerrainMaxContacts = 400 };

// Both term actions end here, in either order. Resetting the pointer makes the second one do
// nothing, and lets a later registration make the triangle anew.
void deleteTriangle()
{
    if (gCnvTriangle) {
        cnvDeleteTriangle(gCnvTriangle);
        gCnvTriangle = nullptr;
    }
}

// Makes the shared triangle when missing and pushes the caller's term action.
void prepareTriangle(QocTermAction termAction)
{
    // These coordinates only give the polyhedron its structure; ConvexMeshTriFn overwrites the
    // positions and normals before each use.
    if (!gCnvTriangle) {
        CnvReal a[3] = {0, 0, 0}, b[3] = {0, 0, 1}, c[3] = {0, 1, 0}, n[3] = {1, 0, 0};
        gCnvTriangle = cnvCreateTriangle(a, b, c, n);
    }
    // Pushed even when the triangle already exists, so each registration has its own term action.
    QocRegisterTermAction(termAction);
}

// The mesh in the terrain's frame, and its bounding sphere's centre there and radius.
struct MeshInTerrain {
    lsTransform placement;
    lsVec3 centre;
    QoReal radius;
};

MeshInTerrain placeMesh(QocModelPair* p)
{
    MeshInTerrain m;
    // Working in the terrain's frame spares transforming every triangle. With a mesh at (5, 0, 3)
    // and an unrotated terrain at (1, 0, 0), the placement's translation is (4, 0, 3).
    m.placement.thisIsFirstThenInverseSecond(CnvModelPlacement(p->model1), CnvModelPlacement(p->model2));
    QoReal c[3];
    // The sphere comes in the mesh's own frame, so its centre has to go through the placement; the
    // radius is unaffected by it.
    QocGeometryGetBSphere(QocModelGetGeometry(p->model1), c, &m.radius);
    m.centre = m.placement.transform(lsVec3(c));
    return m;
}

// The collected contacts, in the terrain's frame, reduced about the sum of their normals into the
// result and brought to the world with the result's normal.
int reduceToWorld(QocModelPair* p, QocIntersectResult* result, QocContact* buffer, int count, const lsVec3& normalSum,
                  const char* label)
{
    // Returns before the result is touched. Past this point the answer is 1, however many contacts
    // the reduction keeps.
    if (count == 0)
        return 0;
    QoReal reference[3];
    normalSum.get(reference);
    // The reduction runs before the move to the world because the buffer and the reference normal
    // are both in the terrain's frame, and so that only the kept contacts need transforming. The
    // reference is the plain sum, so a triangle with more contacts weighs more.
    QocContactSimplifyBufferToResult(reference, buffer, count, result, label);
    const lsTransform terrain = CnvModelPlacement(p->model2);
    for (int i = 0; i < result->contactCount; ++i) {
        QocContact& c = result->contacts[i];
        terrain.transform(lsVec3(c.position)).get(c.position);
        // Normals are turned without the translation, which would otherwise change their
        // direction.
        terrain.transformWithoutTranslate(lsVec3(c.normal)).get(c.normal);
        c.surfaceIndex = -1;
    }
    terrain.transformWithoutTranslate(lsVec3(result->normal)).get(result->normal);
    return 1;
}

} // namespace

void QocConvexMeshRGHeightFieldTermAction() { deleteTriangle(); }
void QocConvexMeshTriangleListTermAction() { deleteTriangle(); }

bool ConvexMeshTriFn(QocGeometry* convex, const lsTransform* convexInTriangleFrame, CxTriangleNE* triangle,
                     int maxCount, QocContact* buffer, int* count, QocIntersectResult* outer)
{
    *count = 0;
    CnvPolyhedron* tri = gCnvTriangle;
    if (!tri)
        return false;
    CnvFacet& facet = tri->facets.head[0];
    // The polyhedron stores its corners twice, as vertices and as the facet's copies, and the
    // normal per corner and per facet. All of them must be rewritten together, or the contact
    // routine would see parts of the previous triangle.
    for (int k = 0; k < 3; ++k) {
        triangle->mVertex[k]->get(tri->vertices.head[k].position);
        triangle->mVertex[k]->get(facet.vertices.head[k].position);
        triangle->mNormal.get(facet.vertices.head[k].normal);
    }
    triangle->mNormal.get(facet.normal);
    // Has to follow the new positions, since it works on the vertices just written.
    cnvOrderEdgeLists(&tri->vertices);

    // A result of its own keeps the outer one's counts and contacts untouched while triangles are
    // still being collected; only the pair, pool and bridge are shared.
    QocIntersectResult local;
    memset(&local, 0, sizeof local);
    local.pair = outer->pair;
    local.contactPool = outer->contactPool;
    local.bridge = outer->bridge;
    local.contacts = buffer;
    local.contactMaxCount = maxCount > 0 ? (uint64_t)maxCount : 0;

    const CxConvex_* mesh = reinterpret_cast<const CxConvex_*>(convex);
    // The triangle has no transform, so the contacts come back in its own frame, the one
    // convexInTriangleFrame refers to.
    Convex c1{tri, nullptr, 0.0};
    Convex c2{mesh->mPoly, convexInTriangleFrame, mesh->mFatness};
    // An empty simplex and a zero direction for every triangle: nothing carries over from the
    // neighbour tested before.
    Simplex simplex;
    simplex.npts = 0;
    lsVec3 dir(0, 0, 0);
    const QoReal tolerance = 0.0;
    if (!ConvexConvexFn2(&local, &c1, &c2, nullptr, nullptr, tolerance, &simplex, &dir, (size_t)local.contactMaxCount))
        return false;
    // Without room the touch alone is the answer. With room, a touch that yields no contacts
    // returns false at the end, so a caller who wants only the touch must pass 0.
    if (maxCount <= 0)
        return true;
    // With the triangle as first body the normals arrive pointing towards it, so they are turned
    // to point at the mesh.
    for (int i = 0; i < local.contactCount; ++i) {
        QocContact& c = buffer[i];
        c.dims = 0;
        for (int k = 0; k < 3; ++k)
            c.normal[k] = -c.normal[k];
    }
    *count = local.contactCount;
    return *count > 0;
}

bool ConvexTriFn(QocModel* convex, const lsTransform* convexInTriangleFrame, CxTriangleNE* triangle, int maxCount,
                 QocContact* buffer, int* count, QocIntersectResult* outer)
{
    return ConvexMeshTriFn(QocModelGetGeometry(convex), convexInTriangleFrame, triangle, maxCount, buffer, count,
                           outer);
}

// ---------------------------------------------------------------------------
// Height field

int QocConvexMeshRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const CxRGHeightField_* field = reinterpret_cast<const CxRGHeightField_*>(QocModelGetGeometry(p->model2));
    const MeshInTerrain m = placeMesh(p);
    QoReal box[4];
    CxConvexGetXYAABB(QocModelGetGeometry(p->model1), m.placement.m, box);
    // Cleared before the first early return, so a miss does not leave the counts of an earlier
    // test in the result.
    result->contactCount = 0;
    result->groupCount = 0;
    int ix0, ix1, iy0, iy1;
    if (!CxRGHeightFieldFindIndicesOfInterest(field, box, ix0, ix1, iy0, iy1))
        return 0;
    const bool touchOnly = p->request && p->request->contactMaxCount == 0;

    QocContact buffer[kTerrainMaxContacts];
    int count = 0;
    lsVec3 normalSum(0, 0, 0);
    // The upper indices are exclusive. Every level of the loops also stops when the buffer is
    // full, so the room passed on below never becomes negative.
    for (int j = iy0; j < iy1 && count < kTerrainMaxContacts; ++j)
        for (int i = ix0; i < ix1 && count < kTerrainMaxContacts; ++i) {
            if (CxRGHeightFieldGetCellDisabled(field, i, j))
                continue;
            lsVec3 v00, v10, v01, v11;
            CxRGHeightFieldGetVertex(field, v00, i, j);
            CxRGHeightFieldGetVertex(field, v10, i + 1, j);
            CxRGHeightFieldGetVertex(field, v01, i, j + 1);
            CxRGHeightFieldGetVertex(field, v11, i + 1, j + 1);
            // The cell is split along the diagonal v10-v01, and both triangles run round in the
            // same sense, so their normals face the same side of the field.
            const lsVec3* corners[2][3] = {{&v00, &v10, &v01}, {&v10, &v11, &v01}};
            // Two indices per cell, row by row. With 5 vertices along x, cell i = 3, j = 2 gives 2
            // * (4 * 2 + 3) = 22, so its triangles are 22 and 23.
            const int first = 2 * ((field->m_xNbVertices - 1) * j + i);
            for (int k = 0; k < 2 && count < kTerrainMaxContacts; ++k) {
                CxTriangleNE tri;
                tri.SetVertices(corners[k][0], corners[k][1], corners[k][2]);
                tri.ComputeEdges();
                tri.ComputeNormal();
                tri.SetIndex(first + k);
                QoReal sin[3], cos[3];
                CxRGHeightFieldGetSinCos(field, i, j, k, sin, cos);
                tri.SetEdgeAngles(lsVec3(cos), lsVec3(sin));
                // Only triangles whose plane passes within the mesh's bounding sphere.
                const QoReal d = tri.mNormal.dot(m.centre - v10);
                // Both sides of the plane count, so a mesh whose centre has sunk below the surface
                // is still tested. In this negated form a distance that is not a number skips the
                // triangle.
                if (!(d > -m.radius && d < m.radius))
                    continue;
                // A touch test asks the triangle for no contacts, so that its touch is not lost to
                // a reduction that keeps none.
                int added = 0;
                const int room = touchOnly ? 0 : kTerrainMaxContacts - count;
                if (!ConvexTriFn(p->model1, &m.placement, &tri, room, buffer + count, &added, result))
                    continue;
                // Leaves at once with the contact count still 0, since one touching triangle
                // settles the question.
                if (touchOnly)
                    return 1;
                for (int c = count; c < count + added; ++c) {
                    buffer[c].indexElement2 = tri.mIndex;
                    normalSum += lsVec3(buffer[c].normal);
                }
                count += added;
            }
        }
    return reduceToWorld(p, result, buffer, count, normalSum, "ConvexMeshTriList");
}

int QocConvexMeshRGHeightFieldRegisterInteraction()
{
    // Makes the shared triangle before the pair is stored, so the test cannot be reached through
    // the table without it.
    prepareTriangle(QocConvexMeshRGHeightFieldTermAction);
    return CnvRegisterConvexPair(kQocGeometryConvex, kQocGeometryRGHeightField, QocConvexMeshRGHeightFieldIntersect);
}

// ---------------------------------------------------------------------------
// Triangle lists

int QocConvexMeshTriangleListIntersect(QocModelPair* p, QocIntersectResult* result)
{
    QocTriangleList* list = result->userTriangleList;
    result->contactCount = 0;
    result->groupCount = 0;
    if (!list)
        return 0;
    QocTriangleListShallowCopy(list, reinterpret_cast<const QocTriangleList*>(QocModelGetGeometry(p->model2)));
    const uint64_t wanted = CnvLimitRoom(p, result);
    const MeshInTerrain m = placeMesh(p);
    // Reset after the shallow copy, so that a count brought along by the copy cannot pass for
    // triangles the generator delivered.
    list->triangleCount = 0;
    for (int k = 0; k < 3; ++k)
        result->normal[k] = 0.0;
    if (!list->triangleListAABBGenerator)
        return 0;
    QoReal lo[3], hi[3], bounds[6];
    // The placement is relative to the list, so the box handed to the generator is in the list's
    // own frame.
    QocGeometryGetAABB(QocModelGetGeometry(p->model1), m.placement.m, lo, hi, bounds);
    list->triangleListAABBGenerator(p, lo, hi, list);

    const bool touchOnly = wanted == 0;
    // With contacts wanted, a triangle counts only while the sphere's centre is on its normal's
    // side; a touch test also accepts a centre up to a radius behind. With radius 2, d = -0.5 is
    // skipped in the first case and tested in the second.
    const QoReal lower = touchOnly ? -m.radius : 0.0;
    const int n = qocprim::usableTriangleCount(list);
    QocContact buffer[kTerrainMaxContacts];
    int count = 0;
    lsVec3 normalSum(0, 0, 0);
    for (int t = 0; t < n && count < kTerrainMaxContacts; ++t) {
        const QocUserTriangle& u = list->triangleList[t];
        if (!qocprim::triangleUsable(u))
            continue;
        const lsVec3 q[3] = {lsVec3(u.vertices[0]), lsVec3(u.vertices[1]), lsVec3(u.vertices[2])};
        CxTriangleNE tri; // open edges, index -1
        tri.SetVertices(&q[0], &q[1], &q[2]);
        tri.ComputeEdges();
        // The caller's normal is used, not one derived from the winding; d below is a distance
        // only if that normal has unit length.
        tri.mNormal = lsVec3(u.normal);
        const QoReal d = tri.mNormal.dot(m.centre - q[0]);
        if (d < lower || d > m.radius)
            continue;
        const uint64_t left = (uint64_t)(kTerrainMaxContacts - count);
        int added = 0;
        // The room is the smaller of the two limits: wanted 8 with 396 collected leaves 4. Being
        // at most 400, it fits an int. Wanted applies to each triangle afresh, and the final
        // reduction cuts the total.
        if (!ConvexTriFn(p->model1, &m.placement, &tri, (int)(wanted < left ? wanted : left), buffer + count, &added,
                         result))
            continue;
        if (touchOnly)
            return 1;
        for (int c = count; c < count + added; ++c) {
            buffer[c].indexElement1 = -1;
            // The index is the caller's own, not the position t in the list.
            buffer[c].indexElement2 = u.index;
            buffer[c].surfaceIndex = -1;
            normalSum += lsVec3(buffer[c].normal);
        }
        count += added;
    }
    return reduceToWorld(p, result, buffer, count, normalSum, "ConvexTriList");
}

int QocConvexMeshTriangleListRegisterInteraction()
{
    prepareTriangle(QocConvexMeshTriangleListTermAction);
    return CnvRegisterConvexPair(kQocGeometryConvex, kQocGeometryTriangleList, QocConvexMeshTriangleListIntersect);
}
