#include "Bk/BkBoundingSphere.h"

#include "Bk/BkBoundingBox.h"

namespace Bk {

namespace {

// The sphere through the box's corners: its centre and half its diagonal.
BkBoundingSphere circumscribedSphere(const BkBoundingBox& bb)
{
    return BkBoundingSphere((bb.mMin + bb.mMax) * 0.5, bb.getBBSize().length() * 0.5);
}

// The corners in x-fastest order: bit 0 picks x, bit 1 y, bit 2 z from the maximum.
BkVector3 corner(const BkBoundingBox& bb, int index)
{
    return BkVector3((index & 1) ? bb.mMax[0] : bb.mMin[0], (index & 2) ? bb.mMax[1] : bb.mMin[1],
                     (index & 4) ? bb.mMax[2] : bb.mMin[2]);
}

// Growth by an empty sphere changes nothing and growth of an empty sphere gives the other
// one; returns true when one of the two cases applied.
bool absorbIfEitherEmpty(BkBoundingSphere& self, const BkBoundingSphere& sh)
{
    if (sh.mRadius < 0.0) {
        return true;
    }
    if (self.mRadius < 0.0) {
        self = sh;
        return true;
    }
    return false;
}

} // namespace

void BkBoundingSphere::expandBy(const BkVector3& v)
{
    if (mRadius < 0.0) {
        mCenter = v;
        mRadius = 0.0;
        return;
    }
    const BkVector3 d = v - mCenter;
    const double distance = d.length();
    if (distance > mRadius) {
        // The new sphere spans from the far side of the old one to v.
        const double g = (distance - mRadius) * 0.5;
        mRadius += g;
        mCenter += d * (g / distance);
    }
}

void BkBoundingSphere::expandRadiusBy(const BkVector3& v)
{
    if (mRadius < 0.0) {
        mCenter = v;
        mRadius = 0.0;
        return;
    }
    const double distance = (v - mCenter).length();
    if (distance > mRadius) {
        mRadius = distance;
    }
}

void BkBoundingSphere::expandBy(const BkBoundingSphere& sh)
{
    if (absorbIfEitherEmpty(*this, sh)) {
        return;
    }
    const double d = (mCenter - sh.mCenter).length();
    if (mRadius >= sh.mRadius + d) {
        return;
    }
    if (sh.mRadius >= mRadius + d) {
        *this = sh;
        return;
    }
    // Neither holds the other, so d > 0: the new diameter runs between the far sides of both.
    const double r = (sh.mRadius + mRadius + d) * 0.5;
    mCenter += (sh.mCenter - mCenter) * ((r - mRadius) / d);
    mRadius = r;
}

void BkBoundingSphere::expandRadiusBy(const BkBoundingSphere& sh)
{
    if (absorbIfEitherEmpty(*this, sh)) {
        return;
    }
    const double reach = (sh.mCenter - mCenter).length() + sh.mRadius;
    if (reach > mRadius) {
        mRadius = reach;
    }
}

void BkBoundingSphere::expandBy(const BkBoundingBox& bb)
{
    if (!bb.isValid()) {
        return;
    }
    // Growing by the circumscribed sphere keeps everything the old sphere held and every
    // corner of the box; an empty sphere simply becomes that sphere.
    expandBy(circumscribedSphere(bb));
}

void BkBoundingSphere::expandRadiusBy(const BkBoundingBox& bb)
{
    if (!bb.isValid()) {
        return;
    }
    if (mRadius < 0.0) {
        *this = circumscribedSphere(bb);
        return;
    }
    for (int i = 0; i < 8; ++i) {
        expandRadiusBy(corner(bb, i));
    }
}

} // namespace Bk
