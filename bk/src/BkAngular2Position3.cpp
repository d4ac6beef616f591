/*
 * Builds the A2P3 joint on top of BkConstraint: one named equation, five named coordinates and a
 * record made in the constraint pool. Each constructor ends up in init, and the overrides pass
 * this joint's own reset function and friction table to the shared helpers.
 */
#include "Bk/BkAngular2Position3.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkAngular2Position3::BkAngular2Position3()
    : BkConstraint(QodA2P3JointCreateInPool(BkConstraint::getConstraintPool()), 2)
{
    init();
}

BkAngular2Position3::BkAngular2Position3(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* primary,
                                         const BkReal* secondary)
    : BkAngular2Position3()
{
    // Delegation means init has finished by now. One position, primary and secondary serve both
    // attachments, so the two sides start from the same description.
    setPartAndAttachment(0, part0, position, primary, secondary);
    setPartAndAttachment(1, part1, position, primary, secondary);
}

BkAngular2Position3::~BkAngular2Position3() { enable(false); }

void BkAngular2Position3::init()
{
    static const BkJointName kEquations[] = {{kConstraintA2, sEquationNameA2}};
    appendJointEquations(this, mEquations, kEquations);
    static const BkJointName kCoordinates[] = {
        {0, "Angular0"}, {1, "Angular1"}, {2, "Linear0"}, {3, "Linear1"}, {4, "Linear2"}};
    appendJointCoordinates(this, mCoordinates, kCoordinates);
}

void BkAngular2Position3::_reset()
{
    // The base class resets its own part first, then the helper resets the joint record.
    BkConstraint::_reset();
    resetJointRecord(this, QodA2P3JointReset);
}

bool BkAngular2Position3::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    static const int kFriction[] = {5};
    return jointFrictionIndex(kFriction, e, index);
}

} // namespace Bk
