#ifndef BK_BOX_HOLE_H
#define BK_BOX_HOLE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"

namespace Bk {

/// A box-shaped cavity centred on its origin, given by its full dimensions; it holds objects
/// inside it and can only be used inside a composite collision geometry. Each of its six
/// faces can be removed (open). Its setters keep the cached volume, which stays that of the
/// first computation.
class BkBoxHole : public BkGeometry {
public:
    BkBoxHole(BkReal dx, BkReal dy, BkReal dz);
    explicit BkBoxHole(const double d[3]);
    ~BkBoxHole() override {}

    BK_DERIVED_CLASS_ID(kBkBoxHole_ID, BkGeometry)
    const char* getClassName() const override { return "BkBoxHole"; }
    /// A new cavity of the current dimensions; face flags and skin are not copied.
    BkGeometry* clone() const override;
    /// A cavity is not fitted to points: does nothing.
    void computeSmallestEnclosing(const BkArray<BkVector3>&, BkTransform*, eSmallestEnclosingLockedAxes, bool) override
    {}
    void computeSmallestEnclosing(const BkVector3*, size_t, BkTransform*, eSmallestEnclosingLockedAxes, bool) override
    {}
    void setDimensions(const BkVector3& v) override { setDimensions(v[0], v[1], v[2]); }

    /// The full dimensions of the cavity along x, y and z.
    void setDimensions(BkReal dx, BkReal dy, BkReal dz);
    void getDimensions(double v[3]) const;
    /// Opens or closes the faces at the positive and negative half extent of axis 0, 1 or 2
    /// (x, y, z); another axis changes nothing.
    void setFaceRemoved(int axis, bool positive, bool negative);
    /// Whether the two faces of the axis are open; false and false for an axis outside 0 to 2.
    void getFaceRemoved(int axis, bool* positive, bool* negative) const;
    /// The skin of the cavity's wall.
    void setSkinThickness(BkReal thick) { mQocGeometryID->mSkin = thick; }
    BkReal getSkinThickness() const { return mQocGeometryID->mSkin; }
};

} // namespace Bk

BK_API_END

#endif
