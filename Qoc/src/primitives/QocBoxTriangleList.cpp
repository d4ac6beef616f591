/*
 * Finds contacts between a box and a triangle list, and holds the helpers that load and gather
 * list triangles. A query clears the result, copies the list record into the result's scratch list
 * and has the list's own callback pick the triangles near the box. The box-triangle kernel then
 * runs over that scratch list. The contact buffer kept here is one per thread, so threads do not
 * share it.
 */
#include "QocTriangleListPairs.h"

#include "QoMemoryAPI.h"
#include "QocBox.h"
#include "QocModelPair.h"
#include "math/CxTriangleNE.h"
#include "math/QocBoxTriangle.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocPrimitiveShared.h"
#include "primitives/QocTriangleListLoop.h"

int gQocBoxTriListContactBufferSize = 400;
int gQocCapsuleTriListContactBufferSize = 400;

namespace {

// The calling thread's list contact buffer, released when the thread ends.
struct ListContactBuffer {
    QocContact* contacts = nullptr;
    int capacity = 0;
    ~ListContactBuffer() { QoMemoryAPI_destroy(contacts); }
};
thread_local ListContactBuffer tListBuffer;

} // namespace

// The block belongs to the thread, not to the caller, and a later call on the same thread that
// wants more may move it.
QocContact* qocprim::listContactBuffer(int wanted, int& room)
{
    ListContactBuffer& b = tListBuffer;
    // The buffer only grows. When the resize returns null, the old pointer and capacity stay in
    // use.
    if (wanted > b.capacity) {
        void* grown = QoMemoryAPI_resize(b.contacts, (size_t)wanted * sizeof(QocContact));
        if (grown) {
            b.contacts = (QocContact*)grown;
            b.capacity = wanted;
        }
    }
    // Callers must keep to room, not wanted: if growing from 400 to 600 fails, room is 400; a
    // wanted of zero or less gives 0.
    room = wanted < 1 ? 0 : (wanted < b.capacity ? wanted : b.capacity);
    return b.contacts;
}

// The neighbour data of a user triangle: its floats widened, or an open triangle's without it.
void qocprim::loadEdgeAngles(CxTriangleNE& tri, const QocUserTriangle& u)
{
    // The first cosine pointer alone decides that a triangle has no neighbour data. No cosine
    // reaches -2, so that value cannot be mistaken for a real angle.
    if (!u.mateNormalCos[0]) {
        tri.SetEdgeAngles(lsVec3(-2.0, -2.0, -2.0), lsVec3(0.0, 0.0, 0.0));
        return;
    }
    lsVec3 c, s;
    for (int i = 0; i < 3; ++i) {
        c[i] = u.mateNormalCos[i] ? *u.mateNormalCos[i] : -2.0;
        s[i] = u.mateNormalSin[i] ? *u.mateNormalSin[i] : 0.0;
    }
    tri.SetEdgeAngles(c, s);
}

void qocprim::loadUserTriangle(CxTriangleNE& tri, lsVec3 q[3], const QocUserTriangle& u, const lsTransform& T)
{
    for (int k = 0; k < 3; ++k)
        q[k] = T.transform(lsVec3(u.vertices[k]));
    tri.SetVertices(&q[0], &q[1], &q[2]);
    tri.ComputeEdges();
    // The list's own normal is rotated, not rebuilt from the vertices, so its direction does not
    // depend on their winding.
    tri.mNormal = T.transformWithoutTranslate(lsVec3(u.normal));
    tri.SetIndex(u.index);
    loadEdgeAngles(tri, u);
}

QocTriangleList* qocprim::prepareScratchList(QocModelPair* p, QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    // The reference normal: the sum of the overlapping triangles' normals, not normalised.
    for (int k = 0; k < 3; ++k)
        result->normal[k] = 0.0;
    // Without a scratch list the caller gets null, with the result already cleared. The callback
    // is given this copy, so the fields it sets do not land in the geometry's own record.
    QocTriangleList* scratch = result->userTriangleList;
    if (scratch)
        QocTriangleListShallowCopy(scratch, (const QocTriangleList*)QocModelGetGeometry(p->model2));
    return scratch;
}

int qocprim::requestTrianglesNearModel1(QocModelPair* p, QocTriangleList* list)
{
    if (!list->triangleListAABBGenerator)
        return 0;
    QoMatrix4 inList;
    // Model 1 is placed in the list's frame, because the callback compares the bounds with
    // untransformed list vertices.
    lsTransformFrom(inList).thisIsFirstThenInverseSecond(lsTransformFrom(QocModelGetTransformPtr(p->model1)),
                                                         lsTransformFrom(QocModelGetTransformPtr(p->model2)));
    QoReal lo[3], hi[3], bounds[6];
    QocGeometryGetAABB(QocModelGetGeometry(p->model1), inList, lo, hi, bounds);
    return list->triangleListAABBGenerator(p, lo, hi, list);
}

int qocprim::reduceListContacts(QocIntersectResult* result, QocContact* buffer, int count)
{
    if (count == 0)
        return 0;
    result->contactCount = QocContactSimplify(result->normal, buffer, count, result);
    return result->contactCount > 0;
}

QocTriangleList* qocprim::scratchTrianglesNearModel1(QocModelPair* p, QocIntersectResult* result, int& n)
{
    n = 0;
    QocTriangleList* scratch = prepareScratchList(p, result);
    if (!scratch)
        return nullptr;
    // The callback's return value is not used here; n comes from the list itself. The box query
    // instead stops when the callback returns 0.
    requestTrianglesNearModel1(p, scratch);
    n = usableTriangleCount(scratch);
    return scratch;
}

bool qocprim::triangleUsable(const QocUserTriangle& u)
{
    return u.vertices[0] && u.vertices[1] && u.vertices[2] && u.normal;
}

int QocBoxTriangleListIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const lsReal eps = QocPairContactTolerance(p);
    const lsReal* r = QocBoxGetRadii(QocModelGetGeometry(p->model1));
    QocTriangleList* scratch = qocprim::prepareScratchList(p, result);
    // The box's bounds in the list's frame select the triangles.
    if (!scratch || !qocprim::requestTrianglesNearModel1(p, scratch))
        return 0;

    return qocprim::kernelListContacts(
        p, result, scratch, gQocBoxTriListContactBufferSize, -1, [&](const CxTriangleNE& tri, QocTriKernelOutput& o) {
            return OverlapOBBTri(o.sep, o.n, o.pn, o.pEnd, o.sEnd, o.dims, eps, r, tri, o.tEnd, kQocTriangleKernelRoom);
        });
}

QoBool QocBoxTriangleListRegisterInteraction()
{
    // This pair registers no safe-time function.
    return qocpair::registerPair(QocBoxGetTypeId(), QocTriangleListGetTypeId(), QocBoxTriangleListIntersect, nullptr);
}
