// The mesh against a box, a capsule, a cylinder, a plane or a sphere: the tree is walked with
// the primitive's own bounding volume, each leaf's triangle (in world coordinates) goes to the
// primitive-triangle routine, and the contacts it appends to the local buffer are reduced in
// place while the buffer grows past four times the request, then into the caller's buffer and
// turned to point from the primitive toward the mesh.

#include "mesh/IxTriangleMeshPrimitives.h"

#include "QocBox.h"
#include "QocBoxCapsulePairs.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocInteractions.h"
#include "QocPathIntersect.h"
#include "QocPlane.h"
#include "QocSphere.h"
#include "QocTriangleMesh.h"
#include "math/QocTriangleContacts.h"
#include "mesh/ObbDisjoint.h"

#include <string.h>

QocRequest gQocTriangleMeshBoxDefaultRequest = {6, 0, 0.0, 0.0, 0, 0.0, 0, 0, 0.0, 0};

namespace {

// The tolerance handed to every primitive-triangle routine.
const lsReal kEps = 1e-14;
// The local buffer is reduced in place once it holds more than this many times the request.
const int kInLeafFactor = 4;

// Whether the node's box, placed in the primitive's frame through M, is apart from the
// primitive's box of half extents ext.
bool nodeApart(const BVNode* node, const lsTransform& M, const lsReal* ext)
{
    lsTransform nodeTM, inPrimitive;
    node->mOBB.mTm.copyTo(&nodeTM);
    inPrimitive.thisIsFirstThenSecond(nodeTM, M);
    return obbDisjoint(inPrimitive, lsVec3(ext), node->getBoxExt()) != 0;
}

// The in-leaf reduction after a touching triangle: the buffer is reduced in place once it holds
// more than four times the request. A touch test (request 0) keeps its contacts, so that its
// touch is not lost to a reduction that keeps none.
void reduceInLeaf(QocIntersectResult* result)
{
    const int n = IxMeshRequestCount(IxMeshRequest(result->pair));
    if (n != 0 && result->contactCount > (int64_t)kInLeafFactor * n)
        QocContactSimplifyResult(result);
}

// The triangle's normal for every contact the routine appended from first on.
void useTriangleNormal(QocIntersectResult* result, int first, const CxTriangleNE& tri)
{
    for (int i = first; i < result->contactCount; ++i)
        tri.mNormal.get(result->contacts[i].normal);
}

// The leaf's triangle in world coordinates through routine(triangle); after a touch, the
// triangle's normal for the contacts it appended when asked, then the in-leaf reduction.
template <class Routine>
void leafContacts(QocIntersectResult* result, const CxTriangleMesh* mesh, const BVNode* node, const lsTransform& meshTM,
                  bool useTriangleNormalFlag, Routine routine)
{
    IxLeafTriangle leaf;
    IxLoadLeafTriangle(leaf, mesh, node->mTriId, &meshTM, true);
    const int first = result->contactCount;
    if (!routine(leaf.tri))
        return;
    if (useTriangleNormalFlag)
        useTriangleNormal(result, first, leaf.tri);
    reduceInLeaf(result);
}

// Puts the caller's buffer back and reduces what the descent collected into it: the number
// kept, 0 when nothing was collected.
int reduceIntoCaller(IxLocalContacts& local)
{
    QocIntersectResult* r = local.result;
    const int collected = r->contactCount;
    local.restore();
    r->contactCount = 0;
    if (collected <= 0)
        return 0;
    r->contactCount = QocContactSimplify(r->normal, local.buffer, collected, r);
    return r->contactCount;
}

// The end of the members whose touch test runs the whole descent: a touch test that collected
// contacts answers 1 with no contacts; otherwise the reduction, post(contact) on each kept
// contact, the result's normal negated and the touch flag.
template <class Post> int finishMember(IxLocalContacts& local, QocModelPair* p, Post post)
{
    QocIntersectResult* r = local.result;
    const int n = IxMeshRequestCount(IxMeshRequest(p));
    if (n == 0 && r->contactCount > 0) {
        local.restore();
        r->contactCount = 0;
        r->groupCount = 0;
        return 1;
    }
    if (!reduceIntoCaller(local))
        return 0;
    for (int i = 0; i < r->contactCount; ++i)
        post(r->contacts[i]);
    for (int k = 0; k < 3; ++k)
        r->normal[k] = -r->normal[k];
    r->touch = r->contactCount > 0;
    return r->touch;
}

void negateNormal(QocContact& c)
{
    for (int k = 0; k < 3; ++k)
        c.normal[k] = -c.normal[k];
}

// The mesh of model 1 and the root of its tree (null for a mesh without one).
const CxTriangleMesh* meshOf(const QocModelPair* p) { return IxMeshOf(p->model1); }

// M: the mesh frame in the primitive's.
lsTransform meshInPrimitive(const lsTransform& meshTM, const lsTransform& primitiveTM)
{
    lsTransform M;
    M.thisIsFirstThenInverseSecond(meshTM, primitiveTM);
    return M;
}

void clearCounts(QocIntersectResult* result)
{
    result->contactCount = 0;
    result->groupCount = 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared pieces

void IxLoadLeafTriangle(IxLeafTriangle& leaf, const CxTriangleMesh* mesh, int t, const lsTransform* toWorld,
                        bool withAngles)
{
    lsVec3 *a, *b, *c;
    CxTriangleMeshGetTriangleVertexPtrs(mesh, t, &a, &b, &c);
    if (toWorld) {
        leaf.corner[0] = toWorld->transform(*a);
        leaf.corner[1] = toWorld->transform(*b);
        leaf.corner[2] = toWorld->transform(*c);
        leaf.tri.SetVertices(&leaf.corner[0], &leaf.corner[1], &leaf.corner[2]);
    } else {
        leaf.tri.SetVertices(a, b, c);
    }
    leaf.tri.ComputeAll();
    leaf.tri.SetIndex(t);
    leaf.tri.SetEdgeAngles(lsVec3(-2.0, -2.0, -2.0), lsVec3(0.0, 0.0, 0.0));
    if (withAngles)
        CxTriangleMeshGetEdgeAngles(mesh, t, &leaf.tri.mMateNormalCos, &leaf.tri.mMateNormalSin);
}

int Box_Sphere_Intersect(const CxObb* box, const QoReal* c, QoReal r)
{
    const lsVec3& e = box->mBox.ext;
    for (int k = 0; k < 3; ++k)
        if (fabs(c[k]) > e[k] + r)
            return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Descents

void IxBVNodeBox(QocIntersectResult* result, const lsReal* ext, const CxTriangleMesh* mesh, const BVNode* node,
                 const lsTransform& meshTM, const lsTransform& boxTM, const lsTransform& M)
{
    if (node->isLeaf()) {
        IxLeafTriangle leaf;
        IxLoadLeafTriangle(leaf, mesh, node->mTriId, &meshTM, true);
        if (BoxCxTriangleNEIntersect(result, leaf.tri, ext, boxTM, kEps))
            reduceInLeaf(result);
        return;
    }
    if (nodeApart(node, M, ext))
        return;
    IxBVNodeBox(result, ext, mesh, node->mLeftNode, meshTM, boxTM, M);
    IxBVNodeBox(result, ext, mesh, node->mRightNode, meshTM, boxTM, M);
}

int IxBVNodeBox_test(QocIntersectResult* result, const lsReal* ext, const CxTriangleMesh* mesh, const BVNode* node,
                     const lsTransform& meshTM, const lsTransform& boxTM, const lsTransform& M)
{
    if (node->isLeaf()) {
        IxLeafTriangle leaf;
        IxLoadLeafTriangle(leaf, mesh, node->mTriId, &meshTM, true);
        const bool touch = BoxCxTriangleNEIntersect(result, leaf.tri, ext, boxTM, kEps);
        clearCounts(result);
        return touch ? 1 : 0;
    }
    if (nodeApart(node, M, ext))
        return 0;
    if (IxBVNodeBox_test(result, ext, mesh, node->mLeftNode, meshTM, boxTM, M))
        return 1;
    return IxBVNodeBox_test(result, ext, mesh, node->mRightNode, meshTM, boxTM, M);
}

void IxBVNodeCapsule(QocIntersectResult* result, const lsReal* ext, const CxTriangleMesh* mesh, const BVNode* node,
                     const lsTransform& meshTM, const lsTransform& capsuleTM, const lsTransform& M,
                     bool useTriangleNormalFlag)
{
    if ((uint64_t)result->contactCount >= result->contactMaxCount)
        return;
    if (node->isLeaf()) {
        leafContacts(result, mesh, node, meshTM, useTriangleNormalFlag, [&](const CxTriangleNE& tri) {
            return CapsuleCxTriangleNEIntersect(result, tri, ext[0], ext[2] - ext[0], capsuleTM, kEps, 1.0);
        });
        return;
    }
    if (nodeApart(node, M, ext))
        return;
    IxBVNodeCapsule(result, ext, mesh, node->mLeftNode, meshTM, capsuleTM, M, useTriangleNormalFlag);
    IxBVNodeCapsule(result, ext, mesh, node->mRightNode, meshTM, capsuleTM, M, useTriangleNormalFlag);
}

void IxBVNodeCylinder(QocIntersectResult* result, const lsReal* ext, const CxTriangleMesh* mesh, const BVNode* node,
                      const lsTransform& meshTM, const lsTransform& cylinderTM, const lsTransform& M,
                      bool useTriangleNormalFlag, QoReal maxEdgeCos, int cullAtFlatEdge)
{
    if (node->isLeaf()) {
        leafContacts(result, mesh, node, meshTM, useTriangleNormalFlag, [&](const CxTriangleNE& tri) {
            return CylinderCxTriangleNEIntersect(result, tri, ext[0], ext[2], cylinderTM, kEps, maxEdgeCos,
                                                 cullAtFlatEdge);
        });
        return;
    }
    if (nodeApart(node, M, ext))
        return;
    IxBVNodeCylinder(result, ext, mesh, node->mLeftNode, meshTM, cylinderTM, M, useTriangleNormalFlag, maxEdgeCos,
                     cullAtFlatEdge);
    IxBVNodeCylinder(result, ext, mesh, node->mRightNode, meshTM, cylinderTM, M, useTriangleNormalFlag, maxEdgeCos,
                     cullAtFlatEdge);
}

void IxBVNodePlane(QocIntersectResult* result, const CxTriangleMesh* mesh, const BVNode* node,
                   const lsTransform& meshTM, const lsTransform& planeTM, const lsTransform& M)
{
    if (node->isLeaf()) {
        IxLeafTriangle leaf;
        IxLoadLeafTriangle(leaf, mesh, node->mTriId, &meshTM, false);
        PlaneCxTriangleNEIntersect(result, leaf.tri, planeTM, kEps);
        return;
    }
    // The plane's z axis in the mesh frame; a box whose lowest point along it lies above the
    // plane is skipped, one reaching below never.
    const lsVec3 w(M.m[0][2], M.m[1][2], M.m[2][2]);
    const BVTransform& box = node->mOBB.mTm;
    const lsVec3& e = node->getBoxExt();
    const double reach =
        fabs(box.row[0].dot(w)) * e[0] + fabs(box.row[1].dot(w)) * e[1] + fabs(box.row[2].dot(w)) * e[2];
    if (box.row[3].dot(w) + M.m[3][2] > reach)
        return;
    IxBVNodePlane(result, mesh, node->mLeftNode, meshTM, planeTM, M);
    IxBVNodePlane(result, mesh, node->mRightNode, meshTM, planeTM, M);
}

void IxBVNodeSphere(QocIntersectResult* result, const CxTriangleMesh* mesh, const BVNode* node,
                    const lsTransform& meshTM, const lsTransform& sphereTM, QoReal radius)
{
    if (node->isLeaf()) {
        IxLeafTriangle leaf;
        IxLoadLeafTriangle(leaf, mesh, node->mTriId, &meshTM, true);
        if (SphereCxTriangleNEIntersect(result, leaf.tri, radius, sphereTM.t(), kEps)) {
            negateNormal(result->contacts[result->contactCount - 1]);
            reduceInLeaf(result);
        }
        return;
    }
    const BVVec3 inBox = node->mOBB.mTm.inverseTransform(BVVec3(meshTM.inverseTransform(sphereTM.t())));
    if (!Box_Sphere_Intersect(&node->mOBB, inBox.v, radius))
        return;
    IxBVNodeSphere(result, mesh, node->mLeftNode, meshTM, sphereTM, radius);
    IxBVNodeSphere(result, mesh, node->mRightNode, meshTM, sphereTM, radius);
}

// ---------------------------------------------------------------------------
// Members

int QocTriangleMeshBoxIntersect(QocModelPair* p, QocIntersectResult* result)
{
    IxLocalContacts local(result);
    const CxTriangleMesh* mesh = meshOf(p);
    const BVNode* root = IxMeshRoot(mesh);
    const lsReal* ext = QocBoxGetRadii(QocModelGetGeometry(p->model2));
    const lsTransform& meshTM = IxMeshModelFrame(p->model1);
    const lsTransform& boxTM = IxMeshModelFrame(p->model2);
    const lsTransform M = meshInPrimitive(meshTM, boxTM);
    // A pair without request carries the member's own default for the call, so that both
    // reductions keep up to its 6 contacts; it gets its null back before the return.
    QocRequest* const own = p->request;
    if (!own)
        p->request = &gQocTriangleMeshBoxDefaultRequest;
    const int n = IxMeshRequestCount(p->request);
    clearCounts(result);
    for (int k = 0; k < 3; ++k)
        result->normal[k] = 0.0;
    int touch = 0;
    if (root && n == 0) {
        touch = IxBVNodeBox_test(result, ext, mesh, root, meshTM, boxTM, M);
        local.restore();
        result->contactCount = 0;
    } else if (root) {
        IxBVNodeBox(result, ext, mesh, root, meshTM, boxTM, M);
        touch = finishMember(local, p, [](QocContact& c) {
            negateNormal(c);
            c.surfaceIndex = (QoI16)QocSwitchSurfaceIndex(c.surfaceIndex);
            c.indexElement2 = 0;
        });
    }
    p->request = own;
    return touch;
}

int QocTriangleMeshCapsuleIntersect(QocModelPair* p, QocIntersectResult* result)
{
    IxLocalContacts local(result);
    const CxTriangleMesh* mesh = meshOf(p);
    const BVNode* root = IxMeshRoot(mesh);
    QocGeometry* capsule = QocModelGetGeometry(p->model2);
    const QoReal r = QocCapsuleGetRadius(capsule), h = QocCapsuleGetHalfLength(capsule);
    const lsReal ext[3] = {r, r, r + h};
    const lsTransform& meshTM = IxMeshModelFrame(p->model1);
    const lsTransform& capsuleTM = IxMeshModelFrame(p->model2);
    clearCounts(result);
    if (!root)
        return 0;
    IxBVNodeCapsule(result, ext, mesh, root, meshTM, capsuleTM, meshInPrimitive(meshTM, capsuleTM), false);
    return finishMember(local, p, [](QocContact& c) {
        negateNormal(c);
        c.surfaceIndex = (QoI16)QocSwitchSurfaceIndex(c.surfaceIndex);
    });
}

int QocTriangleMeshCylinderIntersect(QocModelPair* p, QocIntersectResult* result)
{
    IxLocalContacts local(result);
    const CxTriangleMesh* mesh = meshOf(p);
    const BVNode* root = IxMeshRoot(mesh);
    QocGeometry* g = QocModelGetGeometry(p->model2);
    const QocCylinder* cylinder = reinterpret_cast<const QocCylinder*>(g);
    const QoReal r = QocCylinderGetRadius(g);
    const lsReal ext[3] = {r, r, QocCylinderGetHalfHeight(g)};
    const lsTransform& meshTM = IxMeshModelFrame(p->model1);
    const lsTransform& cylinderTM = IxMeshModelFrame(p->model2);
    const bool faceNormals = IxMeshRequest(p)->faceNormalsFirst != 0;
    clearCounts(result);
    if (!root)
        return 0;
    IxBVNodeCylinder(result, ext, mesh, root, meshTM, cylinderTM, meshInPrimitive(meshTM, cylinderTM), faceNormals,
                     cylinder->mMaxEdgeCosForEdgeContact, cylinder->mCullContactAtFlatEdge);
    return finishMember(local, p, [](QocContact& c) {
        negateNormal(c);
        c.indexElement2 = 0;
    });
}

int QocTriangleMeshPlaneIntersect(QocModelPair* p, QocIntersectResult* result)
{
    IxLocalContacts local(result);
    const CxTriangleMesh* mesh = meshOf(p);
    const BVNode* root = IxMeshRoot(mesh);
    const lsTransform& meshTM = IxMeshModelFrame(p->model1);
    const lsTransform& planeTM = IxMeshModelFrame(p->model2);
    clearCounts(result);
    if (!root)
        return 0;
    IxBVNodePlane(result, mesh, root, meshTM, planeTM, meshInPrimitive(meshTM, planeTM));
    const int touch = finishMember(local, p, negateNormal);
    if (result->contactCount > 0) {
        lsVec3 n(result->normal);
        n.normalize();
        n.get(result->normal);
    }
    return touch;
}

int QocTriangleMeshSphereIntersect(QocModelPair* p, QocIntersectResult* result)
{
    IxLocalContacts local(result);
    const CxTriangleMesh* mesh = meshOf(p);
    const BVNode* root = IxMeshRoot(mesh);
    const QoReal radius = QocSphereGetRadius(QocModelGetGeometry(p->model2));
    clearCounts(result);
    if (!root)
        return 0;
    IxBVNodeSphere(result, mesh, root, IxMeshModelFrame(p->model1), IxMeshModelFrame(p->model2), radius);
    return finishMember(local, p, [](QocContact&) {});
}

int QocTriangleMeshBoxSafeTime(QocModelPair* p, QoReal timeStep, QocSafeTimeResult* result)
{
    const CxTriangleMesh* mesh = meshOf(p);
    QoReal meshExt[3] = {mesh->m_AABB_ext[0], mesh->m_AABB_ext[1], mesh->m_AABB_ext[2]};
    return QocBoxBoxSafeTimeExt(p, timeStep, meshExt, QocBoxGetRadii(QocModelGetGeometry(p->model2)), result);
}

// ---------------------------------------------------------------------------
// Registration

namespace {

int registerMember(QoI16 primitiveType, QocIntersectFn intersect)
{
    QocInteractions rec;
    QocInteractionsInit(&rec);
    rec.intersectFn = intersect;
    QocInteractionTableSetElement(QocTriangleMeshGetTypeId(), primitiveType, &rec, nullptr);
    return 1;
}

} // namespace

int QocTriangleMeshBoxRegisterInteraction() { return registerMember(QocBoxGetTypeId(), QocTriangleMeshBoxIntersect); }
int QocTriangleMeshSphereRegisterInteraction()
{
    return registerMember(QocSphereGetTypeId(), QocTriangleMeshSphereIntersect);
}
int QocTriangleMeshCapsuleRegisterInteraction()
{
    return registerMember(QocCapsuleGetTypeId(), QocTriangleMeshCapsuleIntersect);
}
int QocTriangleMeshCylinderRegisterInteraction()
{
    return registerMember(QocCylinderGetTypeId(), QocTriangleMeshCylinderIntersect);
}
int QocTriangleMeshPlaneRegisterInteraction()
{
    return registerMember(QocPlaneGetTypeId(), QocTriangleMeshPlaneIntersect);
}
