/*
 * Steps a constraint's limit velocity on input events: init picks the coordinate and limit, and
 * notifyEvent has baseStep update mCurrVal before writing it back.
 */
#include "Bk/BkLimitMotorController.h"

namespace Bk {

BkLimitMotorController::BkLimitMotorController() : mLimit(BkConstraint::kLimitLower) {}

void BkLimitMotorController::init(BkConstraint* constraint, BkReal increment, BkReal minimum, BkReal maximum,
                                  BkConstraint::LimitEnum limit, int coordinate)
{
    BkConstraintController::init(constraint, increment, minimum, maximum, coordinate);
    mLimit = limit;
    // Starts from the velocity the constraint already has, so the first event steps from there.
    if (mConstraint) {
        mCurrVal = mConstraint->getLimitVelocity(mCoordID, mLimit);
    }
}

void BkLimitMotorController::notifyEvent(int action, BkReal value)
{
    if (!hasConstraint("BkLimitMotorController")) {
        return;
    }
    baseStep(action, value);
    mConstraint->setLimitVelocity(mCoordID, mLimit, mCurrVal);
}

} // namespace Bk
