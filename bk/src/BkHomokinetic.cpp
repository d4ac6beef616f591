/*
 * Joins two parts with three position equations and one angular equation, over a joint record
 * taken from the constraint pool. It follows the same pattern as the hinge, but the shared joint
 * helpers append the equations, reset the record and look up friction indices. No coordinate is
 * added in init().
 */
#include "Bk/BkHomokinetic.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkHomokinetic::BkHomokinetic() : BkConstraint(QodHomokineticCreateInPool(BkConstraint::getConstraintPool()), 2)
{
    init();
}

BkHomokinetic::BkHomokinetic(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis) : BkHomokinetic()
{
    // Both parts get the same position and axis, so their attachments start out together.
    setPartAndAttachment(0, part0, position, axis, nullptr);
    setPartAndAttachment(1, part1, position, axis, nullptr);
}

BkHomokinetic::~BkHomokinetic() { enable(false); }

void BkHomokinetic::init()
{
    static const BkJointName kEquations[] = {{kConstraintP0, sEquationNameP0},
                                             {kConstraintP1, sEquationNameP1},
                                             {kConstraintP2, sEquationNameP2},
                                             {kConstraintA0, sEquationNameA0}};
    appendJointEquations(this, mEquations, kEquations);
}

void BkHomokinetic::_reset()
{
    // The base state is reset before the joint record.
    BkConstraint::_reset();
    resetJointRecord(this, QodHomokineticReset);
}

bool BkHomokinetic::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    // Ids and friction indices coincide here, so id 3 gives 3; the hinge's table crosses its last
    // two entries instead.
    static const int kFriction[] = {0, 1, 2, 3};
    return jointFrictionIndex(kFriction, e, index);
}

void BkHomokinetic::setAttachmentPosition(const BkReal* position) { setJointPosition(this, position); }

void BkHomokinetic::setLinearAxisReferencePartIndex(LinearAxisReferencePartIndex index)
{
    // Without a record the choice is dropped, and the getter then answers
    // kLinearAxisReferencePartIndexNone.
    if (QodBaseConstraint* record = getQoConstraint()) {
        reinterpret_cast<QodHomokinetic*>(record)->bclHomokinetic.linearAxisReferenceBody = index;
    }
}

BkHomokinetic::LinearAxisReferencePartIndex BkHomokinetic::getLinearAxisReferencePartIndex() const
{
    const QodBaseConstraint* record = getQoConstraint();
    return record ? static_cast<LinearAxisReferencePartIndex>(
                        reinterpret_cast<const QodHomokinetic*>(record)->bclHomokinetic.linearAxisReferenceBody)
                  : kLinearAxisReferencePartIndexNone;
}

} // namespace Bk
