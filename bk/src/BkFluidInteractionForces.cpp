/*
 * Reduces spheres, capsules, cylinders and cable segments to two force routines. Spheres and very
 * short capsules go to sphereCore; the other shapes pass a radius and half-height to
 * addCylinderFluidInteractionForce, with end-face drag on or off. sphereCore derives volume and
 * drag factors from the submerged depth, then adds buoyancy, drag and Magnus lift to one
 * LocalPartHelper. The result tells the caller whether this fluid acted on the geometry.
 */
#include "Bk/BkFluidInteractionForces.h"

#include "Bk/BkCapsule.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "BkFluidForceCommon.h"
#include "BkFluidLocalPartHelper.h"

#include <cmath>

namespace Bk {

namespace {

const BkReal kPi = 3.14159265358979323846;

// The sphere's drag: along d (possibly bent towards the surface) at a point on the surface.
void addSphereDrag(LocalPartHelper& acc, const FluidQuery& fq, const BkVector3& c, BkReal r, BkReal level, BkReal h,
                   BkReal A, BkReal B, BkReal Cd, const BkVector3& w, BkVector3& d, BkReal& speed)
{
    // The drag keeps the full relative speed through w2. A reduced speed and a bent d go back to
    // the caller by reference, and the speed then enters the Magnus term.
    const BkReal w2 = w.lengthSqr();
    const BkReal k = -d.dot(fq.up);
    BkVector3 q = c + d * (0.5 * r * A);
    if (!(acc.all_in || k <= -0.9 || k >= 0.9 || A <= 1e-7)) {
        q = c + d * (r * A);
        const BkReal delta = h - level;
        if (0 < delta && delta < r) {
            BkVector3 t = d * (r * A) - fq.up * (0.5 * (delta + r));
            t.normalize();
            speed *= d.dot(t);
            d = t;
            q = c + t * r;
        } else if (delta < 0 && -delta < r) {
            BkVector3 t = d * (r * A) - fq.up * (0.5 * (r - delta));
            t.normalize();
            if (t.dot(fq.up) < d.dot(fq.up)) {
                d = t;
                q = c + t * r;
            }
        }
    }
    acc.addForce(d * (-Cd * fq.density(q) * w2 * kPi * r * r * A * B), q);
}

bool sphereCore(BkCollisionGeometry* cg, const BkFluidState* F, BkReal r)
{
    const FluidQuery fq(F);
    const BkTransform& T = cg->getTransformAbsolute();
    const BkVector3 c = T.t();
    LocalPartHelper acc(cg, F);
    const BkReal level = fq.level(c);
    const BkReal h = fq.height(c);
    if (level < h - r)
        return false;
    const BkCollisionGeometry::FluidInteractionData* fd = cg->getFluidInteractionData();
    BkReal V, A, B;
    BkVector3 p;
    if (level > h + r) {
        V = 4 * kPi * r * r * r / 3;
        p = fd ? c + T.rotate(fd->mBuoyancyCenter) : c;
        A = B = 1;
        acc.all_in = true;
    } else if (h <= level) {
        // The centre is under: e is the height of the dry cap, whose volume is taken off the
        // sphere. With r = 1 and the level 0.5 above the centre, e = 0.5, V = 4.19 - 0.65 = 3.53
        // and A = 0.75.
        const BkReal e = r - (level - h);
        V = 4 * kPi * r * r * r / 3 - (kPi / 3) * e * e * (3 * r - e);
        p = c - fq.up * (e / 3);
        B = 1;
        A = ((r - e) / r + 1) / 2;
    } else {
        // The centre is above: s is the height of the wet cap. With r = 1 and the centre 0.5 above
        // the level, s = 0.5, B = 0.5 and A = 0.25. At s = r the values meet those of the branch
        // above, so nothing jumps as the centre crosses the surface.
        const BkReal s = r - (h - level);
        V = (kPi / 3) * s * s * (3 * r - s);
        p = c - fq.up * (s / 3 + (h - level));
        B = s / r;
        A = B / 2;
    }
    const BkReal scale = buoyancyScale(cg);
    if (scale > 0)
        acc.addForce(fq.up * (scale * V * fq.density(p) * fq.g), p);
    const BkVector3 w = acc.mPart->getLinearVelocity() - fq.velocity(c);
    // At rest relative to the fluid there is no direction to divide out, so drag and lift are
    // skipped and buoyancy alone decides the result.
    if (!(w.lengthSqr() > 1e-7))
        return !acc.empty;
    BkReal speed = w.length();
    BkVector3 d = w / speed;
    const BkReal Cd = fd ? fd->mDragCoefficient[0] : BkFluidState::sSphereDragCoeff;
    // addSphereDrag may bend d towards the surface; the Magnus cross products need the unbent flow
    // direction.
    const BkVector3 dragStart = d;
    if (Cd > 0)
        addSphereDrag(acc, fq, c, r, level, h, A, B, Cd, w, d, speed);
    if (fd && fd->mMagnusCoefficient > 0) {
        const BkVector3 omega = acc.mPart->getAngularVelocity();
        const BkVector3 wPerp = omega - dragStart * dragStart.dot(omega);
        const BkVector3 f = wPerp.cross(dragStart);
        const BkReal fl = f.length();
        if (fl > 1e-7)
            acc.addForce(
                f * (fd->mMagnusCoefficient * 4 * kPi * fq.density(c) * r * r * r * wPerp.length() * speed / fl), c);
    }
    return !acc.empty;
}

} // namespace

bool BkAddSphereFluidInteractionForce(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    const BkSphere* sphere = static_cast<const BkSphere*>(cg->getGeometry());
    return sphereCore(cg, fluid, sphere->getRadius());
}

bool BkAddCapsuleFluidInteractionForce(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    const BkCapsule* capsule = static_cast<const BkCapsule*>(cg->getGeometry());
    const BkReal r = capsule->getRadius();
    const BkReal L = capsule->getLength();
    // With r = 1, a length under 0.1 counts as a sphere. Longer capsules take the cylinder path: r
    // = 3 and L = 6 give a height of 6 + 4 = 10, so a half-height of 5.
    if (0.1 * r > L)
        return sphereCore(cg, fluid, r);
    // A cylinder of the capsule's volume.
    return addCylinderFluidInteractionForce(cg, cg->getTransformAbsolute(), r, (L + 4 * r / 3) / 2, fluid, true, true);
}

bool BkAddCylinderFluidInteractionForce(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    const BkCylinder* cylinder = static_cast<const BkCylinder*>(cg->getGeometry());
    return addCylinderFluidInteractionForce(cg, cg->getTransformAbsolute(), cylinder->getRadius(),
                                            cylinder->getHeight() / 2, fluid, true, true);
}

bool BkAddCylinderSideFluidInteractionForce(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    const BkCylinder* cylinder = static_cast<const BkCylinder*>(cg->getGeometry());
    return addCylinderFluidInteractionForce(cg, cg->getTransformAbsolute(), cylinder->getRadius(),
                                            cylinder->getHeight() / 2, fluid, true, false);
}

bool BkAddCableSegmentFluidInteractionForce(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    // The half-height covers the straight part alone, so the rounded ends add no buoyancy, and
    // with caps false no end-face drag either.
    const BkCapsule* capsule = static_cast<const BkCapsule*>(cg->getGeometry());
    return addCylinderFluidInteractionForce(cg, cg->getTransformAbsolute(), capsule->getRadius(),
                                            capsule->getLength() / 2, fluid, true, false);
}

} // namespace Bk
