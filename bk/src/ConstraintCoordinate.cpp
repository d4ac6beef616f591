/*
 * Presents one coordinate of a constraint as an object of its own. It keeps a constraint pointer
 * and an index, and the accessors hand that index on to the constraint, where the values live. Two
 * objects made for the same constraint and index therefore read and write the same settings. Motor
 * force bounds are written as a pair, so changing one means reading the other first, while limit
 * properties are addressed one end at a time through a lower or upper selector.
 */
#include "Bk/ConstraintCoordinate.h"

namespace Bk {

// The pointer is kept as given and the accessors use it without a null check, so the constraint
// must exist and outlive this object. The id becomes the index sent with each call, and its range
// is not checked here.
ConstraintCoordinate::ConstraintCoordinate(BkConstraint* constraint, int id, const char* name)
    : mConstraint(constraint), mIndex(id)
{
    setName(name);
}

// Passes back the constraint's own result; this is the one setter here whose outcome a caller can
// test, as the others return nothing.
bool ConstraintCoordinate::setControl(BkConstraint::CoordinateControlEnum control)
{
    return mConstraint->setControl(mIndex, control);
}

BkConstraint::CoordinateControlEnum ConstraintCoordinate::getControl() const { return mConstraint->getControl(mIndex); }

BkConstraint::CoordinateTypeEnum ConstraintCoordinate::getCoordinateType() const
{
    return mConstraint->getCoordinateType(mIndex);
}

void ConstraintCoordinate::setMotorDesiredVelocity(BkReal velocity)
{
    mConstraint->setMotorDesiredVelocity(mIndex, velocity);
}

BkReal ConstraintCoordinate::getMotorDesiredVelocity() const { return mConstraint->getMotorDesiredVelocity(mIndex); }

// The constraint takes both motor bounds in one call, so the present minimum is read back and
// written again unchanged. With bounds -50 and 50, a force of 80 leaves -50 and 80.
void ConstraintCoordinate::setMotorMaximumForce(BkReal force)
{
    BkConstraint* c = mConstraint;
    c->setMotorMinimumAndMaximumForce(mIndex, c->getMotorMinimumForce(mIndex), force);
}

BkReal ConstraintCoordinate::getMotorMaximumForce() const { return mConstraint->getMotorMaximumForce(mIndex); }

// Mirror of the maximum: the upper bound is read back and kept. The order of the bounds is not
// checked here, so moving both takes two calls with a mixed pair in between: going from (-50, 50)
// to (100, 200), minimum first, passes through (100, 50), while maximum first passes through (-50,
// 200).
void ConstraintCoordinate::setMotorMinimumForce(BkReal force)
{
    BkConstraint* c = mConstraint;
    c->setMotorMinimumAndMaximumForce(mIndex, force, c->getMotorMaximumForce(mIndex));
}

BkReal ConstraintCoordinate::getMotorMinimumForce() const { return mConstraint->getMotorMinimumForce(mIndex); }

void ConstraintCoordinate::setMotorLoss(BkReal loss) { mConstraint->setMotorLoss(mIndex, loss); }

BkReal ConstraintCoordinate::getMotorLoss() const { return mConstraint->getMotorLoss(mIndex); }

// Only the position is forwarded; the control mode is a separate setting, changed through
// setControl.
void ConstraintCoordinate::setLockPosition(BkReal position) { mConstraint->setLockPosition(mIndex, position); }

BkReal ConstraintCoordinate::getLockPosition() const { return mConstraint->getLockPosition(mIndex); }

void ConstraintCoordinate::setLockVelocity(BkReal velocity) { mConstraint->setLockVelocity(mIndex, velocity); }

BkReal ConstraintCoordinate::getLockVelocity() const { return mConstraint->getLockVelocity(mIndex); }

void ConstraintCoordinate::setLockMaximumForce(BkReal force) { mConstraint->setLockMaximumForce(mIndex, force); }

BkReal ConstraintCoordinate::getLockMaximumForce() const { return mConstraint->getLockMaximumForce(mIndex); }

void ConstraintCoordinate::setLockStiffness(BkReal stiffness) { mConstraint->setLockStiffness(mIndex, stiffness); }

BkReal ConstraintCoordinate::getLockStiffness() const { return mConstraint->getLockStiffness(mIndex); }

void ConstraintCoordinate::setLockDamping(BkReal damping) { mConstraint->setLockDamping(mIndex, damping); }

BkReal ConstraintCoordinate::getLockDamping() const { return mConstraint->getLockDamping(mIndex); }

void ConstraintCoordinate::setCoordinateOffset(BkReal offset) { mConstraint->setCoordinateOffset(mIndex, offset); }

BkReal ConstraintCoordinate::getCoordinateOffset() const { return mConstraint->getCoordinateOffset(mIndex); }

// The value goes to the constraint as given; the offset from setCoordinateOffset is neither added
// nor taken off at this level.
void ConstraintCoordinate::setCoordinateCurrentPosition(BkReal value)
{
    mConstraint->setCoordinateCurrentPosition(mIndex, value);
}

BkReal ConstraintCoordinate::getCoordinateCurrentPosition() const
{
    return mConstraint->getCoordinateCurrentPosition(mIndex);
}

// The velocity and the three forces that follow are readings, with no setter defined for them
// here.
BkReal ConstraintCoordinate::getCoordinateVelocity() const { return mConstraint->getCoordinateVelocity(mIndex); }

BkReal ConstraintCoordinate::getCoordinateForce() const { return mConstraint->getCoordinateForce(mIndex); }

// The coordinate's force, its control force and its limit force are three separate queries; none
// is worked out from the others here.
BkReal ConstraintCoordinate::getCoordinateControlForce() const
{
    return mConstraint->getCoordinateControlForce(mIndex);
}

BkReal ConstraintCoordinate::getCoordinateLimitForce() const { return mConstraint->getCoordinateLimitForce(mIndex); }

// The Min functions pass kLimitLower and the Max functions kLimitUpper, which is the sole
// difference between the two families. A wrong selector would still compile and would quietly
// change the other end.
void ConstraintCoordinate::setMinLimitPosition(BkReal position)
{
    mConstraint->setLimitPosition(mIndex, BkConstraint::kLimitLower, position);
}

BkReal ConstraintCoordinate::getMinLimitPosition() const
{
    return mConstraint->getLimitPosition(mIndex, BkConstraint::kLimitLower);
}

void ConstraintCoordinate::setMinLimitVelocity(BkReal velocity)
{
    mConstraint->setLimitVelocity(mIndex, BkConstraint::kLimitLower, velocity);
}

BkReal ConstraintCoordinate::getMinLimitVelocity() const
{
    return mConstraint->getLimitVelocity(mIndex, BkConstraint::kLimitLower);
}

void ConstraintCoordinate::setMinLimitRestitution(BkReal restitution)
{
    mConstraint->setLimitRestitution(mIndex, BkConstraint::kLimitLower, restitution);
}

BkReal ConstraintCoordinate::getMinLimitRestitution() const
{
    return mConstraint->getLimitRestitution(mIndex, BkConstraint::kLimitLower);
}

void ConstraintCoordinate::setMinLimitStiffness(BkReal stiffness)
{
    mConstraint->setLimitStiffness(mIndex, BkConstraint::kLimitLower, stiffness);
}

BkReal ConstraintCoordinate::getMinLimitStiffness() const
{
    return mConstraint->getLimitStiffness(mIndex, BkConstraint::kLimitLower);
}

void ConstraintCoordinate::setMinLimitDamping(BkReal damping)
{
    mConstraint->setLimitDamping(mIndex, BkConstraint::kLimitLower, damping);
}

BkReal ConstraintCoordinate::getMinLimitDamping() const
{
    return mConstraint->getLimitDamping(mIndex, BkConstraint::kLimitLower);
}

// Each end has a single force bound of its own, unlike the motor, so nothing has to be read back
// before writing.
void ConstraintCoordinate::setMinLimitMaximumForce(BkReal force)
{
    mConstraint->setLimitMaximumForce(mIndex, BkConstraint::kLimitLower, force);
}

BkReal ConstraintCoordinate::getMinLimitMaximumForce() const
{
    return mConstraint->getLimitMaximumForce(mIndex, BkConstraint::kLimitLower);
}

// No check is made that the upper position lies above the lower one; a caller who moves both ends
// has to keep them in order.
void ConstraintCoordinate::setMaxLimitPosition(BkReal position)
{
    mConstraint->setLimitPosition(mIndex, BkConstraint::kLimitUpper, position);
}

BkReal ConstraintCoordinate::getMaxLimitPosition() const
{
    return mConstraint->getLimitPosition(mIndex, BkConstraint::kLimitUpper);
}

void ConstraintCoordinate::setMaxLimitVelocity(BkReal velocity)
{
    mConstraint->setLimitVelocity(mIndex, BkConstraint::kLimitUpper, velocity);
}

BkReal ConstraintCoordinate::getMaxLimitVelocity() const
{
    return mConstraint->getLimitVelocity(mIndex, BkConstraint::kLimitUpper);
}

void ConstraintCoordinate::setMaxLimitRestitution(BkReal restitution)
{
    mConstraint->setLimitRestitution(mIndex, BkConstraint::kLimitUpper, restitution);
}

BkReal ConstraintCoordinate::getMaxLimitRestitution() const
{
    return mConstraint->getLimitRestitution(mIndex, BkConstraint::kLimitUpper);
}

// Stiffness and damping belong to one end, so a range that should feel the same at both ends needs
// the Min setters called as well.
void ConstraintCoordinate::setMaxLimitStiffness(BkReal stiffness)
{
    mConstraint->setLimitStiffness(mIndex, BkConstraint::kLimitUpper, stiffness);
}

BkReal ConstraintCoordinate::getMaxLimitStiffness() const
{
    return mConstraint->getLimitStiffness(mIndex, BkConstraint::kLimitUpper);
}

void ConstraintCoordinate::setMaxLimitDamping(BkReal damping)
{
    mConstraint->setLimitDamping(mIndex, BkConstraint::kLimitUpper, damping);
}

BkReal ConstraintCoordinate::getMaxLimitDamping() const
{
    return mConstraint->getLimitDamping(mIndex, BkConstraint::kLimitUpper);
}

void ConstraintCoordinate::setMaxLimitMaximumForce(BkReal force)
{
    mConstraint->setLimitMaximumForce(mIndex, BkConstraint::kLimitUpper, force);
}

BkReal ConstraintCoordinate::getMaxLimitMaximumForce() const
{
    return mConstraint->getLimitMaximumForce(mIndex, BkConstraint::kLimitUpper);
}

// One switch covers both ends, since no selector is passed. The limit setters above do not touch
// it.
void ConstraintCoordinate::setLimitsActive(bool on) { mConstraint->setLimitsActive(mIndex, on); }

bool ConstraintCoordinate::getLimitsActive() const { return mConstraint->getLimitsActive(mIndex); }

bool ConstraintCoordinate::getFrictionAvailable() const { return mConstraint->getCoordinateFrictionAvailable(mIndex); }

// Hands on the constraint's pointer as it comes, without consulting getFrictionAvailable, which is
// the query to make first.
BkConstraintFriction* ConstraintCoordinate::getFriction() const { return mConstraint->getCoordinateFriction(mIndex); }

} // namespace Bk
