/*
 * Finds how deeply two triangle meshes overlap along a given direction, optionally only near a
 * bounding sphere. The entry point checks both geometries, normalises the direction and turns it
 * into the first mesh's frame, where a best-first search over pairs of tree nodes runs. Overlap
 * shows as a value of at most zero, and the smallest value wins. The winning triangles are then
 * processed again in world coordinates for their witness points.
 */
#include "mesh/MeshMeshPen.h"

#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocTriangleMeshDistance.h"
#include "mesh/CxSODistTriTri.h"
#include "mesh/IxTriangleMeshPrimitives.h"
#include "mesh/ObbDisjoint.h"

#include <float.h>
#include <math.h>

namespace {

const char kPenFn[] = "QocTriangleMeshTriangleMeshPenetrationSphereBounded";

void nothingFound(QocDistanceResult* r)
{
    r->element1.tag = r->element2.tag = -1;
    r->distanceLB = r->distanceUB = DBL_MAX;
}

QoReal PenBVDNodeLeafLeaf(const QocMeshMeshPenData* penData, const BVDNode* left, const BVDNode* right,
                          const lsVec3& dirIn1)
{
    lsVec3 *a0, *a1, *a2, *na;
    CxTriangleMeshGetTriangleVertexPtrs(penData->m0, left->mTriId, &a0, &a1, &a2);
    CxTriangleMeshGetTriangleNormalPtr(penData->m0, left->mTriId, &na);
    MeshDistTriangle q;
    MeshDistMapTriangle(penData->m1, right->mTriId, penData->m2To1Global_Penetration, &q);
    CxSODistTriTri dist(a0, a1, a2, &q.v[0], &q.v[1], &q.v[2], na, &q.n, &dirIn1);
    dist.process();
    return dist.dist;
}

// right's box frame in left's box frame, through mesh 1's frame.
BVTransform find_m2To1(const QocMeshMeshPenData* penData, const BVDNode* left, const BVDNode* right)
{
    BVTransform rightIn1, rightInLeft;
    rightIn1.thisIsFirstThenSecond(right->mOBB.mTm, penData->m2To1Global_Penetration);
    rightInLeft.thisIsFirstThenInverseSecond(rightIn1, left->mOBB.mTm);
    return rightInLeft;
}

// The centre must be given in the frame of the node's own mesh, which is why the query data holds
// two local copies of the sphere position.
bool sphereMeets(const BVDNode* node, const lsVec3& centre, QoReal radius)
{
    const BVVec3 q = node->mOBB.mTm.inverseTransform(BVVec3(centre));
    return Box_Sphere_Intersect(&node->mOBB, q.v, radius) != 0;
}

// The two world triangles' witness points along the world direction; false when none is found.
bool worldWitness(const QocMeshMeshPenData& data, int t0, int t1, const lsTransform& T1, const lsTransform& T2,
                  const lsVec3& dir, lsVec3* p1, lsVec3* p2)
{
    MeshDistTriangle a, b;
    MeshDistMapTriangle(data.m0, t0, BVTransform(&T1), &a);
    MeshDistMapTriangle(data.m1, t1, BVTransform(&T2), &b);
    CxSODistTriTri dist(&a.v[0], &a.v[1], &a.v[2], &b.v[0], &b.v[1], &b.v[2], &a.n, &b.n, &dir);
    if (!dist.process())
        return false;
    *p1 = dist.pt[0];
    *p2 = dist.pt[1];
    return true;
}

// Steps 6 to 8: the answering leaf pair, or false when nothing is found.
bool Penetration(PenQueueWithMax& q, BVPairPen* answer)
{
    const CxTriangleMesh *m0 = q.penData->m0, *m1 = q.penData->m1;
    q.push(BVPairPen(q.penData, static_cast<const BVDNode*>(m0->m_bvt->getRootNodePtr()),
                     static_cast<const BVDNode*>(m1->m_bvt->getRootNodePtr()), 0, q.dirIn1),
           kPenFn);
    // A refused growth ends the search without an answer, since the dropped entry might have led
    // to the deepest pair.
    while (!q.empty() && !q.failed()) {
        const BVPairPen T = q.top();
        q.pop();
        // Also a NaN bound ends the search: nothing can be said below it.
        if (!(T.penetration_lb() <= 0.0))
            return false;
        // No queued pair has a smaller lower bound, and a leaf pair's bound is its exact value, so
        // the first leaf pair popped is the deepest.
        const bool leaf1 = T.first->isLeaf(), leaf2 = T.second->isLeaf();
        if (leaf1 && leaf2) {
            *answer = T;
            return true;
        }
        if (leaf1 || (!leaf2 && T.relDepth < 0))
            q.breakNode2(T);
        else
            q.breakNode1(T);
    }
    return false;
}

// Warns only about a null geometry or one of another type; a mesh without triangles or without a
// built tree is refused silently.
bool checkModel(QocGeometryID g, int which)
{
    if (MeshDistIsSearchable(g))
        return true;
    if (!g || g->mID != CxTriangleMeshGetTypeId())
        QoWarning(1, "%s(): model %d is not a triangle mesh; nothing found.\n", kPenFn, which);
    return false;
}

} // namespace

// A pair with a node outside the sphere gets DBL_MAX, so it sorts behind the overlapping pairs and
// cannot pass the search's test for values of at most zero. A radius of 0 skips the sphere test.
void PenetrationBoxBoxLbUb(const QocMeshMeshPenData* penData, const BVDNode* left, const BVDNode* right, QoReal* Pen,
                           QoReal* PenUb, const lsVec3& dirIn1)
{
    if (penData->bsphereRadius > 0.0 && (!sphereMeets(left, penData->bspherePos0, penData->bsphereRadius) ||
                                         !sphereMeets(right, penData->bspherePos1, penData->bsphereRadius))) {
        *Pen = *PenUb = DBL_MAX;
        return;
    }
    if (left->isLeaf() && right->isLeaf()) {
        *Pen = *PenUb = PenBVDNodeLeafLeaf(penData, left, right, dirIn1);
        return;
    }
    const BVTransform T = find_m2To1(penData, left, right);
    // The box bound takes the direction in left's box frame. The upper bound stays at DBL_MAX, so
    // inner pairs never tighten QmaxMin; only leaf pairs do.
    const lsVec3 dirInLeft = left->mOBB.mTm.inverseTransformWithoutTranslate(BVVec3(dirIn1)).ls();
    *Pen = CxSODistBoxBox(left->mOBB, right->mOBB, T, dirInLeft);
    *PenUb = DBL_MAX;
}

// With QmaxMin at −0.5 from a leaf pair, an entry bounded by −0.2 is dropped and one bounded by
// −0.9 is queued. Equality passes, so the leaf pair that set QmaxMin is queued too.
void PenQueueWithMax::pushIfSmall(const BVPairPen& d)
{
    if (QmaxMin > d.penetration_ub())
        QmaxMin = d.penetration_ub();
    if (d.penetration_lb() <= QmaxMin)
        push(d, kPenFn);
}

void PenQueueWithMax::breakNode1(const BVPairPen& top)
{
    pushIfSmall(BVPairPen(penData, top.first->getLeftNode(), top.second, top.relDepth - 1, dirIn1));
    pushIfSmall(BVPairPen(penData, top.first->getRightNode(), top.second, top.relDepth - 1, dirIn1));
}

void PenQueueWithMax::breakNode2(const BVPairPen& top)
{
    pushIfSmall(BVPairPen(penData, top.first, top.second->getLeftNode(), top.relDepth + 1, dirIn1));
    pushIfSmall(BVPairPen(penData, top.first, top.second->getRightNode(), top.relDepth + 1, dirIn1));
}

void QocTriangleMeshTriangleMeshPenetrationSphereBounded(QocModelPair* pair, const QoReal* direction,
                                                         QocDistanceResult* r, const QoReal* bPosition, QoReal bRadius)
{
    QocGeometryID g1 = QocModelGetGeometry(pair->model1), g2 = QocModelGetGeometry(pair->model2);
    // Both checks run before the test, so two unsuitable models each get their warning.
    const bool ok1 = checkModel(g1, 1), ok2 = checkModel(g2, 2);
    if (!ok1 || !ok2) {
        nothingFound(r);
        return;
    }
    QocMeshMeshPenData data;
    data.m0 = reinterpret_cast<CxTriangleMesh*>(g1);
    data.m1 = reinterpret_cast<CxTriangleMesh*>(g2);
    data.bsphereEnabled = 0;
    const lsTransform& T1 = lsTransformFrom(QocModelGetTransformPtr(pair->model1));
    const lsTransform& T2 = lsTransformFrom(QocModelGetTransformPtr(pair->model2));
    // Stays 0 for a null bPosition, which turns the sphere test off.
    data.bsphereRadius = 0.0;
    if (bPosition) {
        data.bspherePos = lsVec3(bPosition);
        data.bspherePos0 = T1.inverseTransform(data.bspherePos);
        data.bspherePos1 = T2.inverseTransform(data.bspherePos);
        data.bsphereRadius = bRadius;
    }
    lsVec3 dir(direction);
    const double length = dir.norm();
    if (length == 0.0)
        return;
    // A direction (0, 3, 4) of length 5 becomes (0, 0.6, 0.8), so the length passed in does not
    // affect the depth.
    dir *= 1.0 / length;
    const BVTransform B1(&T1), B2(&T2);
    data.m2To1Global_Penetration.thisIsFirstThenInverseSecond(B2, B1);
    const lsVec3 dirIn1 = T1.inverseTransformWithoutTranslate(dir);

    PenQueueWithMax q(&data, dirIn1);
    BVPairPen answer = {};
    const bool found = Penetration(q, &answer);
    // The answer is a copy whose pointers lead into the meshes' trees, so it outlives the queue's
    // storage.
    q.release();
    if (!found) {
        nothingFound(r);
        return;
    }
    r->element1.tag = answer.first->mTriId;
    r->element2.tag = answer.second->mTriId;
    r->distanceLB = r->distanceUB = answer.penetration_lb();
    lsVec3 p1, p2;
    // When no witness is found, the tags and distances stored above are kept and the points are
    // left untouched.
    if (worldWitness(data, answer.first->mTriId, answer.second->mTriId, T1, T2, dir, &p1, &p2)) {
        p1.get(r->point1);
        p2.get(r->point2);
    }
}

void QocTriangleMeshTriangleMeshPenetration(QocModelPair* pair, const QoReal* direction, QocDistanceResult* r)
{
    // The null position leaves the sphere test off, and the radius is then not read.
    QocTriangleMeshTriangleMeshPenetrationSphereBounded(pair, direction, r, nullptr, 0.0);
}
