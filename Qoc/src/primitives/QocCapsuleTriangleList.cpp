/*
 * Tests a capsule against a list of triangles and gathers the contacts in one result. Triangles
 * near the capsule are first collected into a scratch list, then the usable ones are loaded with
 * the list's transform and tested in turn, adding to the same result. At the end the contacts are
 * reduced if they exceed the request, and the combined normal is scaled to unit length.
 */
#include "QocTriangleListPairs.h"

#include <math.h>

#include "QocCapsule.h"
#include "QocModelPair.h"
#include "math/CxTriangleNE.h"
#include "math/QocTriangleContacts.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocPrimitiveShared.h"

// Room kept free for the contacts one triangle can add.
static const int kCapsuleTriangleRoom = 4;

int QocCapsuleTriangleListIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal eps = QocPairContactTolerance(p);
    QocGeometryID cap = QocModelGetGeometry(p->model1);
    const lsReal r = QocCapsuleGetRadius(cap), hh = QocCapsuleGetHalfLength(cap);
    const lsTransform& tC = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsTransform& tT = lsTransformFrom(QocModelGetTransformPtr(p->model2));
    int n;
    QocTriangleList* scratch = qocprim::scratchTrianglesNearModel1(p, result, n);
    if (n == 0)
        return 0;

    const uint64_t requestMax = QocPairContactRoom(p, result);
    // Signed: a capacity of 4 or less tests no triangle.
    const int64_t capacity =
        result->contactMaxCount > (uint64_t)INT32_MAX ? INT32_MAX : (int64_t)result->contactMaxCount;
    // With a capacity of 10, another triangle is tested only while 5 or fewer contacts are held.
    for (int i = 0; i < n && (int64_t)result->contactCount < capacity - kCapsuleTriangleRoom; ++i) {
        const QocUserTriangle& u = scratch->triangleList[i];
        if (!qocprim::triangleUsable(u))
            continue;
        lsVec3 q[3];
        CxTriangleNE tri;
        qocprim::loadUserTriangle(tri, q, u, tT);
        CapsuleCxTriangleNEIntersect(result, tri, r, hh, tC, eps, 0.0);
        // A request for no contacts needs just a yes or no, so the first hit ends the loop and the
        // counts are cleared before returning 1.
        if (requestMax == 0 && result->contactCount > 0) {
            qocpair::clearCounts(result);
            return 1;
        }
    }
    if (result->contactCount == 0)
        return 0;
    if ((uint64_t)result->contactCount > requestMax)
        QocContactSimplifyResult(result);
    lsVec3 nrm(result->normal);
    const lsReal len = nrm.norm();
    // A zero normal stays zero, as dividing by its length would give NaN.
    if (len != 0.0)
        (nrm / len).get(result->normal);
    return 1;
}

QoBool QocCapsuleTriangleListRegisterInteraction()
{
    return qocpair::registerPair(QocCapsuleGetTypeId(), QocTriangleListGetTypeId(), QocCapsuleTriangleListIntersect,
                                 nullptr);
}
