#ifndef BK_SPHERE_HOLE_H
#define BK_SPHERE_HOLE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"

namespace Bk {

/// A spherical cavity centred on its origin; it holds objects inside it and can only be used
/// inside a composite collision geometry. Its setters keep the cached volume, which stays
/// that of the first computation.
class BkSphereHole : public BkGeometry {
public:
    explicit BkSphereHole(BkReal radius);
    ~BkSphereHole() override {}

    BK_DERIVED_CLASS_ID(kBkSphereHole_ID, BkGeometry)
    const char* getClassName() const override { return "BkSphereHole"; }
    /// A new cavity of the current radius; the skin is not copied.
    BkGeometry* clone() const override;
    /// A cavity is not fitted to points: does nothing.
    void computeSmallestEnclosing(const BkArray<BkVector3>&, BkTransform*, eSmallestEnclosingLockedAxes, bool) override
    {}
    void computeSmallestEnclosing(const BkVector3*, size_t, BkTransform*, eSmallestEnclosingLockedAxes, bool) override
    {}
    /// The radius is v's x.
    void setDimensions(const BkVector3& v) override { setRadius(v[0]); }

    /// The radius of the cavity.
    void setRadius(BkReal radius);
    BkReal getRadius() const;
    /// The skin of the cavity's wall.
    void setSkinThickness(BkReal thick) { mQocGeometryID->mSkin = thick; }
    BkReal getSkinThickness() const { return mQocGeometryID->mSkin; }
};

} // namespace Bk

BK_API_END

#endif
