#ifndef BK_LINE_SEG_INTERSECT_H
#define BK_LINE_SEG_INTERSECT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// Ray queries: a line segment from an origin to a destination against one collision
/// geometry (first hit, or every hit), against every collision geometry of a universe (nearest
/// or any hit), or many segments at a time with coherence from one to the next. Results passed
/// in are read as the starting state of the search: pass default-constructed ones for a fresh
/// query. Points are three reals in world coordinates.

#include "Bk/BkArray.h"
#include "Bk/BkLineSegIntersectSub.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector3.h"

#include <float.h>

namespace Bk {

class BkCollisionGeometry;
class BkUniverse;

/// One ray hit as the host sees it.
class BkLineSegIntersectResult {
public:
    BkLineSegIntersectResult() { reset(); }

    /// No geometry, zero position and normal, the largest double as distance, index -1.
    void reset()
    {
        mCg = nullptr;
        mPosition = BkVector3(0, 0, 0);
        mNormal = BkVector3(0, 0, 0);
        mDistance = DBL_MAX;
        mIndex = -1;
    }

    BkCollisionGeometry* mCg; ///< the geometry hit (for a composite, the child hit)
    BkVector3 mPosition;      ///< world position of the hit
    BkVector3 mNormal;        ///< world surface normal at the hit
    BkReal mDistance;         ///< distance from the segment's origin
    int mIndex;               ///< element index within the geometry, -1 when none
};

/// The first hit of the segment on cg; false, with outOverlap unchanged, on a miss. A null
/// outOverlap only answers whether there is a hit.
bool BkLineSegIntersectWithCollisionGeometry(const BkCollisionGeometry* cg, const BkReal* inOrig, const BkReal* inDest,
                                             bool inAnyHit, BkLineSegIntersectResult* outOverlap,
                                             BkLineSegIntersectSub* sub);
/// Every hit of the segment on cg, nearest first; outOverlap is resized to their number and
/// left alone on a miss.
bool BkLineSegIntersectWithCollisionGeometry(const BkCollisionGeometry* cg, const BkReal* inOrig, const BkReal* inDest,
                                             BkArray<BkLineSegIntersectResult>& outOverlap, BkLineSegIntersectSub* sub);
/// The nearest hit among the universe's collision geometries, or with inAnyHit the first
/// found in the universe's order. The filter may skip geometries or stop the query.
bool BkLineSegIntersect(const BkUniverse* universe, const BkVector3& inOrig, const BkVector3& inDest, bool inAnyHit,
                        BkLineSegIntersectResult* outOverlap, BkLineSegIntersectSub* sub);
/// One result per segment in outOverlap (lineCount of them, fatal when null); each segment is
/// first tested against the geometry the previous one hit. A missed segment's distance becomes
/// the largest double. True when any segment hit.
bool BkLineSegArrayIntersect(BkUniverse* u, const BkReal inOrig[][3], const BkReal inDest[][3], int lineCount,
                             bool inAnyHit, BkLineSegIntersectResult* outOverlap, BkLineSegIntersectSub* sub);
/// The segment against one triangle of normal n: the hit point and its distance from inOrig.
/// A segment shorter than 1e-14 never hits.
bool BkLineSegTriangleIntersect(const BkReal* v0, const BkReal* v1, const BkReal* v2, const BkReal* n,
                                const BkReal* inOrig, const BkReal* inDest, BkReal (*point)[3], BkReal* distance);
/// Whether the ray inOrig + t·inDir meets the box for some t in [0, dirn]; true from inside.
bool BkLineSegIntersectAABB(const BkReal* inMinB, const BkReal* inMaxB, const BkReal* inOrig, const BkReal* inDir,
                            BkReal dirn);

} // namespace Bk

BK_API_END

#endif
