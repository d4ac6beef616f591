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

#include <string.h>

void IxBVNodeConvex(QocIntersectResult* result, QocGeometry* convex, const CxTriangleMesh* mesh, const BVNode* node,
                    const lsTransform& M, const lsTransform& convexInMesh, QoReal tolerance)
{
    if (node->isLeaf()) {
        IxLeafTriangle leaf;
        IxLoadLeafTriangle(leaf, mesh, node->mTriId, nullptr, true);
        const int room = (int)result->contactMaxCount - result->contactCount;
        int count = 0;
        if (ConvexMeshTriFn(convex, &convexInMesh, &leaf.tri, room, result->contacts + result->contactCount, &count,
                            result)) {
            result->touch = 1;
            result->contactCount += count;
        }
        return;
    }
    CnvBox1 = CnvMakeBox(CnvBox1, node->getBoxExt().v);
    if (!CnvBox1)
        return;
    lsTransform nodeTM, boxInConvex;
    node->mOBB.mTm.copyTo(&nodeTM);
    boxInConvex.thisIsFirstThenSecond(nodeTM, M);
    QocIntersectResult probe;
    memcpy(&probe, result, sizeof probe);
    probe.contactMaxCount = 0;
    const CxConvex_* c = reinterpret_cast<const CxConvex_*>(convex);
    Convex box{CnvBox1, &boxInConvex, 0.0};
    Convex hull{c->mPoly, nullptr, c->mFatness};
    if (!ConvexConvexFn1(&probe, &box, &hull, tolerance, result->pair->m_cachedData, 0))
        return;
    IxBVNodeConvex(result, convex, mesh, node->mLeftNode, M, convexInMesh, tolerance);
    if (result->contactMaxCount == 0 && result->touch)
        return;
    IxBVNodeConvex(result, convex, mesh, node->mRightNode, M, convexInMesh, tolerance);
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
