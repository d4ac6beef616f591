#ifndef BK_LINE_SEG_INTERSECT_SUB_H
#define BK_LINE_SEG_INTERSECT_SUB_H

#include "Bk/BkExport.h"
BK_API_BEGIN

namespace Bk {

class BkCollisionGeometry;

/// The caller's ray filter: asked about each candidate collision geometry, also about the
/// members of composite geometries, before the ray is tested against it.
class BkLineSegIntersectSub {
public:
    enum LineSegAction {
        LineSegIntersect = 0, ///< test this geometry
        LineSegIgnore = 1,    ///< skip it
        LineSegStop = 2       ///< end the query with what was found so far
    };

    virtual LineSegAction notify(BkCollisionGeometry* cg) = 0;
    virtual ~BkLineSegIntersectSub();
};

} // namespace Bk

BK_API_END

#endif
