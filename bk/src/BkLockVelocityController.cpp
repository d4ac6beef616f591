/*
 * Drives a coordinate at a locked velocity: an event steps the speed, then writes it and the force
 * limits before switching to lock control.
 */
#include "Bk/BkLockVelocityController.h"

namespace Bk {

BkLockVelocityController::BkLockVelocityController(BkReal maxForce) : mMaxForce(maxForce) {}

void BkLockVelocityController::init(BkConstraint* constraint, BkReal increment, BkReal minimum, BkReal maximum,
                                    int coordinate)
{
    BkConstraintController::init(constraint, increment, minimum, maximum, coordinate);
    if (mConstraint) {
        mCurrVal = mConstraint->getLockVelocity(mCoordID);
    }
}

void BkLockVelocityController::notifyEvent(int action, BkReal value)
{
    if (!hasConstraint("BkLockVelocityController")) {
        return;
    }
    // A free coordinate starts from 0, otherwise from its actual velocity rather than the last
    // commanded one.
    const bool free = mConstraint->getControl(mCoordID) == BkConstraint::kControlFree;
    mCurrVal = free ? 0.0 : mConstraint->getCoordinateVelocity(mCoordID);
    baseStep(action, value);
    mConstraint->setLockVelocity(mCoordID, mCurrVal);
    mConstraint->setLockMinimumAndMaximumForce(mCoordID, -mMaxForce, mMaxForce);
    // When setControl returns true, the lock position is moved to where the coordinate is now.
    if (mConstraint->setControl(mCoordID, BkConstraint::kControlLocked)) {
        mConstraint->setLockPosition(mCoordID, mConstraint->getCoordinateCurrentPosition(mCoordID));
    }
}

} // namespace Bk
