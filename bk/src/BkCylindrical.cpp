/*
 * Sets up a cylindrical joint on a record taken from the shared constraint pool. The default
 * constructor registers the names of four equations and two coordinates, linear and angular, and
 * the other constructors delegate to it before attaching parts, axis and position.
 */
#include "Bk/BkCylindrical.h"

#include "BkJointNaming.h"
#include "QodJoints.h"

namespace Bk {

BkCylindrical::BkCylindrical() : BkConstraint(QodCylindricalCreateInPool(BkConstraint::getConstraintPool()), 2)
{
    init();
}

BkCylindrical::BkCylindrical(BkPart* part0, BkPart* part1, const BkReal* position, const BkReal* axis) : BkCylindrical()
{
    setPart(0, part0);
    setPart(1, part1);
    setAxis(axis);
    setJointPosition(this, position);
}

// Without a joint position, each part is attached at the origin of its own frame.
BkCylindrical::BkCylindrical(BkPart* part0, BkPart* part1, const BkReal* axis) : BkCylindrical()
{
    setPart(0, part0);
    setPart(1, part1);
    setAxis(axis);
    setPartAttachmentPositionRel(0, 0, 0, 0);
    setPartAttachmentPositionRel(1, 0, 0, 0);
}

// Disabling happens here because virtual calls still reach this class's overrides; once the base
// destructor runs they no longer do.
BkCylindrical::~BkCylindrical() { enable(false); }

void BkCylindrical::init()
{
    static const BkJointName kEquations[] = {{kConstraintP1, sEquationNameP1},
                                             {kConstraintP2, sEquationNameP2},
                                             {kConstraintA1, sEquationNameA1},
                                             {kConstraintA2, sEquationNameA2}};
    appendJointEquations(this, mEquations, kEquations);
    static const BkJointName kCoordinates[] = {{0, "Linear"}, {1, "Angular"}};
    appendJointCoordinates(this, mCoordinates, kCoordinates);
}

void BkCylindrical::_reset()
{
    BkConstraint::_reset();
    resetJointRecord(this, QodCylindricalReset);
}

bool BkCylindrical::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    // The last two entries run 5 then 4, so the table is not ascending and must not be sorted.
    static const int kFriction[] = {1, 2, 5, 4};
    return jointFrictionIndex(kFriction, e, index);
}

void BkCylindrical::setAxis(const BkReal* axis) { setJointAxis(this, axis); }

void BkCylindrical::getAxis(int partIndex, BkReal* axis) const
{
    // Without a record, axis keeps whatever the caller put in it.
    if (const QodBaseConstraint* record = getQoConstraint()) {
        QodConstraintBodyGetAxis(record, partIndex, axis);
    }
}

} // namespace Bk
