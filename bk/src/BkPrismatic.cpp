/*
 * Builds a two-part joint around a prismatic record taken from the shared constraint pool, with
 * five named equations and one coordinate, and forwards its geometry setters to the common joint
 * helpers. Both constructors run init() once, so the names are registered before parts, position
 * and axis are set.
 */
#include "Bk/BkPrismatic.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkPrismatic::BkPrismatic() : BkConstraint(QodPrismaticCreateInPool(BkConstraint::getConstraintPool()), 2) { init(); }

BkPrismatic::BkPrismatic(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis) : BkPrismatic()
{
    setPart(0, part0);
    setPart(1, part1);
    setAttachmentPosition(position);
    setAxis(axis);
}

BkPrismatic::~BkPrismatic() { enable(false); }

void BkPrismatic::init()
{
    // The list has no kConstraintP0, unlike BkRPRO's: the motion that equation would hold is the
    // free coordinate named Linear below.
    static const BkJointName kEquations[] = {{kConstraintP1, sEquationNameP1},
                                             {kConstraintP2, sEquationNameP2},
                                             {kConstraintA0, sEquationNameA0},
                                             {kConstraintA1, sEquationNameA1},
                                             {kConstraintA2, sEquationNameA2}};
    appendJointEquations(this, mEquations, kEquations);
    static const BkJointName kCoordinates[] = {{0, "Linear"}};
    appendJointCoordinates(this, mCoordinates, kCoordinates);
}

void BkPrismatic::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodPrismaticReset);
}

bool BkPrismatic::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    static const int kFriction[] = {1, 2, 3, 4, 5};
    return jointFrictionIndex(kFriction, e, index);
}

void BkPrismatic::setAttachmentPosition(const BkReal* position) { setJointPosition(this, position); }

void BkPrismatic::setAxis(const BkReal* axis) { setJointAxis(this, axis); }

} // namespace Bk
