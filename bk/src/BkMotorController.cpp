/*
 * Drives a constraint coordinate by velocity: each event steps mCurrVal from the coordinate's
 * present velocity, then either motorizes the coordinate at the result or locks it.
 */
#include "Bk/BkMotorController.h"

#include <math.h>

namespace Bk {

BkMotorController::BkMotorController(BkReal maxForce, bool autoLock) : mMaxForce(maxForce), mAutoLock(autoLock) {}

void BkMotorController::notifyEvent(int action, BkReal value)
{
    if (!hasConstraint("BkMotorController")) {
        return;
    }
    // Start from what the coordinate does now.
    if (mConstraint->isLocked(mCoordID)) {
        mCurrVal = mConstraint->getCoordinateVelocity(mCoordID);
    } else if (mConstraint->isMotorized(mCoordID)) {
        mCurrVal = mConstraint->getMotorDesiredVelocity(mCoordID);
        if (mCurrVal == 0.0) {
            mCurrVal = mConstraint->getCoordinateVelocity(mCoordID);
        }
    } else {
        mCurrVal = 0.0;
    }
    baseStep(action, value);
    // With mValInc at 0.5, a result of 0.3 locks the coordinate where it stands, while 0.5 still
    // runs the motor.
    if (mAutoLock && fabs(mCurrVal) < mValInc) {
        mConstraint->setLockPosition(mCoordID, mConstraint->getCoordinateCurrentPosition(mCoordID));
        mConstraint->setControl(mCoordID, BkConstraint::kControlLocked);
        return;
    }
    mConstraint->setMotorParameters(mCoordID, mCurrVal, mMaxForce, mConstraint->getMotorLoss(mCoordID));
    mConstraint->setControl(mCoordID, BkConstraint::kControlMotorized);
}

} // namespace Bk
