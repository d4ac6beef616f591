#ifndef BK_CYLINDER_HOLE_H
#define BK_CYLINDER_HOLE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"

namespace Bk {

/// A cylindrical cavity along local z, given by its radius and full height; it holds objects
/// inside it and can only be used inside a composite collision geometry. Either end can be
/// removed (open). Its setters keep the cached volume, which stays that of the first
/// computation.
class BkCylinderHole : public BkGeometry {
public:
    BkCylinderHole(BkReal radius, BkReal height);
    ~BkCylinderHole() override {}

    BK_DERIVED_CLASS_ID(kBkCylinderHole_ID, BkGeometry)
    const char* getClassName() const override { return "BkCylinderHole"; }
    /// A new cavity of the current radius and height; face flags and skin are not copied.
    BkGeometry* clone() const override;
    /// A cavity is not fitted to points: does nothing.
    void computeSmallestEnclosing(const BkArray<BkVector3>&, BkTransform*, eSmallestEnclosingLockedAxes, bool) override
    {}
    void computeSmallestEnclosing(const BkVector3*, size_t, BkTransform*, eSmallestEnclosingLockedAxes, bool) override
    {}
    /// The radius is v's x, the height v's y.
    void setDimensions(const BkVector3& v) override
    {
        setRadius(v[0]);
        setHeight(v[1]);
    }

    void setRadius(BkReal radius);
    /// The full height.
    void setHeight(BkReal height);
    BkReal getRadius() const;
    BkReal getHeight() const;
    /// Opens or closes the end at +z (positive) and at -z (negative).
    void setFaceRemoved(bool positive, bool negative);
    void getFaceRemoved(bool* positive, bool* negative) const;
    /// The skin of the cavity's wall.
    void setSkinThickness(BkReal thick) { mQocGeometryID->mSkin = thick; }
    BkReal getSkinThickness() const { return mQocGeometryID->mSkin; }
};

} // namespace Bk

BK_API_END

#endif
