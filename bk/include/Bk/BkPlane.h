#ifndef BK_PLANE_H
#define BK_PLANE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"

namespace Bk {

/// The infinite plane: its local z = 0 plane, with the normal along +z and the solid on the
/// side of negative z. It has no parameters, so one plane is shared: clone hands out itself.
/// Its fit to points is computeLeastSquaresPlane.
class BkPlane : public BkGeometry {
public:
    BkPlane();
    ~BkPlane() override {}

    BK_DERIVED_CLASS_ID(kBkPlane_ID, BkGeometry)
    const char* getClassName() const override { return "BkPlane"; }
    /// The plane itself.
    BkGeometry* clone() const override { return const_cast<BkPlane*>(this); }

    /// The world normal of the plane placed by tm.
    void getNormal(const QoMatrix4 tm, BkReal* normal) const;
    /// The signed height of the world point above the plane placed by tm.
    void getDistanceToPoint(const QoMatrix4 tm, const BkReal* point, double* distance) const;
    /// The plane's own bounds: the world box of the plane placed by tm.
    void getBoundingBox(const QoMatrix4 tm, BkReal* minCorner, BkReal* maxCorner) const;
    void getBoundingSphere(BkReal* center, BkReal* radius) const;

    /// The transform whose local z = 0 plane is the least-squares plane of the points: the
    /// z row the direction of least spread, the translation the mean. With no point, or
    /// when the analysis fails, it warns and leaves outTM unchanged.
    static void computeLeastSquaresPlane(const BkVector3* inPoints, size_t numPoints, BkTransform* outTM);
    /// The same over the array's elements; an empty array is an index range error.
    static void computeLeastSquaresPlane(const BkArray<BkVector3>& inPoints, BkTransform* outTM);
};

} // namespace Bk

BK_API_END

#endif
