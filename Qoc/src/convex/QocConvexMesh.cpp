/*
 * Implements the convex mesh geometry: a polyhedron grown outwards by a fatness radius, registered
 * with the framework through a table of type functions. Creation builds or receives a polyhedron,
 * hands it over to a new mesh object and caches a centre, a bounding radius and six support seeds,
 * which the bounds and sphere queries read later. Queries take the body's matrix, whose rows 0 to
 * 2 are the axes and row 3 the position, and work in the mesh's own frame. The type id and the
 * coherence pool are shared globals, and termination actions reset both so that a restarted
 * framework can set them up again.
 */
#include "QocConvexMesh.h"

#include "CnvPolyhedron.h"
#include "QoMemoryAPI.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "convex/CxConvex.h"
#include "convex/CxGjkCoherence.h"
#include "convex/QocConvexMeshPrimitives.h"
#include "convex/CxGjkSupport.h"
#include "math/CxMassProp.h"

#include <string.h>

// -1 means not registered; both creation and registration test for it.
QoI16 gCxConvexTypeId = -1;
const char gCxConvexTypeName[] = "Convex";

namespace {

// The cast works both ways only while the geometry header m_g stays at the start of CxConvex_,
// since creation hands out the address of m_g.
CxConvex_* asConvex(QocConvexMeshID mesh) { return reinterpret_cast<CxConvex_*>(mesh); }

// A world direction taken into the frame of tm (rows 0 to 2 the axes).
lsVec3 toLocalDirection(const QoMatrix4 tm, const QoReal* d)
{
    // Dotting with the rows applies the transpose, which is the inverse rotation only while the
    // axes are orthonormal.
    return lsVec3(tm[0][0] * d[0] + tm[0][1] * d[1] + tm[0][2] * d[2],
                  tm[1][0] * d[0] + tm[1][1] * d[1] + tm[1][2] * d[2],
                  tm[2][0] * d[0] + tm[2][1] * d[1] + tm[2][2] * d[2]);
}

// The first count world bounds (−x, +x, −y, +y, −z, +z order), each by a support search from its seed.
void convexBounds(QocGeometry* g, const QoMatrix4 tm, QoReal* bounds, int count)
{
    CxConvex_* c = asConvex(g);
    for (int k = 0; k < count; ++k) {
        // k = 2 gives axis 1 with sign -1 (−y), and k = 3 gives axis 1 with sign +1 (+y).
        const int axis = k / 2;
        const QoReal sign = (k & 1) ? 1.0 : -1.0;
        // The world axis direction in the local frame is the matrix's column, signed.
        const lsVec3 dir(sign * tm[0][axis], sign * tm[1][axis], sign * tm[2][axis]);
        QoReal s;
        support_function(c->mPoly, nullptr, c->mAABBSeed[k], &s, &dir);
        // s is measured along the signed direction, so the sign turns it back into a coordinate.
        // With the position at x = 10, s = 2 and fatness 0.5, the −x bound is 10 − 2.5 = 7.5 and,
        // for the same s, the +x bound is 12.5.
        bounds[k] = tm[3][axis] + sign * (s + c->mFatness);
    }
}

// Leaves an identity placement with no inertia and no volume, so a caller has defined outputs even
// when the computation gives up.
void zeroMassProperties(QoMatrix4 relTM, QoMatrix3 inertia, QoReal* volume)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            relTM[i][j] = i == j ? 1.0 : 0.0;
    memset(inertia, 0, sizeof(QoMatrix3));
    *volume = 0.0;
}

} // namespace

// ---------------------------------------------------------------------------
// Type registration

QoI16 CxConvexGetTypeId() { return gCxConvexTypeId; }
int CxConvexMeshGetTypeId() { return gCxConvexTypeId; }

// A stopped framework forgets its registry, so the id is forgotten with it and the next
// creation registers the type in the new one.
static void forgetTypeId() { gCxConvexTypeId = -1; }

QoI16 CxConvexRegisterType()
{
    // Must be read before the next statement overwrites the id; it keeps repeated registrations
    // from queueing the reset action again.
    const bool first = gCxConvexTypeId == -1;
    gCxConvexTypeId = QocGeometryRegisterType(kQocGeometryConvex, gCxConvexTypeName, CxConvexDestroy, CxConvexGetAABB,
                                              CxConvexGetXYAABB, CxConvexGetBSphere, CxConvexMaximumPoint,
                                              CxConvexGetMassProperties, CxConvexGetPointInVolume);
    if (first)
        QocRegisterTermAction(forgetTypeId);
    return gCxConvexTypeId;
}

// ---------------------------------------------------------------------------
// The seven type functions

void CxConvexDestroy(QocGeometry* g)
{
    if (!g)
        return;
    // The mesh owns its polyhedron, and the hull goes first because its pointer is stored in the
    // object freed next.
    cnvFreeHull(asConvex(g)->mPoly);
    QoMemoryAPI.destroy(asConvex(g));
}

void CxConvexUpdateAABB(QocGeometry* g, const QoMatrix4 tm, QoReal* bounds) { convexBounds(g, tm, bounds, 6); }

void CxConvexGetAABB(QocGeometry* g, const QoMatrix4 tm, QoReal* minCorner, QoReal* maxCorner, QoReal* bounds)
{
    CxConvexUpdateAABB(g, tm, bounds);
    QocConvertBounds(bounds, minCorner, maxCorner);
}

// Stops after the x and y pairs, so bounds[4] and bounds[5] are not written.
void CxConvexGetXYAABB(QocGeometry* g, const QoMatrix4 tm, QoReal* bounds) { convexBounds(g, tm, bounds, 4); }

void CxConvexGetBSphere(QocGeometry* g, QoReal* center, QoReal* radius)
{
    // The centre is given in the mesh's frame, not in world space; the radius already includes the
    // fatness.
    asConvex(g)->mCenter.get(center);
    *radius = asConvex(g)->mBoundingSphereRadius;
}

void CxConvexMaximumPoint(QocGeometry* g, const QoMatrix4 tm, const QoReal* dir, QoReal* out)
{
    const lsVec3 local = toLocalDirection(tm, dir);
    QoReal value;
    // The result is a vertex of the polyhedron itself; the fatness is not added to it.
    const lsVec3 p = *support_function(asConvex(g)->mPoly, nullptr, nullptr, &value, &local);
    for (int i = 0; i < 3; ++i)
        out[i] = p[0] * tm[0][i] + p[1] * tm[1][i] + p[2] * tm[2][i] + tm[3][i];
}

QoI16 CxConvexGetMassProperties(QocGeometry* g, QoMatrix4 relTM, QoMatrix3 inertia, QoReal* volume)
{
    const CxConvex_* c = asConvex(g);
    const CnvFacetList& facets = c->mPoly->facets;
    int count = 0;
    // A ring of n corners splits into n − 2 triangles, so six four-cornered facets give 12
    // tetrahedra. The fill loop below must skip the same facets, because this count sizes its
    // buffer.
    for (int f = 0; f < facets.n; ++f)
        if (facets.head[f].vertices.n >= 3)
            count += facets.head[f].vertices.n - 2;
    // Done before the allocation, so the failure return leaves these values in the outputs.
    zeroMassProperties(relTM, inertia, volume);
    CxMassProp* tetra = nullptr;
    if (count > 0) {
        tetra = static_cast<CxMassProp*>(QoMemoryAPI.create(sizeof(CxMassProp) * count));
        if (!tetra)
            return 0;
    }
    // Fans of tetrahedra from the centre; the clockwise corner rings make their volumes positive.
    int k = 0;
    for (int f = 0; f < facets.n; ++f) {
        const CnvFacetVertexList& ring = facets.head[f].vertices;
        if (ring.n < 3)
            continue;
        // Corners are taken relative to the centre, which becomes the tetrahedra's common apex at
        // the origin; the centre is added back to the centre of mass at the end. A four-cornered
        // ring yields (q0, q2, q1) and (q0, q3, q2).
        const lsVec3 q0 = lsVec3(ring.head[0].position) - c->mCenter;
        for (int j = 2; j < ring.n; ++j)
            tetra[k++] = TetraMassProp(q0, lsVec3(ring.head[j].position) - c->mCenter,
                                       lsVec3(ring.head[j - 1].position) - c->mCenter);
    }
    CxMassProp total;
    buildInertiaTensor(tetra, count, total);
    QoMemoryAPI.destroy(tetra);
    *volume = total.vol;
    // Only row 3 of relTM is replaced afterwards; its axes stay those of the identity.
    memcpy(inertia, total.MM, sizeof(QoMatrix3));
    (total.com + c->mCenter).get(relTM[3]);
    return 1;
}

QoBool CxConvexGetPointInVolume(QocGeometry* g, const QoMatrix4 tm, const QoReal* point)
{
    // Brings the point into the mesh's frame: subtract the position, then project on the axes.
    const lsVec3 rel(point[0] - tm[3][0], point[1] - tm[3][1], point[2] - tm[3][2]);
    const lsVec3 local(lsVec3(tm[0]).dot(rel), lsVec3(tm[1]).dot(rel), lsVec3(tm[2]).dot(rel));
    const CnvFacetList& facets = asConvex(g)->mPoly->facets;
    for (int f = 0; f < facets.n; ++f) {
        const CnvFacet& facet = facets.head[f];
        // A convex solid lies behind all its facet planes, so one plane with the point in front
        // settles the answer. Any corner can stand for the plane. A point exactly on a plane
        // counts as inside, and the fatness plays no part.
        if ((local - lsVec3(facet.vertices.head[0].position)).dot(lsVec3(facet.normal)) > 0.0)
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Creation

void CxConvexComputeBoundingSphere(CxConvex* cx)
{
    // The centre is the mean of the vertices, so the sphere encloses the mesh but need not be the
    // smallest one. Distances are compared squared, leaving a single square root for the end.
    CxConvex_* c = asConvex(*cx);
    const CnvPolyhedronVertexList& v = c->mPoly->vertices;
    lsVec3 centre(0, 0, 0);
    for (int i = 0; i < v.n; ++i)
        centre += lsVec3(v.head[i].position);
    if (v.n > 0)
        centre /= v.n;
    QoReal r2 = 0.0;
    for (int i = 0; i < v.n; ++i) {
        const QoReal d2 = (lsVec3(v.head[i].position) - centre).square_norm();
        if (d2 > r2)
            r2 = d2;
    }
    c->mCenter = centre;
    c->mBoundingSphereRadius = sqrt(r2) + c->mFatness;
}

int CxConvexSetPolyhedron(CxConvex* cx, CnvPolyhedron* poly, QoReal fatness)
{
    CxConvex_* c = asConvex(*cx);
    // Fatness and polyhedron must both be stored before the bounding sphere is computed, as it
    // reads them from the object.
    c->mFatness = fatness;
    c->mPoly = poly;
    CxConvexComputeBoundingSphere(cx);
    // All six searches begin at the first vertex. The seeds point into the polyhedron's vertex
    // array, so they are valid only as long as that polyhedron is.
    for (lsVec3*& seed : c->mAABBSeed)
        seed = reinterpret_cast<lsVec3*>(poly->vertices.head);
    return 1;
}

// Takes ownership of poly in every case: it is freed here if the object cannot be allocated, so
// callers must not free it after a null result.
QocGeometry* CxConvexCreate(CnvPolyhedron* poly, QoReal fatness)
{
    CxConvex_* c = static_cast<CxConvex_*>(QoMemoryAPI.create(sizeof(CxConvex_)));
    if (!c) {
        cnvFreeHull(poly);
        return nullptr;
    }
    // The id must exist before the header is initialised with it, so the first mesh created
    // registers the type.
    if (gCxConvexTypeId == -1)
        CxConvexRegisterType();
    QocGeometryInitObject(&c->m_g, gCxConvexTypeId);
    CxConvex g = &c->m_g;
    CxConvexSetPolyhedron(&g, poly, fatness);
    return g;
}

QocGeometry* CxConvexCreateFromVertices(const lsVec3* v, int n, char* qhullFlags, QoReal fatness)
{
    // The hull builder only reads the points.
    CnvPolyhedron* poly =
        cnvComputeHull(n, reinterpret_cast<double(*)[3]>(const_cast<lsVec3*>(v)), CNV_ANGULAR, qhullFlags);
    return poly ? CxConvexCreate(poly, fatness) : nullptr;
}

QocGeometry* CxConvexCreateSphyl(QoReal radius, QoReal halfHeight)
{
    // The radius becomes the fatness around a bare segment, which is what rounds the sides and
    // ends.
    CnvPolyhedron* segment = cnvCreateLineSegment(halfHeight);
    return segment ? CxConvexCreate(segment, radius) : nullptr;
}

// ---------------------------------------------------------------------------
// The public interface

QoI16 QocConvexMeshRegisterType() { return CxConvexRegisterType(); }

int QocConvexMeshGetTypeId() { return CxConvexMeshGetTypeId(); }

QocConvexMeshID QocConvexMeshCreateHull(QoVector3* vertices, int vertexCount, QoReal fatnessRadius)
{
    return CxConvexCreateFromVertices(reinterpret_cast<lsVec3*>(vertices), vertexCount, nullptr, fatnessRadius);
}

QocConvexMeshID QocConvexMeshCreateHullWithOptions(QoVector3* vertices, int vertexCount, QoReal fatnessRadius,
                                                   QocConvexMeshOptions* options)
{
    // Null options mean null hull flags, the same as the plain creation call.
    return CxConvexCreateFromVertices(reinterpret_cast<lsVec3*>(vertices), vertexCount,
                                      options ? options->qhullFlags : nullptr, fatnessRadius);
}

QocConvexMeshID QocConvexMeshCreateSphyl(QoReal radius, QoReal height)
{
    // The public height is the full length of the core segment: a height of 2 passes on 1.
    return CxConvexCreateSphyl(radius, height * 0.5);
}

QocConvexMeshID QocConvexMeshCreate(int, int, int, QoReal) { return nullptr; }

void QocConvexMeshDestroy(QocConvexMeshID mesh) { CxConvexDestroy(mesh); }

// The polyhedron remains the mesh's property and goes with it on destruction.
CnvPolyhedron* QocConvexMeshGetPolyhedron(QocConvexMeshID mesh) { return asConvex(mesh)->mPoly; }

// This is the fatness, not the bounding sphere's radius.
QoReal QocConvexGetRadius(QocConvexMeshID mesh) { return asConvex(mesh)->mFatness; }

int QocConvexMeshGetVertexCount(QocConvexMeshID mesh) { return asConvex(mesh)->mPoly->vertices.n; }

int QocConvexMeshGetPolygonCount(QocConvexMeshID mesh) { return asConvex(mesh)->mPoly->facets.n; }

int QocConvexMeshGetPolygonVertexCount(QocConvexMeshID mesh, int polyID)
{
    // Indices are used unchecked here and in the accessors below; polyID must lie in 0 to the
    // polygon count − 1.
    return asConvex(mesh)->mPoly->facets.head[polyID].vertices.n;
}

QoReal* QocConvexMeshGetPolygonVertexPtr(QocConvexMeshID mesh, int polyID, int vertexID)
{
    // Points into the live polyhedron: writing through it moves the corner without updating the
    // cached centre and radius.
    return asConvex(mesh)->mPoly->facets.head[polyID].vertices.head[vertexID].position;
}

void QocConvexMeshGetPolygonVertex(QocConvexMeshID mesh, int polyID, int vertexID, QoReal* coords)
{
    memcpy(coords, QocConvexMeshGetPolygonVertexPtr(mesh, polyID, vertexID), sizeof(CnvVector));
}

void QocConvexMeshGetPolygonNormal(QocConvexMeshID mesh, int polyID, QoReal* coords)
{
    memcpy(coords, asConvex(mesh)->mPoly->facets.head[polyID].normal, sizeof(CnvVector));
}

QoI16 QocConvexMeshGetMassProperties(QocConvexMeshID mesh, QoMatrix4 relTM, QoMatrix3 m, QoReal* volume)
{
    return CxConvexGetMassProperties(mesh, relTM, m, volume);
}

// ---------------------------------------------------------------------------
// Interactions

int QocConvexMeshPrimitivesRegisterInteractions()
{
    // An existing pool is kept on repeated calls. If creation fails, nothing has been registered
    // yet.
    if (!sGjkCoherencePool) {
        sGjkCoherencePool = GjkCoherencePoolCreate();
        if (!sGjkCoherencePool)
            return 0;
    }
    QocRegisterTermAction(QocConvexMeshInteractionsTermAction);
    QocConvexMeshConvexMeshRegisterInteraction();
    QocBoxConvexMeshRegisterInteraction();
    QocSphereConvexMeshRegisterInteraction();
    QocCylinderConvexMeshRegisterInteraction();
    QocConvexMeshPlaneRegisterInteraction();
    QocConvexMeshLineSegmentRegisterInteraction();
    return 1;
}

QoBool QocConvexMeshConvexMeshHello(QocModelPair* p)
{
    // Passes the address of the pair's cache slot so that the callee can fill it; the goodbye call
    // hands the slot's value back.
    return ConvexConvexHelloFn(p->model1, p->model2, &p->m_cachedData);
}

void QocConvexMeshConvexMeshGoodbye(QocModelPair* p) { ConvexConvexGoodbyeFn(p->model1, p->model2, p->m_cachedData); }

void QocConvexMeshInteractionsTermAction()
{
    // Clearing the pointer lets a later registration create a new pool and makes a second run of
    // this action harmless.
    if (sGjkCoherencePool) {
        GjkCoherencePoolDestroy(sGjkCoherencePool);
        sGjkCoherencePool = nullptr;
    }
    // Polyhedra made by the hull builder.
    CnvPolyhedron** boxes[2] = {&CnvBox1, &CnvBox2};
    // Iterates over the addresses of the globals, so that the null is written to the globals
    // themselves and not to copies.
    for (CnvPolyhedron** box : boxes) {
        if (*box) {
            cnvFreeHull(*box);
            *box = nullptr;
        }
    }
}
