/*
 * Exercises the coupled constraints (gears, screw, winches, summed distances, differential,
 * coupled distance) through their public functions and through the record fields behind them.
 * Tests that need a constraint build a small world, create the constraint there, reach its record
 * with kind, then call the setter, reset or kinematic update under test directly. Only one test
 * goes through the world's own kinematic pass, and none runs a full simulation step, so expected
 * values can be worked out by hand. Poses and velocities are therefore set separately, and a test
 * that needs them to agree must set both.
 */
#include "QodCoupled.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <string>

#include "MessageCapture.h"
#include "QodBody.h"
#include "QodWorld.h"
#include "QodcLimit.h"
#include "QodcCouplingBuilders.h"
#include "QodcWinchBuilders.h"

namespace {

// Owns a world for one scope. The tests never destroy bodies or constraints themselves, so none of
// those pointers may be used after this object is gone.
struct World {
    QodWorld* w = QodWorldCreate(16, 16);
    ~World() { QodWorldDestroy(w); }
};

QodBody* bodyAt(QodWorld* w, double x, double y, double z)
{
    QodBody* b = QodBodyCreate(w);
    QodBodySetPosition(b, x, y, z);
    return b;
}

// Turns a body about the world axis (ax, ay, az) by angle.
void turn(QodBody* b, double angle, double ax, double ay, double az)
{
    // Half-angle form, scalar part first: 0.4 about x gives (cos 0.2, sin 0.2, 0, 0). The axis is
    // not normalized here, so it must have unit length. The orientation is absolute: a second call
    // replaces the first turn and does not add to it.
    const double s = sin(angle / 2);
    QodBodySetQuaternion(b, cos(angle / 2), s * ax, s * ay, s * az);
}

// Counts occurrences of what in text. The search resumes one character after each hit, so
// overlapping matches count too.
int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Gives direct access to the record inside a constraint. The casts are unchecked, so the type
// argument must match the function that created c. The general template has no body, so asking for
// a record type without a specialization below fails at link time.
template <typename Record> Record& kind(QodBaseConstraint* c);
template <> QodcGearRatio& kind(QodBaseConstraint* c) { return ((QodGearRatio*)c)->bclGearRatio; }
template <> QodcDifferential& kind(QodBaseConstraint* c) { return ((QodDifferentialJoint*)c)->bclDifferential; }
template <> QodcContactGear& kind(QodBaseConstraint* c) { return ((QodContactGear*)c)->bclContactGear; }
template <> QodcWinchJoint& kind(QodBaseConstraint* c) { return ((QodWinchJoint*)c)->bclWinchJoint; }
template <> QodcDoubleWinchJoint& kind(QodBaseConstraint* c) { return ((QodDoubleWinchJoint*)c)->bclDoubleWinchJoint; }
template <> QodcSumDistance& kind(QodBaseConstraint* c) { return ((QodSumDistance*)c)->bclSumDistance; }

} // namespace

TEST(QodCoupled, KindsAreCreatedWithTheirParameters)
{
    struct Case {
        const char* name;
        QodBaseConstraint* (*create)(QodWorld*);
        void (*reset)(QodBaseConstraint*);
        // tag, maxRows and bodies are compared with the header fields of the new record; bodies
        // also bounds the slots that are filled and checked around the reset.
        int tag, maxRows, bodies;
        QodcAddConstraintFn builder;
        QodConstraintUpdateKinematicFn kinematic;
    } cases[] = {
        {"gear ratio", QodGearRatioCreate, QodGearRatioReset, QodcGEARRATIO, 1, 4, QodcAddGearRatio,
         QodGearRatioUpdateKinematic},
        {"contact gear", QodContactGearCreate, QodContactGearReset, QodcCONTACTGEAR, 1, 2, QodcAddContactGear,
         QodContactGearUpdateKinematic},
        {"screw", QodScrewJointCreate, QodScrewJointReset, QodcSCREWJOINT, 1, 4, QodcAddScrewJoint,
         QodConstraintUpdateKinematic},
        {"winch", QodWinchJointCreate, QodWinchJointReset, QodcWINCHJOINT, 2, 4, QodcAddWinchJoint,
         QodWinchUpdateKinematic},
        {"double winch", QodDoubleWinchJointCreate, QodDoubleWinchJointReset, QodcDOUBLEWINCHJOINT, 1, 2,
         QodcAddDoubleWinchJoint, QodDoubleWinchUpdateKinematic},
        {"sum of distances", QodSumDistanceCreate, QodSumDistanceReset, QodcSUMDISTANCE, 1, 6, QodcAddSumDistance,
         QodSumDistanceUpdateKinematic},
        {"differential", QodDifferentialJointCreate, QodDifferentialJointReset, QodcDIFFERENTIAL, 1, 6,
         QodcAddDifferential, QodDifferentialUpdateKinematic},
        {"coupled distance", QodCoupledDistanceCreate, QodCoupledDistanceReset, QodcCOUPLEDDISTANCE, 1, 3,
         QodcAddCoupledDistance, QodConstraintUpdateKinematic},
    };
    for (const Case& k : cases) {
        World world;
        QodBaseConstraint* c = k.create(world.w);
        // An assertion rather than an expectation, because the lines below dereference c.
        ASSERT_NE(c, nullptr) << k.name;
        EXPECT_EQ(c->bclH.tag, k.tag) << k.name;
        EXPECT_EQ(c->bclH.max_rows, k.maxRows) << k.name;
        EXPECT_EQ(c->bclH.n_bodies, k.bodies) << k.name;
        EXPECT_EQ(c->head.iNumLimits, 0) << k.name;
        EXPECT_EQ(c->head.bclFunction, k.builder) << k.name;
        EXPECT_EQ(c->head.updateKinematicFunction, k.kinematic) << k.name;
        EXPECT_EQ(QodConstraintGetWorld(c), world.w) << k.name;

        // A reset disables an enabled record and frees every one of its slots.
        QodBody* a = bodyAt(world.w, 0, 0, 0);
        QodBody* b = bodyAt(world.w, 1, 0, 0);
        QodConstraintSetBodies(c, a, b);
        // Fills the last slot as well, so that kinds with more than two bodies have something
        // beyond slots 0 and 1 for the reset to free. For a kind with two bodies this sets slot 1
        // to b a second time.
        QodConstraintSetBody(c, (unsigned)k.bodies - 1, b);
        QodConstraintEnable(c);
        ASSERT_TRUE(QodConstraintIsEnabled(c)) << k.name;
        k.reset(c);
        EXPECT_FALSE(QodConstraintIsEnabled(c)) << k.name;
        // The world's count must drop too: clearing only the constraint's own flag would not be
        // enough.
        EXPECT_EQ(QodWorldGetEnabledConstraints(world.w), 0) << k.name;
        for (int i = 0; i < k.bodies; ++i)
            EXPECT_EQ(QodConstraintGetBody(c, (unsigned)i), nullptr) << k.name << i;
    }
}

TEST(QodCoupled, ResetRestoresTheDefaults)
{
    World world;
    QodBaseConstraint* g = QodGearRatioCreate(world.w);
    QodcGearRatio& gr = kind<QodcGearRatio>(g);
    // Moves four fields off their defaults first, so the checks after the reset can tell a
    // restored value from an untouched one.
    gr.ratio = 3;
    gr.positional = 1;
    gr.velocityIndex[1] = 0;
    gr.positionOffsetMeanLifetime = 0;
    QodGearRatioReset(g);
    EXPECT_EQ(gr.ratio, 1.0);
    EXPECT_EQ(gr.positional, 0);
    EXPECT_EQ(gr.velocityIndex[1], 3);
    EXPECT_DOUBLE_EQ(gr.positionOffsetMeanLifetime, 1.0 / 6);
    EXPECT_EQ(gr.max_torque, DBL_MAX);
    EXPECT_EQ(gr.min_torque, -DBL_MAX);

    // The winch's torques are magnitudes: a cable that only pulls by default.
    QodBaseConstraint* w = QodWinchJointCreate(world.w);
    EXPECT_EQ(QodWinchJointGetMinTorque(w), 0.0);
    EXPECT_EQ(QodWinchJointGetMaxTorque(w), DBL_MAX);
    EXPECT_EQ(kind<QodcWinchJoint>(w).positional, 1);
    EXPECT_EQ(QodWinchJointGetMaxDistance(w), DBL_MAX);

    QodBaseConstraint* s = QodSumDistanceCreate(world.w);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(kind<QodcSumDistance>(s).line_count[k], 1.0) << k;
    // The iteration count takes no constraint: it is shared by all double winches, so a test that
    // changes it has to put it back.
    EXPECT_EQ(QodDoubleWinchJointGetLineAttachmentIterationCount(), 5);
}

TEST(QodCoupled, NullRecordsGiveZero)
{
    EXPECT_EQ(QodGearRatioSetRatio(nullptr, 2), 0.0);
    EXPECT_EQ(QodGearRatioGetRatio(nullptr), 0.0);
    EXPECT_EQ(QodGearRatioSetMaxTorque(nullptr, 2), 0.0);
    EXPECT_EQ(QodScrewJointSetDifferential(nullptr, 2), 0.0);
    EXPECT_EQ(QodDifferentialJointGetRatio(nullptr, 0), 0.0);
    EXPECT_EQ(QodWinchJointSetDistance(nullptr, 2), 0.0);
    EXPECT_EQ(QodWinchJointSetMaxTorque(nullptr, 2), 0.0);
    EXPECT_EQ(QodCoupledDistanceGetMaxForce(nullptr), 0.0);
    // These calls are checked only by returning normally, as no result is read.
    QodGearRatioResetPositions(nullptr);
    QodDifferentialJointResetPositions(nullptr);
    QodWinchJointUpdateDifferentialPosition(nullptr);
    QodCoupledDistanceSetMinForce(nullptr, 1);
}

TEST(QodCoupled, GearTorqueBoundsSwapWhenCrossed)
{
    World world;
    struct Setters {
        const char* name;
        QodBaseConstraint* (*create)(QodWorld*);
        QoReal (*setMax)(QodBaseConstraint*, QoReal);
        QoReal (*setMin)(QodBaseConstraint*, QoReal);
        QoReal (*getMax)(const QodBaseConstraint*);
        QoReal (*getMin)(const QodBaseConstraint*);
    } kinds[] = {
        {"gear ratio", QodGearRatioCreate, QodGearRatioSetMaxTorque, QodGearRatioSetMinTorque, QodGearRatioGetMaxTorque,
         QodGearRatioGetMinTorque},
        {"screw", QodScrewJointCreate, QodScrewJointSetMaxTorque, QodScrewJointSetMinTorque, QodScrewJointGetMaxTorque,
         QodScrewJointGetMinTorque},
        {"differential", QodDifferentialJointCreate, QodDifferentialJointSetMaxTorque, QodDifferentialJointSetMinTorque,
         QodDifferentialJointGetMaxTorque, QodDifferentialJointGetMinTorque},
    };
    for (const Setters& k : kinds) {
        QodBaseConstraint* c = k.create(world.w);
        // The steps build on each other and must stay in this order. The range [min, max] starts
        // unbounded, becomes [-2, 5], then [-4, -2] after the maximum is set to -4, and [-2, 3]
        // after the minimum is set to 3.
        EXPECT_EQ(k.setMax(c, 5), DBL_MAX) << k.name;
        EXPECT_EQ(k.setMin(c, -2), -DBL_MAX) << k.name;
        // A maximum below the minimum becomes the minimum; the old minimum, now the
        // maximum, is returned.
        EXPECT_EQ(k.setMax(c, -4), -2.0) << k.name;
        // After a swap the value returned by the setter equals the bound now in force on its own
        // side: setMax(-4) returned -2, and -2 is the maximum read here.
        EXPECT_EQ(k.getMin(c), -4.0) << k.name;
        EXPECT_EQ(k.getMax(c), -2.0) << k.name;
        // A minimum above the maximum likewise.
        EXPECT_EQ(k.setMin(c, 3), -2.0) << k.name;
        EXPECT_EQ(k.getMax(c), 3.0) << k.name;
        EXPECT_EQ(k.getMin(c), -2.0) << k.name;
    }
}

TEST(QodCoupled, PlainAccessorsReturnThePreviousValue)
{
    World world;
    QodBaseConstraint* w = QodWinchJointCreate(world.w);
    EXPECT_EQ(QodWinchJointSetRatio(w, 2), 1.0);
    EXPECT_EQ(QodWinchJointGetRatio(w), 2.0);
    // The expected 0 is the default minimum distance, not the value being set.
    EXPECT_EQ(QodWinchJointSetMinDistance(w, 0.5), 0.0);
    EXPECT_EQ(QodWinchJointSetDifferential(w, 0.25), 0.0);
    EXPECT_EQ(QodWinchJointGetDifferential(w), 0.25);

    QodBaseConstraint* g = QodGearRatioCreate(world.w);
    QodGearRatioUseIndependentReferenceAxes(g, 1);
    // With independent reference axes the two gears refer to slots 2 and 3, one each.
    EXPECT_EQ(kind<QodcGearRatio>(g).refBodyAxis[0], 2);
    EXPECT_EQ(kind<QodcGearRatio>(g).refBodyAxis[1], 3);
    QodBaseConstraint* d = QodDifferentialJointCreate(world.w);
    QodDifferentialJointSetRatios(d, 1, 2, -3);
    EXPECT_EQ(QodDifferentialJointGetRatio(d, 2), -3.0);
    // The ratios have indices 0 to 2; an index past them reads as 0.
    EXPECT_EQ(QodDifferentialJointGetRatio(d, 3), 0.0);

    // The coupled distance's bounds are plain fields: no swap.
    QodBaseConstraint* cd = QodCoupledDistanceCreate(world.w);
    QodCoupledDistanceSetMaxForce(cd, 1);
    QodCoupledDistanceSetMinForce(cd, 2);
    EXPECT_EQ(QodCoupledDistanceGetMinForce(cd), 2.0);
    EXPECT_EQ(QodCoupledDistanceGetMaxForce(cd), 1.0);
}

TEST(QodCoupled, WinchTorquesTakeOnlyPositiveValues)
{
    World world;
    QodBaseConstraint* w = QodWinchJointCreate(world.w);
    // Unlike the plain setters, these return the torque in force after the call: 7 here, although
    // the value before it was DBL_MAX. A rejected 0 or -3 therefore returns the 7 that was kept.
    EXPECT_EQ(QodWinchJointSetMaxTorque(w, 7), 7.0);
    EXPECT_EQ(QodWinchJointSetMaxTorque(w, 0), 7.0);
    EXPECT_EQ(QodWinchJointSetMaxTorque(w, -3), 7.0);
    EXPECT_EQ(QodWinchJointGetMaxTorque(w), 7.0);
    // The default minimum is 0, so the rejected -1 leaves and returns 0.
    EXPECT_EQ(QodWinchJointSetMinTorque(w, -1), 0.0);
    EXPECT_EQ(QodWinchJointSetMinTorque(w, 2), 2.0);
}

TEST(QodCoupled, WinchDifferentialPositionKeepsTheRestLength)
{
    World world;
    QodBaseConstraint* w = QodWinchJointCreate(world.w);
    QodcWinchJoint& k = kind<QodcWinchJoint>(w);
    struct Case {
        // The expected value is distance / ratio - position: 4 / 2 - 0.5 = 1.5. With ratio 0 the
        // quotient is left out instead of dividing by zero, which gives -0.5.
        double ratio, distance, position, expected;
    } cases[] = {{2, 4, 0.5, 1.5}, {0, 4, 0.5, -0.5}};
    for (const Case& c : cases) {
        k.ratio = c.ratio;
        k.distance = c.distance;
        // The winch has no bodies yet and is not enabled, so the position written here is used as
        // it stands and not measured.
        k.position = c.position;
        QodWinchJointUpdateDifferentialPosition(w);
        EXPECT_DOUBLE_EQ(k.differentialposition, c.expected) << c.ratio;
    }
    // Measured from an enabled drum turned by 0.4 about its axis: the drum coordinate is
    // minus the angle, and switching to positional mode keeps the length.
    QodBody* drum = bodyAt(world.w, 0, 0, 0);
    // The second body is null, so the drum is measured against the world. No axis is set either;
    // the turn about x below relies on the default axis.
    QodConstraintSetBodies(w, drum, nullptr);
    QodConstraintEnable(w);
    turn(drum, 0.4, 1, 0, 0);
    k.ratio = 2;
    // Position is measured again here. With distance 4 the offset becomes 4 / 2 + 0.4 = 2.4, and
    // (2.4 - 0.4) * 2 is 4 again.
    QodWinchJointUpdateDifferentialPosition(w);
    EXPECT_NEAR(k.position, -0.4, 1e-12);
    EXPECT_NEAR((k.differentialposition + k.position) * k.ratio, k.distance, 1e-12);
}

TEST(QodCoupled, GearPositionsResetToNoError)
{
    World world;
    QodBaseConstraint* c = QodGearRatioCreate(world.w);
    QodBody* g0 = bodyAt(world.w, 0, 0, 0);
    QodBody* g1 = bodyAt(world.w, 2, 0, 0);
    QodConstraintSetBodies(c, g0, g1);
    // The axis is set while both gears are still unturned, so the coordinates measured later equal
    // the turn angles.
    QodConstraintSetAxis(c, 0, 0, 1);
    QodcGearRatio& k = kind<QodcGearRatio>(c);
    k.ratio = 2;
    // Gear 0 turned by 0.3 and gear 1 by -0.7 about their common axis, both against the
    // world as reference.
    turn(g0, 0.3, 0, 0, 1);
    turn(g1, -0.7, 0, 0, 1);
    // The reset measures both coordinates and picks the offset that cancels their weighted sum:
    // 0.3 + 2 * (-0.7) = -1.1, so the offset is 1.1.
    QodGearRatioResetPositions(c);
    EXPECT_NEAR(k.pos[0], 0.3, 1e-12);
    EXPECT_NEAR(k.pos[1], -0.7, 1e-12);
    EXPECT_NEAR(k.pos[0] + k.ratio * k.pos[1] + k.differentialposition, 0.0, 1e-12);

    // A coordinate that turns past pi keeps counting.
    turn(g0, 3.0, 0, 0, 1);
    QodcUpdateGearPositions(&k.head);
    // The orientation goes from 3.0 to -3.0, which counts as the short way round, +0.283, and not
    // as -6. The coordinate therefore goes on to 3.283, which is 2 pi - 3. Steps between updates
    // have to stay below half a turn for this to hold.
    turn(g0, -3.0, 0, 0, 1);
    QodcUpdateGearPositions(&k.head);
    EXPECT_NEAR(k.pos[0], 2 * M_PI - 3.0, 1e-12);

    QodBaseConstraint* d = QodDifferentialJointCreate(world.w);
    QodDifferentialJointSetRatios(d, 1, 1, -2);
    // Gears 0 and 1 are reused with the turns they already have, -3.0 and -0.7, before the axis is
    // set. Only the third body turns afterwards, so only its coordinate is checked by value; the
    // other two are checked through the sum.
    QodBody* s[3] = {g0, g1, bodyAt(world.w, 0, 2, 0)};
    for (int i = 0; i < 3; ++i)
        QodConstraintSetBody(d, (unsigned)i, s[i]);
    QodConstraintSetAxis(d, 0, 0, 1);
    turn(s[2], 1.1, 0, 0, 1);
    QodDifferentialJointResetPositions(d);
    QodcDifferential& dk = kind<QodcDifferential>(d);
    EXPECT_NEAR(dk.pos[2], 1.1, 1e-12);
    EXPECT_NEAR(dk.pos[0] + dk.pos[1] - 2 * dk.pos[2] + dk.differentialposition, 0.0, 1e-12);
}

TEST(QodCoupled, EngagedGearsAreMeasuredAgainstTheirCentreLine)
{
    World world;
    QodBaseConstraint* c = QodGearRatioCreate(world.w);
    QodBody* g0 = bodyAt(world.w, 0, 0, 0);
    QodBody* g1 = bodyAt(world.w, 2, 0, 0);
    QodConstraintSetBodies(c, g0, g1);
    QodConstraintBodySetPosition(c, 1, 2, 0, 0);
    QodConstraintSetAxis(c, 0, 0, 1);
    QodcGearRatio& k = kind<QodcGearRatio>(c);
    // Set before the first update, so that the baseline and the later reading are both taken
    // against the centre line.
    k.engageMode = 1;
    QodcUpdateGearPositions(&k.head);
    // Only differences from this baseline are checked, so the test does not depend on where the
    // coordinates start.
    const double before[2] = {k.pos[0], k.pos[1]};
    // Gear 1 carried half a radian around gear 0 without either turning: against the
    // line between their centres both have turned back by that much.
    QodBodySetPosition(g1, 2 * cos(0.5), 2 * sin(0.5), 0);
    QodcUpdateGearPositions(&k.head);
    EXPECT_NEAR(k.pos[0] - before[0], -0.5, 1e-12);
    EXPECT_NEAR(k.pos[1] - before[1], -0.5, 1e-12);
}

TEST(QodCoupled, DriftsOfTheKinematicUpdates)
{
    World world;
    QodBaseConstraint* g = QodGearRatioCreate(world.w);
    kind<QodcGearRatio>(g).differential = 2;
    // If the rate were applied here, the offset would already be 2 * 0.1 = 0.2 and the later check
    // would see 0.4.
    QodGearRatioUpdateKinematic(g, 0.1);
    EXPECT_EQ(kind<QodcGearRatio>(g).differentialposition, 0.0) << "only a positional gear drifts";
    kind<QodcGearRatio>(g).positional = 1;
    QodGearRatioUpdateKinematic(g, 0.1);
    EXPECT_DOUBLE_EQ(kind<QodcGearRatio>(g).differentialposition, 0.2);

    QodBaseConstraint* w = QodWinchJointCreate(world.w);
    // A winch is positional by default, so it drifts without further setup: -1 * 0.5 = -0.5.
    kind<QodcWinchJoint>(w).differential = -1;
    QodWinchUpdateKinematic(w, 0.5);
    EXPECT_DOUBLE_EQ(kind<QodcWinchJoint>(w).differentialposition, -0.5);

    // A sum of distances winding out at 1 per second reaches its maximum and stays there.
    QodBaseConstraint* s = QodSumDistanceCreate(world.w);
    QodcSumDistance& sk = kind<QodcSumDistance>(s);
    sk.differential = 1;
    sk.distance = 0.5;
    sk.distanceMax = 0.505;
    // Unclamped, this step would reach 0.5 + 1 * 0.01 = 0.51, past the maximum of 0.505.
    QodSumDistanceUpdateKinematic(s, 0.01);
    EXPECT_EQ(sk.distance, 0.505);
    QodSumDistanceUpdateKinematic(s, 0.01);
    EXPECT_EQ(sk.distance, 0.505);
    sk.differential = -100;
    sk.distanceMin = 0.1;
    // One step takes off 100 * 0.01 = 1, which would leave -0.495; the lower bound stops it at
    // 0.1.
    QodSumDistanceUpdateKinematic(s, 0.01);
    EXPECT_EQ(sk.distance, 0.1);
}

TEST(QodCoupled, KinematicUpdatesRunFromTheWorldWhenListed)
{
    World world;
    QodBaseConstraint* s = QodSumDistanceCreate(world.w);
    QodConstraintSetBodies(s, bodyAt(world.w, 0, 0, 0), bodyAt(world.w, 1, 0, 0));
    kind<QodcSumDistance>(s).differential = 1;
    // The kinematic update is requested explicitly, and the constraint is enabled as well before
    // the world's pass is called.
    QodConstraintSetNeedKinematicUpdate(s, 1);
    QodConstraintEnable(s);
    QodWorldUpdateKinematicConstraint(world.w, 0.25);
    // The length grows by rate times step from 0, 1 * 0.25, and does not depend on the bodies
    // being 1 apart.
    EXPECT_DOUBLE_EQ(kind<QodcSumDistance>(s).distance, 0.25);
}

// --- contact gear meshing ------------------------------------------------------------------

namespace {

// Two gears of the given centres and axes, both dynamic and enabled.
struct GearPair {
    // Must stay the first member: members are initialized in declaration order, c is created in
    // world.w, and k refers into c.
    World world;
    QodBody* g[2];
    QodBaseConstraint* c;
    QodcContactGear& k;

    GearPair(const double* p0, const double* a0, const double* p1, const double* a1)
        : c(QodContactGearCreate(world.w)), k(kind<QodcContactGear>(c))
    {
        g[0] = bodyAt(world.w, p0[0], p0[1], p0[2]);
        g[1] = bodyAt(world.w, p1[0], p1[1], p1[2]);
        QodConstraintSetBodies(c, g[0], g[1]);
        // Each anchor is placed at its body's centre, so the distance between the bodies is also
        // the distance between the gear centres.
        QodConstraintBodySetPosition(c, 0, p0[0], p0[1], p0[2]);
        QodConstraintBodySetPosition(c, 1, p1[0], p1[1], p1[2]);
        QodConstraintBodySetAxis(c, 0, a0[0], a0[1], a0[2]);
        QodConstraintBodySetAxis(c, 1, a1[0], a1[1], a1[2]);
        QodConstraintEnable(c);
    }
    void update(double h = 1.0 / 60) { QodContactGearUpdateKinematic(c, h); }
};

const double kZ[3] = {0, 0, 1};
const double kX[3] = {1, 0, 0};

} // namespace

TEST(QodContactGearMeshing, WheelsMeshAtTheMidpointOnlyWithinReach)
{
    const double p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0};
    GearPair pair(p0, kZ, p1, kZ);
    pair.update();
    // Asserted first because the points mean something else out of mesh, as the second pair below
    // shows.
    ASSERT_TRUE(pair.k.inContact);
    // The mesh direction is tangent to both wheels, at right angles to the centre line along x and
    // to the axes along z. Its sign is left open.
    EXPECT_NEAR(fabs(pair.k.fdir[1]), 1.0, 1e-12);
    EXPECT_NEAR(pair.k.fdir[0], 0.0, 1e-12);
    // Still gears: no offset, both contact points at the midpoint.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(pair.k.pos[i][0], 1.0, 1e-12) << i;
        EXPECT_NEAR(pair.k.pos[i][1], 0.0, 1e-12) << i;
    }

    const double far[3] = {2.1, 0, 0};
    GearPair apart(p0, kZ, far, kZ);
    apart.update();
    EXPECT_FALSE(apart.k.inContact);
    EXPECT_EQ(apart.k.pos[1][0], 2.1) << "out of mesh the points are the centres";
}

TEST(QodContactGearMeshing, RackMeshesUnderThePinion)
{
    // The rack runs along x through the origin; the pinion of radius 0.5 turns about z
    // with its centre 0.5 above the rack line.
    const double rack[3] = {-3, 0, 0}, pinion[3] = {1.25, 0.5, 0};
    GearPair pair(rack, kX, pinion, kZ);
    // Makes gear 0 a rack, whose axis is then its direction of travel rather than a rotation axis.
    // Type and radius are set before the first update.
    pair.k.gearType[0] = kGearLinear;
    pair.k.radius[1] = 0.5;
    pair.update();
    ASSERT_TRUE(pair.k.inContact);
    // The mesh point is the pinion's centre dropped onto the rack line. The rack's own centre,
    // 4.25 away along that line, does not limit the reach.
    EXPECT_NEAR(pair.k.pos[0][0], 1.25, 1e-12);
    EXPECT_NEAR(pair.k.pos[0][1], 0.0, 1e-12);
    EXPECT_NEAR(fabs(pair.k.fdir[0]), 1.0, 1e-12);
}

TEST(QodContactGearMeshing, OffsetStaysWithinHalfAToothPitch)
{
    // Gear 0 turns steadily while gear 1 stands: the teeth slip past each other, and
    // the offset goes round within half a pitch of the 20 teeth of radius 1.
    const double p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0};
    GearPair pair(p0, kZ, p1, kZ);
    // Twenty teeth at radius 1 give a pitch of 2 pi / 20, about 0.314, so the offset may range
    // over about -0.157 to 0.157.
    pair.k.teethCount[0] = pair.k.teethCount[1] = 20;
    const double h = 1.0 / 60, omega = 3.0;
    double angle = 0, lowest = 0, highest = 0;
    // The velocity has to match the turns made by hand in the loop, because the update ignores
    // motion that the velocities do not explain.
    QodBodySetAngularVelocity(pair.g[0], 0, 0, omega);
    for (int i = 0; i < 200; ++i) {
        // Each step adds 3 / 60 = 0.05 rad, so 200 steps turn 10 rad, almost 32 pitches.
        angle += omega * h;
        turn(pair.g[0], angle, 0, 0, 1);
        pair.update(h);
        ASSERT_TRUE(pair.k.inContact);
        lowest = fmin(lowest, pair.k.offsetPosition);
        highest = fmax(highest, pair.k.offsetPosition);
    }
    EXPECT_GE(lowest, -M_PI / 20 - 1e-12);
    EXPECT_LE(highest, M_PI / 20 + 1e-12);
    // Samples lie 0.05 rad apart and need not hit either end of the range exactly, which the
    // factor 0.9 allows for.
    EXPECT_GT(highest - lowest, 0.9 * 2 * M_PI / 20) << "the offset went round a whole pitch";
}

TEST(QodContactGearMeshing, JumpThatTheVelocitiesDoNotExplainIsIgnored)
{
    const double p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0};
    GearPair pair(p0, kZ, p1, kZ);
    const double h = 1.0 / 60;
    // Two still updates come before the baseline is read, so the jump is not the first motion the
    // record sees.
    pair.update(h);
    pair.update(h);
    const double before = pair.k.offsetPosition;
    // Gear 0 is turned by hand by a whole radian while every velocity is zero.
    turn(pair.g[0], 1.0, 0, 0, 1);
    pair.update(h);
    EXPECT_NEAR(pair.k.offsetPosition, before, 1e-12);
    // A slow turn that the velocities do explain moves the offset by the teeth's travel.
    QodBodySetAngularVelocity(pair.g[0], 0, 0, 0.6);
    // The velocity accounts for this turn: 0.6 / 60 = 0.01 rad, and at radius 1 the teeth travel
    // 0.01. The turn starts from 1.0 because the earlier jump, though ignored in the offset, is
    // where gear 0 now stands.
    turn(pair.g[0], 1.0 + 0.01, 0, 0, 1);
    pair.update(h);
    EXPECT_NEAR(fabs(pair.k.offsetPosition - before), 0.01, 1e-4);
}

// --- double winch -------------------------------------------------------------------------

namespace {

// Two pulleys 4 apart on the x axis. The world comes first here too, since the constraint is
// created in it and k refers into the constraint.
struct Pulleys {
    World world;
    QodBody* p[2];
    QodBaseConstraint* c;
    QodcDoubleWinchJoint& k;

    // Only the second pulley's axis can be chosen; the first always turns about z.
    explicit Pulleys(const double* axis1 = kZ) : c(QodDoubleWinchJointCreate(world.w)), k(kind<QodcDoubleWinchJoint>(c))
    {
        p[0] = bodyAt(world.w, 0, 0, 0);
        p[1] = bodyAt(world.w, 4, 0, 0);
        QodConstraintSetBodies(c, p[0], p[1]);
        QodConstraintBodySetPosition(c, 0, 0, 0, 0);
        QodConstraintBodySetPosition(c, 1, 4, 0, 0);
        QodConstraintBodySetAxis(c, 0, 0, 0, 1);
        QodConstraintBodySetAxis(c, 1, axis1[0], axis1[1], axis1[2]);
        QodConstraintEnable(c);
        // The radii differ, so a result that mixed up the two pulleys would fail the rim check.
        k.radius[0] = 0.5;
        k.radius[1] = 0.25;
    }
};

} // namespace

TEST(QodDoubleWinch, LineLeavesThePulleysOnTheirRims)
{
    Pulleys w;
    QodDoubleWinchUpdateLineAttachment(w.c);
    for (int i = 0; i < 2; ++i) {
        const double* q = w.k.line_attachment_pos[i];
        const double centre = i == 0 ? 0.0 : 4.0;
        EXPECT_NEAR(hypot(q[0] - centre, q[1]), w.k.radius[i], 1e-12) << i;
        EXPECT_NEAR(q[2], 0.0, 1e-12) << i;
    }
    // Both ends on one side of the centre line, so the line runs past the pulleys.
    EXPECT_GT(w.k.line_attachment_pos[0][1] * w.k.line_attachment_pos[1][1], 0.0);

    // The count is shared by all double winches, so it is saved and put back before the checks;
    // otherwise later tests would run with 0 iterations.
    const int saved = QodDoubleWinchJointGetLineAttachmentIterationCount();
    QodDoubleWinchJointSetLineAttachmentIterationCount(0);
    QodDoubleWinchUpdateLineAttachment(w.c);
    QodDoubleWinchJointSetLineAttachmentIterationCount(saved);
    // With no iterations the attachment points stay at the pulley centres, (0, 0, 0) and (4, 0,
    // 0).
    EXPECT_EQ(w.k.line_attachment_pos[0][1], 0.0);
    EXPECT_EQ(w.k.line_attachment_pos[1][0], 4.0);
}

TEST(QodDoubleWinch, PulleyAxisAlongTheLineWarnsEveryStep)
{
    // The second pulley's axis lies along x, the same direction as the line between the centres,
    // so no rim point can be found from it.
    Pulleys w(kX);
    MessageCapture capture;
    for (int i = 0; i < 3; ++i)
        QodDoubleWinchUpdateKinematic(w.c, 0.01);
    // Counting the messages, and not just finding one, is what shows that the warning repeats on
    // each of the three steps.
    EXPECT_EQ(count(capture.text(), "cannot update line attachment which are parallel to a pulley's rotation axis"), 3);
}

TEST(QodDoubleWinch, RestLengthWindsWithThePulleysShareOfTheStrands)
{
    const double h = 0.01;
    double change[2];
    for (int lines = 1; lines <= 2; ++lines) {
        // A fresh pair for each strand count, so that both runs start from the same state and
        // differ only in line_count.
        Pulleys w;
        w.k.line_count = lines;
        w.k.distance = 3;
        // The pulley's orientation is never changed: the winding follows from angular velocity
        // times radius alone. Pulley 1 stands still and adds nothing.
        QodBodySetAngularVelocity(w.p[0], 0, 0, 2.0);
        QodDoubleWinchUpdateKinematic(w.c, h);
        change[lines - 1] = w.k.distance - 3;
    }
    // Pulley 0 of radius 0.5 at 2 rad/s pays out 1 unit of line per second.
    EXPECT_NEAR(change[0], 1.0 * h, 1e-12);
    // The same 0.01 of line spread over two strands lengthens each by 0.005.
    EXPECT_NEAR(change[1], change[0] / 2, 1e-12);
}

TEST(QodDoubleWinch, NoStrandsWarnsAndKeepsTheLength)
{
    Pulleys w;
    // The winding is shared out among the strands, so a count of 0 has no valid share; the turning
    // pulley makes sure there is winding to discard.
    w.k.line_count = 0;
    w.k.distance = 3;
    QodBodySetAngularVelocity(w.p[0], 0, 0, 2.0);
    MessageCapture capture;
    QodDoubleWinchUpdateKinematic(w.c, 0.01);
    EXPECT_EQ(w.k.distance, 3.0);
    // Only the presence of the warning is checked, not how often it appears.
    EXPECT_NE(capture.text().find("line count is 0"), std::string::npos);
}
