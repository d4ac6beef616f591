#ifndef BK_BOUNDING_SPHERE_H
#define BK_BOUNDING_SPHERE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVector3.h"

namespace Bk {

class BkBoundingBox;

/// A sphere given by its centre and radius, used to accumulate the bounds of a set of
/// contents. A negative radius marks an empty sphere: the first element added replaces it.
/// Two kinds of growth: expandBy gives a sphere containing the old one and the new element
/// and may move the centre; expandRadiusBy keeps the centre and only enlarges the radius.
class BkBoundingSphere {
public:
    BkVector3 mCenter; ///< centre
    double mRadius;    ///< radius; negative when the sphere is empty

    /// The empty sphere: centre at the origin, radius −1.
    BkBoundingSphere() : mRadius(-1.0) {}
    BkBoundingSphere(const BkVector3& center, double radius) : mCenter(center), mRadius(radius) {}

    /// The smallest sphere containing this sphere and the point v.
    void expandBy(const BkVector3& v);
    /// The smallest sphere containing this sphere and sh (nothing when sh is empty).
    void expandBy(const BkBoundingSphere& sh);
    /// A sphere containing this sphere and the box: grown by the box's circumscribed sphere.
    /// Nothing when the box is invalid (maximum below minimum, or a NaN bound).
    void expandBy(const BkBoundingBox& bb);

    /// Keeps the centre and enlarges the radius to reach v.
    void expandRadiusBy(const BkVector3& v);
    /// Keeps the centre and enlarges the radius to hold sh (nothing when sh is empty).
    void expandRadiusBy(const BkBoundingSphere& sh);
    /// Keeps the centre and enlarges the radius to hold the box's eight corners (nothing when
    /// the box is invalid).
    void expandRadiusBy(const BkBoundingBox& bb);
};

} // namespace Bk

BK_API_END

#endif
