#include "Bk/BkCableBase.h"

#include "Bk/BkCableProperties.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkConstraintFriction.h"
#include "Bk/BkMemory.h"

#include <algorithm>
#include <limits>

namespace Bk {

BkCableBase::BkCableBase()
    : mCableProperties(nullptr), mPartCount(0), mGearRatio(nullptr), mDistanceJoint(nullptr),
      mDistanceJointStiffnessScale(1.0), mEnabled(true), mFirstConstraintLockVelocity(0.0),
      mFirstConstraintDesiredVelocity(0.0), mMotorForce(0.0), mFirstPart(nullptr), mFirstConstraint(nullptr),
      mPartAwakeCount(0), mTestLODUpCounter(0), mTestLODDownCounter(0), mNeedRebuild(true), mDistanceJointOffset(0.0),
      mFrictionAngular(new BkConstraintFriction()), mFrictionLinear(new BkConstraintFriction())
{
    initFriction();
}

BkCableBase::BkCableBase(const BkCableBase& other) : BkCableBase() { mCableProperties = other.mCableProperties; }

BkCableBase::~BkCableBase()
{
    delete mFrictionAngular;
    delete mFrictionLinear;
}

void BkCableBase::preStep()
{
    updateCableAngularFriction();
    updateCableLinearFriction();
}

void BkCableBase::postStep() {}

void BkCableBase::printDebug() {}

void BkCableBase::updateCableRelax()
{
    if (!mCableProperties)
        return;
    // The first constraint is rigid in torsion and bending, so it keeps its own compliance.
    for (size_t j = 1; j < mConstraintList.size(); ++j) {
        BkConstraint* c = mConstraintList[j];
        mCableProperties->setConstraintLength(c, mCableProperties->getConstraintLength(c));
    }
}

void BkCableBase::updateCableAngularFriction() {}

void BkCableBase::updateCableLinearFriction() {}

BkPart* BkCableBase::getPart(size_t index) const { return index < mPartList.size() ? mPartList[index] : nullptr; }

BkConstraint* BkCableBase::getSegmentConstraint(size_t index) const
{
    return index < mConstraintList.size() ? mConstraintList[index] : nullptr;
}

std::pair<bool, size_t> BkCableBase::getPartIndex(const BkPart* part) const
{
    for (size_t i = 0; i < mPartList.size(); ++i) {
        if (mPartList[i] == part)
            return std::make_pair(true, i);
    }
    return std::make_pair(false, size_t(0));
}

bool BkCableBase::containsConstraint(const BkConstraint* constraint) const
{
    for (size_t j = 0; j < mConstraintList.size(); ++j) {
        if (mConstraintList[j] == constraint)
            return true;
    }
    return false;
}

void BkCableBase::initFriction()
{
    BkConstraintFriction* templates[2] = {mFrictionAngular, mFrictionLinear};
    for (BkConstraintFriction* f : templates) {
        f->setEnabled(false);
        f->setMaxForce(std::numeric_limits<BkReal>::max());
        f->setLoss(0.0001);
        f->setCoefficient(0.05);
        f->setStaticFrictionScale(1.0);
        f->setProportional(true);
    }
}

void BkCableBase::testMinPartCount() {}

BkReal BkCableBase::_getFirstSegmentLength() const
{
    const BkConstraint* first = getSegmentConstraint(0);
    if (!first)
        return 0.0;
    if (first->isLocked(0))
        return first->getLockPosition(0);
    // The shortest length an unlocked first segment counts with, as a single-precision factor.
    const BkReal floor =
        static_cast<BkReal>(0.01f) * (mCableProperties ? mCableProperties->getSegmentLengthMin() : 0.0);
    return std::max(first->getCoordinateCurrentPosition(0), floor);
}

BkReal BkCableBase::getRestLength() const
{
    BkReal length = _getFirstSegmentLength();
    for (size_t j = 1; j < mConstraintList.size(); ++j)
        length += mCableProperties->getConstraintLength(mConstraintList[j]);
    return length;
}

BkReal BkCableBase::getCableMass() const
{
    return mCableProperties ? getRestLength() * mCableProperties->getLinearDensity() : 0.0;
}

BkReal BkCableBase::_getCurrentLargestSegmentLength() const
{
    if (mConstraintList.empty())
        return 0.0;
    BkReal largest = _getFirstSegmentLength();
    for (size_t j = 1; j < mConstraintList.size(); ++j)
        largest = std::max(largest, mCableProperties ? mCableProperties->getConstraintLength(mConstraintList[j]) : 0.0);
    return largest;
}

} // namespace Bk
