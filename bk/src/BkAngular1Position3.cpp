/*
 * Builds the A1P3 joint on top of BkConstraint: construction makes its record in the constraint
 * pool and init registers names for two equations and four coordinates, while reset, naming and
 * friction lookups go through helpers shared with the other joints.
 */
#include "Bk/BkAngular1Position3.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkAngular1Position3::BkAngular1Position3()
    : BkConstraint(QodA1P3JointCreateInPool(BkConstraint::getConstraintPool()), 2)
{
    init();
}

BkAngular1Position3::BkAngular1Position3(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* primary,
                                         const BkReal* secondary)
    : BkAngular1Position3()
{
    // The delegated constructor has already run init, so the names are registered before a part is
    // attached. Both sides receive the same position, primary and secondary.
    setPartAndAttachment(0, part0, position, primary, secondary);
    setPartAndAttachment(1, part1, position, primary, secondary);
}

// The body runs before the members are destroyed, so disabling happens while mEquations and
// mCoordinates still exist.
BkAngular1Position3::~BkAngular1Position3() { enable(false); }

void BkAngular1Position3::init()
{
    static const BkJointName kEquations[] = {{kConstraintA1, sEquationNameA1}, {kConstraintA2, sEquationNameA2}};
    appendJointEquations(this, mEquations, kEquations);
    static const BkJointName kCoordinates[] = {{0, "Angular"}, {1, "Linear0"}, {2, "Linear1"}, {3, "Linear2"}};
    appendJointCoordinates(this, mCoordinates, kCoordinates);
}

void BkAngular1Position3::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodA1P3JointReset);
}

bool BkAngular1Position3::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    static const int kFriction[] = {4, 5};
    return jointFrictionIndex(kFriction, e, index);
}

} // namespace Bk
