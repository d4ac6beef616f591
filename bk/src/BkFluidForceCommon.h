#ifndef BK_FLUID_FORCE_COMMON_H
#define BK_FLUID_FORCE_COMMON_H

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkExport.h"
#include "Bk/BkFluidState.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

namespace Bk {

/// The fluid as the force functions read it: up, gravity, and the point queries.
struct FluidQuery {
    explicit FluidQuery(const BkFluidState* fluid) : F(fluid), up(fluid->getUpVector()), g(fluid->getGravityMagnitude())
    {}
    BkReal level(const BkVector3& p) const { return F->getLevel(p.v); }
    BkReal density(const BkVector3& p) const { return F->getDensity(p.v); }
    BkVector3 velocity(const BkVector3& p) const
    {
        BkVector3 u(0, 0, 0);
        F->getVelocity(p.v, u.v);
        return u;
    }
    BkReal height(const BkVector3& p) const { return up.dot(p); }

    const BkFluidState* F;
    BkVector3 up;
    BkReal g;
};

/// The buoyancy scale of the geometry's fluid-interaction data, 1 without.
inline BkReal buoyancyScale(const BkCollisionGeometry* cg)
{
    const BkCollisionGeometry::FluidInteractionData* fd = cg->getFluidInteractionData();
    return fd ? fd->mBuoyancyForceScale : 1.0;
}

/// The coefficient vector of the data, or the static default three times.
inline BkVector3 coefficientOr(const BkCollisionGeometry::FluidInteractionData* fd,
                               BkVector3 BkCollisionGeometry::FluidInteractionData::*field, BkReal fallback)
{
    return fd ? fd->*field : BkVector3(fallback, fallback, fallback);
}

/// The box-axis vector of w (its dot products with the transform's rows) and back.
inline BkVector3 toAxes(const BkTransform& t, const BkVector3& w) { return t.inverseRotate(w); }
inline BkVector3 fromAxes(const BkTransform& t, const BkVector3& w) { return t.rotate(w); }

/// The cylinder core: radius r, half-height hh, centre and axis (row 2) from T. top is false
/// only for its own calls on the quarters of a split; caps turns the end-face drag on.
BK_INTERNAL bool addCylinderFluidInteractionForce(BkCollisionGeometry* cg, const BkTransform& T, BkReal r, BkReal hh,
                                                  const BkFluidState* F, bool top, bool caps);

} // namespace Bk

#endif
