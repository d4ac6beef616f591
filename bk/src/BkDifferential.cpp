/*
 * Couples three gears through a single equation, each gear with its own reference frame. Slots 0
 * to 2 hold the gears and slot i + 3 holds the frame of gear i. The settings live in a record
 * taken from the constraint pool; some are passed on through QodDifferentialJoint calls, others
 * are written straight into the record's differential block. Methods that touch the block directly
 * first test that a record exists, and per-gear methods first check the index.
 */
#include "Bk/BkDifferential.h"

#include "Bk/BkMessage.h"
#include "Bk/ConstraintEquation.h"

#include "BkCouplingAxes.h"
#include "QodCoupled.h"

namespace Bk {

namespace {

// The cast holds only because the constructor creates the record as a differential joint. A null
// record gives a null block: the setters using it then do nothing, and the getters return a fixed
// fallback.
QodcDifferential* differential(QodBaseConstraint* record)
{
    return record ? &reinterpret_cast<QodDifferentialJoint*>(record)->bclDifferential : nullptr;
}

// A gear's motion type in the record: its coordinate's velocity index.
const int kRotation = 3;
const int kTranslation = 0;
// Three gears followed by their three reference frames.
const int kSlots = 6;

// Guards the per-gear arrays of the record, velocityIndex and pos, which must not be indexed with
// a reference slot such as 3.
bool isGear(int partIndex) { return partIndex >= 0 && partIndex <= 2; }

} // namespace

// The constructor with parts delegates here, so the record and the equation already exist when it
// fills the slots.
BkDifferential::BkDifferential()
    : BkConstraint(QodDifferentialJointCreateInPool(BkConstraint::getConstraintPool()), kSlots)
{
    init();
}

BkDifferential::BkDifferential(BkPart* part1, BkPart* part2, BkPart* part3, BkPart* part4, BkPart* part5, BkPart* part6,
                               const BkReal axis1[3], const BkReal axis2[3], const BkReal axis3[3])
    : BkDifferential()
{
    BkPart* parts[kSlots] = {part1, part2, part3, part4, part5, part6};
    for (int i = 0; i < kSlots; ++i) {
        setPart(i, parts[i]);
    }
    for (int i = 0; i < kSlots; ++i) {
        setPartAttachmentPositionRel(i, 0, 0, 0);
    }
    // The three axes repeat over the six slots: slot 1 and slot 4 both take axis2, since 4 % 3 is
    // 1. Each reference frame thus starts parallel to its gear.
    const BkReal* axes[3] = {axis1, axis2, axis3};
    for (int i = 0; i < kSlots; ++i) {
        setAxis(i, axes[i % 3]);
    }
}

// Disabling happens here, while the object is still a complete BkDifferential; the base destructor
// runs afterwards.
BkDifferential::~BkDifferential() { enable(false); }

void BkDifferential::init()
{
    mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintW0, sEquationNameW0));
}

void BkDifferential::_reset()
{
    // The base part is reset first and also when there is no record; the joint's own values follow
    // only if there is one.
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodDifferentialJointReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

void BkDifferential::setPart(int partIndex, BkPart* part)
{
    // The part is stored before the test, so the getPart calls below see the new assignment. With
    // part A in slot 0, putting A in slot 2 reports it, and so does the reverse order. The same
    // part in slots 0 and 1 is not reported. The message is informational only: the part stays
    // set.
    BkConstraint::setPart(partIndex, part);
    // Only a gear slot can make gear 2 repeat another gear; reference slots are left alone.
    BkPart* third = getPart(2);
    // Testing third for null keeps two empty slots from counting as a repeated part.
    if (isGear(partIndex) && third && (getPart(0) == third || getPart(1) == third)) {
        BkInfo(0,
               "BkDifferential::setPart: constraint %s has its third part set to a part already in use by the "
               "constraint, the constraint might not work correctly.\n",
               getName());
    }
}

// Takes a world axis of three components. Setting a gear's axis also overwrites the axis of its
// reference frame: setAxis(1, v) writes slots 1 and 4. A reference axis that should differ must
// therefore be set after its gear's. An index outside 0 to 5 is ignored without a message.
void BkDifferential::setAxis(int partIndex, const BkReal* v)
{
    QodBaseConstraint* record = getQoConstraint();
    if (!record || partIndex < 0 || partIndex >= kSlots) {
        return;
    }
    QodConstraintBodySetAxis(record, partIndex, v[0], v[1], v[2]);
    if (isGear(partIndex)) {
        // The reference frame starts aligned with its gear's.
        QodConstraintBodySetAxis(record, partIndex + 3, v[0], v[1], v[2]);
    }
}

void BkDifferential::getAxis(int partIndex, BkReal* a) const
{
    CouplingAxes::getAxis("BkDifferential::getAxis", getQoConstraint(), partIndex, kSlots, a);
}

void BkDifferential::setAxisRel(int partIndex, const BkReal* v)
{
    BkReal world[3];
    // The helper turns the part-relative axis into a world one and reports whether it could. Going
    // on through setAxis lets the reference frame follow the gear here as well.
    if (CouplingAxes::setAxisRel("BkDifferential::setAxisRel", getQoConstraint(), partIndex, kSlots, v, world)) {
        setAxis(partIndex, world);
    }
}

void BkDifferential::getAxisRel(int partIndex, BkReal* a) const
{
    CouplingAxes::getAxisRel("BkDifferential::getAxisRel", getQoConstraint(), partIndex, kSlots, a);
}

// This switch does not change setAxis, which copies a gear's axis to its reference slot whichever
// way it is set.
void BkDifferential::useIndependentReferenceAxes(bool b)
{
    QodDifferentialJointUseIndependentReferenceAxes(getQoConstraint(), b);
}

void BkDifferential::setGearRatios(BkReal value0, BkReal value1, BkReal value2)
{
    QodDifferentialJointSetRatios(getQoConstraint(), value0, value1, value2);
}

BkReal BkDifferential::getGearRatio(int partIndex) const
{
    if (!isGear(partIndex)) {
        BkWarning(0, "BkDifferential::getGearRatio: Part index must be 0, 1 or 2.\n");
        // The same 0 can be a stored ratio, so callers cannot detect a bad index from the value.
        return 0;
    }
    return QodDifferentialJointGetRatio(getQoConstraint(), partIndex);
}

void BkDifferential::setMaxTorque(BkReal torque) { QodDifferentialJointSetMaxTorque(getQoConstraint(), torque); }
BkReal BkDifferential::getMaxTorque() const { return QodDifferentialJointGetMaxTorque(getQoConstraint()); }
void BkDifferential::setMinTorque(BkReal torque) { QodDifferentialJointSetMinTorque(getQoConstraint(), torque); }
BkReal BkDifferential::getMinTorque() const { return QodDifferentialJointGetMinTorque(getQoConstraint()); }

void BkDifferential::setPositionOffsetMeanLifeTime(BkReal lifetime)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    // The previous lifetime then stays in place.
    if (!(lifetime > 0)) {
        BkWarning(0, "BkDifferential::setPositionOffsetMeanLifeTime: positionOffsetMeanLifetime must be larger than "
                     "time step.\n");
        return;
    }
    if (QodcDifferential* d = differential(getQoConstraint())) {
        d->positionOffsetMeanLifetime = lifetime;
    }
}

BkReal BkDifferential::getPositionOffsetMeanLifeTime() const
{
    const QodcDifferential* d = differential(getQoConstraint());
    return d ? d->positionOffsetMeanLifetime : 0;
}

void BkDifferential::setMotionAngular(int partIndex, bool angular)
{
    if (!isGear(partIndex)) {
        BkWarning(0, "BkDifferential::setAngular: Part index must be 0, 1 or 2.\n");
        return;
    }
    if (QodcDifferential* d = differential(getQoConstraint())) {
        // Choosing an entry of the velocity index is all that makes a gear rotational (3) or
        // translational (0).
        d->velocityIndex[partIndex] = angular ? kRotation : kTranslation;
    }
}

bool BkDifferential::getMotionAngular(int partIndex) const
{
    if (!isGear(partIndex)) {
        BkWarning(0, "BkDifferential::setMotionAngular: Part index must be 0 , 1 or 2.\n");
        return true;
    }
    const QodcDifferential* d = differential(getQoConstraint());
    // Angular is the answer without a record too, matching the one for a bad index. Any stored
    // index other than 3 reads as not angular.
    return !d || d->velocityIndex[partIndex] == kRotation;
}

void BkDifferential::resetPositions() { QodDifferentialJointResetPositions(getQoConstraint()); }

void BkDifferential::setPositional(bool positional)
{
    if (QodcDifferential* d = differential(getQoConstraint())) {
        d->positional = positional;
    }
}

bool BkDifferential::getPositional() const
{
    const QodcDifferential* d = differential(getQoConstraint());
    return d && d->positional;
}

BkReal BkDifferential::getPartReferencePosition(int partIndex) const
{
    if (!isGear(partIndex)) {
        BkWarning(0, "BkDifferential::getPartReferencePosition: Part index must be 0, 1 or 2.\n");
        return 0;
    }
    const QodcDifferential* d = differential(getQoConstraint());
    // Each gear has its own entry in pos; the differential's reference position is a separate
    // value for the whole joint.
    return d ? d->pos[partIndex] : 0;
}

void BkDifferential::setPartReferencePosition(int partIndex, BkReal position)
{
    if (!isGear(partIndex)) {
        BkWarning(0, "BkDifferential::setPartReferencePosition: Part index must be 0, 1 or 2.\n");
        return;
    }
    if (QodcDifferential* d = differential(getQoConstraint())) {
        d->pos[partIndex] = position;
    }
}

void BkDifferential::setDifferentialReferencePosition(BkReal position)
{
    if (QodcDifferential* d = differential(getQoConstraint())) {
        d->differentialposition = position;
    }
}

BkReal BkDifferential::getDifferentialReferencePosition() const
{
    const QodcDifferential* d = differential(getQoConstraint());
    return d ? d->differentialposition : 0;
}

} // namespace Bk
