// The mesh against a convex mesh, in the mesh's frame: each inner node's box, made the shared
// box polyhedron, is tested against the convex through the pair's warm start; each leaf's
// triangle goes to the convex-triangle routine on the shared triangle polyhedron. The contacts
// are reduced together and brought to the world. The shared polyhedra make this code
// non-reentrant: threaded collision runs it under the convex lock.

#include "mesh/IxTriangleMeshPrimitives.h"

#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "QocTriangleMesh.h"
#include "convex/CnvContacts.h"
#include "convex/CxConvex.h"
#include "convex/QocConvexMeshPrimitives.h"
#include "mesh/ObbDisjoint.h"

#include <string.h>

namespace {

// The convex's own box (its frame, the margin and a little more added), against which nodes and
// triangles are sorted cheaply before the convex routines run: what lies wholly outside it
// cannot touch the convex, a node box holding it whole overlaps the convex, so the answers stay
// those of the routines alone.
struct ConvexBox {
    lsVec3 centre, ext;
};

ConvexBox convexBox(QocGeometry* convex)
{
    QoMatrix4 identity;
    lsTransformFrom(identity).setIdentity();
    QoReal lo[3], hi[3], bounds[6];
    CxConvexGetAABB(convex, identity, lo, hi, bounds);
    const QoReal grow = reinterpret_cast<const CxConvex_*>(convex)->mFatness + 1e-9;
    ConvexBox b;
    for (int k = 0; k < 3; ++k) {
        b.centre[k] = 0.5 * (lo[k] + hi[k]);
        b.ext[k] = 0.5 * (hi[k] - lo[k]) + grow;
    }
    return b;
}

// Whether the triangle (mesh frame) lies wholly beyond one face of the convex's box.
bool triangleOutside(const CxTriangleNE& tri, const lsTransform& M, const ConvexBox& box)
{
    lsVec3 q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = M.transform(*tri.mVertex[i]) - box.centre;
    for (int k = 0; k < 3; ++k) {
        if (q[0][k] > box.ext[k] && q[1][k] > box.ext[k] && q[2][k] > box.ext[k])
            return true;
        if (q[0][k] < -box.ext[k] && q[1][k] < -box.ext[k] && q[2][k] < -box.ext[k])
            return true;
    }
    return false;
}

// Whether the node's box (placed in the convex's frame) holds the convex's box whole: the
// convex then overlaps it, and the costly overlap test is not needed.
bool boxHoldsConvex(const lsTransform& boxInConvex, const lsVec3& nodeExt, const ConvexBox& box)
{
    const lsVec3 q = boxInConvex.inverseTransform(box.centre);
    for (int i = 0; i < 3; ++i) {
        const lsVec3 a = boxInConvex.axis(i);
        const lsReal reach = fabs(a[0]) * box.ext[0] + fabs(a[1]) * box.ext[1] + fabs(a[2]) * box.ext[2];
        if (fabs(q[i]) + reach > nodeExt[i])
            return false;
    }
    return true;
}

void descendConvex(QocIntersectResult* result, QocGeometry* convex, const CxTriangleMesh* mesh, const BVNode* node,
                   const lsTransform& M, const lsTransform& convexInMesh, QoReal tolerance, const ConvexBox& box)
{
    if (node->isLeaf()) {
        IxLeafTriangle leaf;
        IxLoadLeafTriangle(leaf, mesh, node->mTriId, nullptr, true);
        if (triangleOutside(leaf.tri, M, box))
            return;
        const int room = (int)result->contactMaxCount - result->contactCount;
        int count = 0;
        if (ConvexMeshTriFn(convex, &convexInMesh, &leaf.tri, room, result->contacts + result->contactCount, &count,
                            result)) {
            result->touch = 1;
            result->contactCount += count;
        }
        return;
    }
    lsTransform nodeTM, boxInConvex;
    node->mOBB.mTm.copyTo(&nodeTM);
    boxInConvex.thisIsFirstThenSecond(nodeTM, M);
    lsTransform aboutBox = boxInConvex;
    aboutBox.setTranslation(boxInConvex.t() - box.centre);
    if (obbDisjoint(aboutBox, box.ext, node->getBoxExt()))
        return;
    if (!boxHoldsConvex(boxInConvex, node->getBoxExt(), box)) {
        CnvBox1 = CnvMakeBox(CnvBox1, node->getBoxExt().v);
        if (!CnvBox1)
            return;
        QocIntersectResult probe;
        memcpy(&probe, result, sizeof probe);
        probe.contactMaxCount = 0;
        const CxConvex_* c = reinterpret_cast<const CxConvex_*>(convex);
        Convex nodeBox{CnvBox1, &boxInConvex, 0.0};
        Convex hull{c->mPoly, nullptr, c->mFatness};
        if (!ConvexConvexFn1(&probe, &nodeBox, &hull, tolerance, result->pair->m_cachedData, 0))
            return;
    }
    descendConvex(result, convex, mesh, node->mLeftNode, M, convexInMesh, tolerance, box);
    if (result->contactMaxCount == 0 && result->touch)
        return;
    descendConvex(result, convex, mesh, node->mRightNode, M, convexInMesh, tolerance, box);
}

} // namespace

void IxBVNodeConvex(QocIntersectResult* result, QocGeometry* convex, const CxTriangleMesh* mesh, const BVNode* node,
                    const lsTransform& M, const lsTransform& convexInMesh, QoReal tolerance)
{
    descendConvex(result, convex, mesh, node, M, convexInMesh, tolerance, convexBox(convex));
}

int QocTriangleMeshConvexMeshIntersect(QocModelPair* p, QocIntersectResult* result)
{
    IxLocalContacts local(result);
    result->touch = 0;
    const QoReal tolerance = QocModelGetContactTolerance(p->model1) + QocModelGetContactTolerance(p->model2);
    const CxTriangleMesh* mesh = IxMeshOf(p->model1);
    const BVNode* root = IxMeshRoot(mesh);
    QocGeometry* convex = QocModelGetGeometry(p->model2);
    const lsTransform& meshTM = IxMeshModelFrame(p->model1);
    lsTransform M, convexInMesh;
    M.thisIsFirstThenInverseSecond(meshTM, IxMeshModelFrame(p->model2));
    convexInMesh.thisIsInverseThat(M);
    const int n = IxMeshRequestCount(IxMeshRequest(p));
    if (n == 0)
        result->contactMaxCount = 0;
    result->contactCount = 0;
    result->groupCount = 0;
    // The reduction takes the first contact's normal as its reference.
    for (int k = 0; k < 3; ++k)
        result->normal[k] = 0.0;
    if (root)
        IxBVNodeConvex(result, convex, mesh, root, M, convexInMesh, tolerance);
    const int collected = result->contactCount;
    local.restore();
    result->contactCount = 0;
    result->groupCount = 0;
    if (n == 0)
        return result->touch;
    if (collected > 0)
        result->contactCount = QocContactSimplify(result->normal, local.buffer, collected, result);
    for (int i = 0; i < result->contactCount; ++i) {
        QocContact& c = result->contacts[i];
        meshTM.transform(lsVec3(c.position)).get(c.position);
        meshTM.transformWithoutTranslate(-lsVec3(c.normal)).get(c.normal);
        c.surfaceIndex = -1;
    }
    if (result->contactCount > 0)
        meshTM.transformWithoutTranslate(-lsVec3(result->normal)).get(result->normal);
    result->touch = result->contactCount > 0;
    return result->touch;
}

void QocTriangleMeshConvexMeshTermAction()
{
    if (gCnvTriangle) {
        cnvDeleteTriangle(gCnvTriangle);
        gCnvTriangle = nullptr;
    }
}

int QocTriangleMeshConvexMeshRegisterInteraction()
{
    if (!gCnvTriangle) {
        CnvReal a[3] = {0, 0, 0}, b[3] = {0, 0, 1}, c[3] = {0, 1, 0}, n[3] = {1, 0, 0};
        gCnvTriangle = cnvCreateTriangle(a, b, c, n);
    }
    QocRegisterTermAction(QocTriangleMeshConvexMeshTermAction);
    return CnvRegisterConvexPair(QocTriangleMeshGetTypeId(), QocConvexMeshGetTypeId(),
                                 QocTriangleMeshConvexMeshIntersect);
}
