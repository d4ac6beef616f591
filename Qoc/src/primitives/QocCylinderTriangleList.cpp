#include "QocTriangleListPairs.h"

#include "QocCylinder.h"
#include "QocModelPair.h"
#include "math/CxTriangleNE.h"
#include "math/QocCylinderTriangle.h"
#include "primitives/QocBoxCapsuleKernels.h"
#include "primitives/QocPrimitiveShared.h"

int gQocCylinderTriListContactBufferSize = 400;

int QocCylinderTriangleListIntersect(QocModelPair* p, QocIntersectResult* result)
{
    QocTriangleList* scratch = qocprim::prepareScratchList(p, result);
    if (!scratch)
        return 0;
    qocprim::requestTrianglesNearModel1(p, scratch);
    const int n = qocprim::usableTriangleCount(scratch);
    if (n == 0)
        return 0;

    const QocCylinder* cyl = (const QocCylinder*)QocModelGetGeometry(p->model1);
    // The kernel runs with a thousandth of the pair's tolerance: a cylinder resting a
    // tolerance above a flat list gets no contact yet.
    const lsReal eps = qocpair::pairTolerance(p) / 1000.0;
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsTransform T = qocpair::placement(p);
    const bool touchOnly = qocpair::requestMax(p, result) == 0;
    int room = 0;
    QocContact* buffer = qocprim::listContactBuffer(gQocCylinderTriListContactBufferSize, room);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const QocUserTriangle& u = scratch->triangleList[i];
        if (!qocprim::triangleUsable(u))
            continue;
        lsVec3 q[3];
        CxTriangleNE tri;
        qocprim::loadUserTriangle(tri, q, u, T);

        lsVec3 points[kQocTriangleKernelRoom];
        lsReal seps[kQocTriangleKernelRoom];
        int tags[kQocTriangleKernelRoom];
        lsVec3* pEnd = points;
        lsReal* sEnd = seps;
        int* tEnd = tags;
        lsReal sep, PN;
        lsVec3 nrm;
        QoI16 dims;
        if (!OverlapCylTri(sep, nrm, PN, pEnd, dims, eps, cyl->mR, cyl->mRz, tri, cyl->mMaxEdgeCosForEdgeContact,
                           cyl->mCullContactAtFlatEdge, sEnd, tEnd, kQocTriangleKernelRoom))
            continue;
        if (touchOnly) {
            qocpair::clearCounts(result);
            return 1;
        }
        const lsVec3 nW = tA.transformWithoutTranslate(nrm);
        for (int k = 0; k < (int)(pEnd - points) && count < room; ++k)
            qocpair::writeContact(&buffer[count++], tA.transform(points[k]), nW, seps[k], dims, (QoI16)tags[k], 0,
                                  u.index);
        for (int k = 0; k < 3; ++k)
            result->normal[k] += nW[k];
    }
    return qocprim::reduceListContacts(result, buffer, count);
}

QoBool QocCylinderTriangleListRegisterInteraction()
{
    return qocpair::registerPair(QocCylinderGetTypeId(), QocTriangleListGetTypeId(), QocCylinderTriangleListIntersect,
                                 nullptr);
}
