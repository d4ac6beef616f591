#ifndef BK_ELEVATION_H
#define BK_ELEVATION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkReal.h"

namespace Bk {

class BkPart;

/// How high the ground is over a list of obstacle parts, without stepping: under a point, and
/// where an axis-aligned box would rest. Both look at every enabled collision geometry of the
/// obstacles, members of composites included. The up axis is an index of the world frame
/// (0 x, 1 y, 2 z). Nothing below answers the lowest real, -1.7976931348623157e308.
class BkElevation {
public:
    /// The height along up of the highest obstacle surface on the vertical line through pos,
    /// between -1000 and 1000; its world normal into outNormal when given ((0, 0, 0) when
    /// nothing is found, untouched without obstacles).
    static BkReal getObjectListPositionElevation(BkReal* pos, int up, const BkPart** obstacles, int obstacleCount,
                                                 BkReal* outNormal);
    /// The height of the box's lowest face when it rests on the obstacles below it, to within
    /// 1/200 of the box's size along up.
    static BkReal getObjectListBBoxElevation(BkReal* minCorner, BkReal* maxCorner, int up, const BkPart** obstacles,
                                             int obstacleCount);
};

} // namespace Bk

BK_API_END

#endif
