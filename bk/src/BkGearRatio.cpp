/*
 * Couples the motion of two parts through one constraint equation, with its parameters held in a
 * record taken from the constraint pool. Slots 0 and 1 hold the coupled parts and slots 2 and 3
 * their reference parts, so a side and its reference differ by 2. Setters write into the record,
 * and setPositional and setDifferentialReferencePosition also renew the request for kinematic
 * updates through requestDrift. Restoring a state sets the held positions to zero instead of
 * reading them back.
 */
#include "Bk/BkGearRatio.h"

#include "Bk/BkGearRatioState.h"

#include "Bk/BkMessage.h"
#include "Bk/ConstraintEquation.h"

#include "BkCouplingAxes.h"
#include "QodCoupled.h"

namespace Bk {

namespace {

// Gives the gear data inside the record, or null when there is no record, so callers need to test
// only this one pointer.
QodcGearRatio* gear(QodBaseConstraint* record)
{
    return record ? &reinterpret_cast<QodGearRatio*>(record)->bclGearRatio : nullptr;
}

// A side's motion type in the record: its coordinate's velocity index.
const int kRotation = 3;
const int kTranslation = 0;
// The two coupled parts come first, then their two reference parts in the same order.
const int kSlots = 4;

bool isSide(int partIndex) { return partIndex == 0 || partIndex == 1; }

} // namespace

// The other constructors delegate here, so the record and its equation are in place before they
// set parts, axes or the ratio.
BkGearRatio::BkGearRatio() : BkConstraint(QodGearRatioCreateInPool(BkConstraint::getConstraintPool()), kSlots)
{
    init();
}

BkGearRatio::BkGearRatio(BkPart* part1, BkPart* part2, BkPart* partRef1, BkPart* partRef2, const BkReal axis1[3],
                         const BkReal axis2[3], BkReal gearRatio)
    : BkGearRatio()
{
    setPart(0, part1);
    setPart(1, part2);
    setGearRatio(gearRatio);
    setPartAttachmentPositionRel(0, 0, 0, 0);
    setPartAttachmentPositionRel(1, 0, 0, 0);
    setAxis(0, axis1);
    setAxis(1, axis2);
    // A reference slot gets its axis again once its part is attached, although setAxis on the side
    // has already written that slot.
    if (partRef1) {
        BkConstraint::setPart(2, partRef1);
        setAxis(2, axis1);
        setPartAttachmentPositionRel(2, 0, 0, 0);
    }
    if (partRef2) {
        BkConstraint::setPart(3, partRef2);
        setAxis(3, axis2);
        setPartAttachmentPositionRel(3, 0, 0, 0);
    }
}

BkGearRatio::BkGearRatio(BkPart* part1, BkPart* part2, BkReal gearRatio, const BkReal axis[3]) : BkGearRatio()
{
    setPart(0, part1);
    setPart(1, part2);
    setAxis(axis);
    setGearRatio(gearRatio);
    setPartAttachmentPositionRel(0, 0, 0, 0);
    setPartAttachmentPositionRel(1, 0, 0, 0);
}

// Disabling happens here, while the object is still whole, and not in the base destructor that
// runs afterwards.
BkGearRatio::~BkGearRatio() { enable(false); }

void BkGearRatio::init() { mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintW0, sEquationNameW0)); }

void BkGearRatio::_reset()
{
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodGearRatioReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

// Takes a world direction. For a side the same axis also goes to its reference slot, so setAxis(1,
// v) writes slots 1 and 3, and a different reference axis must be set after the side's own. An
// index of 2 or 3 writes that slot alone.
void BkGearRatio::setAxis(int partIndex, const BkReal* v)
{
    QodBaseConstraint* record = getQoConstraint();
    // A missing record or an index outside 0 to 3 ends the call without a warning.
    if (!record || partIndex < 0 || partIndex >= kSlots) {
        return;
    }
    QodConstraintBodySetAxis(record, partIndex, v[0], v[1], v[2]);
    if (isSide(partIndex)) {
        // The reference frame starts aligned with its gear's.
        QodConstraintBodySetAxis(record, partIndex + 2, v[0], v[1], v[2]);
    }
}

void BkGearRatio::setAxis(const BkReal* v)
{
    setAxis(0, v);
    setAxis(1, v);
}

void BkGearRatio::getAxis(int partIndex, BkReal* a) const
{
    CouplingAxes::getAxis("BkGearRatio::getAxis", getQoConstraint(), partIndex, kSlots, a);
}

// The helper turns the part-relative axis into a world one and reports whether it could. Going on
// through setAxis means that a side's reference slot follows here too.
void BkGearRatio::setAxisRel(int partIndex, const BkReal* v)
{
    BkReal world[3];
    if (CouplingAxes::setAxisRel("BkGearRatio::setAxisRel", getQoConstraint(), partIndex, kSlots, v, world)) {
        setAxis(partIndex, world);
    }
}

void BkGearRatio::getAxisRel(int partIndex, BkReal* a) const
{
    CouplingAxes::getAxisRel("BkGearRatio::getAxisRel", getQoConstraint(), partIndex, kSlots, a);
}

void BkGearRatio::useIndependentReferenceAxes(bool b) { QodGearRatioUseIndependentReferenceAxes(getQoConstraint(), b); }

void BkGearRatio::setGearRatio(BkReal ratio) { QodGearRatioSetRatio(getQoConstraint(), ratio); }
BkReal BkGearRatio::getGearRatio() const { return QodGearRatioGetRatio(getQoConstraint()); }
void BkGearRatio::setMaxTorque(BkReal torque) { QodGearRatioSetMaxTorque(getQoConstraint(), torque); }
BkReal BkGearRatio::getMaxTorque() const { return QodGearRatioGetMaxTorque(getQoConstraint()); }
void BkGearRatio::setMinTorque(BkReal torque) { QodGearRatioSetMinTorque(getQoConstraint(), torque); }
BkReal BkGearRatio::getMinTorque() const { return QodGearRatioGetMinTorque(getQoConstraint()); }
void BkGearRatio::setDifferential(BkReal differential) { QodGearRatioSetDifferential(getQoConstraint(), differential); }
BkReal BkGearRatio::getDifferential() const { return QodGearRatioGetDifferential(getQoConstraint()); }

void BkGearRatio::setBacklash(BkReal backlash)
{
    // A negative value is refused and the old backlash stays; zero is accepted.
    if (backlash < 0) {
        BkWarning(0, "BkGearRatio::setBacklash: backlash must be larger of equal to 0.\n");
        return;
    }
    if (QodcGearRatio* g = gear(getQoConstraint())) {
        g->backLash = backlash;
    }
}

BkReal BkGearRatio::getBacklash() const
{
    const QodcGearRatio* g = gear(getQoConstraint());
    return g ? g->backLash : 0;
}

void BkGearRatio::setPositionOffsetMeanLifeTime(BkReal lifetime)
{
    // The negated comparison also refuses NaN, along with zero and negative values, and the old
    // lifetime stays.
    if (!(lifetime > 0)) {
        BkWarning(0, "BkGearRatio::setPositionOffsetMeanLifeTime: positionOffsetMeanLifetime must be larger than "
                     "time step.\n");
        return;
    }
    if (QodcGearRatio* g = gear(getQoConstraint())) {
        g->positionOffsetMeanLifetime = lifetime;
    }
}

BkReal BkGearRatio::getPositionOffsetMeanLifeTime() const
{
    const QodcGearRatio* g = gear(getQoConstraint());
    return g ? g->positionOffsetMeanLifetime : 0;
}

// Making one side translational ends engage mode for the whole constraint. Setting it back to
// rotation does not bring engage mode back; setEngageMode has to be called again.
void BkGearRatio::setMotionAngular(int partIndex, bool angular)
{
    if (!isSide(partIndex)) {
        BkWarning(0, "BkGearRatio::setAngular: Part index must be 0 or 1.\n");
        return;
    }
    if (QodcGearRatio* g = gear(getQoConstraint())) {
        g->velocityIndex[partIndex] = angular ? kRotation : kTranslation;
        if (!angular) {
            // The reference frames of engage mode turn about the gears' axes: rotation only.
            g->engageMode = 0;
        }
    }
}

bool BkGearRatio::getMotionAngular(int partIndex) const
{
    if (!isSide(partIndex)) {
        BkWarning(0, "BkGearRatio::setMotionAngular: Part index must be 0 or 1.\n");
        return true;
    }
    const QodcGearRatio* g = gear(getQoConstraint());
    // Rotation is also the answer when there is no record.
    return !g || g->velocityIndex[partIndex] == kRotation;
}

void BkGearRatio::setEngageMode(bool mode)
{
    QodcGearRatio* g = gear(getQoConstraint());
    if (!g) {
        return;
    }
    // Only switching on needs both sides to rotate. A refused request leaves the present mode as
    // it was, and switching off skips this test.
    if (mode && !(getMotionAngular(0) && getMotionAngular(1))) {
        BkWarning(0, "BkGearRatio::setEngageMode: contact mode is available only if the two gears motion are set to "
                     "rotation.\n");
        return;
    }
    g->engageMode = mode ? 3 : 0;
}

bool BkGearRatio::getEngageMode() const
{
    const QodcGearRatio* g = gear(getQoConstraint());
    return g && g->engageMode != 0;
}

void BkGearRatio::resetPositions() { QodGearRatioResetPositions(getQoConstraint()); }

// Passes true to the base only in positional mode with a nonzero differential: a differential of
// 0.5 gives true, 0 gives false, and so does a missing record. It reads the record as it stands,
// so it must run after the flag has been written.
void BkGearRatio::requestDrift()
{
    const QodcGearRatio* g = gear(getQoConstraint());
    resetNeedKinematicUpdate(g && g->positional && g->differential != 0);
}

void BkGearRatio::setPositional(bool positional)
{
    QodcGearRatio* g = gear(getQoConstraint());
    if (!g) {
        return;
    }
    g->positional = positional;
    // Asking for positional mode while it is already on calls resetPositions again. Switching it
    // off leaves the stored positions alone.
    if (positional) {
        resetPositions();
    }
    requestDrift();
}

bool BkGearRatio::getPositional() const
{
    const QodcGearRatio* g = gear(getQoConstraint());
    return g && g->positional;
}

// Zero is also the result for a bad index or a missing record, so a caller cannot tell these from
// a true position of zero.
BkReal BkGearRatio::getPartReferencePosition(int partIndex) const
{
    if (!isSide(partIndex)) {
        BkWarning(0, "BkGearRatio::getPartReferencePosition: Part index must be 0 or 1.\n");
        return 0;
    }
    const QodcGearRatio* g = gear(getQoConstraint());
    return g ? g->pos[partIndex] : 0;
}

void BkGearRatio::setPartReferencePosition(int partIndex, BkReal position)
{
    if (!isSide(partIndex)) {
        BkWarning(0, "BkGearRatio::setPartReferencePosition: Part index must be 0 or 1.\n");
        return;
    }
    if (QodcGearRatio* g = gear(getQoConstraint())) {
        g->pos[partIndex] = position;
    }
}

void BkGearRatio::setDifferentialReferencePosition(BkReal position)
{
    if (QodcGearRatio* g = gear(getQoConstraint())) {
        g->differentialposition = position;
        requestDrift();
    }
}

BkReal BkGearRatio::getDifferentialReferencePosition() const
{
    const QodcGearRatio* g = gear(getQoConstraint());
    return g ? g->differentialposition : 0;
}

// The new state carries no gear values from here; its type is what restoreStateImpl tests for.
BkConstraintState* BkGearRatio::createStateImpl() const { return new BkGearRatioState(); }

bool BkGearRatio::restoreStateImpl(BkConstraintState* baseState)
{
    // A null state or one of another type fails the cast, and the call returns false before any
    // position is touched.
    if (!dynamic_cast<BkGearRatioState*>(baseState)) {
        return false;
    }
    // The held positions restart from the restored pose.
    setPartReferencePosition(0, 0);
    setPartReferencePosition(1, 0);
    // This setter comes with requestDrift, so the kinematic request is renewed as part of the
    // restore.
    setDifferentialReferencePosition(0);
    return true;
}

} // namespace Bk
