/*
 * Implements a constraint between two gears on top of a solver record, where the radii, teeth
 * counts, types and contact results are kept. Accessors reach that record through gear(); without
 * one, setters store nothing and numeric getters return 0. Range-checked setters warn and keep the
 * old value, while a computed lead tangent out of range becomes 0. Changing a part restarts the
 * offset position, which is also the one value added to the saved state.
 */
#include "Bk/BkContactGear.h"

#include "Bk/BkContactGearState.h"

#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/ConstraintEquation.h"

#include "QodCoupled.h"

#include <math.h>

namespace Bk {

namespace {

// The cast relies on the record having been made as a QodContactGear, which the default
// constructor does. A null record gives null, and callers test for that.
QodcContactGear* gear(QodBaseConstraint* record)
{
    return record ? &reinterpret_cast<QodContactGear*>(record)->bclContactGear : nullptr;
}

// The tangent of this angle is 1, so the limit in setWormGearLeadAngle and the one in
// storeLeadTangent are the same.
const BkReal kQuarterPi = 0.7853981633974483;
const BkReal kTwoPi = 6.283185307179586;

const char* const kLeadAngleRange = "BkContactGear::setWormGearAngle: angle should be within -BK_PI/4 and BK_PI/4.\n";
const char* const kWormUnset = "BkContactGear::computeWormGearAngle: Requires radius and teeth count properly set\n";

// Gear index's entry of a per-gear field: stored when not negative, else the warning.
template <typename T>
void storeNonNegative(QodcContactGear* g, T (QodcContactGear::*field)[2], int index, T value, const char* message)
{
    // Tested before the record, so a negative value is warned about even when there is nowhere to
    // store it. Zero is accepted.
    if (value < 0) {
        BkWarning(0, "%s", message);
    } else if (g) {
        (g->*field)[index] = value;
    }
}

// The member pointer selects the two-entry field, so one function serves radii, teeth counts and
// types.
template <typename T> T readGear(const QodcContactGear* g, T (QodcContactGear::*field)[2], int index)
{
    return g ? (g->*field)[index] : T(0);
}

// At most one gear is a rack or a worm: a non-circular type is refused while the other
// gear is not circular.
void storeGearType(QodcContactGear* g, int index, int type, const char* message)
{
    if (!g) {
        return;
    }
    // With gear 0 a rack, making gear 1 a worm is refused until gear 0 is circular again. Setting
    // circular always succeeds, and gear 0 may go straight from rack to worm while gear 1 is
    // circular.
    if (type != kGearCircular && g->gearType[1 - index] != kGearCircular) {
        BkWarning(0, "%s", message);
        return;
    }
    g->gearType[index] = type;
}

// A gear without a part is placed at the world origin.
BkVector3 origin(const BkPart* part) { return part ? part->getPosition() : BkVector3(0, 0, 0); }

// The secondary axis across the line of centres d and the rotation axis.
BkVector3 across(const BkVector3& d, const BkReal* axis)
{
    // The result is at right angles to both inputs: d = (2, 0, 0) with axis (0, 0, 1) gives (0,
    // -2, 0), normalized to (0, -1, 0). The two must not be parallel, as their cross product would
    // have no direction.
    BkVector3 s = d.cross(BkVector3(axis[0], axis[1], axis[2]));
    s.normalize();
    return s;
}

} // namespace

BkContactGear::BkContactGear() : BkConstraint(QodContactGearCreateInPool(BkConstraint::getConstraintPool()), 2)
{
    init();
}

// Delegating to the default constructor creates the record and the equation first, so the setters
// below have something to write to.
BkContactGear::BkContactGear(BkPart* part1, BkPart* part2, BkReal radius0, BkReal radius1, const BkReal axis0[3],
                             const BkReal axis1[3])
    : BkContactGear()
{
    setPart(0, part1);
    setPart(1, part2);
    const BkVector3 o0 = origin(part1);
    const BkVector3 o1 = origin(part2);
    // Points from part2 to part1 and serves both gears, so equal rotation axes give equal
    // secondary axes.
    const BkVector3 d = o0 - o1;
    const BkVector3 s0 = across(d, axis0);
    setPartAndAttachment(0, part1, o0.v, axis0, s0.v);
    const BkVector3 s1 = across(d, axis1);
    setPartAndAttachment(1, part2, o1.v, axis1, s1.v);
    // The radii go through the checked setters: a negative one draws a warning and is not stored.
    setRadius0(radius0);
    setRadius1(radius1);
}

// Disabled while the object is still a complete gear, before the base destructor runs.
BkContactGear::~BkContactGear() { enable(false); }

// The gear has a single equation, added once by the default constructor.
void BkContactGear::init() { mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintP0, sEquationNameP0)); }

void BkContactGear::_reset()
{
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodContactGearReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

void BkContactGear::setPart(int partIndex, BkPart* part)
{
    BkConstraint::setPart(partIndex, part);
    // The old offset was measured with the previous part, so counting starts afresh from the
    // current placement.
    resetInitialPosition();
}

void BkContactGear::resetInitialPosition()
{
    QodBaseConstraint* record = getQoConstraint();
    if (!record) {
        return;
    }
    // The kinematic update comes first and the offset is cleared after it, so the offset ends at 0
    // whatever the update leaves there.
    QodContactGearUpdateKinematic(record, 0);
    gear(record)->offsetPosition = 0;
}

const BkVector3& BkContactGear::getLastContactPosition() const
{
    // Static because the method returns a reference, which must stay valid after the return when
    // there is no record.
    static const BkReal kNowhere[3] = {0, 0, 0};
    const QodcContactGear* g = gear(getQoConstraint());
    return BkVector3::constCast(g ? g->pos[0] : kNowhere);
}

bool BkContactGear::getGearsConnected() const
{
    const QodcContactGear* g = gear(getQoConstraint());
    return g && g->inContact;
}

void BkContactGear::_getReferencePosition(int part, BkVector3& pos) const
{
    const QodcContactGear* g = gear(getQoConstraint());
    // For another index, or without a record, pos keeps the caller's value, so the caller should
    // initialise it.
    if (g && (part == 0 || part == 1)) {
        pos = BkVector3::constCast(g->ref_pos[part]);
    }
}

void BkContactGear::_setReferencePosition(int part, BkVector3 pos)
{
    QodcContactGear* g = gear(getQoConstraint());
    // An index other than 0 or 1 is ignored without a warning.
    if (g && (part == 0 || part == 1)) {
        for (int i = 0; i < 3; ++i) {
            g->ref_pos[part][i] = pos[i];
        }
    }
}

void BkContactGear::setGearType0(GearTypeEnum type)
{
    storeGearType(gear(getQoConstraint()), 0, type,
                  "BkContactGear::setGearType0: at least one of the gear must be of type circular.");
}

void BkContactGear::setGearType1(GearTypeEnum type)
{
    storeGearType(gear(getQoConstraint()), 1, type,
                  "BkContactGear::setGearType1: at least one of the gear must be of type circular.");
}

BkContactGear::GearTypeEnum BkContactGear::getGearType0() const
{
    // Without a record this is the enumerator whose value is 0.
    return GearTypeEnum(readGear(gear(getQoConstraint()), &QodcContactGear::gearType, 0));
}

BkContactGear::GearTypeEnum BkContactGear::getGearType1() const
{
    return GearTypeEnum(readGear(gear(getQoConstraint()), &QodcContactGear::gearType, 1));
}

void BkContactGear::setRadius0(BkReal radius0)
{
    storeNonNegative(gear(getQoConstraint()), &QodcContactGear::radius, 0, radius0,
                     "BkContactGear::setRadius0: radius must be larger of equal to 0.\n");
}

void BkContactGear::setRadius1(BkReal radius1)
{
    storeNonNegative(gear(getQoConstraint()), &QodcContactGear::radius, 1, radius1,
                     "BkContactGear::setRadius1: radius must be larger of equal to 0.\n");
}

BkReal BkContactGear::getRadius0() const { return readGear(gear(getQoConstraint()), &QodcContactGear::radius, 0); }
BkReal BkContactGear::getRadius1() const { return readGear(gear(getQoConstraint()), &QodcContactGear::radius, 1); }

void BkContactGear::setTeethCount0(int count)
{
    storeNonNegative(gear(getQoConstraint()), &QodcContactGear::teethCount, 0, count,
                     "BkContactGear::setTeethCount0: count must >= 0.\n");
}

void BkContactGear::setTeethCount1(int count)
{
    storeNonNegative(gear(getQoConstraint()), &QodcContactGear::teethCount, 1, count,
                     "BkContactGear::setTeethCount1: count must be >= 0.\n");
}

int BkContactGear::getTeethCount0() const { return readGear(gear(getQoConstraint()), &QodcContactGear::teethCount, 0); }
int BkContactGear::getTeethCount1() const { return readGear(gear(getQoConstraint()), &QodcContactGear::teethCount, 1); }

void BkContactGear::setBacklash(BkReal backlash)
{
    // Zero is allowed. A refused value leaves the stored backlash as it was.
    if (backlash < 0) {
        BkWarning(0, "BkContactGear::setBacklash: backlash must be larger of equal to 0.\n");
        return;
    }
    if (QodcContactGear* g = gear(getQoConstraint())) {
        g->backLash = backlash;
    }
}

BkReal BkContactGear::getBacklash() const
{
    const QodcContactGear* g = gear(getQoConstraint());
    return g ? g->backLash : 0;
}

// The plain record values, stored and read without checks.
#define BK_CONTACT_GEAR_VALUE(Setter, Getter, field)                                                                   \
    void BkContactGear::Setter(BkReal value)                                                                           \
    {                                                                                                                  \
        if (QodcContactGear* g = gear(getQoConstraint())) {                                                            \
            g->field = value;                                                                                          \
        }                                                                                                              \
    }                                                                                                                  \
    BkReal BkContactGear::Getter() const                                                                               \
    {                                                                                                                  \
        const QodcContactGear* g = gear(getQoConstraint());                                                            \
        return g ? g->field : 0;                                                                                       \
    }

// Each line defines one setter and getter pair. Signs are not checked here, unlike for radius and
// backlash.
BK_CONTACT_GEAR_VALUE(setOffsetPosition, getOffsetPosition, offsetPosition)
BK_CONTACT_GEAR_VALUE(setMaxForceForward, getMaxForceForward, max_force_forward)
BK_CONTACT_GEAR_VALUE(setMaxForceReverse, getMaxForceReverse, max_force_reverse)
BK_CONTACT_GEAR_VALUE(setStiffness, getStiffness, stiffness)
BK_CONTACT_GEAR_VALUE(setDamping, getDamping, damping)

#undef BK_CONTACT_GEAR_VALUE

void BkContactGear::setWormGearLeadAngle(BkReal angle)
{
    // The angle is in radians and both ends of the range are allowed. A refused angle leaves the
    // old one in place.
    if (fabs(angle) > kQuarterPi) {
        BkWarning(0, "%s", kLeadAngleRange);
        return;
    }
    if (QodcContactGear* g = gear(getQoConstraint())) {
        // The record keeps the tangent, not the angle: 0.1 is stored as about 0.1003, and the
        // getter's atan turns it back into 0.1.
        g->wormTeethTanAngle = tan(angle);
    }
}

BkReal BkContactGear::getWormGearLeadAngle() const
{
    const QodcContactGear* g = gear(getQoConstraint());
    return g ? atan(g->wormTeethTanAngle) : 0;
}

// Takes a tangent, not an angle. One beyond 1 in size is replaced by 0, so the previous lead is
// lost, unlike in setWormGearLeadAngle. The caller must have checked that the record exists.
void BkContactGear::storeLeadTangent(BkReal t)
{
    if (fabs(t) > 1) {
        t = 0;
        BkWarning(0, "%s", kLeadAngleRange);
    }
    gear(getQoConstraint())->wormTeethTanAngle = t;
}

// Gear types and both radii must be set beforehand. With ratio 20, worm radius 0.05 and other
// radius 0.2, the tangent is 0.2 / (20 * 0.05) = 0.2, an angle of about 0.197. With ratio 2 it
// would be 2, which storeLeadTangent turns into 0 with a warning.
void BkContactGear::computeWormGearLeadAngleFromGearRatio(BkReal gearRatio)
{
    const QodcContactGear* g = gear(getQoConstraint());
    if (!g) {
        return;
    }
    // The worm's turn advances the other gear by the lead: t = r_other / (ratio * r_worm).
    for (int worm = 0; worm < 2; ++worm) {
        // storeGearType allows one non-circular gear at most, so the loop acts on one gear or on
        // none. Without a worm, nothing is stored and no warning is given.
        if (g->gearType[worm] != kGearWorm) {
            continue;
        }
        const BkReal rWorm = g->radius[worm];
        const BkReal rOther = g->radius[1 - worm];
        // The ratio must exceed 1 in size but may be negative: -20 in the example gives -0.2, a
        // thread of the opposite hand. Requiring both radii to be positive also keeps the divisor
        // from being zero.
        if (fabs(gearRatio) <= 1 || !(rWorm > 0 && rOther > 0)) {
            BkWarning(0, "%s", kWormUnset);
            continue;
        }
        storeLeadTangent(rOther / (gearRatio * rWorm));
    }
}

// Uses only the worm's own radius and teeth count, which must be set first. With radius 0.05, 2
// teeth and gearLen 0.0628, the tangent is 0.0628 / (0.05 * 6.2832 * 2), about 0.1.
void BkContactGear::computeWormGearLeadAngleFromGearLength(BkReal gearLen)
{
    const QodcContactGear* g = gear(getQoConstraint());
    if (!g) {
        return;
    }
    // One tooth's thread advances gearLen along the worm per turn of its circumference.
    for (int worm = 0; worm < 2; ++worm) {
        if (g->gearType[worm] != kGearWorm) {
            continue;
        }
        const BkReal radius = g->radius[worm];
        const int teeth = g->teethCount[worm];
        // A negative length passes and gives a negative tangent; zero is refused with the same
        // warning as an unset radius or teeth count.
        if (gearLen == 0 || !(radius > 0 && teeth > 0)) {
            BkWarning(0, "%s", kWormUnset);
            continue;
        }
        storeLeadTangent(gearLen / (radius * kTwoPi * teeth));
    }
}

BkConstraintState* BkContactGear::createStateImpl() const
{
    // BkConstraint::createState fills in the common fields of this object afterwards and hands it
    // to its caller.
    BkContactGearState* state = new BkContactGearState();
    state->mOffsetPosition = getOffsetPosition();
    return state;
}

bool BkContactGear::restoreStateImpl(BkConstraintState* baseState)
{
    // The cast gives null for a state that is not a gear state, and the offset is then left alone.
    BkContactGearState* state = dynamic_cast<BkContactGearState*>(baseState);
    if (!state) {
        return false;
    }
    // Since setPart zeroes the offset, it must be written after the parts are back in their slots;
    // restoreState ensures this by calling the hook last.
    setOffsetPosition(state->mOffsetPosition);
    return true;
}

} // namespace Bk
