/*
 * Ties two parts together at a given distance with a single equation. The distance is kept in the
 * pooled record, so the accessors and the saved state all read or write it there.
 */
#include "Bk/BkDistanceJoint.h"

#include "Bk/BkDistanceJointState.h"

#include "Bk/ConstraintEquation.h"

#include "QodJoints.h"

namespace Bk {

BkDistanceJoint::BkDistanceJoint() : BkConstraint(QodDistanceCreateInPool(BkConstraint::getConstraintPool()), 2)
{
    init();
}

// Both attachments sit at their part's own origin. The distance is taken as given, not measured
// from where the parts are.
BkDistanceJoint::BkDistanceJoint(BkPart* part1, BkPart* part2, BkReal distance) : BkDistanceJoint()
{
    setPart(0, part1);
    setPart(1, part2);
    setDistance(distance);
    setPartAttachmentPositionRel(0, 0, 0, 0);
    setPartAttachmentPositionRel(1, 0, 0, 0);
}

BkDistanceJoint::~BkDistanceJoint() { enable(false); }

void BkDistanceJoint::init() { mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintD, sEquationNameD)); }

void BkDistanceJoint::_reset()
{
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodDistanceReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

void BkDistanceJoint::setDistance(BkReal value) { QodDistanceSetDistance(getQoConstraint(), value); }

BkReal BkDistanceJoint::getDistance() const { return QodDistanceGetDistance(getQoConstraint()); }

BkConstraintState* BkDistanceJoint::createStateImpl() const
{
    BkDistanceJointState* state = new BkDistanceJointState();
    state->mDistance = getDistance();
    return state;
}

bool BkDistanceJoint::restoreStateImpl(BkConstraintState* baseState)
{
    // The cast yields null for a null state as well as for another joint's state; the distance is
    // then left unchanged.
    BkDistanceJointState* state = dynamic_cast<BkDistanceJointState*>(baseState);
    if (!state) {
        return false;
    }
    setDistance(state->mDistance);
    return true;
}

} // namespace Bk
