#ifndef BK_BOX_H
#define BK_BOX_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"

namespace Bk {

/// A solid box centred on its origin, given by its full dimensions along the local axes.
/// Every dimension is finite and at least 0: a setter refuses another value with a warning
/// and keeps the old one; a constructor takes 1 in its place.
class BkBox : public BkGeometry {
public:
    BkBox(BkReal dx, BkReal dy, BkReal dz);
    explicit BkBox(const double d[3]);
    ~BkBox() override {}

    BK_DERIVED_CLASS_ID(kBkBox_ID, BkGeometry)
    const char* getClassName() const override { return "BkBox"; }
    /// A new box of the current dimensions.
    BkGeometry* clone() const override;
    /// Sizes and places the box to enclose the points, given in inOutTM's frame, which also
    /// gives the starting axes and centre and receives the fitted frame. kAllAxes keeps the
    /// axes, kXAxis to kZAxis allow turns about that axis only, kNoAxis starts from the
    /// principal axes; the search minimises the surface area and draws from BkRandomSym. A
    /// locked position keeps the centre. Extents below 1e-14 are raised to it with a
    /// warning. Another lock value, no points, or a point not finite or beyond 1e50 in
    /// magnitude warn and change nothing.
    void computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                  eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked) override;
    void computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                  eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked) override;
    void setDimensions(const BkVector3& v) override { setDimensions(v[0], v[1], v[2]); }

    /// The full dimensions; the next getVolume recomputes.
    void setDimensions(BkReal dx, BkReal dy, BkReal dz);
    void getDimensions(double v[3]) const;
};

} // namespace Bk

BK_API_END

#endif
