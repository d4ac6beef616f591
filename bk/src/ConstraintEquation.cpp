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

void ConstraintEquation::setRelaxationMinForce(BkReal force)
{
    BkReal minimum = 0, maximum = 0;
    mConstraint->getRelaxationMinMaxForce(mIndex, minimum, maximum);
    constraint()->setRelaxationMinMaxForce(mIndex, force, maximum);
}

BkReal ConstraintEquation::getRelaxationMinForce() const
{
    BkReal minimum = 0, maximum = 0;
    mConstraint->getRelaxationMinMaxForce(mIndex, minimum, maximum);
    return minimum;
}

void ConstraintEquation::setRelaxationMaxForce(BkReal force)
{
    BkReal minimum = 0, maximum = 0;
    mConstraint->getRelaxationMinMaxForce(mIndex, minimum, maximum);
    constraint()->setRelaxationMinMaxForce(mIndex, minimum, force);
}

BkReal ConstraintEquation::getRelaxationMaxForce() const
{
    BkReal minimum = 0, maximum = 0;
    mConstraint->getRelaxationMinMaxForce(mIndex, minimum, maximum);
    return maximum;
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
