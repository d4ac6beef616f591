// The convex mesh against a plane, by clipping the polyhedron's edges against the plane lifted by
// the fatness, and its ray function, by clipping the segment against the facet planes.

#include "frame/QocPairRules.h"
#include "QocConvexMesh.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "convex/CnvContacts.h"
#include "convex/QocConvexMeshPrimitives.h"

#include <float.h>
#include <math.h>

namespace {

// Candidate points and contacts of the plane test.
enum { kPlaneMaxPoints = 500 };

// The lift of the lowest point in the plane test, a single-precision 0.001.
const QoReal kPlaneTolerance = (QoReal)0.001f;

} // namespace

int IxPlaneLineseg(lsVec3& out, const lsVec3* n, const QoReal& d, const lsVec3* a, const lsVec3* b)
{
    const QoReal da = n->dot(*a) - d, db = n->dot(*b) - d;
    if ((da > 0.0 && db > 0.0) || (da < 0.0 && db < 0.0))
        return 0;
    const lsVec3 ab = *b - *a;
    const QoReal den = n->dot(ab);
    if (fabs(den) < 1e-14)
        return 0;
    out = *a + ab * (-da / den);
    return 1;
}

int QocConvexMeshPlaneIntersect(QocModelPair* p, QocIntersectResult* result)
{
    CxConvex_* mesh = reinterpret_cast<CxConvex_*>(QocModelGetGeometry(p->model1));
    CnvPolyhedron* poly = mesh->mPoly;
    const lsTransform t1 = CnvModelPlacement(p->model1);
    QoMatrix4Ptr planeTM = QocModelGetTransformPtr(p->model2);
    const lsVec3 N = planeTM ? lsTransformFrom(planeTM).axis(2) : lsVec3(0, 0, 1);
    const lsVec3 planeOrigin = planeTM ? lsTransformFrom(planeTM).t() : lsVec3(0, 0, 0);
    // In the mesh's frame the plane is u · x = h, u pointing into it. The mesh's surface lies
    // its fatness f outside the polyhedron, so the polyhedron meets the plane lifted by f,
    // u · x = h - f, where the grown mesh meets the plane itself.
    const lsVec3 u = t1.inverseTransformWithoutTranslate(-N);
    const QoReal f = mesh->mFatness > 0.0 ? mesh->mFatness : 0.0;
    const QoReal h = N.dot(t1.t() - planeOrigin) - f;

    // Every facet edge crossing the plane; each edge is met from both its facets. The candidates
    // stop at the buffer's room.
    lsVec3 points[kPlaneMaxPoints];
    int n = 0;
    for (int f = 0; f < poly->facets.n && n < kPlaneMaxPoints; ++f) {
        const CnvFacetVertexList& ring = poly->facets.head[f].vertices;
        for (int k = 0; k < ring.n && n < kPlaneMaxPoints; ++k) {
            const lsVec3 a(ring.head[k].vertex->position), b(ring.head[(k + 1) % ring.n].vertex->position);
            n += IxPlaneLineseg(points[n], &u, h, &a, &b);
        }
    }

    // The lowest point: the vertex farthest along u. (The support of the facet best facing u
    // may miss it, and averages a face's corners within the tolerance.)
    QoReal s = -DBL_MAX;
    for (int i = 0; i < poly->vertices.n; ++i) {
        const QoReal along = u.dot(lsVec3(poly->vertices.head[i].position));
        s = along > s ? along : s;
    }
    if (poly->vertices.n == 0)
        s = 0.0;
    const QoReal sep = h - s + kPlaneTolerance;
    result->contactCount = 0;
    result->groupCount = 0;
    result->touch = 0;

    if (n == 0) {
        if (sep > 0.0)
            return 0;
        // Wholly below the plane: every vertex, as far as the buffer holds.
        for (int i = 0; i < poly->vertices.n && n < kPlaneMaxPoints; ++i)
            points[n++] = lsVec3(poly->vertices.head[i].position);
    }
    if (QocPairContactRoom(p, result) == 0)
        return 1;

    QocContact contacts[kPlaneMaxPoints];
    int count = 0;
    for (int i = 0; i < n && count < kPlaneMaxPoints; ++i) {
        // Down by the fatness, from the polyhedron onto the grown surface.
        QocContact& c = CnvRawContact(contacts, count, t1.transform(points[i]) - N * f, N, sep);
        c.surfaceIndex = -1;
        c.indexElement1 = 0;
        c.indexElement2 = 0;
    }
    N.get(result->normal);
    result->contactCount = QocContactSimplify(result->normal, contacts, count, result);
    result->touch = 1;
    return 1;
}

int QocConvexMeshPlaneRegisterInteraction()
{
    return CnvRegisterConvexPair(kQocGeometryConvex, kQocGeometryPlane, QocConvexMeshPlaneIntersect);
}

// ---------------------------------------------------------------------------
// Rays

int IxConvexLineSegment(QocModelID model, QoReal p0[3], QoReal p1[3], QocLineSegIntersectResult* result,
                        Bk::BkLineSegIntersectSub*)
{
    const CnvPolyhedron* poly = reinterpret_cast<CxConvex_*>(QocModelGetGeometry(model))->mPoly;
    const lsTransform tm = CnvModelPlacement(model);
    const lsVec3 w0(p0), w1(p1);
    const lsVec3 a = tm.inverseTransform(w0), b = tm.inverseTransform(w1);
    const QoReal L = (b - a).norm();
    if (L < 1e-7 || poly->facets.n == 0)
        return 0;
    const lsVec3 dir = (b - a) / L;
    QoReal tIn = -1e20, tOut = L;
    const CnvFacet* entry = nullptr;
    const CnvFacet* exit = nullptr;
    for (int f = 0; f < poly->facets.n; ++f) {
        const CnvFacet& facet = poly->facets.head[f];
        const lsVec3 normal(facet.normal);
        const QoReal den = normal.dot(dir);
        const QoReal num = normal.dot(a - lsVec3(facet.vertices.head[0].position));
        if (fabs(den) < 1e-14) {
            if (num > 0.0)
                return 0; // parallel and outside this facet's plane
            continue;
        }
        const QoReal t = -num / den;
        if (den < 0.0) {
            if (t > tOut)
                return 0;
            if (t > tIn) {
                tIn = t;
                entry = &facet;
            }
        } else {
            if (t < 0.0)
                return 0;
            if (t < tOut) {
                tOut = t;
                exit = &facet;
            }
        }
        if (tIn > tOut)
            return 0;
    }
    QoReal t;
    const CnvFacet* hit;
    if (tIn >= 0.0) {
        t = tIn;
        hit = entry;
    } else if (tOut < L) {
        t = tOut; // the start lies inside: where the segment leaves
        hit = exit;
    } else {
        return 0;
    }
    const lsVec3 normal(hit->normal);
    result->model = model;
    (w0 + (w1 - w0) * (t / L)).get(result->position);
    tm.transformWithoutTranslate(normal).get(result->normal);
    result->distance = t;
    return 1;
}

int QocConvexMeshLineSegmentRegisterInteraction()
{
    QocLineSegRegisterInteraction(kQocGeometryConvex, IxConvexLineSegment);
    return 1;
}
