#include "Bk/ConstraintPartAttachment.h"

#include "Bk/BkConstraint.h"

#include <math.h>

namespace Bk {

namespace {

// Below this the given axis counts as perpendicular to the axis that is kept.
const double kPerpendicularTolerance = 1e-7;

} // namespace

void ConstraintPartAttachment::setPart(BkPart* part) { getConstraint()->setPart(mIndex, part); }

BkPart* ConstraintPartAttachment::getPart() const { return getConstraint()->getPart(mIndex); }

void ConstraintPartAttachment::setPositionRel(const BkVector3& position)
{
    getConstraint()->setPartAttachmentPositionRel(mIndex, position.v);
}

BkVector3 ConstraintPartAttachment::getPositionRel() const
{
    BkVector3 p;
    mConstraint->getPartAttachmentPositionRel(mIndex, p.v);
    return p;
}

// Row k (0 primary, 1 secondary) of the slot's frame, relative to the part or in the world.
BkVector3 ConstraintPartAttachment::axis(int k, bool world) const
{
    BkVector3 axes[2];
    if (world) {
        mConstraint->getPartAttachmentAxes(mIndex, axes[0].v, axes[1].v);
    } else {
        mConstraint->getPartAttachmentAxesRel(mIndex, axes[0].v, axes[1].v);
    }
    return axes[k];
}

BkVector3 ConstraintPartAttachment::getPrimaryAxisRel() const { return axis(0, false); }

BkVector3 ConstraintPartAttachment::getSecondaryAxisRel() const { return axis(1, false); }

void ConstraintPartAttachment::setPrimaryAxisRel(const BkVector3& axis)
{
    BkVector3 p0, s0;
    mConstraint->getPartAttachmentAxesRel(mIndex, p0.v, s0.v);
    // The old frame's plane holds both old axes; its normal crossed with the new primary
    // axis lies in that plane and is perpendicular to the new axis.
    const BkVector3 secondary = fabs(axis.dot(s0)) > kPerpendicularTolerance ? p0.cross(s0).cross(axis) : s0;
    getConstraint()->setPartAttachmentAxesRel(mIndex, axis.v, secondary.v);
}

void ConstraintPartAttachment::setSecondaryAxisRel(const BkVector3& axis)
{
    BkVector3 p0, s0;
    mConstraint->getPartAttachmentAxesRel(mIndex, p0.v, s0.v);
    const BkVector3 primary = fabs(axis.dot(p0)) > kPerpendicularTolerance ? axis.cross(p0.cross(s0)) : p0;
    getConstraint()->setPartAttachmentAxesRel(mIndex, primary.v, axis.v);
}

BkVector3 ConstraintPartAttachment::getPosition() const
{
    BkVector3 p;
    mConstraint->getPartAttachmentPosition(mIndex, p.v);
    return p;
}

BkVector3 ConstraintPartAttachment::getPrimaryAxis() const { return axis(0, true); }

BkVector3 ConstraintPartAttachment::getSecondaryAxis() const { return axis(1, true); }

} // namespace Bk
