#ifndef BK_LINE_SEG_INTERSECT_ARRAY_SUB_H
#define BK_LINE_SEG_INTERSECT_ARRAY_SUB_H

// The filter of the many-segment ray query: it skips the geometry that the previous segment
// hit (tested first on its own) and otherwise asks the caller's filter.

#include "Bk/BkLineSegIntersectSub.h"

namespace Bk {

class BkLineSegIntersectArraySub : public BkLineSegIntersectSub {
public:
    BkLineSegIntersectArraySub() : mUserSub(nullptr), mLastCG(nullptr) {}
    LineSegAction notify(BkCollisionGeometry* cg) override;

    BkLineSegIntersectSub* mUserSub; ///< the caller's filter, or null
    BkCollisionGeometry* mLastCG;    ///< the geometry hit by the previous segment, or null
};

} // namespace Bk

#endif
