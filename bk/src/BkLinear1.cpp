/*
 * Builds a two-part joint with one named equation on a record from the constraint pool, and
 * forwards position and axis to the shared joint helpers.
 */
#include "Bk/BkLinear1.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkLinear1::BkLinear1() : BkConstraint(QodLinear1CreateInPool(BkConstraint::getConstraintPool()), 2) { init(); }

// The default constructor runs first, so the record and the equation name exist before the parts
// are set.
BkLinear1::BkLinear1(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis) : BkLinear1()
{
    setPart(0, part0);
    setPart(1, part1);
    setAttachmentPosition(position);
    setAxis(axis);
}

BkLinear1::~BkLinear1() { enable(false); }

void BkLinear1::init()
{
    static const BkJointName kEquations[] = {{kConstraintP0, sEquationNameP0}};
    appendJointEquations(this, mEquations, kEquations);
}

void BkLinear1::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodLinear1Reset);
}

void BkLinear1::setAttachmentPosition(const BkReal* position) { setJointPosition(this, position); }

void BkLinear1::setAxis(const BkReal* axis) { setJointAxis(this, axis); }

} // namespace Bk
