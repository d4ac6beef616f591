/*
 * Drives a constraint coordinate by force: mCurrVal is a signed force, and its sign picks which
 * velocity limit the motor aims for. Near zero the coordinate is locked or set free.
 */
#include "Bk/BkMotorForceController.h"

#include <float.h>
#include <math.h>

namespace Bk {

BkMotorForceController::BkMotorForceController(BkReal, bool autoLock)
    : mMinVelocity(0.0), mMaxVelocity(0.0), mAutoLock(autoLock)
{}

void BkMotorForceController::init(BkConstraint* constraint, BkReal increment, BkReal minimumVelocity,
                                  BkReal maximumVelocity, int coordinate)
{
    // The base class gets an unbounded range because it steps the force; the velocity limits are
    // kept separately.
    BkConstraintController::init(constraint, increment, -DBL_MAX, DBL_MAX, coordinate);
    mMinVelocity = minimumVelocity;
    mMaxVelocity = maximumVelocity;
}

void BkMotorForceController::notifyEvent(int action, BkReal value)
{
    if (!hasConstraint("BkMotorForceController")) {
        return;
    }
    baseStep(action, value);
    if (fabs(mCurrVal) < 1e-7) {
        if (!mAutoLock) {
            mConstraint->setControl(mCoordID, BkConstraint::kControlFree);
        } else {
            mConstraint->setControl(mCoordID, BkConstraint::kControlLocked);
            mConstraint->setLockPosition(mCoordID, mConstraint->getCoordinateCurrentPosition(mCoordID));
        }
        return;
    }
    if (!mConstraint->isMotorized(mCoordID)) {
        mConstraint->setControl(mCoordID, BkConstraint::kControlMotorized);
    }
    // A force of 50 aims for mMaxVelocity with forces from 0 to 50; -50 aims for mMinVelocity with
    // forces from -50 to 0.
    if (mCurrVal > 0.0) {
        mConstraint->setMotorDesiredVelocity(mCoordID, mMaxVelocity);
        mConstraint->setMotorMinimumAndMaximumForce(mCoordID, 0.0, mCurrVal);
    } else {
        mConstraint->setMotorDesiredVelocity(mCoordID, mMinVelocity);
        mConstraint->setMotorMinimumAndMaximumForce(mCoordID, mCurrVal, 0.0);
    }
}

} // namespace Bk
