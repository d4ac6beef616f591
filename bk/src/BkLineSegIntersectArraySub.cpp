/*
 * Ignores the geometry in mLastCG; with no user filter, every other geometry intersects.
 */
#include "BkLineSegIntersectArraySub.h"

namespace Bk {

BkLineSegIntersectSub::LineSegAction BkLineSegIntersectArraySub::notify(BkCollisionGeometry* cg)
{
    if (cg == mLastCG)
        return LineSegIgnore;
    return mUserSub ? mUserSub->notify(cg) : LineSegIntersect;
}

} // namespace Bk
