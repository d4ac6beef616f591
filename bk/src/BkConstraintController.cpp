/*
 * Steps a single value for one coordinate of a constraint by a fixed increment and keeps it inside
 * a range. init supplies constraint, range and increment, baseStep applies an action to the value,
 * and hasConstraint lets a caller stop with a warning while no constraint is set.
 */
#include "Bk/BkConstraintController.h"

#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"
#include "Bk/BkRefCount.h"

namespace Bk {

const IDVector& BkConstraintController::getIDVector()
{
    static const IDVector ids = BkBase::makeIDVector(kBkConstraintController, &BkRefCount::getIDVector());
    return ids;
}

BkConstraintController::BkConstraintController()
    : mValMin(0.0), mValMax(0.0), mValInc(0.0), mCurrVal(0.0), mConstraint(nullptr), mCoordID(0)
{}

void BkConstraintController::init(BkConstraint* constraint, BkReal increment, BkReal minimum, BkReal maximum,
                                  int coordinate)
{
    mConstraint = constraint;
    mValInc = increment;
    mCoordID = coordinate;
    mValMin = minimum;
    mValMax = maximum;
    // The restart value is not clamped here. With a range of 2 to 5 it stays 0 until the next
    // baseStep lifts it to 2.
    mCurrVal = 0.0;
    if (mValMin > mValMax) {
        const BkReal swap = mValMin;
        mValMin = mValMax;
        mValMax = swap;
    }
}

void BkConstraintController::baseStep(int action, BkReal value)
{
    switch (action) {
    case kActionIncreaseValue: mCurrVal += mValInc; break;
    case kActionDecreaseValue: mCurrVal -= mValInc; break;
    case kActionSetValue: mCurrVal = value; break;
    case kActionResetValue: mCurrVal = 0.0; break;
    default: break;
    }
    // Runs after every action, including unknown ones: 0.9 plus an increment of 0.3 ends at 1 when
    // the maximum is 1.
    if (mCurrVal > mValMax) {
        mCurrVal = mValMax;
    } else if (mCurrVal < mValMin) {
        mCurrVal = mValMin;
    }
}

bool BkConstraintController::hasConstraint(const char* className) const
{
    if (!mConstraint) {
        BkWarning(0, "%s::notifyEvent: no constraint; call init first.\n", className);
        return false;
    }
    return true;
}

void* BkConstraintController::operator new(size_t bytes) noexcept { return BkMemory::create(bytes); }

void BkConstraintController::operator delete(void* block) { BkMemory::destroy(block); }

} // namespace Bk
