#ifndef QOC_TRIANGLE_LIST_LOOP_H
#define QOC_TRIANGLE_LIST_LOOP_H

// The triangle loop the box and cylinder list tests share: each usable triangle of the list
// taken into model 1's frame, run through the shape's kernel, and its points collected as
// contacts in the calling thread's list buffer, then reduced into the result.

#include <math.h>

#include "math/CxTriangleNE.h"
#include "math/QocBoxTriangle.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocPrimitiveShared.h"

namespace qocprim {

/// The kernel's points as contacts from buffer[count] while count is below room: placed by tA,
/// with normal nW, their own separations (only those below maxSeparation; HUGE_VAL keeps all),
/// the kernel's tags as surface index, its dims and the two element indices. Returns how many
/// were written.
inline int writeKernelPoints(const QocTriKernelOutput& o, const lsTransform& tA, const lsVec3& nW, lsReal maxSeparation,
                             int element1, int element2, QocContact* buffer, int& count, int room)
{
    const int before = count;
    for (int k = 0; k < o.count() && count < room; ++k)
        if (!(o.seps[k] >= maxSeparation))
            qocpair::writeContact(&buffer[count++], tA.transform(o.points[k]), nW, o.seps[k], o.dims, (QoI16)o.tags[k],
                                  element1, element2);
    return count - before;
}

/// kernel(tri, out) runs the shape's kernel on a triangle in model 1's frame and returns whether
/// they overlap. The first overlap of a touch test returns 1 with counts 0. Each overlapping
/// triangle adds its world normal once to the result's normal; its points become contacts with
/// that normal, their own separations, the kernel's tags as surface index, the triangle's dims,
/// element1 and the triangle's index, while the buffer (bufferSize contacts) has room. Returns
/// what the reduction keeps, as reduceListContacts.
template <class Kernel>
int kernelListContacts(QocModelPair* p, QocIntersectResult* result, const QocTriangleList* list, int bufferSize,
                       int element1, Kernel kernel)
{
    const lsTransform& tA = lsTransformFrom(QocModelGetTransformPtr(p->model1));
    const lsTransform T = qocpair::placement(p);
    const bool touchOnly = QocPairContactRoom(p, result) == 0;
    int room = 0;
    QocContact* buffer = listContactBuffer(bufferSize, room);
    int count = 0;
    const int n = usableTriangleCount(list);
    for (int i = 0; i < n; ++i) {
        const QocUserTriangle& u = list->triangleList[i];
        if (!triangleUsable(u))
            continue;
        lsVec3 q[3];
        CxTriangleNE tri;
        loadUserTriangle(tri, q, u, T);
        QocTriKernelOutput o;
        if (!kernel(tri, o))
            continue;
        if (touchOnly) {
            qocpair::clearCounts(result);
            return 1;
        }
        const lsVec3 nW = tA.transformWithoutTranslate(o.n);
        writeKernelPoints(o, tA, nW, HUGE_VAL, element1, u.index, buffer, count, room);
        for (int k = 0; k < 3; ++k)
            result->normal[k] += nW[k];
    }
    return reduceListContacts(result, buffer, count);
}

} // namespace qocprim

#endif
