#ifndef BK_SPHERE_H
#define BK_SPHERE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"

namespace Bk {

/// A solid sphere centred on its origin.
/// Every dimension is finite and at least 0: a setter refuses another value with a warning
/// and keeps the old one; a constructor takes 1 in its place.
class BkSphere : public BkGeometry {
public:
    explicit BkSphere(BkReal radius);
    ~BkSphere() override {}

    BK_DERIVED_CLASS_ID(kBkSphere_ID, BkGeometry)
    const char* getClassName() const override { return "BkSphere"; }
    /// A new sphere of the current radius.
    BkGeometry* clone() const override;
    /// Sizes and places the shape to enclose the points: not available yet, so it warns and
    /// changes nothing.
    void computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                  eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked) override;
    void computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                  eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked) override;
    /// The radius is v's x.
    void setDimensions(const BkVector3& v) override { setRadius(v[0]); }

    /// The next getVolume recomputes.
    void setRadius(BkReal radius);
    BkReal getRadius() const;
};

} // namespace Bk

BK_API_END

#endif
