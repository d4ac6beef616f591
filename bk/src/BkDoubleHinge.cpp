/*
 * Joins two parts that share a pair of axes, using three equations and three named coordinates on
 * a pooled record.
 */
#include "Bk/BkDoubleHinge.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkDoubleHinge::BkDoubleHinge() : BkConstraint(QodDoubleHingeCreateInPool(BkConstraint::getConstraintPool()), 2)
{
    init();
}

BkDoubleHinge::BkDoubleHinge(BkPart* part1, BkPart* part2, const BkReal* pos1, const BkReal* pos2, const BkReal* axis1,
                             const BkReal* axis2)
    : BkDoubleHinge()
{
    setPart(0, part1);
    setPart(1, part2);
    // Both parts receive the same two axes, but each has its own attachment position, so the two
    // points need not coincide.
    BkConstraint::setPartAttachmentAxes(0, axis1, axis2);
    BkConstraint::setPartAttachmentAxes(1, axis1, axis2);
    BkConstraint::setPartAttachmentPosition(0, pos1);
    BkConstraint::setPartAttachmentPosition(1, pos2);
}

BkDoubleHinge::~BkDoubleHinge() { enable(false); }

void BkDoubleHinge::init()
{
    static const BkJointName kEquations[] = {
        {kConstraintP0, sEquationNameP0}, {kConstraintA1, sEquationNameA1}, {kConstraintA2, sEquationNameA2}};
    appendJointEquations(this, mEquations, kEquations);
    // The numbers are the coordinate indices: 0 for distance, 1 for torsion and 2 for the wheel.
    static const BkJointName kCoordinates[] = {{0, "Distance"}, {1, "Torsion"}, {2, "Wheel"}};
    appendJointCoordinates(this, mCoordinates, kCoordinates);
}

void BkDoubleHinge::_reset()
{
    BkConstraint::_reset();
    // The joint's own record is reset after the base part.
    resetJointRecord(this, QodDoubleHingeReset);
}

} // namespace Bk
