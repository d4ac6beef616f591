// What the primitive-height-field pair tests share: frames, windows, triangles, the shared
// buffer sizes and the wrapper that runs a pair function on the thread's scratch buffer.

#include "terrain/QocRGHeightFieldContacts.h"

#include <limits.h>
#include <stdint.h>

#include "QoMessage.h"
#include "QocGeometry.h"
#include "frame/QocPairRules.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocPrimitiveShared.h"

// Sets up a contact test between a primitive and a height field, and runs it on a scratch buffer
// whose size grows with demand. PairFrames stores pointers to both world transforms but computes
// the two relative ones once, so it is valid only while neither model moves. The cell window and
// end contacts are worked out in the field's frame, and contacts leave in world coordinates. A
// full buffer raises a shared atomic size, which later calls read.
qochf::PairFrames::PairFrames(QocModel* model1, QocModel* model2)
    : field(reinterpret_cast<const CxRGHeightField_*>(QocModelGetGeometry(model2))),
      primitive(QocModelGetGeometry(model1)), primitiveTM(&lsTransformFrom(QocModelGetTransformPtr(model1))),
      fieldTM(&lsTransformFrom(QocModelGetTransformPtr(model2)))
{
    primitiveInField.thisIsFirstThenInverseSecond(*primitiveTM, *fieldTM);
    fieldInPrimitive.thisIsFirstThenInverseSecond(*fieldTM, *primitiveTM);
}

bool qochf::primitiveWindow(const PairFrames& f, CellWindow& w)
{
    QoReal bounds[4];
    QocGeometryGetXYAABB(f.primitive, f.primitiveInField.m, bounds);
    return CxRGHeightFieldFindIndicesOfInterest(f.field, bounds, w.ix0, w.ix1, w.iy0, w.iy1);
}

void qochf::clearResult(QocIntersectResult* result)
{
    qocpair::clearCounts(result);
    for (int a = 0; a < 3; ++a)
        result->normal[a] = 0.0;
}

bool qochf::startPair(QocIntersectResult* result, const PairFrames& f, CellWindow& w)
{
    // Clearing comes first, so a primitive beside the grid still leaves zero counts and a zero
    // normal.
    clearResult(result);
    return primitiveWindow(f, w);
}

void qochf::loadTriangle(const CxRGHeightField_* g, int i, int j, int k, const lsTransform* T, CxTriangleNE& tri,
                         lsVec3 q[3])
{
    CxRGHeightFieldGetTriangle(g, i, j, k, q);
    if (T)
        for (int v = 0; v < 3; ++v)
            q[v] = T->transform(q[v]);
    tri.SetVertices(&q[0], &q[1], &q[2]);
    tri.ComputeAll();
    // Unique per triangle: with 5 tiles in x, cell (2, 1) and k = 1 give 2·(1·5 + 2) + 1 = 15.
    tri.SetIndex(2 * (j * g->m_xNbTiles + i) + k);
    QoReal s[3], c[3];
    CxRGHeightFieldGetSinCos(g, i, j, k, s, c);
    // Cosines go in first here, although the lookup above fills the sines first.
    tri.SetEdgeAngles(lsVec3(c[0], c[1], c[2]), lsVec3(s[0], s[1], s[2]));
}

int qochf::readBufferSize(const std::atomic<int>& size)
{
    const int n = size.load(std::memory_order_relaxed);
    return n < 1 ? 1 : n;
}

void qochf::bufferFilled(std::atomic<int>& size, int read, const char* pairName)
{
    // Doubling above INT_MAX / 2 would overflow, so the target saturates there.
    const int target = read > INT_MAX / 2 ? INT_MAX : 2 * read;
    int current = size.load(std::memory_order_relaxed);
    // Another call may have raised it meanwhile: only a smaller value is replaced.
    while (current < target && !size.compare_exchange_weak(current, target, std::memory_order_relaxed))
        ;
    // A successful exchange leaves current at the old, smaller value, so the larger of the two is
    // the size now in force.
    QoWarning(1, "Contact buffer full in %s. Buffer size was increased to %d\n", pairName,
              current > target ? current : target);
}

void qochf::checkBuffer(std::atomic<int>& size, int count, int capacity, const char* pairName)
{
    // An exactly full buffer counts as full, since contacts may have been left out.
    if (count >= capacity)
        bufferFilled(size, capacity, pairName);
}

uint64_t qochf::contactRoom(const QocIntersectResult* result)
{
    return result->pair ? QocPairContactRoom(result->pair, result) : result->contactMaxCount;
}

bool qochf::endContact(const PairFrames& f, const lsVec3& p, int element1, QocContact& out)
{
    QoReal h;
    lsVec3 v[3];
    // The order matters: h and v are used only once the lookup has succeeded.
    if (!CxRGHeightFieldGetHeightAndVerticesAtLocal(f.field, p[0], p[1], h, v[0].ptr(), v[1].ptr(), v[2].ptr()) ||
        !belowSurface(f.field, p[2] - h))
        return false;
    const lsVec3 n = f.fieldTM->transformWithoutTranslate(CxRGHeightFieldTriangleNormal(v));
    qocpair::writeContact(&out, f.fieldTM->transform(p), n, p[2] - h, 0x0201, 0, element1, -1);
    return true;
}

int qochf::runOnScratch(QocModelPair* p, QocIntersectResult* result, const std::atomic<int>& size, PairFn fn)
{
    const int read = readBufferSize(size);
    int room = 0;
    QocContact* scratch =
        qocprim::listContactBuffer(read > INT_MAX - kScratchSlack ? INT_MAX : read + kScratchSlack, room);
    // The slack stays hidden from the pair function: a size of 100 requests 120 entries, and if
    // only 110 are available the capacity becomes 90. At 0 or below the pair function is not run
    // and the answer is 0.
    room = room - kScratchSlack < read ? room - kScratchSlack : read;
    QocContact* callerContacts = result->contacts;
    const uint64_t callerCapacity = result->contactMaxCount;
    result->contacts = scratch;
    result->contactMaxCount = room > 0 ? (uint64_t)room : 0;
    const bool hit = room > 0 && fn(result, p->model1, p->model2, QocPairContactTolerance(p), p->m_cachedData);
    const int raw = room > 0 ? result->contactCount : 0;
    // Restored before the reduction, which reads from scratch and needs the caller's buffer and
    // capacity in the result.
    result->contacts = callerContacts;
    result->contactMaxCount = callerCapacity;
    if (!hit) {
        result->contactCount = 0;
        result->groupCount = 0;
        return 0;
    }
    // A hit without raw contacts skips the reduction but still returns 1.
    if (raw > 0)
        result->contactCount = QocContactSimplify(result->normal, scratch, raw, result);
    return 1;
}

lsVec3 qochf::unitOrZero(const lsVec3& v)
{
    const QoReal len = v.norm();
    return len != 0.0 ? v / len : v;
}

void qochf::normaliseResultNormal(QocIntersectResult* result)
{
    qochf::unitOrZero(lsVec3(result->normal)).get(result->normal);
}
