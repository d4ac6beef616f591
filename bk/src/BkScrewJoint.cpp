/*
 * Wraps a pooled Qod screw joint record as a constraint with one equation. The record holds the
 * axes, ratio, torque limits and differential, and the setters and getters pass through to it.
 * Axis access checks the slot first, while the other calls hand over the record as it is.
 */
#include "Bk/BkScrewJoint.h"

#include "Bk/ConstraintEquation.h"

#include "BkCouplingAxes.h"
#include "QodCoupled.h"

namespace Bk {

namespace {
// Bound of the slot check and the count given to the base, so valid axis slots are 0 to 3.
const int kSlots = 4;
}

BkScrewJoint::BkScrewJoint() : BkConstraint(QodScrewJointCreateInPool(BkConstraint::getConstraintPool()), kSlots)
{
    init();
}

// Delegating first makes the record exist before it is filled. Slots 0 and 1 get a part and a zero
// relative attachment, while the axis goes to all four slots.
BkScrewJoint::BkScrewJoint(BkPart* part1, BkPart* part2, BkReal ratio, const BkReal axis[3]) : BkScrewJoint()
{
    setPart(0, part1);
    setPart(1, part2);
    setAxis(axis);
    setScrewJointRatio(ratio);
    setPartAttachmentPositionRel(0, 0, 0, 0);
    setPartAttachmentPositionRel(1, 0, 0, 0);
}

BkScrewJoint::~BkScrewJoint() { enable(false); }

void BkScrewJoint::init()
{
    mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintW0V0, "ScrewJoint equation"));
}

void BkScrewJoint::_reset()
{
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodScrewJointReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

// The array must hold three values. A slot that the check refuses, such as 4, leaves the record
// unchanged.
void BkScrewJoint::setAxis(int partIndex, const BkReal* v)
{
    QodBaseConstraint* record = getQoConstraint();
    if (CouplingAxes::checkedSlot("BkScrewJoint::setAxis", record, partIndex, kSlots)) {
        QodConstraintBodySetAxis(record, partIndex, v[0], v[1], v[2]);
    }
}

void BkScrewJoint::setAxis(const BkReal* v)
{
    for (int i = 0; i < kSlots; ++i) {
        setAxis(i, v);
    }
}

void BkScrewJoint::getAxis(int partIndex, BkReal* a) const
{
    CouplingAxes::getAxis("BkScrewJoint::getAxis", getQoConstraint(), partIndex, kSlots, a);
}

void BkScrewJoint::useIndependentReferenceAxes(bool b)
{
    QodScrewJointUseIndependentReferenceAxes(getQoConstraint(), b);
}

void BkScrewJoint::setScrewJointRatio(BkReal ratio) { QodScrewJointSetRatio(getQoConstraint(), ratio); }
BkReal BkScrewJoint::getScrewJointRatio() const { return QodScrewJointGetRatio(getQoConstraint()); }
void BkScrewJoint::setMaxTorque(BkReal torque) { QodScrewJointSetMaxTorque(getQoConstraint(), torque); }
BkReal BkScrewJoint::getMaxTorque() const { return QodScrewJointGetMaxTorque(getQoConstraint()); }
void BkScrewJoint::setMinTorque(BkReal torque) { QodScrewJointSetMinTorque(getQoConstraint(), torque); }
BkReal BkScrewJoint::getMinTorque() const { return QodScrewJointGetMinTorque(getQoConstraint()); }
void BkScrewJoint::setDifferential(BkReal differential)
{
    QodScrewJointSetDifferential(getQoConstraint(), differential);
}
BkReal BkScrewJoint::getDifferential() const { return QodScrewJointGetDifferential(getQoConstraint()); }

} // namespace Bk
