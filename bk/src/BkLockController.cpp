/*
 * Turns events into a new lock position: baseStep works out the value, which is written to the
 * constraint before the coordinate is put under lock control.
 */
#include "Bk/BkLockController.h"

namespace Bk {

BkLockController::BkLockController(BkReal maxForce) : mMaxForce(maxForce) {}

void BkLockController::init(BkConstraint* constraint, BkReal increment, BkReal minimum, BkReal maximum, int coordinate)
{
    BkConstraintController::init(constraint, increment, minimum, maximum, coordinate);
    if (mConstraint) {
        mCurrVal = mConstraint->getLockPosition(mCoordID);
    }
}

void BkLockController::notifyEvent(int action, BkReal value)
{
    if (!hasConstraint("BkLockController")) {
        return;
    }
    // A relative step starts from the constraint's present lock position, which may have changed
    // since the last event.
    if (action == kActionIncreaseValue || action == kActionDecreaseValue) {
        mCurrVal = mConstraint->getLockPosition(mCoordID);
    }
    baseStep(action, value);
    mConstraint->setLockPosition(mCoordID, mCurrVal);
    mConstraint->setControl(mCoordID, BkConstraint::kControlLocked);
}

} // namespace Bk
