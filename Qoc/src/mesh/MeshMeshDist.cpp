/*
 * Finds the distance between two triangle meshes by a best-first search over pairs of tree nodes.
 * The second mesh is mapped into the first one's frame; the search then pops the pair with the
 * smallest lower bound, splits one of its nodes and queues the children that can still beat the
 * best upper bound. It ends at a pair of leaves or once the request's limits are met. The chosen
 * triangles are measured again in world coordinates to obtain the closest points.
 */
#include "mesh/MeshMeshDist.h"

#include "QocInteractions.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocTriangleMesh.h"
#include "QocTriangleMeshDistance.h"
#include "mesh/TriTriDist.h"

#include <float.h>
#include <math.h>

namespace {

const char kApproxFn[] = "QocTriangleMeshTriangleMeshApproximateDistance";

// Gives an early stop a triangle to report: a real leaf below n, though not necessarily the
// closest one.
const BVDNode* leftmostLeaf(const BVDNode* n)
{
    while (!n->isLeaf())
        n = n->getLeftNode() ? n->getLeftNode() : n->getRightNode();
    return n;
}

} // namespace

// Measured in the first mesh's frame, so m0's corners and normal are used in place and only m1's
// triangle is mapped.
static double DistBVDNodeLeafLeaf(const CxTriangleMesh* m0, const CxTriangleMesh* m1, const BVDNode* a,
                                  const BVDNode* b, const BVTransform& m2To1)
{
    lsVec3 *a0, *a1, *a2, *na;
    CxTriangleMeshGetTriangleVertexPtrs(m0, a->mTriId, &a0, &a1, &a2);
    CxTriangleMeshGetTriangleNormalPtr(m0, a->mTriId, &na);
    MeshDistTriangle q;
    MeshDistMapTriangle(m1, b->mTriId, m2To1, &q);
    TriTriDist dist(a0, a1, a2, &q.v[0], &q.v[1], &q.v[2], na, &q.n);
    return dist.getMinDist();
}

// Centres 10 apart with projected half-widths 2 and 3 give a lower bound of 5, and half-diagonals
// 3 and 4 an upper bound of 17. Overlapping boxes can give a negative lower bound, which merely
// sorts early.
static void distanceBoxBoxLbUb(const QocMeshMeshDistData* data, const BVDNode* x, const BVDNode* y, double* lower,
                               double* upper)
{
    if (x->isLeaf() && y->isLeaf()) {
        *lower = *upper = DistBVDNodeLeafLeaf(data->m0, data->m1, x, y, data->m2To1Global_distance);
        return;
    }
    const BVTransform& P = x->mOBB.mTm;
    const lsVec3 &e1 = x->mOBB.mBox.ext, &e2 = y->mOBB.mBox.ext;
    const BVVec3 c2 = data->m2To1Global_distance.transform(y->mOBB.mTm.row[3]);
    const BVVec3 D = P.inverseTransformWithoutTranslate(c2 - P.row[3]);
    BVVec3 w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = P.inverseTransformWithoutTranslate(
            data->m2To1Global_distance.transformWithoutTranslate(y->mOBB.mTm.row[i]));
    const double d = D.norm();
    // Coinciding centres leave n zero, which avoids the division and makes both radii and the
    // lower bound 0.
    const BVVec3 n = d != 0.0 ? D / d : D;
    double r1 = 0.0, r2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        r1 += fabs(e1[i] * n[i]);
        r2 += fabs(w[i].dot(n) * e2[i]);
    }
    *lower = d - r1 - r2;
    // Any point of either box lies within its half-diagonal of its centre.
    *upper = d + e1.norm() + e2.norm();
}

static void breakNode1_distance(const QocMeshMeshDistData* data, const BVPairDist& top, DistQueueWithMax& q)
{
    q.pushIfSmall(BVPairDist(data, top.first->getLeftNode(), top.second, top.relDepth - 1));
    q.pushIfSmall(BVPairDist(data, top.first->getRightNode(), top.second, top.relDepth - 1));
}

static void breakNode2_distance(const QocMeshMeshDistData* data, const BVPairDist& top, DistQueueWithMax& q)
{
    q.pushIfSmall(BVPairDist(data, top.first, top.second->getLeftNode(), top.relDepth + 1));
    q.pushIfSmall(BVPairDist(data, top.first, top.second->getRightNode(), top.relDepth + 1));
}

// T may be a pair of inner nodes; the triangles are then arbitrary ones below it, whose distance
// still lies between the two bounds because these hold for everything under the nodes.
static void stopOn(const BVPairDist& T, int* tri1, int* tri2, double* distLB, double* distUB)
{
    *distLB = T.distance_lb();
    *distUB = T.distance_ub();
    *tri1 = leftmostLeaf(T.first)->mTriId;
    *tri2 = leftmostLeaf(T.second)->mTriId;
}

static void distance(QocMeshMeshDistData* data, const BVDNode* root1, const BVTransform& t1, const BVDNode* root2,
                     const BVTransform& t2, double inMinDist, double inMaxDist, double inEpsilon, int* tri1, int* tri2,
                     double* distLB, double* distUB)
{
    data->m2To1Global_distance.thisIsFirstThenInverseSecond(t2, t1);
    DistQueueWithMax q(data);
    const BVPairDist root(data, root1, root2, 0);
    if (!q.push(root, kApproxFn)) {
        stopOn(root, tri1, tri2, distLB, distUB);
        return;
    }
    // Remembers the latest popped pair, so a refused growth that leaves the queue empty still has
    // something to report.
    BVPairDist last = root;
    for (;;) {
        if (q.failed()) {
            stopOn(q.empty() ? last : q.top(), tri1, tri2, distLB, distUB);
            return;
        }
        if (q.empty()) {
            *distLB = *distUB = DBL_MAX;
            return;
        }
        // A copy is needed, because pop() and later pushes overwrite or move the array that top()
        // refers to.
        const BVPairDist T = q.top();
        // The search stops when the upper bound is down to inMinDist, when lb has reached
        // inMaxDist, or when the gap is within the relative error: with bounds 9 and 10 and an
        // error of 0.2, the gap 1 is not above 1.8.
        const double lb = T.distance_lb();
        // Met when any comparison fails, NaN included.
        if (!(q.QmaxMin > inMinDist) || !(inMaxDist > lb) || !(q.QmaxMin - lb > inEpsilon * lb)) {
            stopOn(T, tri1, tri2, distLB, distUB);
            return;
        }
        q.pop();
        last = T;
        const bool leaf1 = T.first->isLeaf(), leaf2 = T.second->isLeaf();
        if (leaf1 && leaf2) {
            *tri1 = T.first->mTriId;
            *tri2 = T.second->mTriId;
            *distLB = *distUB = lb;
            return;
        }
        // A leaf cannot be split. Otherwise the balance alternates the trees: from 0 the first
        // node is split, giving −1, then the second, returning to 0.
        if (leaf1 || (!leaf2 && T.relDepth < 0))
            breakNode2_distance(data, T, q);
        else
            breakNode1_distance(data, T, q);
    }
}

static double distanceTriTriTwoTrans(const CxTriangleMesh* m0, int t0, const CxTriangleMesh* m1, int t1,
                                     const BVTransform& T1, const BVTransform& T2, lsVec3* p1, lsVec3* p2)
{
    MeshDistTriangle a, b;
    MeshDistMapTriangle(m0, t0, T1, &a);
    MeshDistMapTriangle(m1, t1, T2, &b);
    TriTriDist dist(&a.v[0], &a.v[1], &a.v[2], &b.v[0], &b.v[1], &b.v[2], &a.n, &b.n);
    return dist.getMinDist(p1, p2);
}

// ---------------------------------------------------------------------------

BVPairDist::BVPairDist(const QocMeshMeshDistData* data, const BVDNode* x, const BVDNode* y, int depth)
    : first(x), second(y), relDepth(depth)
{
    distanceBoxBoxLbUb(data, x, y, &_distance_lb, &_distance_ub);
}

DistQueueWithMax::DistQueueWithMax(const QocMeshMeshDistData* data) : QmaxMin(DBL_MAX), distData(data) {}

// With QmaxMin at 8, an entry bounded by 3 and 6 lowers it to 6 and is queued; a later one
// starting at 7 is dropped. Equality has to pass, or a leaf pair that has just set QmaxMin to its
// own distance would be lost.
void DistQueueWithMax::pushIfSmall(const BVPairDist& e)
{
    if (QmaxMin > e.distance_ub())
        QmaxMin = e.distance_ub();
    if (e.distance_lb() <= QmaxMin)
        push(e, kApproxFn);
}

void QocTriangleMeshTriangleMeshApproximateDistance(QocModelPair* pair, QocDistanceRequest* request,
                                                    QocDistanceResult* result)
{
    QocGeometryID g1 = QocModelGetGeometry(pair->model1), g2 = QocModelGetGeometry(pair->model2);
    result->element2.tag = -1;
    result->element1.tag = -1;
    if (!MeshDistIsSearchable(g1) || !MeshDistIsSearchable(g2)) {
        result->distanceLB = result->distanceUB = DBL_MAX;
        return;
    }
    QocMeshMeshDistData data;
    data.m0 = reinterpret_cast<CxTriangleMesh*>(g1);
    data.m1 = reinterpret_cast<CxTriangleMesh*>(g2);
    const BVTransform t1(reinterpret_cast<const lsTransform*>(QocModelGetTransformPtr(pair->model1)));
    const BVTransform t2(reinterpret_cast<const lsTransform*>(QocModelGetTransformPtr(pair->model2)));
    const BVDNode* root1 = static_cast<const BVDNode*>(data.m0->m_bvt->getRootNodePtr());
    const BVDNode* root2 = static_cast<const BVDNode*>(data.m1->m_bvt->getRootNodePtr());
    distance(&data, root1, t1, root2, t2, request->min, request->max, request->relativeError, &result->element1.tag,
             &result->element2.tag, &result->distanceLB, &result->distanceUB);
    // The search keeps no points, so they are computed here for the final pair; tags still at −1
    // mean that no pair was found, and the points stay untouched.
    if (result->element1.tag >= 0 && result->element2.tag >= 0) {
        lsVec3 p1(result->point1), p2(result->point2);
        distanceTriTriTwoTrans(data.m0, result->element1.tag, data.m1, result->element2.tag, t1, t2, &p1, &p2);
        p1.get(result->point1);
        p2.get(result->point2);
    }
}

// Runs the same search with the limits that QocDistanceRequestInit fills in, so those values
// decide how early it may stop.
void QocTriangleMeshTriangleMeshDistance(QocModelPair* pair, QocDistanceResult* result)
{
    QocDistanceRequest request;
    QocDistanceRequestInit(&request);
    QocTriangleMeshTriangleMeshApproximateDistance(pair, &request, result);
}

void QocTriangleMeshTriangleMeshRegisterApproximateDistance()
{
    QocInteractionTableRegisterApproximateDistanceFn(QocTriangleMeshGetTypeId(), QocTriangleMeshGetTypeId(),
                                                     QocTriangleMeshTriangleMeshApproximateDistance);
}

void QocTriangleMeshTriangleMeshRegisterDistance()
{
    QocInteractionTableRegisterDistanceFn(QocTriangleMeshGetTypeId(), QocTriangleMeshGetTypeId(),
                                          QocTriangleMeshTriangleMeshDistance);
}
