/*
 * Couples a drum part with a line between two other parts, with an optional fourth part as the
 * drum's reference. The settings live in the solver record rather than in this class, and are
 * reached through the record's functions or, for a few fields, through the winch helper.
 * Constructors attach parts first and then measure the line, because the starting distance comes
 * from the attachment positions. Changing the positional flag or the differential also renews the
 * drift request, which depends on both. A saved state carries the positions, the differential and
 * the offset lifetime.
 */
#include "Bk/BkWinch.h"

#include "Bk/BkWinchState.h"

#include "Bk/BkMessage.h"
#include "Bk/BkVector3.h"
#include "Bk/ConstraintEquation.h"

#include "BkCouplingAxes.h"
#include "QodCoupled.h"

namespace Bk {

namespace {

// Reaches the winch data inside a general record. The cast holds only for records made by
// QodWinchJointCreateInPool, as the constructor here does. Null is passed on, so callers can test
// the result once.
QodcWinchJoint* winch(QodBaseConstraint* record)
{
    return record ? &reinterpret_cast<QodWinchJoint*>(record)->bclWinchJoint : nullptr;
}

// The drum's motion type in the record: its coordinate's velocity index.
const int kRotation = 3;
const int kTranslation = 0;
// Slot 0 is the drum, 1 and 2 are the ends of the line, and 3 is the drum's optional reference
// part.
const int kSlots = 4;
const BkReal kOrigin[3] = {0, 0, 0};

} // namespace

// The other constructors delegate here, so the record and its equation exist before they attach
// parts.
BkWinch::BkWinch() : BkConstraint(QodWinchJointCreateInPool(BkConstraint::getConstraintPool()), kSlots) { init(); }

BkWinch::BkWinch(BkPart* part0, BkPart* part1, BkPart* part2, BkReal ratio, const BkReal* axisRel0,
                 const BkReal* posRel1, const BkReal* posRel2, BkPart* part3, const BkReal* axisRel3)
    : BkWinch()
{
    BkConstraint::setPart(0, part0);
    BkConstraint::setPart(1, part1);
    BkConstraint::setPart(2, part2);
    setPartAttachmentAxisRel(0, axisRel0);
    // Without a given position the line is attached at the part's own origin.
    setPartAttachmentPositionRel(1, posRel1 ? posRel1 : kOrigin);
    setPartAttachmentPositionRel(2, posRel2 ? posRel2 : kOrigin);
    if (part3) {
        setPart(3, part3);
        setPartAttachmentPositionRel(3, kOrigin);
        // Slot 3 gets an axis here only when the caller supplies one; this has to follow any
        // setting of slot 0 through setAxis, which would overwrite it.
        if (axisRel3) {
            setPartAttachmentAxisRel(3, axisRel3);
        }
    }
    setWinchJointRatio(ratio);
    // Comes after the attachments, which lineLength measures: ends at (0, 0, 0) and (3, 4, 0)
    // start the winch at distance 5.
    setDistance(lineLength());
}

BkWinch::BkWinch(BkPart* part0, BkPart* part1, BkPart* part2, BkReal ratio, const BkReal* axis, BkPart* part3)
    : BkWinch()
{
    BkPart* parts[3] = {part0, part1, part2};
    for (int i = 0; i < 3; ++i) {
        setPart(i, parts[i]);
        // This form takes no positions, so each part is attached at its origin.
        setPartAttachmentPositionRel(i, kOrigin);
    }
    if (part3) {
        setPart(3, part3);
        setPartAttachmentPositionRel(3, kOrigin);
    }
    setAxis(axis);
    setWinchJointRatio(ratio);
    // Last, because it measures the line between the parts attached above and then updates the
    // differential position.
    resetPositions();
}

BkWinch::~BkWinch() { enable(false); }

void BkWinch::init() { mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintD, sEquationNameD)); }

void BkWinch::_reset()
{
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodWinchJointReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

// Sets the axis of one slot, and for the drum that of its reference slot too. An axis of its own
// for slot 3 must therefore be set after slot 0: setting 3 and then 0 loses the first.
void BkWinch::setAxis(int partIndex, const BkReal* v)
{
    QodBaseConstraint* record = getQoConstraint();
    if (!CouplingAxes::checkedSlot("BkWinch::setAxis", record, partIndex, kSlots)) {
        return;
    }
    QodConstraintBodySetAxis(record, partIndex, v[0], v[1], v[2]);
    if (partIndex == 0) {
        // The drum's reference frame starts aligned with the drum's.
        QodConstraintBodySetAxis(record, 3, v[0], v[1], v[2]);
    }
}

void BkWinch::getAxis(int partIndex, BkReal* a) const
{
    CouplingAxes::getAxis("BkWinch::getAxis", getQoConstraint(), partIndex, kSlots, a);
}

void BkWinch::useIndependentReferenceAxes(bool b) { QodWinchJointUseIndependentReferenceAxes(getQoConstraint(), b); }

void BkWinch::setWinchJointRatio(BkReal ratio) { QodWinchJointSetRatio(getQoConstraint(), ratio); }
BkReal BkWinch::getWinchJointRatio() const { return QodWinchJointGetRatio(getQoConstraint()); }
void BkWinch::setMaxTorque(BkReal torque) { QodWinchJointSetMaxTorque(getQoConstraint(), torque); }
BkReal BkWinch::getMaxTorque() const { return QodWinchJointGetMaxTorque(getQoConstraint()); }
void BkWinch::setMinTorque(BkReal torque) { QodWinchJointSetMinTorque(getQoConstraint(), torque); }
BkReal BkWinch::getMinTorque() const { return QodWinchJointGetMinTorque(getQoConstraint()); }

void BkWinch::setDifferential(BkReal differential)
{
    QodWinchJointSetDifferential(getQoConstraint(), differential);
    // The drift request depends on whether the differential is zero, so it is renewed after each
    // change.
    requestDrift();
}

BkReal BkWinch::getDifferential() const { return QodWinchJointGetDifferential(getQoConstraint()); }
void BkWinch::setDistance(BkReal distance) { QodWinchJointSetDistance(getQoConstraint(), distance); }
BkReal BkWinch::getDistance() const { return QodWinchJointGetDistance(getQoConstraint()); }
void BkWinch::setMinDistance(BkReal distance) { QodWinchJointSetMinDistance(getQoConstraint(), distance); }
BkReal BkWinch::getMinDistance() const { return QodWinchJointGetMinDistance(getQoConstraint()); }
void BkWinch::setMaxDistance(BkReal distance) { QodWinchJointSetMaxDistance(getQoConstraint(), distance); }
BkReal BkWinch::getMaxDistance() const { return QodWinchJointGetMaxDistance(getQoConstraint()); }

void BkWinch::setMotionAngular(bool angular)
{
    if (QodcWinchJoint* w = winch(getQoConstraint())) {
        w->velocityIndex = angular ? kRotation : kTranslation;
    }
}

bool BkWinch::getMotionAngular() const
{
    const QodcWinchJoint* w = winch(getQoConstraint());
    // Without a record the answer is angular; the setter does nothing in that case.
    return !w || w->velocityIndex == kRotation;
}

void BkWinch::setFirstPartReferencePosition(BkReal position)
{
    if (QodcWinchJoint* w = winch(getQoConstraint())) {
        w->position = position;
    }
}

BkReal BkWinch::getFirstPartReferencePosition() const
{
    const QodcWinchJoint* w = winch(getQoConstraint());
    return w ? w->position : 0;
}

void BkWinch::setDifferentialReferencePosition(BkReal position)
{
    if (QodcWinchJoint* w = winch(getQoConstraint())) {
        w->differentialposition = position;
    }
}

BkReal BkWinch::getDifferentialReferencePosition() const
{
    const QodcWinchJoint* w = winch(getQoConstraint());
    return w ? w->differentialposition : 0;
}

void BkWinch::setPositionOffsetMeanLifeTime(BkReal lifetime)
{
    // Written as a negated test so that a NaN is refused along with zero and negative values; the
    // old lifetime then stays.
    if (!(lifetime > 0)) {
        BkWarning(0, "BkWinch::setPositionOffsetMeanLifeTime: positionOffsetMeanLifetime must be larger than time "
                     "step.\n");
        return;
    }
    if (QodcWinchJoint* w = winch(getQoConstraint())) {
        w->positionOffsetMeanLifetime = lifetime;
    }
}

BkReal BkWinch::getPositionOffsetMeanLifeTime() const
{
    const QodcWinchJoint* w = winch(getQoConstraint());
    return w ? w->positionOffsetMeanLifetime : 0;
}

// Drift is wanted only for a positional winch with a nonzero differential. The result is passed on
// when false as well, so setting the differential to 0 takes effect here too. Both values are read
// from the record, so they must be stored before the call.
void BkWinch::requestDrift()
{
    const QodcWinchJoint* w = winch(getQoConstraint());
    resetNeedKinematicUpdate(w && w->positional && w->differential != 0);
}

void BkWinch::setPositional(bool positional)
{
    if (QodcWinchJoint* w = winch(getQoConstraint())) {
        w->positional = positional;
        requestDrift();
    }
}

bool BkWinch::getPositional() const
{
    const QodcWinchJoint* w = winch(getQoConstraint());
    return w && w->positional;
}

void BkWinch::resetDifferentialPosition() { QodWinchJointUpdateDifferentialPosition(getQoConstraint()); }

// The straight distance between the attachment points of slots 1 and 2; the drum's position plays
// no part.
BkReal BkWinch::lineLength() const
{
    BkVector3 p1, p2;
    getPartAttachmentPosition(1, p1.v);
    getPartAttachmentPosition(2, p2.v);
    return (p2 - p1).length();
}

// Makes the present placement the new starting point, for use after the parts have been moved.
void BkWinch::resetPositions()
{
    setDistance(lineLength());
    resetDifferentialPosition();
}

// Returns a newly allocated state with the values that restoreStateImpl puts back. The ratio and
// the torque and distance limits are not copied into it, so a restore leaves them as they are.
BkConstraintState* BkWinch::createStateImpl() const
{
    BkWinchState* state = new BkWinchState();
    state->mDistance = getDistance();
    state->mFirstPartReferencePosition = getFirstPartReferencePosition();
    state->mDifferentialReferencePosition = getDifferentialReferencePosition();
    state->mDifferential = getDifferential();
    state->mPositionOffsetMeanLifetime = getPositionOffsetMeanLifeTime();
    return state;
}

bool BkWinch::restoreStateImpl(BkConstraintState* baseState)
{
    BkWinchState* state = dynamic_cast<BkWinchState*>(baseState);
    // A null state or one of another constraint kind is refused before anything is changed.
    if (!state) {
        return false;
    }
    setDistance(state->mDistance);
    setFirstPartReferencePosition(state->mFirstPartReferencePosition);
    setDifferentialReferencePosition(state->mDifferentialReferencePosition);
    // After the offsets, so that the drift request follows the restored differential.
    setDifferential(state->mDifferential);
    // Goes through the checking setter, so a stored lifetime of 0 brings a warning and the current
    // one stays.
    setPositionOffsetMeanLifeTime(state->mPositionOffsetMeanLifetime);
    return true;
}

} // namespace Bk
