/*
 * Builds a two-part joint with two named equations on a pooled record; position and axis go
 * through the shared joint helpers.
 */
#include "Bk/BkLinear2.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkLinear2::BkLinear2() : BkConstraint(QodLinear2CreateInPool(BkConstraint::getConstraintPool()), 2) { init(); }

BkLinear2::BkLinear2(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis) : BkLinear2()
{
    setPart(0, part0);
    setPart(1, part1);
    setAttachmentPosition(position);
    setAxis(axis);
}

// Disabling happens here, before the base destructor starts and while the object is still a
// BkLinear2.
BkLinear2::~BkLinear2() { enable(false); }

void BkLinear2::init()
{
    static const BkJointName kEquations[] = {{kConstraintP1, sEquationNameP1}, {kConstraintP2, sEquationNameP2}};
    appendJointEquations(this, mEquations, kEquations);
}

void BkLinear2::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodLinear2Reset);
}

void BkLinear2::setAttachmentPosition(const BkReal* position) { setJointPosition(this, position); }

void BkLinear2::setAxis(const BkReal* axis) { setJointAxis(this, axis); }

} // namespace Bk
