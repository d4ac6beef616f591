/*
 * Collides a cylinder (model 1) with a triangle list: the triangles near the cylinder are gathered
 * first, then a shared loop runs the cylinder-triangle kernel on them and turns its output into
 * contacts.
 */
#include "QocTriangleListPairs.h"

#include "QocCylinder.h"
#include "QocModelPair.h"
#include "math/CxTriangleNE.h"
#include "math/QocCylinderTriangle.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocPrimitiveShared.h"
#include "primitives/QocTriangleListLoop.h"

int gQocCylinderTriListContactBufferSize = 400;

int QocCylinderTriangleListIntersect(QocModelPair* p, QocIntersectResult* result)
{
    int n;
    QocTriangleList* scratch = qocprim::scratchTrianglesNearModel1(p, result, n);
    if (n == 0)
        return 0;
    const QocCylinder* cyl = (const QocCylinder*)QocModelGetGeometry(p->model1);
    // The kernel runs with a thousandth of the pair's tolerance: a cylinder resting a
    // tolerance above a flat list gets no contact yet.
    const lsReal eps = QocPairContactTolerance(p) / 1000.0;
    // A pair tolerance of 0.01 reaches the kernel as 0.00001. The lambda holds eps and cyl by
    // reference, so it must not be kept beyond this call.
    return qocprim::kernelListContacts(p, result, scratch, gQocCylinderTriListContactBufferSize, 0,
                                       [&](const CxTriangleNE& tri, QocTriKernelOutput& o) {
                                           return OverlapCylTri(o.sep, o.n, o.pn, o.pEnd, o.dims, eps, cyl->mR,
                                                                cyl->mRz, tri, cyl->mMaxEdgeCosForEdgeContact,
                                                                cyl->mCullContactAtFlatEdge, o.sEnd, o.tEnd,
                                                                kQocTriangleKernelRoom);
                                       });
}

QoBool QocCylinderTriangleListRegisterInteraction()
{
    // The null safe time registers the intersect function alone, without the generic swept test.
    return qocpair::registerPair(QocCylinderGetTypeId(), QocTriangleListGetTypeId(), QocCylinderTriangleListIntersect,
                                 nullptr);
}
