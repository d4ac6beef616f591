#ifndef BK_BOUNDING_BOX_H
#define BK_BOUNDING_BOX_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVector3.h"

#include <float.h>

namespace Bk {

class BkBoundingSphere;
class BkTransform;

/// An axis-aligned box given by its minimum and maximum corners, used to accumulate the
/// bounds of a set of contents. A box whose maximum is below its minimum on any axis holds
/// nothing; the default box is such an empty box, so growing it by anything gives that thing.
/// The box operations themselves make no validity test.
class BkBoundingBox {
public:
    BkVector3 mMin; ///< minimum corner
    BkVector3 mMax; ///< maximum corner

    /// The empty box: minimum at +DBL_MAX, maximum at −DBL_MAX.
    BkBoundingBox() : mMin(DBL_MAX, DBL_MAX, DBL_MAX), mMax(-DBL_MAX, -DBL_MAX, -DBL_MAX) {}
    BkBoundingBox(const BkVector3& minimum, const BkVector3& maximum) : mMin(minimum), mMax(maximum) {}

    /// Per axis, the smaller minimum and the larger maximum of this box and bb.
    void expandBy(const BkBoundingBox& bb)
    {
        mMin.setMin(bb.mMin);
        mMax.setMax(bb.mMax);
    }
    /// Per axis, grows to hold centre ± radius (a negative radius is not treated specially).
    void expandBy(const BkBoundingSphere& sh);
    /// maximum − minimum
    BkVector3 getBBSize() const { return mMax - mMin; }
    /// True when the maximum is at or above the minimum on all three axes (false for a NaN bound).
    bool isValid() const { return mMax[0] >= mMin[0] && mMax[1] >= mMin[1] && mMax[2] >= mMin[2]; }

    /// Replaces the box by the axis-aligned box of the box carried through tm.
    void transform(const BkTransform& tm);
    /// Replaces the box by the axis-aligned box of the box carried through the inverse of tm.
    void inverseTransform(const BkTransform& tm);
};

} // namespace Bk

BK_API_END

#endif
