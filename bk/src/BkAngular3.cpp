/*
 * Builds a purely angular joint on top of BkConstraint, with three named equations and no
 * coordinate names. The rotation switch is kept in the joint record, not in this class, so its
 * setter and getter both go through getQoConstraint.
 */
#include "Bk/BkAngular3.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkAngular3::BkAngular3() : BkConstraint(QodAngular3CreateInPool(BkConstraint::getConstraintPool()), 2) { init(); }

BkAngular3::BkAngular3(BkPart* part0, BkPart* part1, const BkReal* axis) : BkAngular3()
{
    setPart(0, part0);
    setPart(1, part1);
    // The joint has no position argument, so both attachments sit at the relative origin; the axis
    // is set last, once both parts are known.
    setPartAttachmentPositionRel(0, 0, 0, 0);
    setPartAttachmentPositionRel(1, 0, 0, 0);
    setAxis(axis);
}

BkAngular3::~BkAngular3() { enable(false); }

void BkAngular3::init()
{
    static const BkJointName kEquations[] = {
        {kConstraintA0, sEquationNameA0}, {kConstraintA1, sEquationNameA1}, {kConstraintA2, sEquationNameA2}};
    appendJointEquations(this, mEquations, kEquations);
}

void BkAngular3::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodAngular3Reset);
}

void BkAngular3::setAxis(const BkReal* axis) { setJointAxis(this, axis); }

void BkAngular3::setRotationEnable(bool enable)
{
    // Without a record the request is dropped, and the getter below then reports false.
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodAngular3EnableRotation(record, enable ? 1 : 0);
    }
}

bool BkAngular3::getRotationIsEnabled() const
{
    const QodBaseConstraint* record = getQoConstraint();
    return record && QodAngular3RotationIsEnabled(record) != 0;
}

} // namespace Bk
