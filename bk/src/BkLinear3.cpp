/*
 * Builds a two-part joint with three named equations on a pooled record. The constructor sets
 * parts and position but no axes; those are left to setAxes.
 */
#include "Bk/BkLinear3.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkLinear3::BkLinear3() : BkConstraint(QodLinear3CreateInPool(BkConstraint::getConstraintPool()), 2) { init(); }

BkLinear3::BkLinear3(BkPart* part0, BkPart* part1, const BkReal* position) : BkLinear3()
{
    setPart(0, part0);
    setPart(1, part1);
    setAttachmentPosition(position);
}

BkLinear3::~BkLinear3() { enable(false); }

void BkLinear3::init()
{
    static const BkJointName kEquations[] = {
        {kConstraintP1, sEquationNameP1}, {kConstraintP2, sEquationNameP2}, {kConstraintA0, sEquationNameA0}};
    appendJointEquations(this, mEquations, kEquations);
}

void BkLinear3::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodLinear3Reset);
}

void BkLinear3::setAttachmentPosition(const BkReal* position) { setJointPosition(this, position); }

// Both attachments get the same primary and secondary axis, so one call gives the two sides the
// same axes; it goes to the base directly, not through a joint helper.
void BkLinear3::setAxes(const BkReal* primary, const BkReal* secondary)
{
    BkConstraint::setPartAttachmentAxes(0, primary, secondary);
    BkConstraint::setPartAttachmentAxes(1, primary, secondary);
}

} // namespace Bk
