/*
 * Joins a chassis part, index 0, and a wheel part, index 1, through a constraint with suspension,
 * steering and wheel coordinates. The suspension values and offsets live in the underlying Qod
 * record, which the accessors read and write directly. Setting the attachment axes of the wheel
 * part also renews that part's friction direction and fast spin axis. Power steering has no state
 * here: it works on the lock and motor of the steering coordinate.
 */
#include "Bk/BkCarWheel.h"

#include "Bk/BkFrictionDirectionPerpendicularToAxisSub.h"
#include "Bk/BkPart.h"
#include "Bk/BkVector3.h"
#include "Bk/ConstraintCoordinate.h"
#include "Bk/ConstraintEquation.h"

#include "BkPowerSteering.h"
#include "QodWheels.h"

#include <math.h>

namespace Bk {

namespace {

// The cast holds because the constructor creates the record as a car wheel. A null record passes
// through, and callers test for it.
QodcCarWheel2* wheel(QodBaseConstraint* record)
{
    return record ? &reinterpret_cast<QodCarWheel2*>(record)->bclCarWheel2 : nullptr;
}

} // namespace

BkCarWheel::BkCarWheel() : BkConstraint(QodCarWheel2CreateInPool(BkConstraint::getConstraintPool()), 2) { _init(); }

BkCarWheel::BkCarWheel(BkPart* chassisPart, BkPart* wheelPart, const BkReal pos[3], const BkReal steeringAxis[3],
                       const BkReal wheelAxis[3])
    : BkCarWheel()
{
    // Both parts get the same point and axes, so their attachments coincide at the start. The
    // steering axis is the primary one and the wheel axis the secondary one, which _resetWheelAxis
    // relies on.
    setPartAndAttachment(0, chassisPart, pos, steeringAxis, wheelAxis);
    setPartAndAttachment(1, wheelPart, pos, steeringAxis, wheelAxis);
}

// The wheel part keeps its subscriber: it holds only an axis.
BkCarWheel::~BkCarWheel() { enable(false); }

// Runs once for either constructor, as the longer one delegates to the shorter.
void BkCarWheel::_init()
{
    mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintP1, sEquationNameP1));
    mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintP2, sEquationNameP2));
    mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintA2, sEquationNameA2));
    mCoordinates.push_back(new ConstraintCoordinate(this, kQodCarWheel2Suspension, "Suspension"));
    mCoordinates.push_back(new ConstraintCoordinate(this, kQodCarWheel2Steering, "Steering"));
    mCoordinates.push_back(new ConstraintCoordinate(this, kQodCarWheel2Hinge, "Wheel"));
}

void BkCarWheel::_reset()
{
    // The base class resets first; the wheel's own record follows, if there is one.
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodCarWheel2Reset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

void BkCarWheel::setPartAttachmentAxes(int partIndex, const BkReal* primary, const BkReal* secondary)
{
    // The base class stores the axes first, because _resetWheelAxis reads them back in relative
    // form.
    BkConstraint::setPartAttachmentAxes(partIndex, primary, secondary);
    if (partIndex == 1) {
        _resetWheelAxis();
    }
}

void BkCarWheel::setPartAttachmentAxesRel(int partIndex, const BkReal* primary, const BkReal* secondary)
{
    BkConstraint::setPartAttachmentAxesRel(partIndex, primary, secondary);
    // The chassis side has no spin axis to renew.
    if (partIndex == 1) {
        _resetWheelAxis();
    }
}

// Derives the wheel part's friction direction and fast spin axis from its secondary attachment
// axis. Without a wheel part it changes nothing.
void BkCarWheel::_resetWheelAxis()
{
    BkVector3 primary(0, 0, 0), secondary(0, 0, 0);
    getPartAttachmentAxesRel(1, primary.v, secondary.v);
    BkPart* wheelPart = getPart(1);
    if (!wheelPart) {
        return;
    }
    wheelPart->setFrictionDirectionSubscriber(nullptr);
    // The friction subscriber gets a unit axis, so (0, 0, 2) becomes (0, 0, 1); the spin axis
    // below is passed on as it was read.
    BkVector3 axis = secondary;
    axis.normalize();
    wheelPart->setFrictionDirectionSubscriber(new BkFrictionDirectionPerpendicularToAxisSub(axis));
    wheelPart->setFastSpinAxisRel(secondary.v);
    wheelPart->setFastSpinAxisEnabled(true);
}

void BkCarWheel::setSuspensionParams(BkReal Kp, BkReal Kd, BkReal refPoint)
{
    QodCarWheel2SetSuspension(getQoConstraint(), Kp, Kd, refPoint);
}

void BkCarWheel::getSuspensionParams(BkReal* Kp, BkReal* Kd, BkReal* refPoint) const
{
    // All three pointers are written without a test, so none may be null.
    QodBaseConstraint* record = getQoConstraint();
    *Kd = QodCarWheel2GetSuspensionKd(record);
    *Kp = QodCarWheel2GetSuspensionKp(record);
    *refPoint = QodCarWheel2GetSuspensionReference(record);
}

void BkCarWheel::setLongitudinalOffset(BkReal offset)
{
    // Without a record the offset is dropped, and the getter then reports 0.
    if (QodcCarWheel2* w = wheel(getQoConstraint())) {
        w->mLongitudinalOffset = offset;
    }
}

BkReal BkCarWheel::getLongitudinalOffset() const
{
    const QodcCarWheel2* w = wheel(getQoConstraint());
    return w ? w->mLongitudinalOffset : 0;
}

void BkCarWheel::setTransversalOffset(BkReal offset)
{
    if (QodcCarWheel2* w = wheel(getQoConstraint())) {
        w->mTransversalOffset = offset;
    }
}

BkReal BkCarWheel::getTransversalOffset() const
{
    const QodcCarWheel2* w = wheel(getQoConstraint());
    return w ? w->mTransversalOffset : 0;
}

bool BkCarWheel::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    // Position rows along the axle and the rolling direction, and the roll about the latter.
    static const int kFriction[] = {1, 2, 5};
    // Valid equations are 0 to 2; for others index is left as it was. Equation 2, for example,
    // gives friction index 5.
    if (e < 0 || e > 2) {
        return false;
    }
    index = kFriction[e];
    return true;
}

// --- power steering

BkReal BkCarWheel::getPowerSteeringCurrentAngle() const
{
    return getCoordinateCurrentPosition(PowerSteering::kSteering);
}
// The desired angle is the lock position of the steering coordinate, while the current angle above
// is its actual position.
BkReal BkCarWheel::getPowerSteeringDesiredAngle() const { return getLockPosition(PowerSteering::kSteering); }
void BkCarWheel::setPowerSteeringDesiredAngle(const BkReal& newDesired)
{
    PowerSteering::setDesiredAngle(*this, newDesired);
}
// The motor's velocity may carry a sign for the direction of turning, so -0.5 is reported as a
// speed of 0.5.
BkReal BkCarWheel::getPowerSteeringVelocity() const { return fabs(getMotorDesiredVelocity(PowerSteering::kSteering)); }
void BkCarWheel::setPowerSteeringVelocity(const BkReal& value) { PowerSteering::setVelocity(*this, value); }
// Loss belongs to the steering motor, while the stiffness and damping below belong to its lock.
BkReal BkCarWheel::getPowerSteeringLoss() const { return getMotorLoss(PowerSteering::kSteering); }
void BkCarWheel::setPowerSteeringLoss(const BkReal& value) { setMotorLoss(PowerSteering::kSteering, value); }
BkReal BkCarWheel::getPowerSteeringStiffness() const { return getLockStiffness(PowerSteering::kSteering); }
void BkCarWheel::setPowerSteeringStiffness(const BkReal& value) { setLockStiffness(PowerSteering::kSteering, value); }
BkReal BkCarWheel::getPowerSteeringDamping() const { return getLockDamping(PowerSteering::kSteering); }
void BkCarWheel::setPowerSteeringDamping(const BkReal& value) { setLockDamping(PowerSteering::kSteering, value); }
// Read from the motor alone; writing goes through the shared PowerSteering helper.
BkReal BkCarWheel::getPowerSteeringMaxForce() const { return getMotorMaximumForce(PowerSteering::kSteering); }
void BkCarWheel::setPowerSteeringMaxForce(const BkReal& value) { PowerSteering::setMaxForce(*this, value); }

void BkCarWheel::setPowerSteeringParameters(const BkReal& velocity, const BkReal& loss, const BkReal& stiffness,
                                            const BkReal& damping, const BkReal& maxForce)
{
    PowerSteering::setParameters(*this, velocity, loss, stiffness, damping, maxForce);
}

} // namespace Bk
