#include "mesh/DxTriangleMeshPrim.h"

#include "QocBox.h"
#include "QocCylinder.h"
#include "QocInteractions.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocPrimitiveTriangleDistance.h"
#include "QocSphere.h"
#include "QocTriangleMesh.h"
#include "QocTriangleMeshDistance.h"
#include "terrain/QocRGHeightFieldDistance.h"

#include <float.h>
#include <math.h>

namespace {

const char kApproxFn[] = "QocTriangleMeshPrimitiveApproximateDistance";

enum PrimKind { kNoPrim, kBoxPrim, kCylinderPrim, kSpherePrim };

PrimKind primKind(QocGeometryID g)
{
    if (!g)
        return kNoPrim;
    if (g->mID == QocBoxGetTypeId())
        return kBoxPrim;
    if (g->mID == QocCylinderGetTypeId())
        return kCylinderPrim;
    if (g->mID == QocSphereGetTypeId())
        return kSpherePrim;
    return kNoPrim;
}

// Sums of |axis component| × half extent: the node box's half width along each primitive axis.
BVVec3 boxReach(const BVVec3 A[3], const lsVec3& e)
{
    BVVec3 r(0, 0, 0);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            r[k] += fabs(A[i][k]) * e[i];
    return r;
}

// Whether every point of the box (centre c, axes A, half extents e, all in the primitive's
// frame) lies strictly inside the primitive: then some triangle below lies inside it too and
// the distance is at most 0.
bool boxInsidePrimitive(QocGeometryID prim, const BVVec3& c, const BVVec3 A[3], const lsVec3& e, double farthest)
{
    switch (primKind(prim)) {
    case kBoxPrim: {
        const QoReal* h = QocBoxGetRadii(prim);
        const BVVec3 r = boxReach(A, e);
        return fabs(c[0]) + r[0] < h[0] && fabs(c[1]) + r[1] < h[1] && fabs(c[2]) + r[2] < h[2];
    }
    case kCylinderPrim: {
        const BVVec3 r = boxReach(A, e);
        const double radial = sqrt(c[0] * c[0] + c[1] * c[1]) + sqrt(r[0] * r[0] + r[1] * r[1]);
        return fabs(c[2]) + r[2] < QocCylinderGetHalfHeight(prim) && radial < QocCylinderGetRadius(prim);
    }
    case kSpherePrim: return farthest < QocSphereGetRadius(prim);
    default: return false;
    }
}

// The primitive's half width along the unit (or zero) direction n.
double primHalfWidth(QocGeometryID prim, const BVVec3& n)
{
    switch (primKind(prim)) {
    case kBoxPrim: {
        const QoReal* h = QocBoxGetRadii(prim);
        return fabs(h[0] * n[0]) + fabs(h[1] * n[1]) + fabs(h[2] * n[2]);
    }
    case kCylinderPrim:
        return QocCylinderGetRadius(prim) * sqrt(n[0] * n[0] + n[1] * n[1]) +
               fabs(QocCylinderGetHalfHeight(prim) * n[2]);
    case kSpherePrim: return QocSphereGetRadius(prim);
    default: return 0.0;
    }
}

void triangleOf(const CxTriangleMesh* mesh, int t, QoReal* tri[3], const QoReal** normal)
{
    lsVec3 *a, *b, *c, *n;
    CxTriangleMeshGetTriangleVertexPtrs(mesh, t, &a, &b, &c);
    CxTriangleMeshGetTriangleNormalPtr(mesh, t, &n);
    tri[0] = a->v;
    tri[1] = b->v;
    tri[2] = c->v;
    *normal = n->v;
}

// The primitive-triangle distance of triangle t under limit (the routine's search limit).
double leafDistance(const CxTriangleMesh* mesh, int t, QocGeometryID prim, const lsTransform& m, double limit,
                    QocDistanceResult* out)
{
    QoReal* tri[3];
    const QoReal* normal;
    triangleOf(mesh, t, tri, &normal);
    out->distanceLB = limit;
    out->distanceUB = limit;
    primTriDist(prim, tri, normal, m.m, *out);
    return out->distanceLB;
}

// Writes the routine's points, in the primitive's frame with point1 on the primitive, to the
// result in world coordinates with point1 on the mesh triangle.
void storeWorldPoints(const QocDistanceResult& scratch, const lsTransform& primTM, QocDistanceResult* result)
{
    primTM.transform(lsVec3(scratch.point2)).get(result->point1);
    primTM.transform(lsVec3(scratch.point1)).get(result->point2);
}

void finish(QocDistanceResult* result, double lb, double ub)
{
    result->distanceLB = lb;
    result->distanceUB = ub;
}

// The search below the root (Algorithms step 4): the leaf reached, or null on a stop, with the
// bounds written to the result. A comparison with NaN counts as met. A leaf at the top is exact
// (or is measured first when its bound was the search limit), so the stops on the search's own
// upper bound end on it rather than without a triangle; the request's max still stops at once.
const BVDNode* search(DistQueueWithMaxMeshPrim& q, const QocDistanceRequest& request, QocDistanceResult* result)
{
    BVDist last = q.top();
    for (;;) {
        if (q.failed()) {
            const BVDist& T = q.empty() ? last : q.top();
            finish(result, T.distance_lb(), T.distance_ub());
            return nullptr;
        }
        if (q.empty()) {
            finish(result, 0.0, DBL_MAX);
            return nullptr;
        }
        const BVDist T = q.top();
        const double lb = T.distance_lb();
        const bool leaf = T.node->isLeaf();
        if (!(request.max > lb) ||
            (!leaf && (!(q.QmaxMinTri > request.min) || !(q.QmaxMinTri - lb > request.relativeError * lb)))) {
            finish(result, lb, T.distance_ub());
            return nullptr;
        }
        q.pop();
        last = T;
        if (!leaf) {
            q.breakNode(T);
            continue;
        }
        if (T.clamped) {
            // The leaf's bound was the search limit, not its distance: measure it exactly and
            // offer it again, so that the search ends only on a triangle it measured.
            double unlimited = DBL_MAX;
            const BVDist exact(T.node, q.mesh, q.prim, *q.m2To1Global, DBL_MAX, unlimited);
            if (exact.distance_lb() > lb) {
                q.pushIfSmall(exact);
                continue;
            }
        }
        finish(result, lb, T.distance_ub());
        return T.node;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Entries and the queue

BVDist::BVDist(const BVDNode* n, const CxTriangleMesh* mesh, QocGeometryID prim, const BVTransform& meshToPrim,
               double limit, double& bound)
    : node(n), _distance_lb(0.0), _distance_ub(0.0), clamped(false)
{
    if (!n->isLeaf()) {
        distanceBoxNodeLbUb(mesh, prim, meshToPrim, limit, bound);
        return;
    }
    lsTransform m;
    meshToPrim.copyTo(&m);
    QocDistanceResult scratch = {};
    const double s = leafDistance(mesh, n->mTriId, prim, m, limit, &scratch);
    clamped = limit <= s;
    _distance_lb = _distance_ub = clamped ? limit : s;
}

void BVDist::distanceBoxNodeLbUb(const CxTriangleMesh*, QocGeometryID prim, const BVTransform& meshToPrim, double,
                                 double& bound)
{
    const CxObb& box = node->mOBB;
    const lsVec3& e = box.mBox.ext;
    BVVec3 A[3];
    for (int i = 0; i < 3; ++i)
        A[i] = meshToPrim.transformWithoutTranslate(box.mTm.row[i]);
    const BVVec3 c = meshToPrim.transform(box.mTm.row[3]);
    const double d = c.norm();
    const BVVec3 n = d != 0.0 ? c / d : c;
    double rNode = 0.0, reachAlongC = 0.0;
    for (int i = 0; i < 3; ++i) {
        rNode += fabs(A[i].dot(n) * e[i]);
        reachAlongC += fabs(A[i].dot(c)) * e[i];
    }
    // The farthest corner from the primitive's origin (the axes are orthonormal): every point of
    // the box, so every triangle below, lies within it, and the origin lies in the primitive.
    const double farthest = sqrt(d * d + 2.0 * reachAlongC + e.square_norm());
    _distance_lb = d - rNode - primHalfWidth(prim, n);
    _distance_ub = boxInsidePrimitive(prim, c, A, e, farthest) ? 0.0 : farthest;
    if (bound > _distance_ub)
        bound = _distance_ub;
}

DistQueueWithMaxMeshPrim::DistQueueWithMaxMeshPrim(const CxTriangleMesh* m, QocGeometryID p, const BVTransform* t)
    : QmaxMin(DBL_MAX), QmaxMinTri(DBL_MAX), prim(p), mesh(m), m2To1Global(t)
{}

void DistQueueWithMaxMeshPrim::pushIfSmall(const BVDist& e)
{
    if (QmaxMin > e.distance_ub())
        QmaxMin = e.distance_ub();
    if (e.distance_lb() <= QmaxMin)
        push(e, kApproxFn);
}

void DistQueueWithMaxMeshPrim::breakNode(const BVDist& e)
{
    pushIfSmall(BVDist(e.node->getLeftNode(), mesh, prim, *m2To1Global, QmaxMinTri, QmaxMinTri));
    pushIfSmall(BVDist(e.node->getRightNode(), mesh, prim, *m2To1Global, QmaxMinTri, QmaxMinTri));
}

void tmMeshToPrimGlobal(const lsTransform& meshTM, const lsTransform& primTM, BVTransform* bv, lsTransform* m)
{
    bv->thisIsFirstThenInverseSecond(BVTransform(&meshTM), BVTransform(&primTM));
    bv->copyTo(m);
}

// ---------------------------------------------------------------------------
// Public functions

void QocTriangleMeshPrimitiveApproximateDistance(QocModelPair* pair, QocDistanceRequest* request,
                                                 QocDistanceResult* result)
{
    result->element2.tag = -1;
    result->element1.tag = -1;
    QocGeometryID meshGeometry = QocModelGetGeometry(pair->model1), prim = QocModelGetGeometry(pair->model2);
    if (!MeshDistIsSearchable(meshGeometry) || primKind(prim) == kNoPrim) {
        finish(result, 0.0, DBL_MAX);
        return;
    }
    const CxTriangleMesh* mesh = reinterpret_cast<const CxTriangleMesh*>(meshGeometry);
    const lsTransform& meshTM = lsTransformFrom(QocModelGetTransformPtr(pair->model1));
    const lsTransform& primTM = lsTransformFrom(QocModelGetTransformPtr(pair->model2));
    BVTransform meshToPrim;
    lsTransform meshToPrim4;
    tmMeshToPrimGlobal(meshTM, primTM, &meshToPrim, &meshToPrim4);

    DistQueueWithMaxMeshPrim q(mesh, prim, &meshToPrim);
    const BVDNode* root = static_cast<const BVDNode*>(mesh->m_bvt->getRootNodePtr());
    const BVDist rootEntry(root, mesh, prim, meshToPrim, q.QmaxMinTri, q.QmaxMinTri);
    if (!q.push(rootEntry, kApproxFn)) {
        finish(result, rootEntry.distance_lb(), rootEntry.distance_ub());
        return;
    }
    q.QmaxMin = q.QmaxMinTri;
    const BVDNode* leaf = search(q, *request, result);
    q.release();
    if (!leaf)
        return;

    // Final evaluation: the reported triangle's exact distance and closest points.
    result->element1.tag = leaf->mTriId;
    QocDistanceResult scratch = {};
    leafDistance(mesh, leaf->mTriId, prim, meshToPrim4, DBL_MAX, &scratch);
    if (scratch.distanceLB < DBL_MAX) {
        result->distanceLB = scratch.distanceLB;
        storeWorldPoints(scratch, primTM, result);
    }
}

void QocTriangleMeshPrimitiveDistance(QocModelPair* pair, QocDistanceResult* result)
{
    QocDistanceRequest request;
    QocDistanceRequestInit(&request);
    QocTriangleMeshPrimitiveApproximateDistance(pair, &request, result);
}

void QocTriangleMeshBoxApproximateDistanceBF(QocModelPair* pair, QocDistanceRequest*, QocDistanceResult* result)
{
    result->element2.tag = -1;
    result->element1.tag = -1;
    finish(result, DBL_MAX, -DBL_MAX);
    QocGeometryID meshGeometry = QocModelGetGeometry(pair->model1), box = QocModelGetGeometry(pair->model2);
    if (primKind(box) != kBoxPrim) {
        QoWarning(1, "QocTriangleMeshBoxApproximateDistanceBF(): model 2 is not a box; no distance.\n");
        return;
    }
    if (!meshGeometry || meshGeometry->mID != CxTriangleMeshGetTypeId())
        return;
    const CxTriangleMesh* mesh = reinterpret_cast<const CxTriangleMesh*>(meshGeometry);
    const lsTransform& primTM = lsTransformFrom(QocModelGetTransformPtr(pair->model2));
    BVTransform meshToPrim;
    lsTransform m;
    tmMeshToPrimGlobal(lsTransformFrom(QocModelGetTransformPtr(pair->model1)), primTM, &meshToPrim, &m);
    for (int i = 0; i < mesh->m_triangleCount; ++i) {
        QoReal* tri[3];
        const QoReal* normal;
        triangleOf(mesh, i, tri, &normal);
        QocDistanceResult scratch = *result;
        boxTriDist3(box, tri, normal, m.m, scratch);
        if (result->distanceLB > scratch.distanceLB) {
            finish(result, scratch.distanceLB, scratch.distanceUB);
            storeWorldPoints(scratch, primTM, result);
            result->element1.tag = i;
        }
    }
}

void QocTriangleMeshPrimitiveRegisterApproximateDistance()
{
    const int mesh = QocTriangleMeshGetTypeId();
    QocInteractionTableRegisterApproximateDistanceFn(mesh, QocSphereGetTypeId(),
                                                     QocTriangleMeshPrimitiveApproximateDistance);
    QocInteractionTableRegisterApproximateDistanceFn(mesh, QocBoxGetTypeId(),
                                                     QocTriangleMeshPrimitiveApproximateDistance);
    QocInteractionTableRegisterApproximateDistanceFn(mesh, QocCylinderGetTypeId(),
                                                     QocTriangleMeshPrimitiveApproximateDistance);
}

// The exact slot of these pairs stays empty: QocDistance falls back to the approximate function
// with the unlimited request, which is QocTriangleMeshPrimitiveDistance.
void QocTriangleMeshPrimitiveRegisterDistance() { QocTriangleMeshPrimitiveRegisterApproximateDistance(); }
