#ifndef BK_CYLINDER_H
#define BK_CYLINDER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"

namespace Bk {

/// A solid cylinder along local z, given by its radius and full height. Against triangles
/// its flat ends make edge contacts only below an edge cosine (0.997 from the constructor)
/// and may cull contacts at the rim of a flat end.
/// Every dimension is finite and at least 0: a setter refuses another value with a warning
/// and keeps the old one; a constructor takes 1 in its place.
class BkCylinder : public BkGeometry {
public:
    /// Edge cosine 0.997 in single precision, rim contacts culled.
    BkCylinder(BkReal radius, BkReal height);
    ~BkCylinder() override {}

    BK_DERIVED_CLASS_ID(kBkCylinder_ID, BkGeometry)
    const char* getClassName() const override { return "BkCylinder"; }
    /// A new cylinder of the current radius and height, with the constructor's edge settings.
    BkGeometry* clone() const override;
    /// Sizes and places the cylinder to enclose the points, given in inOutTM's frame, which
    /// also gives the starting axes and centre and receives the fitted frame. kZAxis and
    /// kAllAxes keep the axes (isZAxisLocked), kNoAxis starts from the principal axes and
    /// turns to shrink the volume; kXAxis and kYAxis are refused with a warning. A locked
    /// position keeps the centre. Radius and height below 1e-14 are raised to it with a
    /// warning. No points, or a point not finite or beyond 1e50 in magnitude, warn and change
    /// nothing.
    void computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM,
                                  eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked) override;
    void computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM,
                                  eSmallestEnclosingLockedAxes lockedAxes, bool isPositionLocked) override;
    void computeSmallestEnclosing(const BkArray<BkVector3>& inPoints, BkTransform* inOutTM, bool isZAxisLocked,
                                  bool isPositionLocked);
    void computeSmallestEnclosing(const BkVector3* inPoints, size_t numPoints, BkTransform* inOutTM, bool isZAxisLocked,
                                  bool isPositionLocked);
    /// The radius is v's x, the height v's y.
    void setDimensions(const BkVector3& v) override
    {
        setRadius(v[0]);
        setHeight(v[1]);
    }

    /// The next getVolume recomputes.
    void setRadius(BkReal radius);
    /// The full height; the next getVolume recomputes.
    void setHeight(BkReal height);
    BkReal getRadius() const;
    BkReal getHeight() const;

    /// The cosine limit for edge contacts against triangles (0.997 for a new cylinder), and whether contacts at the rim
    /// of a flat end against triangles are culled (true by default).
    void setMaxEdgeCosForEdgeContact(BkReal val);
    BkReal getMaxEdgeCosForEdgeContact() const;
    void setCullContactAtFlatEdge(bool val);
    bool getCullContactAtFlatEdge() const;
};

} // namespace Bk

BK_API_END

#endif
