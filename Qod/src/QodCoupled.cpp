/*
 * Gives eight coupling constraint kinds their starting values, exposes their fields and advances
 * the drift of the gear and the winch over a step. The kind table calls the reset functions
 * through resetAs, both when a record is created and when it is reset. The accessors view the base
 * record as the kind's own record and accept null. In positional mode the gear and the winch carry
 * an offset, differentialposition: the position functions choose it from the present positions,
 * and the kinematic updates then move it by step length times differential.
 */
#include "QodCoupled.h"

#include <float.h>
#include <string.h>

#include "QodKindTable.h"
#include "QodWorld.h"
#include "QodcCouplingBuilders.h"
#include "QodcLimit.h"
#include "QodcWinchBuilders.h"

namespace {

// The cast does not look at the tag, so the caller must pass a constraint of the kind named by
// Record. The accessors below test for null before they reach it.
template <typename Record> Record* as(QodBaseConstraint* c) { return reinterpret_cast<Record*>(c); }
template <typename Record> const Record* as(const QodBaseConstraint* c) { return reinterpret_cast<const Record*>(c); }

QodcGearRatio& gear(QodBaseConstraint* c) { return as<QodGearRatio>(c)->bclGearRatio; }
const QodcGearRatio& gear(const QodBaseConstraint* c) { return as<QodGearRatio>(c)->bclGearRatio; }
QodcScrewJoint& screw(QodBaseConstraint* c) { return as<QodScrewJoint>(c)->bclScrewJoint; }
const QodcScrewJoint& screw(const QodBaseConstraint* c) { return as<QodScrewJoint>(c)->bclScrewJoint; }
QodcDifferential& differential(QodBaseConstraint* c) { return as<QodDifferentialJoint>(c)->bclDifferential; }
const QodcDifferential& differential(const QodBaseConstraint* c)
{
    return as<QodDifferentialJoint>(c)->bclDifferential;
}
QodcWinchJoint& winch(QodBaseConstraint* c) { return as<QodWinchJoint>(c)->bclWinchJoint; }
const QodcWinchJoint& winch(const QodBaseConstraint* c) { return as<QodWinchJoint>(c)->bclWinchJoint; }
QodcCoupledDistance& coupledDistance(QodBaseConstraint* c) { return as<QodCoupledDistance>(c)->bclCoupledDistance; }
const QodcCoupledDistance& coupledDistance(const QodBaseConstraint* c)
{
    return as<QodCoupledDistance>(c)->bclCoupledDistance;
}

// Starting value of positionOffsetMeanLifetime for the gear, the differential and the winch, and
// of responseTime for the sum distance.
const QoReal kDefaultLifetime = 1.0 / 6.0;

// Torque bounds of the gears: a bound set beyond the other one swaps roles with it.
QoReal setMaxWithSwap(QoReal& max, QoReal& min, QoReal t)
{
    // The result is the bound that t itself overwrites, so it must be read before either one
    // changes. With the range [-5, 10], setting the maximum to -8 gives [-8, -5] and returns -5;
    // setting it to 7 gives [-5, 7] and returns 10.
    const QoReal old = t < min ? min : max;
    if (t < min) {
        // The old minimum has to move up into max before t replaces it, or its value would be
        // lost.
        max = min;
        min = t;
    } else {
        max = t;
    }
    return old;
}

QoReal setMinWithSwap(QoReal& max, QoReal& min, QoReal t)
{
    // Mirror image of setMaxWithSwap: with the range [-5, 10], a minimum of 12 gives [10, 12] and
    // returns 10, the old maximum.
    const QoReal old = t > max ? max : min;
    if (t > max) {
        min = max;
        max = t;
    } else {
        min = t;
    }
    return old;
}

// Stores the value without any range test and hands back the one it replaced.
QoReal exchange(QoReal& field, QoReal value)
{
    const QoReal old = field;
    field = value;
    return old;
}

// The winch's torques are magnitudes: only a positive value replaces one.
QoReal setMagnitude(QoReal& field, QoReal value)
{
    // Zero, a negative value and NaN all fail this test and leave the field alone. The result is
    // the value in force after the call, not the previous one as with exchange.
    if (value > 0.0) {
        field = value;
    }
    return field;
}

} // namespace

// --- the kinds' own fields -------------------------------------------------------------

void QodGearRatioResetFields(QodBaseConstraint* c)
{
    // The torque range starts unbounded on both sides and the coupling is one to one. Positional
    // mode is off, so differentialposition stays put in the kinematic update until the mode is
    // switched on.
    QodcGearRatio& g = gear(c);
    g.ratio = 1.0;
    g.max_torque = DBL_MAX;
    g.min_torque = -DBL_MAX;
    g.differential = 0.0;
    g.differentialposition = 0.0;
    g.backLash = 0.0;
    g.positional = 0;
    g.pos[0] = g.pos[1] = 0.0;
    g.velocityIndex[0] = g.velocityIndex[1] = 3;
    // The reference axes start with bodies 0 and 1; QodGearRatioUseIndependentReferenceAxes moves
    // them to slots 2 and 3 of the four that the kind table grants this kind.
    g.refBodyAxis[0] = 0;
    g.refBodyAxis[1] = 1;
    g.positionOffsetMeanLifetime = kDefaultLifetime;
    g.engageMode = 0;
}

void QodScrewJointResetFields(QodBaseConstraint* c)
{
    // Starts like the gear ratio, one to one with unbounded torque, but the screw has no
    // positional offset to set up here.
    QodcScrewJoint& s = screw(c);
    s.ratio = 1.0;
    s.max_torque = DBL_MAX;
    s.min_torque = -DBL_MAX;
    s.differential = 0.0;
    s.refBodyAxis[0] = 0;
    s.refBodyAxis[1] = 1;
}

void QodDifferentialJointResetFields(QodBaseConstraint* c)
{
    QodcDifferential& d = differential(c);
    for (int i = 0; i < 3; ++i) {
        d.ratio[i] = 1.0;
        // Each of the three parts first takes its axis from its own body; the independent axes use
        // slots 3 to 5.
        d.refBodyAxis[i] = i;
        d.pos[i] = 0.0;
        d.velocityIndex[i] = 3;
    }
    d.max_torque = DBL_MAX;
    d.min_torque = -DBL_MAX;
    d.positional = 0;
    d.differentialposition = 0.0;
    d.positionOffsetMeanLifetime = kDefaultLifetime;
}

void QodContactGearResetFields(QodBaseConstraint* c)
{
    QodcContactGear& g = as<QodContactGear>(c)->bclContactGear;
    for (int i = 0; i < 2; ++i) {
        g.radius[i] = 1.0;
        g.gearType[i] = kGearCircular;
        // A count of 0 means a gear without teeth. If the gear that sets the pitch has none,
        // QodContactGearUpdateKinematic works with a tenth of the radii's sum, 0.2 for the radii 1
        // and 1 set here, and does not wrap the offset.
        g.teethCount[i] = 0;
    }
    g.max_force_forward = DBL_MAX;
    g.max_force_reverse = DBL_MAX;
    g.stiffness = DBL_MAX;
    g.damping = 0.0;
    g.backLash = 0.0;
    g.wormTeethTanAngle = 0.0;
    g.offsetPosition = 0.0;
    g.inContact = 0;
    // The meshing points of a previous step are forgotten. The first update therefore compares
    // against the zero point, and its jump test falls back on the velocities when that
    // displacement is too large for them to explain.
    memset(g.ref_pos, 0, sizeof g.ref_pos);
    memset(g.pos, 0, sizeof g.pos);
}

void QodWinchJointResetFields(QodBaseConstraint* c)
{
    QodcWinchJoint& w = winch(c);
    w.ratio = 1.0;
    w.max_torque = DBL_MAX;
    // The winch treats its torques as magnitudes, so the lower one starts at 0 and not at -DBL_MAX
    // as for the gears.
    w.min_torque = 0.0;
    w.differential = 0.0;
    // Unlike the gear and the differential, a winch starts in positional mode, so a nonzero
    // differential moves differentialposition from the first kinematic update on.
    w.positional = 1;
    w.position = 0.0;
    w.differentialposition = 0.0;
    w.positionOffsetMeanLifetime = kDefaultLifetime;
    w.distance = 0.0;
    w.mindistance = 0.0;
    w.maxdistance = DBL_MAX;
    w.winchdir = 1.0;
    w.velocityIndex = 3;
    w.refBodyAxis = 0;
}

void QodDoubleWinchJointResetFields(QodBaseConstraint* c)
{
    QodcDoubleWinchJoint& w = as<QodDoubleWinchJoint>(c)->bclDoubleWinchJoint;
    w.radius[0] = w.radius[1] = 1.0;
    // QodDoubleWinchUpdateKinematic divides the wound length by this count, so it must start at a
    // nonzero value; with 0 that update only warns and leaves the rest length unwound.
    w.line_count = 1.0;
    w.max_force = DBL_MAX;
    w.min_force = 0.0;
    w.differential = 0.0;
    // The rest length starts inside its range [0, DBL_MAX], so the clamp at the end of the
    // kinematic update does not move it until winding or a new range does.
    w.distance = 0.0;
    w.distanceMin = 0.0;
    w.distanceMax = DBL_MAX;
    w.consider_frame_rotation = 1;
    memset(w.line_attachment_pos, 0, sizeof w.line_attachment_pos);
}

void QodSumDistanceResetFields(QodBaseConstraint* c)
{
    QodcSumDistance& s = as<QodSumDistance>(c)->bclSumDistance;
    // There are five line counts and five optional mid points, one fewer than the six bodies that
    // the kind table allows this kind.
    for (int k = 0; k < 5; ++k) {
        s.line_count[k] = 1.0;
        s.mid_point_enabled[k] = 0;
    }
    memset(s.mid_point_position, 0, sizeof s.mid_point_position);
    s.max_force = DBL_MAX;
    s.min_force = 0.0;
    s.differential = 0.0;
    s.distance = 0.0;
    s.distanceMin = 0.0;
    s.distanceMax = DBL_MAX;
    s.responseTime = kDefaultLifetime;
}

void QodCoupledDistanceResetFields(QodBaseConstraint* c)
{
    // The bounds lie symmetrically about zero, so force of either sign is unlimited at first.
    QodcCoupledDistance& d = coupledDistance(c);
    d.max_force = DBL_MAX;
    d.min_force = -DBL_MAX;
}

// The reset functions above must keep the signature that the kind table expects of its resetFields
// hook, as it stores their addresses.
QOD_KIND_FUNCTIONS(GearRatio, QodcGEARRATIO)
QOD_KIND_FUNCTIONS(ScrewJoint, QodcSCREWJOINT)
QOD_KIND_FUNCTIONS(DifferentialJoint, QodcDIFFERENTIAL)
QOD_KIND_FUNCTIONS(ContactGear, QodcCONTACTGEAR)
QOD_KIND_FUNCTIONS(WinchJoint, QodcWINCHJOINT)
QOD_KIND_FUNCTIONS(DoubleWinchJoint, QodcDOUBLEWINCHJOINT)
QOD_KIND_FUNCTIONS(SumDistance, QodcSUMDISTANCE)
QOD_KIND_FUNCTIONS(CoupledDistance, QodcCOUPLEDDISTANCE)

// Accessors that read or write one field, 0 and nothing changed for a null record.
#define QOD_GETTER(Name, record, field)                                                                                \
    QoReal Name(const QodBaseConstraint* J) { return J ? record(J).field : 0.0; }
#define QOD_EXCHANGER(Name, record, field)                                                                             \
    QoReal Name(QodBaseConstraint* J, QoReal v) { return J ? exchange(record(J).field, v) : 0.0; }
#define QOD_SWAP_SETTERS(Prefix, record)                                                                               \
    QoReal Prefix##SetMaxTorque(QodBaseConstraint* J, QoReal t)                                                        \
    {                                                                                                                  \
        return J ? setMaxWithSwap(record(J).max_torque, record(J).min_torque, t) : 0.0;                                \
    }                                                                                                                  \
    QoReal Prefix##SetMinTorque(QodBaseConstraint* J, QoReal t)                                                        \
    {                                                                                                                  \
        return J ? setMinWithSwap(record(J).max_torque, record(J).min_torque, t) : 0.0;                                \
    }

// --- gear ratio ------------------------------------------------------------------------

QOD_GETTER(QodGearRatioGetRatio, gear, ratio)
QOD_EXCHANGER(QodGearRatioSetRatio, gear, ratio)
QOD_GETTER(QodGearRatioGetDifferential, gear, differential)
QOD_EXCHANGER(QodGearRatioSetDifferential, gear, differential)
QOD_GETTER(QodGearRatioGetMaxTorque, gear, max_torque)
QOD_GETTER(QodGearRatioGetMinTorque, gear, min_torque)
QOD_SWAP_SETTERS(QodGearRatio, gear)

void QodGearRatioUseIndependentReferenceAxes(QodBaseConstraint* J, QoBool independent)
{
    // Slots 2 and 3 must be filled by bodies that carry the axes before independent mode is of
    // use; the flag changes the indices only and leaves the bodies as they are.
    if (J) {
        gear(J).refBodyAxis[0] = independent ? 2 : 0;
        gear(J).refBodyAxis[1] = independent ? 3 : 1;
    }
}

void QodGearRatioResetPositions(QodBaseConstraint* J)
{
    if (!J) {
        return;
    }
    QodcGearRatio& g = gear(J);
    // The positions have to be brought up to date first, because the offset below is computed from
    // pos.
    QodcUpdateGearPositions(&g.head);
    // Makes pos[0] + ratio * pos[1] + differentialposition equal zero at the present pose. With
    // ratio 2 and positions 0.5 and 0.25 the offset becomes -(0.5 + 0.5) = -1.
    g.differentialposition = -(g.ratio * g.pos[1] + g.pos[0]);
}

// --- screw -----------------------------------------------------------------------------

QOD_GETTER(QodScrewJointGetRatio, screw, ratio)
QOD_EXCHANGER(QodScrewJointSetRatio, screw, ratio)
QOD_GETTER(QodScrewJointGetDifferential, screw, differential)
QOD_EXCHANGER(QodScrewJointSetDifferential, screw, differential)
QOD_GETTER(QodScrewJointGetMaxTorque, screw, max_torque)
QOD_GETTER(QodScrewJointGetMinTorque, screw, min_torque)
QOD_SWAP_SETTERS(QodScrewJoint, screw)

void QodScrewJointUseIndependentReferenceAxes(QodBaseConstraint* J, QoBool independent)
{
    if (J) {
        screw(J).refBodyAxis[0] = independent ? 2 : 0;
        screw(J).refBodyAxis[1] = independent ? 3 : 1;
    }
}

// --- differential ----------------------------------------------------------------------

void QodDifferentialJointSetRatios(QodBaseConstraint* J, QoReal r0, QoReal r1, QoReal r2)
{
    // All three ratios are replaced together and stored as given, with no test for zero; a null
    // record changes nothing.
    if (J) {
        QodcDifferential& d = differential(J);
        d.ratio[0] = r0;
        d.ratio[1] = r1;
        d.ratio[2] = r2;
    }
}

QoReal QodDifferentialJointGetRatio(const QodBaseConstraint* J, int i)
{
    // The index is tested before the array is read. An index outside 0 to 2 gives 0, which a
    // caller cannot tell from a ratio that is really 0.
    return J && i >= 0 && i < 3 ? differential(J).ratio[i] : 0.0;
}

QOD_GETTER(QodDifferentialJointGetMaxTorque, differential, max_torque)
QOD_GETTER(QodDifferentialJointGetMinTorque, differential, min_torque)
QOD_SWAP_SETTERS(QodDifferentialJoint, differential)

void QodDifferentialJointUseIndependentReferenceAxes(QodBaseConstraint* J, QoBool independent)
{
    if (J) {
        for (int i = 0; i < 3; ++i) {
            // Part i moves from body i to body 3 + i, so part 2 takes its axis from body 5, the
            // last of the kind's six slots.
            differential(J).refBodyAxis[i] = independent ? 3 + i : i;
        }
    }
}

void QodDifferentialJointResetPositions(QodBaseConstraint* J)
{
    if (!J) {
        return;
    }
    QodcDifferential& d = differential(J);
    QodcUpdateDifferentialGearPositions(&d.head);
    // The offset cancels the weighted sum of the three positions. Ratios 1, 1, -2 with positions
    // 0.5, 0.5, 0.25 sum to 0.5, so it becomes -0.5.
    d.differentialposition = -(d.ratio[0] * d.pos[0] + d.ratio[1] * d.pos[1] + d.ratio[2] * d.pos[2]);
}

// --- winch -----------------------------------------------------------------------------

QOD_GETTER(QodWinchJointGetRatio, winch, ratio)
QOD_EXCHANGER(QodWinchJointSetRatio, winch, ratio)
QOD_GETTER(QodWinchJointGetDistance, winch, distance)
QOD_EXCHANGER(QodWinchJointSetDistance, winch, distance)
QOD_GETTER(QodWinchJointGetMaxDistance, winch, maxdistance)
QOD_EXCHANGER(QodWinchJointSetMaxDistance, winch, maxdistance)
QOD_GETTER(QodWinchJointGetMinDistance, winch, mindistance)
QOD_EXCHANGER(QodWinchJointSetMinDistance, winch, mindistance)
QOD_GETTER(QodWinchJointGetDifferential, winch, differential)
QOD_EXCHANGER(QodWinchJointSetDifferential, winch, differential)
QOD_GETTER(QodWinchJointGetMaxTorque, winch, max_torque)
QOD_GETTER(QodWinchJointGetMinTorque, winch, min_torque)

QoReal QodWinchJointSetMaxTorque(QodBaseConstraint* J, QoReal t)
{
    // Unlike the gear setters, the winch's do not swap crossed bounds and return the torque now
    // stored, which is the old one if t was refused.
    return J ? setMagnitude(winch(J).max_torque, t) : 0.0;
}
QoReal QodWinchJointSetMinTorque(QodBaseConstraint* J, QoReal t)
{
    return J ? setMagnitude(winch(J).min_torque, t) : 0.0;
}

void QodWinchJointUseIndependentReferenceAxes(QodBaseConstraint* J, QoBool independent)
{
    if (J) {
        // The winch has a single reference axis, taken from body 0 or, when independent, from the
        // last of its four slots.
        winch(J).refBodyAxis = independent ? 3 : 0;
    }
}

void QodWinchJointUpdateDifferentialPosition(QodBaseConstraint* J)
{
    if (!J) {
        return;
    }
    QodcWinchJoint& w = winch(J);
    QodcUpdateWinchPositions(&w.head);
    // Chosen so that (differentialposition + position) ratio is the present rest length:
    // switching to positional mode then keeps the cable as long as it is.
    w.differentialposition = w.ratio == 0.0 ? -w.position : w.distance / w.ratio - w.position;
}

// --- coupled distance ------------------------------------------------------------------

QOD_GETTER(QodCoupledDistanceGetMaxForce, coupledDistance, max_force)
QOD_GETTER(QodCoupledDistanceGetMinForce, coupledDistance, min_force)

void QodCoupledDistanceSetMaxForce(QodBaseConstraint* J, QoReal f)
{
    if (J) {
        // The force bounds are stored as given: there is no swap as for the gear torques, so the
        // caller keeps the minimum below the maximum.
        coupledDistance(J).max_force = f;
    }
}

void QodCoupledDistanceSetMinForce(QodBaseConstraint* J, QoReal f)
{
    if (J) {
        coupledDistance(J).min_force = f;
    }
}

#undef QOD_SWAP_SETTERS
#undef QOD_EXCHANGER
#undef QOD_GETTER

// --- kinematic updates of the plain drifts -----------------------------------------------

void QodGearRatioUpdateKinematic(QodBaseConstraint* c, QoReal h)
{
    QodcGearRatio& g = gear(c);
    if (g.positional) {
        // differential acts as a rate here: 2 over a step of 0.01 adds 0.02. Outside positional
        // mode the offset keeps its last value.
        g.differentialposition += h * g.differential;
    }
}

// The kind table installs this as the differential's kinematic hook, so a step leaves its
// differentialposition as QodDifferentialJointResetPositions set it.
void QodDifferentialUpdateKinematic(QodBaseConstraint*, QoReal) {}

void QodWinchUpdateKinematic(QodBaseConstraint* c, QoReal h)
{
    QodcWinchJoint& w = winch(c);
    if (w.positional) {
        // The drift is added before the ratio is applied: at ratio 2 an increase of 0.02 lengthens
        // the positional rest length by 0.04.
        w.differentialposition += h * w.differential;
    }
}
