#ifndef QOC_LINE_SEG_INTERSECT_H
#define QOC_LINE_SEG_INTERSECT_H

#include "QocExport.h"
QOC_API_BEGIN

/// Line-segment (ray) queries: the hit record. Hits are ordered by distance.

#include <stddef.h>

#include "QoTypes.h"
#include "QocModel.h"

namespace Bk {
class BkLineSegIntersectSub;
template <typename T> class BkArray;
} // namespace Bk

struct QocTriangleList;

/// One hit of a ray query.
struct QocLineSegIntersectResult {
    QocModelID model;                  ///< the model hit
    QoVector3 position;                ///< world hit point
    QoVector3 normal;                  ///< world surface normal at the hit
    QoReal distance;                   ///< distance from the segment's start to the hit
    QocModelID subModel;               ///< the sub-model hit inside a composite, else null
    int index;                         ///< element (triangle, face) hit, -1 when none
    QoBool anyHit;                     ///< the caller asked for any hit rather than the closest
    QocTriangleList* userTriangleList; ///< scratch triangle list for caller-supplied triangles
};

/// A hit is less than another when its distance is smaller.
inline bool operator<(const QocLineSegIntersectResult& a, const QocLineSegIntersectResult& b)
{
    return a.distance < b.distance;
}

/// The hits of one query, in a growable array the list owns; sorted by ascending distance on
/// request, and known to be sorted until the next append. Not shared between threads.
class QocLineSegIntersectResultList {
public:
    QocTriangleList* userTriangleList; ///< scratch triangle list handed to each hit record; null at first

    /// An empty list, no scratch triangle list, not sorted.
    QocLineSegIntersectResultList();
    /// Frees the storage.
    ~QocLineSegIntersectResultList();
    QocLineSegIntersectResultList(const QocLineSegIntersectResultList&) = delete;
    QocLineSegIntersectResultList& operator=(const QocLineSegIntersectResultList&) = delete;

    size_t size() const;
    bool empty() const;
    /// The i-th hit; an index at or beyond the size is fatal ("BkArray::isValidIndex : range error\n").
    const QocLineSegIntersectResult& operator[](unsigned int i) const;
    /// Appends a copy and marks the list unsorted.
    void push_back(const QocLineSegIntersectResult& hit);
    /// Sorts by ascending distance (not stable) unless known to be sorted, then marks it sorted.
    void sort();

private:
    Bk::BkArray<QocLineSegIntersectResult>* mList; ///< the hits (owned)
    bool mSorted;                                  ///< known to be in ascending distance order
};

/// Most hits the repeated first-hit search collects in one query.
enum { kQocLineSegIntersectMaxHits = 100 };

/// The first hit of the segment from inOrig to inDest on cm (model = cm, subModel null, then
/// the type's first-hit function); 1 on a hit, else 0 with index -1. Ends that are not finite
/// hit nothing.
unsigned int QocLineSegIntersect(QocModelID cm, QoReal* inOrig, QoReal* inDest, QocLineSegIntersectResult* outOverlap,
                                 Bk::BkLineSegIntersectSub* sub);
/// Appends every hit of the segment on cm to the list and sorts it: through the type's
/// all-hits function (returning its count), or by restarting the first-hit function just past
/// each hit, at most kQocLineSegIntersectMaxHits times (returning the list's size).
size_t QocLineSegIntersectList(QocModelID cm, QoReal* inOrig, QoReal* inDest, QocLineSegIntersectResultList* outOverlap,
                               Bk::BkLineSegIntersectSub* sub);
QOC_API_END

#endif
