#ifndef BK_CAPSULE_H
#define BK_CAPSULE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"

namespace Bk {

/// A solid capsule along local z: a cylinder of the given length between the centres of two
/// half spheres of its radius.
/// Every dimension is finite and at least 0: a setter refuses another value with a warning
/// and keeps the old one; a constructor takes 1 in its place.
class BkCapsule : public BkGeometry {
public:
    /// height is the length of the cylindrical part, between the two sphere centres.
    BkCapsule(BkReal radius, BkReal height);
    ~BkCapsule() override {}

    BK_DERIVED_CLASS_ID(kBkCapsule_ID, BkGeometry)
    const char* getClassName() const override { return "BkCapsule"; }
    /// A new capsule of the current radius and length.
    BkGeometry* clone() const override;
    /// Sizes and places the capsule to enclose the points, as the cylinder does: given in
    /// inOutTM's frame, which receives the fitted frame; kZAxis and kAllAxes keep the axes
    /// (isZAxisLocked), kNoAxis starts from the principal axes and turns to shrink the
    /// volume, kXAxis and kYAxis are refused. Radius and length below 1e-14 are raised to it
    /// with a warning. No points, or a point not finite or beyond 1e50 in magnitude, warn
    /// and change nothing.
    void computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                  eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked) override;
    void computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                  eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked) override;
    void computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM, bool isZAxisLocked,
                                  bool isPositionLocked);
    void computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM, bool isZAxisLocked,
                                  bool isPositionLocked);
    /// The radius is v's x, the length v's y.
    void setDimensions(const BkVector3& v) override
    {
        setRadius(v[0]);
        setLength(v[1]);
    }

    /// The next getVolume recomputes.
    void setRadius(BkReal radius);
    /// The length of the cylindrical part; the next getVolume recomputes.
    void setLength(BkReal len);
    BkReal getRadius() const;
    BkReal getLength() const;
};

} // namespace Bk

BK_API_END

#endif
