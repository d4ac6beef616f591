// Line-segment (ray) queries: dispatch over the per-type ray functions, and all hits of types
// that only know their first hit, found by restarting the segment just past each hit.

#include "QocLineSegIntersect.h"

#include <algorithm>
#include <math.h>
#include <new>

#include "Bk/BkArray.h"
#include "Bk/BkMemory.h"
#include "QoMessage.h"
#include "QocInteractions.h"

typedef Bk::BkArray<QocLineSegIntersectResult> HitArray;

QocLineSegIntersectResultList::QocLineSegIntersectResultList()
    : userTriangleList(nullptr), mList(nullptr), mSorted(false)
{
    // Placement new separates getting the memory from constructing the array. If the block cannot
    // be had, mList stays null and the object still works as a list that is empty and drops every
    // push.
    void* block = Bk::BkMemory::create(sizeof(HitArray));
    if (block)
        mList = new (block) HitArray();
}

QocLineSegIntersectResultList::~QocLineSegIntersectResultList()
{
    if (!mList)
        return;
    // Because the array was built by placement new, its destructor has to be called by hand, and
    // before the block beneath it is released.
    mList->~HitArray();
    Bk::BkMemory::destroy(mList);
}

size_t QocLineSegIntersectResultList::size() const { return mList ? mList->size() : 0; }

bool QocLineSegIntersectResultList::empty() const { return size() == 0; }

const QocLineSegIntersectResult& QocLineSegIntersectResultList::operator[](unsigned int i) const
{
    if (!mList) {
        // The list's storage could not be had: every index is out of range.
        static const HitArray sEmpty;
        return sEmpty[i];
    }
    return (*mList)[i];
}

void QocLineSegIntersectResultList::push_back(const QocLineSegIntersectResult& hit)
{
    if (!mList)
        return;
    mList->push_back(hit);
    // A new hit may belong anywhere in the order, so the next sort() has to do its work again.
    mSorted = false;
}

void QocLineSegIntersectResultList::sort()
{
    // The flag makes repeated calls cheap: nothing is compared again until another hit has been
    // pushed.
    if (mSorted || !mList)
        return;
    std::sort(mList->begin(), mList->end());
    mSorted = true;
}

static inline bool finite3(const QoReal* p) { return isfinite(p[0]) && isfinite(p[1]) && isfinite(p[2]); }

// The first-hit function of cm's type, or null when cm has no geometry or the ends are not
// finite (such a segment hits nothing).
static QocLineSegIntersectFn firstHitFn(QocModelID cm, const QoReal* inOrig, const QoReal* inDest)
{
    if (!cm || !cm->mGeometry || !finite3(inOrig) || !finite3(inDest))
        return nullptr;
    return QocLineSegGetIntersectFnPtr(cm->mGeometry->mID);
}

// Sets a result to the "no hit" state, with index -1. It leaves userTriangleList alone, so the
// value the list query stores once survives every restart.
static inline void resetHit(QocLineSegIntersectResult* r, QocModelID cm)
{
    r->model = cm;
    r->subModel = nullptr;
    for (int i = 0; i < 3; ++i)
        r->position[i] = r->normal[i] = 0.0;
    r->distance = 0.0;
    r->index = -1;
    r->anyHit = 0;
}

unsigned int QocLineSegIntersect(QocModelID cm, QoReal* inOrig, QoReal* inDest, QocLineSegIntersectResult* outOverlap,
                                 Bk::BkLineSegIntersectSub* sub)
{
    outOverlap->model = cm;
    outOverlap->subModel = nullptr;
    QocLineSegIntersectFn fn = firstHitFn(cm, inOrig, inDest);
    if (fn && fn(cm, inOrig, inDest, outOverlap, sub))
        return 1;
    // On a miss, index is put back to -1 whatever the ray function wrote; position, normal and
    // distance are not cleared here.
    outOverlap->index = -1;
    return 0;
}

size_t QocLineSegIntersectList(QocModelID cm, QoReal* inOrig, QoReal* inDest, QocLineSegIntersectResultList* list,
                               Bk::BkLineSegIntersectSub* sub)
{
    if (cm && cm->mGeometry && finite3(inOrig) && finite3(inDest)) {
        // A type with its own all-hits function is answered here in one call; the restart loop
        // below serves the types without one.
        if (QocLineSegIntersectListFn all = QocLineSegGetIntersectListFnPtr(cm->mGeometry->mID)) {
            const int count = all(cm, inOrig, inDest, list, sub);
            if (count != 0)
                list->sort();
            // A negative count is reported as zero hits, although whatever was pushed has still
            // been sorted.
            return count > 0 ? (size_t)count : 0;
        }
    }
    QocLineSegIntersectFn fn = firstHitFn(cm, inOrig, inDest);
    if (!fn)
        return 0;

    QocLineSegIntersectResult r;
    resetHit(&r, cm);
    r.userTriangleList = list->userTriangleList;
    // The start is copied because the loop moves it, while the caller's inOrig must stay as it
    // was.
    QoReal origin[3] = {inOrig[0], inOrig[1], inOrig[2]};
    // The step past each hit, along the segment.
    QoReal step[3] = {1e-7, 0.0, 0.0};
    const QoReal d[3] = {inDest[0] - inOrig[0], inDest[1] - inOrig[1], inDest[2] - inOrig[2]};
    const QoReal length = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A zero or overflowing length cannot be divided by, so the step then stays 1e-7 along x.
    // Otherwise it points along the segment: from (0,0,0) to (0,0,10) it is (0,0,1e-7).
    if (length > 0.0 && isfinite(length))
        for (int i = 0; i < 3; ++i)
            step[i] = 1e-7 * d[i] / length;
    QoReal gap = 0.0, travelled = 0.0;
    for (int remaining = kQocLineSegIntersectMaxHits; fn(cm, origin, inDest, &r, sub);) {
        // Distances from inOrig, not from the restarted start.
        travelled = gap + r.distance + travelled;
        r.distance = travelled;
        list->push_back(r);
        for (int i = 0; i < 3; ++i)
            origin[i] = r.position[i] + step[i];
        // The same result object is reused, so the old hit's fields must be cleared before the
        // next call; its position has already been used for the new origin.
        resetHit(&r, cm);
        // The hit that reaches the limit has already been stored, so the limit itself is the
        // largest number of hits one call can add.
        if (--remaining == 0) {
            QoWarning(0,
                      "QocLineSegIntersectList: maximum number of hits reached (%d). Ray is probably coplanar with a "
                      "side of the geometry.\n",
                      kQocLineSegIntersectMaxHits);
            break;
        }
        // Zero for the first hit, which is measured from inOrig itself; from here on every start
        // lies one step beyond a hit.
        gap = 1e-7;
    }
    if (!list->empty())
        list->sort();
    return list->size();
}
