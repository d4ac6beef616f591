/*
 * Holds one end of a constraint as a part pointer, a position and two axes, and converts between
 * that local frame and a full transform. getTransform builds the local frame and compounds it with
 * the frame chosen by referenceFrame, while setTransform takes the opposite path and stores the
 * result. Both setters finish in fixAxes, and the third axis is not stored but derived by cross
 * product wherever a full rotation is needed.
 */
#include "Bk/BkConstraintAttachment.h"

#include "Bk/BkPart.h"

namespace Bk {

BkConstraintAttachment::BkConstraintAttachment(AttachmentType type) : mPart(nullptr), mType(type) {}

BkConstraintAttachment::BkConstraintAttachment(const BkConstraintAttachment& other)
    : mPart(nullptr), mType(kAttachmentRelativePart)
{
    copy(other);
}

BkConstraintAttachment& BkConstraintAttachment::operator=(const BkConstraintAttachment& other)
{
    copy(other);
    return *this;
}

void BkConstraintAttachment::copy(const BkConstraintAttachment& other)
{
    if (&other == this) {
        return;
    }
    mType = other.mType;
    mPart = other.mPart;
    mPosition = other.mPosition;
    mPrimaryAxis = other.mPrimaryAxis;
    mSecondaryAxis = other.mSecondaryAxis;
}

void BkConstraintAttachment::reset()
{
    mPart = nullptr;
    mType = kAttachmentRelativePart;
    mPosition = BkVector3();
    mPrimaryAxis = BkVector3();
    mSecondaryAxis = BkVector3();
}

void BkConstraintAttachment::getRelativeTransform(BkTransform& out) const
{
    out.makeIdentity();
    out.setRotation(mPrimaryAxis, mSecondaryAxis, mPrimaryAxis.cross(mSecondaryAxis));
    out.setTranslation(mPosition);
}

bool BkConstraintAttachment::referenceFrame(BkTransform& frame) const
{
    frame.makeIdentity();
    // On false the frame stays identity, so setTransform can ignore the result: for an absolute
    // attachment or a null part, local and given transforms coincide.
    if (!mPart || mType == kAttachmentAbsolute) {
        return false;
    }
    frame = mPart->getTransform();
    if (mType == kAttachmentRelativePartCOM) {
        BkReal com[3];
        mPart->getCOMPosition(com);
        // Only the origin moves to the centre of mass; the rotation remains that of the part.
        frame.setTranslation(com[0], com[1], com[2]);
    }
    return true;
}

BkTransform& BkConstraintAttachment::getTransform(BkTransform& out) const
{
    if (isEmpty()) {
        out.makeIdentity();
        return out;
    }
    getRelativeTransform(out);
    BkTransform frame;
    if (referenceFrame(frame)) {
        out.postCompound(frame);
    }
    return out;
}

void BkConstraintAttachment::setRelativeTransform(const BkTransform& tm)
{
    mPrimaryAxis = tm.axis(0);
    mSecondaryAxis = tm.axis(1);
    mPosition = tm.t();
    // The input may be scaled or skewed, so the axes are orthonormalized before anything takes
    // their cross product.
    fixAxes();
}

void BkConstraintAttachment::setTransform(const BkTransform& tm)
{
    BkTransform frame;
    referenceFrame(frame);
    // Each row seen in the reference frame: its components along the frame's rows.
    BkTransform local;
    local.setRotation(frame.inverseRotate(tm.axis(0)), frame.inverseRotate(tm.axis(1)),
                      frame.inverseRotate(tm.axis(2)));
    local.setTranslation(frame.inverseTransform(tm.t()));
    setRelativeTransform(local);
}

void BkConstraintAttachment::fixAxes()
{
    BkTransform tm;
    tm.setRotation(mPrimaryAxis, mSecondaryAxis, mPrimaryAxis.cross(mSecondaryAxis));
    tm.makeOrthonormal(0);
    mPrimaryAxis = tm.axis(0);
    mSecondaryAxis = tm.axis(1);
}

} // namespace Bk
