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
    /// Sizes the sphere and moves inOutTM's origin (row 3; the axes stay) to enclose the
    /// points: the minimal sphere, found in an order drawn from rand(), or with a locked
    /// position the largest distance from the given centre. A radius below 1e-14 is raised
    /// to it with a warning. Any lock but kNoAxis, no points, or a point not finite or
    /// beyond 1e50 in magnitude, warn and change nothing.
    void computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                  eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked) override;
    void computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                  eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked) override;
    void computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM, bool isPositionLocked);
    void computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                  bool isPositionLocked);
    /// The radius is v's x.
    void setDimensions(const BkVector3& v) override { setRadius(v[0]); }

    /// The next getVolume recomputes.
    void setRadius(BkReal radius);
    BkReal getRadius() const;
};

} // namespace Bk

BK_API_END

#endif
