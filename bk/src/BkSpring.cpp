/*
 * Wraps a pooled Qod spring record between two parts as a constraint with one distance coordinate.
 * Natural length, stiffness and damping live in the record, and the accessors pass through to it.
 * The state functions here carry the natural length only.
 */
#include "Bk/BkSpring.h"

#include "Bk/BkSpringState.h"

#include "Bk/BkVector3.h"
#include "Bk/ConstraintCoordinate.h"

#include "QodJoints.h"

namespace Bk {

BkSpring::BkSpring() : BkConstraint(QodSpringCreateInPool(BkConstraint::getConstraintPool()), 2) { init(); }

// Delegating first creates the record that the setters fill. Both attachments start at zero
// relative to their parts.
BkSpring::BkSpring(BkPart* part1, BkPart* part2, BkReal naturalLength, BkReal stiffness, BkReal damping) : BkSpring()
{
    setPart(0, part1);
    setPart(1, part2);
    setNaturalLength(naturalLength);
    setStiffness(stiffness);
    setDamping(damping);
    setPartAttachmentPositionRel(0, 0, 0, 0);
    setPartAttachmentPositionRel(1, 0, 0, 0);
}

BkSpring::~BkSpring() { enable(false); }

void BkSpring::init() { mCoordinates.push_back(new ConstraintCoordinate(this, kDistanceCoordinate, "Distance")); }

void BkSpring::_reset()
{
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodSpringReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

void BkSpring::setNaturalLength(BkReal newNaturalLength)
{
    QodSpringSetNaturalLength(getQoConstraint(), newNaturalLength);
}
BkReal BkSpring::getNaturalLength() const { return QodSpringGetNaturalLength(getQoConstraint()); }
void BkSpring::setStiffness(BkReal newStiffness) { QodSpringSetStiffness(getQoConstraint(), newStiffness); }
BkReal BkSpring::getStiffness() const { return QodSpringGetStiffness(getQoConstraint()); }
void BkSpring::setDamping(BkReal newDamping) { QodSpringSetDamping(getQoConstraint(), newDamping); }
BkReal BkSpring::getDamping() const { return QodSpringGetDamping(getQoConstraint()); }
BkReal BkSpring::getLength() const { return QodSpringGetLength(getQoConstraint()); }

// Makes the present distance between the two attachment points the natural length. Points at (0,
// 0, 0) and (0, 3, 4) give 5.
void BkSpring::resetNaturalLength()
{
    BkVector3 p0, p1;
    getPartAttachmentPosition(0, p0.v);
    getPartAttachmentPosition(1, p1.v);
    setNaturalLength((p1 - p0).length());
}

// The new state is not kept here, so it belongs to the caller.
BkConstraintState* BkSpring::createStateImpl() const
{
    BkSpringState* state = new BkSpringState();
    state->mNaturalLength = getNaturalLength();
    return state;
}

bool BkSpring::restoreStateImpl(BkConstraintState* baseState)
{
    // A null state or one of another type makes the cast null; the function then returns false and
    // leaves the spring unchanged.
    BkSpringState* state = dynamic_cast<BkSpringState*>(baseState);
    if (!state) {
        return false;
    }
    setNaturalLength(state->mNaturalLength);
    return true;
}

} // namespace Bk
