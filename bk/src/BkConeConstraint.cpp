/*
 * Wraps a two-slot cone limit record of the dynamics library: each part is given an axis, and a
 * half angle sets the limit. The setters write straight to the record and have no effect without
 * one. Handling of parts, universe and enabling comes from BkConstraint.
 */
#include "Bk/BkConeConstraint.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkConeConstraint::BkConeConstraint() : BkConstraint(QodConeLimitCreateInPool(BkConstraint::getConstraintPool()), 2)
{
    init();
}

BkConeConstraint::BkConeConstraint(BkPart* part0, BkPart* part1, const BkReal* axis1, const BkReal* axis2)
    : BkConeConstraint()
{
    setPart(0, part0);
    setPart(1, part1);
    setAxis1(axis1);
    setAxis2(axis2);
}

// Takes the record out of the active list before the base destructor dismantles it.
BkConeConstraint::~BkConeConstraint() { enable(false); }

void BkConeConstraint::init()
{
    static const BkJointName kEquations[] = {{kConstraintA0, sEquationNameA0}};
    appendJointEquations(this, mEquations, kEquations);
}

void BkConeConstraint::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodConeLimitReset);
}

namespace {

// A vector perpendicular to v, not normalised: v x (0, 1, 0) when v.z > v.y (signed), else
// v x (0, 0, 1). It is zero for -y and -z; the frame setter then takes (1, 0, 0).
void computeOrtho(const BkReal* v, BkReal* out)
{
    if (v[2] > v[1]) {
        // (0, 0, 1) gives (-1, 0, 0) here, while (1, 0, 0) takes the other branch and gives (0,
        // -1, 0).
        out[0] = -v[2];
        out[1] = 0;
        out[2] = v[0];
    } else {
        out[0] = v[1];
        out[1] = -v[0];
        out[2] = 0;
    }
}

} // namespace

void BkConeConstraint::setSlotAxis(int slot, const BkReal* axis)
{
    if (QodBaseConstraint* record = getQoConstraint()) {
        BkReal ortho[3];
        computeOrtho(axis, ortho);
        QodConstraintBodySetAxes(record, slot, axis[0], axis[1], axis[2], ortho[0], ortho[1], ortho[2]);
    }
}

void BkConeConstraint::setAxis1(const BkReal* axis) { setSlotAxis(0, axis); }

void BkConeConstraint::setAxis2(const BkReal* axis) { setSlotAxis(1, axis); }

void BkConeConstraint::setHalfAngle(BkReal angle)
{
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodConeLimitSetConeHalfAngle(record, angle);
    }
    // Has an effect only while the constraint is active in a universe.
    enableBodies();
}

BkReal BkConeConstraint::getHalfAngle() const
{
    const QodBaseConstraint* record = getQoConstraint();
    return record ? QodConeLimitGetConeHalfAngle(record) : 0;
}

} // namespace Bk
