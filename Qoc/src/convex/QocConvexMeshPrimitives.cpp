// The convex mesh against box, sphere, cylinder, capsule and another convex mesh. None of these
// has contact logic of its own: each presents both models to the common convex path, the box as
// a shared box polyhedron, the sphere as one point and the capsule as its axis segment, both with
// their radius as margin, and the cylinder exactly through its own support function.

#include "frame/QocPairRules.h"
#include "QocBox.h"
#include "QocCapsule.h"
#include "QocConvexMesh.h"
#include "QocCylinder.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocSphere.h"
#include "convex/CnvContacts.h"
#include "convex/CxConvex.h"
#include "convex/QocConvexMeshPrimitives.h"

#include <mutex>

CnvPolyhedron* CnvBox1 = nullptr;
// A second box is needed because BoxBoxFnConvex holds two sizes at once; sizing one polyhedron
// twice would give both models the second size.
CnvPolyhedron* CnvBox2 = nullptr;
// One table serves every box polyhedron and is rewritten at each build, so sizing relies on all
// boxes having the vertex order of the one built last.
CnvVector CnvMakeBox_CubeVertices[8];

namespace {

// The capsule's axis segment, made once with half length 1 and resized on every call.
CnvPolyhedron* sLineSegment = nullptr;
// Covers only the making of the segment; the resizing on each call relies on the tests being
// serialised, as the header demands.
std::once_flag sLineSegmentOnce;

// Null stands for the identity: the capsule test below reads it as centre (0, 0, 0) and axis (0,
// 0, 1).
const lsTransform* modelTransform(QocModel* m)
{
    QoMatrix4Ptr tm = QocModelGetTransformPtr(m);
    return tm ? &lsTransformFrom(tm) : nullptr;
}

// The view borrows the mesh's polyhedron and transform, so it is valid only while the model keeps
// both. The mesh's fatness becomes the margin, as the radius does for a sphere.
Convex meshView(QocModel* m)
{
    CxConvex_* c = reinterpret_cast<CxConvex_*>(QocModelGetGeometry(m));
    return Convex{c->mPoly, modelTransform(m), c->mFatness};
}

// The common set-up of the pair tests on the polyhedron path: the request's room, the summed
// tolerances and the pair's warm start.
int runPolyhedra(QocModelPair* p, QocIntersectResult* result, Convex& c1, Convex& c2)
{
    // Fetched first because CnvLimitRoom also writes the cut room into the result, which
    // ConvexConvexFn1 then receives.
    const uint64_t wanted = CnvLimitRoom(p, result);
    const QoReal tolerance = QocPairContactTolerance(p);
    return ConvexConvexFn1(result, &c1, &c2, tolerance, p->m_cachedData, (size_t)wanted);
}

// The cylinder path with the record's simplex, the cylinder's local slots and direction, or a
// fresh record of the call's own without one.
int runCylinder(QocIntersectResult* result, Convex& c1, Convex& c2, bool secondIsCylinder, const QoReal& tolerance,
                GjkCoherence* record, size_t wanted)
{
    // Lives on this stack frame, so a call without a record starts cold and leaves nothing for the
    // next one. An empty simplex and a zero direction mean there is no earlier state to resume.
    GjkCoherence fresh;
    if (!record) {
        fresh.simplex.npts = 0;
        fresh.dir.set(0, 0, 0);
        record = &fresh;
    }
    // The second slot is passed only for a cylinder; a polyhedron in second place goes with null.
    return ConvexConvexFn2(result, &c1, &c2, &record->localCoords1, secondIsCylinder ? &record->localCoords2 : nullptr,
                           tolerance, &record->simplex, &record->dir, wanted);
}

// Writes the polyhedron back through the reference, so the first call builds it and later ones
// only resize it. A failed build leaves null there and is tried again on the next call. The
// returned pointer is the shared box itself and keeps its size only until the next call for the
// same box.
CnvPolyhedron* sharedBox(CnvPolyhedron*& box, const QoReal* halfExtents)
{
    box = CnvMakeBox(box, halfExtents);
    return box;
}

} // namespace

CnvPolyhedron* CnvMakeBox(CnvPolyhedron* box, const QoReal* halfExtents)
{
    if (!box) {
        double corners[8][3];
        // Bit k of i picks the sign of coordinate k: i = 5, binary 101, gives (1, -1, 1).
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 3; ++k)
                corners[i][k] = (i >> k) & 1 ? 1.0 : -1.0;
        box = cnvComputeHull(8, corners, CNV_ANGULAR, nullptr);
        // Anything but eight vertices would not match the eight-entry corner table, so such a hull
        // is dropped rather than sized.
        if (!box || box->vertices.n != 8) {
            cnvFreeHull(box);
            return nullptr;
        }
        // The hull may order its vertices differently from the input, so the corners are read back
        // from it. Keeping only the sign makes each entry exactly 1 or -1, and rounding in the
        // hull never reaches the sizes.
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 3; ++k)
                CnvMakeBox_CubeVertices[i][k] = box->vertices.head[i].position[k] > 0.0 ? 1.0 : -1.0;
    }
    // Positions are computed from the unit corners, not scaled from the previous size, so repeated
    // resizing gathers no error and a zero extent can be undone later. Half extents (2, 3, 4) put
    // corner (1, -1, 1) at (2, -3, 4).
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            box->vertices.head[i].position[k] = halfExtents[k] * CnvMakeBox_CubeVertices[i][k];
    // The facets' corner copies follow, so every copy in the box agrees with its size.
    for (int f = 0; f < box->facets.n; ++f) {
        CnvFacetVertexList& ring = box->facets.head[f].vertices;
        for (int j = 0; j < ring.n; ++j)
            for (int k = 0; k < 3; ++k)
                ring.head[j].position[k] = ring.head[j].vertex->position[k];
    }
    return box;
}

// ---------------------------------------------------------------------------
// Pair tests: the primitive is model 1, the convex mesh model 2

int QocBoxConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result)
{
    CnvPolyhedron* box = sharedBox(CnvBox1, QocBoxGetRadii(QocModelGetGeometry(p->model1)));
    if (!box)
        return 0;
    Convex c1{box, modelTransform(p->model1), 0.0};
    Convex c2 = meshView(p->model2);
    return runPolyhedra(p, result, c1, c2);
}

int QocSphereConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result)
{
    Convex c1{cnvCreatePoint(nullptr), modelTransform(p->model1), QocSphereGetRadius(QocModelGetGeometry(p->model1))};
    if (!c1.poly)
        return 0;
    Convex c2 = meshView(p->model2);
    return runPolyhedra(p, result, c1, c2);
}

int QocCylinderConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result)
{
    // The polyhedron slot carries the cylinder geometry itself, so this view may go only to
    // runCylinder and never to runPolyhedra, which would read it as a polyhedron.
    Convex c1{reinterpret_cast<CnvPolyhedron*>(QocModelGetGeometry(p->model1)), modelTransform(p->model1), 0.0};
    Convex c2 = meshView(p->model2);
    const uint64_t wanted = CnvLimitRoom(p, result);
    return runCylinder(result, c1, c2, false, QocPairContactTolerance(p), static_cast<GjkCoherence*>(p->m_cachedData),
                       (size_t)wanted);
}

int QocCapsuleConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result)
{
    // Runs once even if the creation yields null; each later call then reports no contact.
    std::call_once(sLineSegmentOnce, [] { sLineSegment = cnvCreateLineSegment(1.0); });
    if (!sLineSegment)
        return 0;
    QocGeometry* capsule = QocModelGetGeometry(p->model1);
    const QoReal h = QocCapsuleGetHalfLength(capsule), radius = QocCapsuleGetRadius(capsule);
    // Resizing the shared segment invalidates the length of any earlier capsule view, so the view
    // is built and used within one call.
    Convex c1{modifyLineSegment(sLineSegment, h), modelTransform(p->model1), radius};
    Convex c2 = meshView(p->model2);
    if (!runPolyhedra(p, result, c1, c2))
        return 0;
    // Contacts near an end cap name that end: -1 the end at -h along the axis, 1 at +h, 0 the side.
    const QoReal r = radius + QocPairContactTolerance(p);
    const lsVec3 centre = c1.tr ? c1.tr->t() : lsVec3(0, 0, 0), axis = c1.tr ? c1.tr->axis(2) : lsVec3(0, 0, 1);
    const lsVec3 minusEnd = centre - axis * h, plusEnd = centre + axis * h;
    for (int i = 0; i < result->contactCount; ++i) {
        QocContact& c = result->contacts[i];
        const lsVec3 at(c.position);
        // With h = 2, r = 0.5 and the capsule upright at the origin, a contact at (0, 0, 2.5) is
        // 0.5 from the upper end and gets 1, while (0.5, 0, 0) is over 2 from both ends and gets
        // 0. The lower end is tested first, so on a short capsule a contact within reach of both
        // ends gets -1.
        if ((at - minusEnd).square_norm() <= r * r)
            c.indexElement1 = -1;
        else if ((at - plusEnd).square_norm() <= r * r)
            c.indexElement1 = 1;
        else
            c.indexElement1 = 0;
    }
    return 1;
}

int QocConvexMeshConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result)
{
    Convex c1 = meshView(p->model1);
    Convex c2 = meshView(p->model2);
    return runPolyhedra(p, result, c1, c2);
}

// ---------------------------------------------------------------------------
// Registration

int CnvRegisterConvexPair(int type1, int type2, QocIntersectFn intersect)
{
    QocInteractions rec;
    QocInteractionsInit(&rec);
    rec.helloFn = QocConvexMeshConvexMeshHello;
    rec.goodbyeFn = QocConvexMeshConvexMeshGoodbye;
    rec.intersectFn = intersect;
    QocInteractionTableSetElement(type1, type2, &rec, nullptr);
    return 1;
}

uint64_t CnvLimitRoom(QocModelPair* p, QocIntersectResult* result)
{
    // Overwrites the caller's limit, so whatever fills this result afterwards is held to the
    // pair's room as well.
    result->contactMaxCount = QocPairContactRoom(p, result);
    return result->contactMaxCount;
}

int QocConvexMeshConvexMeshRegisterInteraction()
{
    return CnvRegisterConvexPair(kQocGeometryConvex, kQocGeometryConvex, QocConvexMeshConvexMeshIntersect);
}
int QocBoxConvexMeshRegisterInteraction()
{
    return CnvRegisterConvexPair(kQocGeometryBox, kQocGeometryConvex, QocBoxConvexMeshIntersect);
}
int QocSphereConvexMeshRegisterInteraction()
{
    return CnvRegisterConvexPair(kQocGeometrySphere, kQocGeometryConvex, QocSphereConvexMeshIntersect);
}
int QocCylinderConvexMeshRegisterInteraction()
{
    return CnvRegisterConvexPair(kQocGeometryCylinder, kQocGeometryConvex, QocCylinderConvexMeshIntersect);
}
int QocCapsuleConvexMeshRegisterInteraction()
{
    return CnvRegisterConvexPair(kQocGeometryCapsule, kQocGeometryConvex, QocCapsuleConvexMeshIntersect);
}
int QocCylinderCylinderAsConvexRegisterInteraction()
{
    return CnvRegisterConvexPair(kQocGeometryCylinder, kQocGeometryCylinder, nullptr);
}

// ---------------------------------------------------------------------------
// Exported variants on two models, data a GjkCoherence

int BoxBoxFnConvex(QocIntersectResult* result, QocModel* m1, QocModel* m2, const QoReal& tolerance, void* data)
{
    CnvPolyhedron* b1 = sharedBox(CnvBox1, QocBoxGetRadii(QocModelGetGeometry(m1)));
    CnvPolyhedron* b2 = sharedBox(CnvBox2, QocBoxGetRadii(QocModelGetGeometry(m2)));
    if (!b1 || !b2)
        return 0;
    Convex c1{b1, modelTransform(m1), 0.0}, c2{b2, modelTransform(m2), 0.0};
    // The exported variants take the tolerance and the contact limit as the caller gives them;
    // neither CnvLimitRoom nor the pair's tolerance is applied.
    return ConvexConvexFn1(result, &c1, &c2, tolerance, data, (size_t)result->contactMaxCount);
}

int BoxSphereFnConvex(QocIntersectResult* result, QocModel* m1, QocModel* m2, const QoReal& tolerance, void* data)
{
    CnvPolyhedron* b1 = sharedBox(CnvBox1, QocBoxGetRadii(QocModelGetGeometry(m1)));
    CnvPolyhedron* point = cnvCreatePoint(nullptr);
    if (!b1 || !point)
        return 0;
    // Here the box comes first and the sphere second, the reverse of the sphere's place in the
    // mesh test, so the radius sits in the second margin.
    Convex c1{b1, modelTransform(m1), 0.0}, c2{point, modelTransform(m2), QocSphereGetRadius(QocModelGetGeometry(m2))};
    return ConvexConvexFn1(result, &c1, &c2, tolerance, data, (size_t)result->contactMaxCount);
}

int CylinderCylinderFnConvex(QocIntersectResult* result, QocModel* m1, QocModel* m2, const QoReal& tolerance,
                             void* data)
{
    Convex c1{reinterpret_cast<CnvPolyhedron*>(QocModelGetGeometry(m1)), modelTransform(m1), 0.0};
    Convex c2{reinterpret_cast<CnvPolyhedron*>(QocModelGetGeometry(m2)), modelTransform(m2), 0.0};
    // Both shapes are cylinders, so both local coordinate slots of the record are in use. With
    // null data runCylinder supplies a record of its own.
    return runCylinder(result, c1, c2, true, tolerance, static_cast<GjkCoherence*>(data),
                       (size_t)result->contactMaxCount);
}

int CylinderBoxFnConvex(QocIntersectResult* result, QocModel* m1, QocModel* m2, const QoReal& tolerance, void* data)
{
    CnvPolyhedron* b2 = sharedBox(CnvBox2, QocBoxGetRadii(QocModelGetGeometry(m2)));
    if (!b2)
        return 0;
    Convex c1{reinterpret_cast<CnvPolyhedron*>(QocModelGetGeometry(m1)), modelTransform(m1), 0.0};
    Convex c2{b2, modelTransform(m2), 0.0};
    // The flag is false because the box in second place is a real polyhedron without cylinder
    // coordinates.
    return runCylinder(result, c1, c2, false, tolerance, static_cast<GjkCoherence*>(data),
                       (size_t)result->contactMaxCount);
}

int SphylBoxFn(QocIntersectResult*, QocModel*, QocModel*, const QoReal&, void*) { return 0; }
