// Mesh-mesh contacts. Both trees are walked together in world coordinates, node pairs pruned
// by the separating-axis test of their boxes; each intersecting pair of leaf triangles gives
// the two ends of its intersection segment as contacts (or a coplanar overlap's corners), with
// a normal chosen from the two faces and checked against their neighbours, and a depth along
// it. Small meshes instead get one normal fitted to all contact points and one depth measured
// by two rays through the meshes, their triangles being too few to give each contact its own.

#include "mesh/IxTriangleMeshTriangleMesh.h"

#include "QocInteractions.h"
#include "QocLineSegIntersect.h"
#include "QocModelPair.h"
#include "QocTriangleMesh.h"
#include "math/lsVec3.h"
#include "mesh/CxSODistTriTri.h"
#include "mesh/IxTriangleMeshLineSegment.h"
#include "mesh/IxTriangleMeshPrimitives.h"
#include "mesh/IxTriangleMeshTriList.h"
#include "mesh/ObbDisjoint.h"
#include "mesh/TriTriIsctTest.h"
#include "primitives/QocPairSupport.h"

namespace {

// Two normals whose dot product is below this point in opposite directions.
const lsReal kOppositeCos = -0.9;

// Contacts kept by the culling; its cap in the normal mode and in the one-normal mode, where
// no contact is written past the cap of the normal mode's slots.
const int kContactsReq = 12;
const int kCullCap = 30;
const int kOneNormalCullCap = 4;
// The one-normal mode: triangle counts summing below the first with one below the second.
const int kOneNormalSum = 120;
const int kOneNormalSmall = 20;
// Shorter blended or plane normals are not usable; shorter merged normals drop their contact.
const lsReal kUsableNormal = 1e-14;
const lsReal kDropNormal = 1e-7;
// The rays of the one-normal depth start this far behind the mean contact point and end this
// far ahead of it; the sum of their two start offsets, in single precision, is subtracted.
const lsReal kRayBehind = 0.1;
const lsReal kRayAhead = 0.9;
const lsReal kRayOffsets = (lsReal)0.2f;
// The room declared to the triangle-triangle test.
const int kTriTriRoom = 6;

lsReal distanceSquare(const QocContact& a, const QocContact& b)
{
    return (lsVec3(a.position) - lsVec3(b.position)).square_norm();
}

// Folds R's normal and separation into K's: agreeing normals keep the deeper separation,
// opposite ones leave K as it is, the others average both.
void mergeNormals(QocContact& K, const QocContact& R, lsReal cullCosAngle)
{
    const lsVec3 nK(K.normal), nR(R.normal);
    const lsReal c = nK.dot(nR);
    if (c >= cullCosAngle) {
        if (R.separation < K.separation)
            K.separation = R.separation;
    } else if (c >= kOppositeCos) {
        lsVec3 sum = nK + nR;
        sum.normalize();
        sum.get(K.normal);
        K.separation = 0.5 * (K.separation + R.separation);
    }
}

} // namespace

int CullContacts(QocIntersectResult* result, CullInfo* cull, int maxCount)
{
    if (maxCount < 1)
        maxCount = 1;
    QocContact* C = result->contacts;
    const int n = result->contactCount;
    QocContact& X = C[n];
    // The closest pair so far, (C[k], C[r]), r = n naming the new contact.
    int k = 0, r = n;
    lsReal best = 0.0;
    for (int i = 0; i < n; ++i) {
        const lsReal d = distanceSquare(C[i], X);
        if (d < cull->cullDistanceSquare) {
            mergeNormals(C[i], X, cull->cullCosAngle);
            return 0;
        }
        if (i == 0 || d < best)
            best = d, k = i;
    }
    if (n < maxCount) {
        result->contactCount = n + 1;
        return 0;
    }
    for (int j = 1; j < n; ++j)
        for (int i = 0; i < j; ++i) {
            const lsReal d = distanceSquare(C[j], C[i]);
            if (d < best)
                best = d, k = j, r = i;
        }
    QocContact& K = C[k];
    const QocContact& R = C[r];
    for (int a = 0; a < 3; ++a)
        K.position[a] = 0.5 * (K.position[a] + R.position[a]);
    mergeNormals(K, R, cull->cullCosAngle);
    if (r != n)
        C[r] = X;
    return 1;
}

bool ValidateNormalForAdjacentTriangle(const CxTriangleMesh* mesh, int index, const lsVec3& v0, const lsVec3& v1,
                                       const lsVec3& v2, const lsVec3& N, const lsVec3& n)
{
    lsVec3 edgeCos, edgeSin;
    CxTriangleMeshGetEdgeAngles(mesh, index, &edgeCos, &edgeSin);
    const lsVec3 edge[3] = {v1 - v0, v2 - v1, v0 - v2};
    return ValidateNormalAgainstEdges(N, edge, edgeCos, edgeSin, n);
}

// ---------------------------------------------------------------------------
// Triangle pairs

namespace {

// A leaf's triangle in the world: vertex copies, the stored unit normal turned, its index.
struct WorldTriangle {
    lsVec3 v[3];
    lsVec3 N;
    int index;
    const CxTriangleMesh* mesh;

    WorldTriangle(const BVTree* tree, const BVNode* leaf, const BVTransform& xf)
        : index(leaf->mTriId), mesh(tree->mMesh)
    {
        lsVec3 *a, *b, *c, *n;
        CxTriangleMeshGetTriangleVertexPtrs(mesh, index, &a, &b, &c);
        v[0] = xf.transform(BVVec3(*a)).ls();
        v[1] = xf.transform(BVVec3(*b)).ls();
        v[2] = xf.transform(BVVec3(*c)).ls();
        CxTriangleMeshGetTriangleNormalPtr(mesh, index, &n);
        N = xf.transformWithoutTranslate(BVVec3(*n)).ls();
    }
    bool accepts(const lsVec3& n) const
    {
        return ValidateNormalForAdjacentTriangle(mesh, index, v[0], v[1], v[2], N, n);
    }
    lsReal area() const { return CxTriangleMeshGetTriangleArea(mesh, index); }
};

// The normal of a crossing by the test's code: B's face for A cutting through it (code 2), A's
// reversed for the opposite (3), otherwise the area-weighted blend of the two (B's when the
// blend vanishes). With validate, B must accept n and A −n where each is asked.
bool chooseNormal(unsigned code, const WorldTriangle& A, const WorldTriangle& B, bool validate, lsVec3& n)
{
    if (code == 2) {
        n = B.N;
        return !validate || A.accepts(-B.N);
    }
    if (code == 3) {
        n = -A.N;
        return !validate || B.accepts(-A.N);
    }
    const lsReal aA = A.area(), aB = B.area();
    n = B.N.dot(A.N) >= 0.0 ? A.N * aA + B.N * aB : B.N * aB - A.N * aA;
    const lsReal len = n.norm();
    if (len < kUsableNormal) {
        n = B.N;
        return !validate || A.accepts(-B.N);
    }
    n = n * (1.0 / len);
    return !validate || (B.accepts(n) && A.accepts(-n));
}

// Room for one more contact: the result's buffer, and in the one-normal mode the slot cap.
bool hasRoom(const QocIntersectResult* result, bool oneNormal)
{
    return (uint64_t)result->contactCount < result->contactMaxCount && (!oneNormal || result->contactCount < kCullCap);
}

void addContact(QocIntersectResult* result, CullInfo* cull, int limit, const lsVec3& position, const lsVec3& n,
                lsReal sep, int ia, int ib)
{
    qocpair::writeContact(&result->contacts[result->contactCount], position, n, sep, 0, -1, ia, ib);
    CullContacts(result, cull, limit);
}

// The pair's contacts in either mode; 0 when the pair gives nothing.
int collidePair(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB, bool oneNormal)
{
    if (separation_rect_rect(a->mOBB, xfA, b->mOBB, xfB))
        return 0;
    const WorldTriangle A(treeA, a, xfA), B(treeB, b, xfB);
    lsVec3 pts[kTriTriIsectMaxPts];
    int k = 0;
    const unsigned code = TriTriIsect(A.v[0].v, A.v[1].v, A.v[2].v, B.v[0].v, B.v[1].v, B.v[2].v, pts, kTriTriRoom, k);
    if (code == 0)
        return 0;
    const int cap = oneNormal ? kOneNormalCullCap : kCullCap;
    const int limit = cull->numContactsReq < cap ? cull->numContactsReq : cap;
    if (k != 2) {
        for (int i = 0; i < k; ++i)
            if (hasRoom(result, oneNormal))
                addContact(result, cull, limit, pts[i], B.N, 0.0, A.index, B.index);
        return 1;
    }
    lsVec3 n;
    if (!chooseNormal(code, A, B, !oneNormal, n))
        return 0;
    CxSODistTriTri depth(&A.v[0], &A.v[1], &A.v[2], &B.v[0], &B.v[1], &B.v[2], &A.N, &B.N, &n);
    depth.process();
    const lsReal sep = depth.dist <= 0.0 ? depth.dist : 0.0;
    for (int i = 0; i < 2; ++i) {
        if (!hasRoom(result, oneNormal))
            return 1;
        addContact(result, cull, limit, pts[i], n, sep, A.index, B.index);
    }
    return 1;
}

lsReal halfExtentSum(const BVNode* n)
{
    const lsVec3& e = n->getBoxExt();
    return e[0] + e[1] + e[2];
}

} // namespace

int CollideTriTri(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                  const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB)
{
    return collidePair(result, cull, a, treeA, xfA, b, treeB, xfB, false);
}

int CollideTriTriOneNormal(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                           const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB)
{
    return collidePair(result, cull, a, treeA, xfA, b, treeB, xfB, true);
}

// ---------------------------------------------------------------------------
// Descents

void CollideNode(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                 const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB, bool oneNormal)
{
    const bool leafA = a->isLeaf(), leafB = b->isLeaf();
    if (leafA && leafB) {
        if (oneNormal)
            CollideTriTriOneNormal(result, cull, a, treeA, xfA, b, treeB, xfB);
        else
            CollideTriTri(result, cull, a, treeA, xfA, b, treeB, xfB);
        return;
    }
    bool splitA;
    if (!leafA && !leafB) {
        if (separation(a->mOBB, xfA, b->mOBB, xfB))
            return;
        splitA = halfExtentSum(a) > halfExtentSum(b);
    } else if (leafB) {
        if (separation_rect_box(b->mOBB, xfB, a->mOBB, xfA))
            return;
        splitA = true;
    } else {
        if (separation_rect_box(a->mOBB, xfA, b->mOBB, xfB))
            return;
        splitA = false;
    }
    if (splitA) {
        CollideNode(result, cull, a->mLeftNode, treeA, xfA, b, treeB, xfB, oneNormal);
        CollideNode(result, cull, a->mRightNode, treeA, xfA, b, treeB, xfB, oneNormal);
    } else {
        CollideNode(result, cull, a, treeA, xfA, b->mLeftNode, treeB, xfB, oneNormal);
        CollideNode(result, cull, a, treeA, xfA, b->mRightNode, treeB, xfB, oneNormal);
    }
}

void CollideNode_deform_recursive(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                                  const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB,
                                  bool oneNormal)
{
    CollideNode(result, cull, a, treeA, xfA, b, treeB, xfB, oneNormal);
}

void CollideNode_deform(QocIntersectResult* result, CullInfo* cull, const BVNode* a, const BVTree* treeA,
                        const BVTransform& xfA, const BVNode* b, const BVTree* treeB, const BVTransform& xfB,
                        bool oneNormal)
{
    CollideNode_deform_recursive(result, cull, a, treeA, xfA, b, treeB, xfB, oneNormal);
}

void CollideNode_touch(const BVNode* a, const BVTree* treeA, const BVTransform& xfA, const BVNode* b,
                       const BVTree* treeB, const BVTransform& xfB, int& counter)
{
    const bool leafA = a->isLeaf(), leafB = b->isLeaf();
    if (leafA && leafB) {
        if (separation(a->mOBB, xfA, b->mOBB, xfB))
            return;
        const WorldTriangle A(treeA, a, xfA), B(treeB, b, xfB);
        if (TriTriIsect(A.v[0].v, A.v[1].v, A.v[2].v, B.v[0].v, B.v[1].v, B.v[2].v))
            ++counter;
        return;
    }
    if (leafA) {
        if (separation_rect_box(a->mOBB, xfA, b->mOBB, xfB) || counter != 0)
            return;
        CollideNode_touch(a, treeA, xfA, b->mLeftNode, treeB, xfB, counter);
        if (counter == 0)
            CollideNode_touch(a, treeA, xfA, b->mRightNode, treeB, xfB, counter);
        return;
    }
    const int apart = leafB ? separation_rect_box(b->mOBB, xfB, a->mOBB, xfA) : separation(a->mOBB, xfA, b->mOBB, xfB);
    if (apart || counter != 0)
        return;
    CollideNode_touch(a->mLeftNode, treeA, xfA, b, treeB, xfB, counter);
    if (counter == 0)
        CollideNode_touch(a->mRightNode, treeA, xfA, b, treeB, xfB, counter);
}

int IxBVTreeBVTree_touch(const BVTree* treeA, const BVTree* treeB, const BVTransform& xfA, const BVTransform& xfB)
{
    int counter = 0;
    CollideNode_touch(treeA->getRootNodePtr(), treeA, xfA, treeB->getRootNodePtr(), treeB, xfB, counter);
    return counter > 0;
}

int IxBVTreeBVTree(QocIntersectResult* result, CullInfo* cull, const BVTree* treeA, const BVTree* treeB,
                   const BVTransform& xfA, const BVTransform& xfB, bool oneNormal)
{
    CollideNode(result, cull, treeA->getRootNodePtr(), treeA, xfA, treeB->getRootNodePtr(), treeB, xfB, oneNormal);
    if (oneNormal)
        return CompteNormalBasedOnTrace(result, cull, treeA, treeB, xfA, xfB);
    return 1;
}

// ---------------------------------------------------------------------------
// The one-normal pass

namespace {

void unitNormals(QocIntersectResult* result)
{
    for (int i = 0; i < result->contactCount; ++i) {
        lsVec3 n(result->contacts[i].normal);
        n.normalize();
        n.get(result->contacts[i].normal);
    }
}

// The normal of the plane through the contact points: the sum of the cross products of
// consecutive point triples, each turned to agree with the longest; false when every one is
// too short (the points on one line).
bool planeNormal(const QocIntersectResult* result, lsVec3& n)
{
    const int k = result->contactCount < kCullCap ? result->contactCount : kCullCap;
    const QocContact* C = result->contacts;
    lsVec3 c[kCullCap];
    int best = -1;
    lsReal bestLen = kUsableNormal;
    for (int i = 0; i + 1 < k; ++i) {
        const lsVec3 p(C[i].position);
        c[i] = (lsVec3(C[(i + 2) % k].position) - p).cross(lsVec3(C[i + 1].position) - p);
        const lsReal len2 = c[i].square_norm();
        if (len2 > bestLen)
            bestLen = len2, best = i;
    }
    if (best < 0)
        return false;
    n.setZero();
    for (int i = 0; i + 1 < k; ++i)
        n += c[i].dot(c[best]) > 0.0 ? c[i] : -c[i];
    n.normalize();
    return true;
}

// The distance along the segment from a to b to the first triangle of model's mesh; 0 without hit.
lsReal rayDistance(QocModelID model, const lsVec3& a, const lsVec3& b)
{
    if (!model)
        return 0.0;
    QocLineSegIntersectResult hit = {};
    hit.model = model;
    hit.index = -1;
    return IxTriangleMeshLineSegment(model, a.v, b.v, &hit, nullptr) ? hit.distance : 0.0;
}

} // namespace

int CompteNormalBasedOnTrace(QocIntersectResult* result, CullInfo*, const BVTree* treeA, const BVTree* treeB,
                             const BVTransform& xfA, const BVTransform& xfB)
{
    const int k = result->contactCount;
    if (k == 0)
        return 0;
    lsVec3 n;
    // One or two contacts, or points on one line, give no plane: each keeps its own.
    if (k <= 2 || !planeNormal(result, n)) {
        unitNormals(result);
        return 1;
    }
    const BVVec3 gA = xfA.transform(BVVec3(treeA->mMesh->m_AABB_center));
    const BVVec3 gB = xfB.transform(BVVec3(treeB->mMesh->m_AABB_center));
    if ((gA - gB).dot(n) < 0.0)
        n = -n;
    lsVec3 m(0.0, 0.0, 0.0);
    for (int i = 0; i < k; ++i)
        m += lsVec3(result->contacts[i].position);
    m = m * (1.0 / k);
    const QocModelPair* p = result->pair;
    const lsReal d1 = rayDistance(p ? p->model2 : nullptr, m - n * kRayBehind, m + n * kRayAhead);
    const lsReal d2 = rayDistance(p ? p->model1 : nullptr, m + n * kRayBehind, m - n * kRayAhead);
    const lsReal d = kRayOffsets - (d1 + d2);
    const lsReal s = d < 0.0 ? d : 0.0;
    for (int i = 0; i < k; ++i) {
        n.get(result->contacts[i].normal);
        result->contacts[i].separation = s;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The pair test

namespace {

// Normalises every contact's normal and drops those shorter than the drop length, the last
// contact taking the dropped one's slot.
void dropShortNormals(QocIntersectResult* result)
{
    for (int i = 0; i < result->contactCount;) {
        lsVec3 n(result->contacts[i].normal);
        const lsReal len = n.normalize();
        n.get(result->contacts[i].normal);
        if (len < kDropNormal) {
            result->contacts[i] = result->contacts[--result->contactCount];
            continue;
        }
        ++i;
    }
}

const BVTree* builtTree(const CxTriangleMesh* mesh)
{
    return mesh && mesh->m_bvt && mesh->m_bvt->isBuilt() ? mesh->m_bvt : nullptr;
}

} // namespace

int TriangleMeshTriangleMeshFn(QocIntersectResult* result, int count, QocModelID A, QocModelID B)
{
    const CxTriangleMesh* meshA = IxMeshOf(A);
    const CxTriangleMesh* meshB = IxMeshOf(B);
    const BVTree* treeA = builtTree(meshA);
    const BVTree* treeB = builtTree(meshB);
    qocpair::clearCounts(result);
    if (!treeA || !treeB) {
        result->touch = 0;
        return 0;
    }
    const BVTransform xfA(&IxMeshModelFrame(A)), xfB(&IxMeshModelFrame(B));
    if (count == 0 || result->contactMaxCount == 0) {
        const int touch = IxBVTreeBVTree_touch(treeA, treeB, xfA, xfB);
        result->touch = touch;
        return touch != 0;
    }
    const int nA = CxTriangleMeshGetTriangleCount(meshA), nB = CxTriangleMeshGetTriangleCount(meshB);
    const bool oneNormal = nA + nB < kOneNormalSum && (nA < kOneNormalSmall || nB < kOneNormalSmall);
    CullInfo cull;
    cull.numContactsReq = kContactsReq;
    const lsReal dist = fmin(meshA->m_cullingDistanceThreshold, meshB->m_cullingDistanceThreshold);
    cull.cullDistanceSquare = dist * dist;
    cull.cullCosAngle = fmax(meshA->m_cullingAngleThreshold, meshB->m_cullingAngleThreshold);
    IxBVTreeBVTree(result, &cull, treeA, treeB, xfA, xfB, oneNormal);
    IxDropNonFiniteContacts(result);
    if (!oneNormal)
        dropShortNormals(result);
    if (result->contactCount == 0) {
        result->touch = 0;
        return 0;
    }
    for (int k = 0; k < 3; ++k)
        result->normal[k] = result->contacts[0].normal[k];
    result->touch = 1;
    return 1;
}

int QocTriangleMeshTriangleMeshIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const int touch = TriangleMeshTriangleMeshFn(result, kContactsReq, p->model1, p->model2);
    if (p->request && p->request->contactMaxCount == 0 && result->contactCount > 0) {
        qocpair::clearCounts(result);
        return 1;
    }
    QocContactSimplifyResult(result);
    return touch;
}

int QocTriangleMeshTriangleMeshRegisterInteraction()
{
    return qocpair::registerPair(QocTriangleMeshGetTypeId(), QocTriangleMeshGetTypeId(),
                                 QocTriangleMeshTriangleMeshIntersect, nullptr);
}

int QocTriangleMeshRegisterInteractions()
{
    QocTriangleMeshTriangleMeshRegisterInteraction();
    QocTriangleMeshPrimitivesRegisterInteractions();
    QocTriangleMeshLineSegmentRegisterInteraction();
    return 1;
}
