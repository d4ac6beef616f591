/*
 * Presents one equation of a constraint as an object that forwards its index to the constraint,
 * where stiffness, damping, loss, force bounds and friction are kept. Reads go mostly through
 * mConstraint, which was taken as a pointer to const, and writes through constraint(). The
 * constraint has to outlive this object.
 */
#include "Bk/ConstraintEquation.h"

#include "Bk/BkConstraint.h"

namespace Bk {

ConstraintEquation::ConstraintEquation(const BkConstraint* constraint, int id, const char* name)
    : mConstraint(constraint), mIndex(id), mName(name ? name : "")
{
    setName(name);
}

void ConstraintEquation::setStiffness(BkReal stiffness) { constraint()->setRelaxationStiffness(mIndex, stiffness); }

BkReal ConstraintEquation::getStiffness() const { return mConstraint->getRelaxationStiffness(mIndex); }

void ConstraintEquation::setDamping(BkReal damping) { constraint()->setRelaxationDamping(mIndex, damping); }

BkReal ConstraintEquation::getDamping() const { return mConstraint->getRelaxationDamping(mIndex); }

void ConstraintEquation::setLoss(BkReal loss) { constraint()->setRelaxationLoss(mIndex, loss); }

BkReal ConstraintEquation::getLoss() const { return mConstraint->getRelaxationLoss(mIndex); }

void ConstraintEquation::enableRelaxation(bool on) { constraint()->enableRelaxation(mIndex, on); }

bool ConstraintEquation::isRelaxationEnabled() const { return mConstraint->getRelaxationEnabled(mIndex); }

// The row's force bounds: [0] lower, [1] upper.
void ConstraintEquation::bounds(BkReal* b) const
{
    // Zeroed first, so a bound that the constraint leaves unwritten reads as 0 and not as an
    // indeterminate value.
    b[0] = b[1] = 0;
    mConstraint->getRelaxationMinMaxForce(mIndex, b[0], b[1]);
}

// Both bounds are written in one call, so the present upper one is fetched and passed along. With
// bounds (-10, 10), a force of -4 gives (-4, 10).
void ConstraintEquation::setRelaxationMinForce(BkReal force)
{
    BkReal b[2];
    bounds(b);
    constraint()->setRelaxationMinMaxForce(mIndex, force, b[1]);
}

BkReal ConstraintEquation::getRelaxationMinForce() const
{
    BkReal b[2];
    bounds(b);
    return b[0];
}

void ConstraintEquation::setRelaxationMaxForce(BkReal force)
{
    BkReal b[2];
    bounds(b);
    constraint()->setRelaxationMinMaxForce(mIndex, b[0], force);
}

BkReal ConstraintEquation::getRelaxationMaxForce() const
{
    BkReal b[2];
    bounds(b);
    return b[1];
}

BkReal ConstraintEquation::getLastForce() const { return mConstraint->getConstraintEquationForce(mIndex); }

bool ConstraintEquation::getFrictionAvailable() const
{
    return mConstraint->getConstraintEquationFrictionAvailable(mIndex);
}

BkConstraintFriction* ConstraintEquation::getFriction() const
{
    return constraint()->getConstraintEquationFriction(mIndex);
}

} // namespace Bk
