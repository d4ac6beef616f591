/*
 * Holds one set of friction settings and tells the owning constraint, through a shared bool, that
 * proportional friction is in use. The flag is only raised here, never lowered, so turning
 * proportional friction off leaves it set.
 */
#include "Bk/BkConstraintFriction.h"

namespace Bk {

BkConstraintFriction::BkConstraintFriction()
    : mProportional(false), mEnabled(false), mPartRef(0), mMaxForce(0), mLoss(0), mCoefficient(0),
      mStaticFrictionScale(1), mLastStepRow(0), mConstraintHasProportionalFriction(nullptr)
{}

// The copy shares the owner's flag pointer, so changes to the copy raise the same flag.
BkConstraintFriction::BkConstraintFriction(const BkConstraintFriction& other)
    : mProportional(other.mProportional), mEnabled(other.mEnabled), mPartRef(other.mPartRef),
      mMaxForce(other.mMaxForce), mLoss(other.mLoss), mCoefficient(other.mCoefficient),
      mStaticFrictionScale(other.mStaticFrictionScale), mLastStepRow(other.mLastStepRow),
      mConstraintHasProportionalFriction(other.mConstraintHasProportionalFriction)
{}

BkConstraintFriction::~BkConstraintFriction() {}

void BkConstraintFriction::raiseOwnerFlag()
{
    // Null until an owner supplies its flag; the settings work without one.
    if (mConstraintHasProportionalFriction)
        *mConstraintHasProportionalFriction = true;
}

void BkConstraintFriction::setEnabled(bool enabled)
{
    mEnabled = enabled;
    if (mProportional)
        raiseOwnerFlag();
}

void BkConstraintFriction::setProportional(bool proportional)
{
    mProportional = proportional;
    if (proportional)
        raiseOwnerFlag();
}

void BkConstraintFriction::reset()
{
    // The flag pointer is kept, so the object stays tied to its owner after a reset.
    setEnabled(false);
    setPartReferenceIndex(0);
    setCoefficient(0);
    setLoss(0);
    setMaxForce(0);
    setProportional(false);
    setStaticFrictionScale(1);
    mLastStepRow = 0;
}

} // namespace Bk
