/*
 * Steps parts through a universe and compares their motion with closed formulas, then checks the
 * transform setters, sleeping, enabled steps, solver groups and the fast spin axis. The fixture
 * makes a new frame and universe for its tests and keeps the time step in h, from which the
 * expected velocities and distances are built. add() hands a part to the universe, which owns it,
 * so the tests delete no parts themselves. Comparisons are exact where a value should pass through
 * or stay untouched, and have a tolerance where arithmetic may round it.
 */
#include "Bk/BkQuaternion.h"
#include "MessageCapture.h"
#include "BkPartTestSupport.h"
#include "QodBody.h"
#include "QodBaseConstraint.h"
#include "QodContact.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace Bk;

namespace {

// The fall test relies on the universe starting with this gravity along -z; tests that need other
// loads alone set gravity to zero first.
const double kG = 9.80665;
const double kPi = 3.14159265358979323846;

// Compares the fourth column too, and names the row and column of an element that differs. Row 3
// holds the translation.
void expectSameTransform(const BkTransform& a, const BkTransform& b, double tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "element " << r << ", " << c;
}

// Turned about three axes and away from the origin, so that a lost rotation or a lost translation
// both show.
BkTransform turnedPose()
{
    return BkTransform(BkVector3(1, 2, 3), BkVector3(0.3, -0.2, 0.7),
                       BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static);
}

} // namespace

// --- motion against analytic results

TEST_F(PartInUniverse, AFallingPartFollowsTheSemiImplicitEulerRule)
{
    BkPart* p = add(1.0);
    const int n = 60;
    step(n);
    // v_n = -g h n and z_n = -g h^2 n (n + 1) / 2 under the world's semi-implicit rule.
    EXPECT_NEAR(p->getLinearVelocity()[2], -kG * h * n, 1e-9);
    // The position uses the velocity already updated in the same step. For n = 60 the sum n (n +
    // 1) / 2 is 1830, where the exact parabola would give 1800 and an update in the other order
    // 1770, so the tolerance tells them apart.
    EXPECT_NEAR(p->getPosition()[2], -kG * h * h * n * (n + 1) / 2, 1e-9);
}

TEST_F(PartInUniverse, AForceEqualToTheWeightHoldsThePart)
{
    const double m = 2.0;
    BkPart* p = add(m);
    // A force lasts for one step, so it is given again before each one. Here 2 kg needs 19.6133 N
    // upwards to cancel its weight.
    for (int i = 0; i < 30; ++i) {
        p->addForce(BkVector3(0, 0, m * kG));
        step();
    }
    EXPECT_NEAR(p->getLinearVelocity()[2], 0.0, 1e-12);
    EXPECT_NEAR(p->getPosition()[2], 0.0, 1e-12);
}

TEST_F(PartInUniverse, ImpulsesTorquesAndOffCentreForcesActAsNewtonSays)
{
    // Without gravity the velocities below come from the applied loads alone.
    universe->setGravity(0, 0, 0);
    BkPart* impulsed = add(2.0);
    impulsed->addImpulse(BkVector3(1, 0, 0));
    BkPart* turned = add(2.5);
    turned->addTorque(BkVector3(0, 0, 1));
    // The part stands unturned at the origin, so the relative offset is also the world offset and
    // the torque can be worked out by hand.
    BkPart* pushed = add(1.0);
    pushed->addForceAtRelativePosition(BkVector3(1, 0, 0), BkVector3(0, 1, 0));
    // r x F = (0, 1, 0) x (1, 0, 0) = (0, 0, -1)
    EXPECT_EQ(pushed->getForce(), BkVector3(1, 0, 0));
    // Force and torque are read before the step, because the step uses them up.
    EXPECT_EQ(pushed->getTorque(), BkVector3(0, 0, -1));
    step();
    EXPECT_NEAR(impulsed->getLinearVelocity()[0], 1.0 / 2.0, 1e-12); // v = J / m
    EXPECT_NEAR(turned->getAngularVelocity()[2], h / 2.5, 1e-12);    // w = T h / I
}

TEST_F(PartInUniverse, ForcesOnAnimatedAndStaticPartsChangeNothing)
{
    // Runs the same seven load calls against both control types whose bodies are not solved.
    for (BkPart::EntityControlTypeEnum type : {BkPart::kControlAnimated, BkPart::kControlStatic}) {
        SCOPED_TRACE(type);
        BkPart* p = add(0.0);
        p->setControl(type);
        // A part without mass starts with its animated control still pending; this step applies it
        // before the loads arrive.
        step();
        p->addForce(BkVector3(1, 2, 3));
        p->addForceAtAbsolutePosition(BkVector3(1, 0, 0), BkVector3(0, 1, 0));
        p->addForceAtRelativePosition(BkVector3(1, 0, 0), BkVector3(0, 1, 0));
        p->addTorque(BkVector3(1, 2, 3));
        p->addImpulse(BkVector3(1, 2, 3));
        p->addImpulseAtAbsolutePosition(BkVector3(1, 0, 0), BkVector3(0, 1, 0));
        p->addImpulseAtRelativePosition(BkVector3(1, 0, 0), BkVector3(0, 1, 0));
        // Checked before the next step, so the loads must have been ignored when given and not
        // merely cleared by stepping.
        EXPECT_EQ(p->getForce(), BkVector3(0, 0, 0));
        EXPECT_EQ(p->getTorque(), BkVector3(0, 0, 0));
        step();
        EXPECT_EQ(p->getLinearVelocity(), BkVector3(0, 0, 0));
        EXPECT_EQ(p->getAngularVelocity(), BkVector3(0, 0, 0));
        EXPECT_EQ(p->getPosition(), BkVector3(0, 0, 0));
        EXPECT_EQ(p->getKineticEnergy(), 0.0);
    }
}

// --- transforms

TEST_F(PartInUniverse, TransformsWithinTheToleranceLeaveTheBody)
{
    const BkTransform start = turnedPose();
    // A case alters the start pose slightly and says whether the body should take the new pose or
    // keep the old one.
    struct Case {
        const char* what;
        double relative; // scale applied to every rotation and translation element
        bool fourthOnly; // change only the fourth column instead
        bool moves;
    } cases[] = {
        {"1e-15 relative everywhere", 1e-15, false, false},
        {"the fourth column only", 0.0, true, false},
        {"1e-12 relative everywhere", 1e-12, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbePart* p = add(1.0);
        // Gives the body its reference pose; the second call below is the one whose difference is
        // judged.
        p->setTransform(start);
        BkTransform tm = start;
        // The loop stops before the fourth column, so that column stays equal unless fourthOnly
        // changes it. Even 1 + 1e-15 rounds to a double five spacings above 1, so the scaled
        // elements really differ from the start and a kept pose is no accident of rounding.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 3; ++col)
                tm(r, col) *= 1 + c.relative;
        if (c.fourthOnly)
            tm(3, 3) = 2.0;
        p->setTransform(tm);
        // The previous transform records what the caller passed, even when the body is left where
        // it was.
        EXPECT_EQ(p->prevTransform(), tm);
        EXPECT_EQ(p->getTransform(), c.moves ? tm : start);
        universe->destroyPart(p);
    }
}

// The second argument of setTransform is the time the move takes. The three blocks show that the
// control type, and a time of zero, decide whether the move also gives the part a velocity.
TEST_F(PartInUniverse, KinematicMovesFollowTheAppliedType)
{
    const BkTransform target = BkTransform(BkVector3(0.5, -0.25, 1), BkVector3(0, 0, 0.1),
                                           BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static);
    {
        SCOPED_TRACE("static: an info, then a teleport");
        BkPart* p = add(0.0);
        p->setControl(BkPart::kControlStatic);
        step();
        MessageCapture messages;
        p->setTransform(target, h);
        // An assertion, because the next check reads infos[0] and must not run on an empty list.
        ASSERT_EQ(messages.infos.size(), 1u);
        EXPECT_EQ(messages.infos[0].text, "BkPart::setTransform(tm, dt): This method should not be called if the part "
                                          "is frozen. \n. Please think to use setTransform(tm) in that case.\n");
        EXPECT_EQ(p->getTransform(), target);
        // The static part reaches the target without gaining a velocity, though a time was given.
        EXPECT_EQ(p->getLinearVelocity(), BkVector3(0, 0, 0));
    }
    {
        SCOPED_TRACE("dynamic with dt 0: a teleport");
        BkPart* p = add(1.0);
        step();
        // The step has given the part a fall velocity of -g h; clearing it lets the last check
        // show that the teleport adds none.
        p->setLinearVelocity(0, 0, 0);
        p->setTransform(target, 0.0);
        EXPECT_EQ(p->getTransform(), target);
        EXPECT_EQ(p->getLinearVelocity(), BkVector3(0, 0, 0));
    }
    {
        // The part is still at the origin, so each velocity is the target coordinate over h. For
        // the turn, 2 sin(0.05) is 0.0999583, not 0.1, a gap the tolerance would notice.
        SCOPED_TRACE("animated: the move's velocities");
        BkPart* p = add(0.0);
        step();
        p->setTransform(target, h);
        expectSameTransform(p->getTransform(), target, 1e-15);
        const BkVector3 v = p->getLinearVelocity();
        EXPECT_NEAR(v[0], 0.5 / h, 1e-9);
        EXPECT_NEAR(v[1], -0.25 / h, 1e-9);
        EXPECT_NEAR(v[2], 1.0 / h, 1e-9);
        // The turn of 0.1 about z over h, by the library's quaternion difference 2 sin(a/2).
        EXPECT_NEAR(p->getAngularVelocity()[2], 2 * std::sin(0.05) / h, 1e-9);
    }
}

TEST_F(PartInUniverse, PositionEulerAndQuaternionSettersRoundTrip)
{
    BkPart* p = add(1.0);
    const BkTransform start = turnedPose();
    p->setTransform(start);
    p->setPosition(4, 5, 6);
    EXPECT_EQ(p->getPosition(), BkVector3(4, 5, 6));
    // Rows 0 to 2 hold the axes; they must match exactly, since setting a position has no cause to
    // recompute them.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(p->getTransform()(r, c), start(r, c)) << "the rotation stays";

    const BkEulerAngles::BkEulerAnglesOrder order = BkEulerAngles::kEulerOrder_ZYX_CounterClockwise_Rotating;
    // The middle angle stays well inside a quarter turn, where the three angles have one reading
    // and can be compared directly.
    const double angles[3] = {0.4, -0.3, 1.1};
    p->setOrientationEulerAngles(angles, order);
    double back[3];
    p->getOrientationEulerAngles(back, order);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], angles[i], 1e-12);
    EXPECT_EQ(p->getPosition(), BkVector3(4, 5, 6)) << "the position stays";

    // Half of a 0.7 turn about y. The quaternion has its scalar first and unit length already, so
    // normalising changes it by rounding at most. The opposite signs would describe the same turn,
    // but the check wants these signs back.
    const double half = 0.35;
    double q[4] = {std::cos(half), 0, std::sin(half), 0};
    p->setOrientationQuaternion(q);
    double qBack[4];
    p->getOrientationQuaternion(qBack);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(qBack[i], q[i], 1e-12);
}

// The setter writes the unit quaternion back into the caller's array, which is why it cannot be
// given a constant one.
TEST_F(PartInUniverse, AQuaternionOfAnyLengthIsNormalisedInPlace)
{
    BkPart* p = add(1.0);
    double q[4] = {0, 0, 0, 2}; // a half turn about z, twice too long
    p->setOrientationQuaternion(q);
    EXPECT_EQ(q[3], 1.0);
    EXPECT_EQ(q[0], 0.0);
    // A half turn about z carries the part's x axis to -x.
    const BkVector3 x = p->getTransform().axis(0);
    EXPECT_NEAR(x[0], -1.0, 1e-15);
    EXPECT_NEAR(x[1], 0.0, 1e-15);
}

TEST_F(PartInUniverse, AZeroOrNonFiniteQuaternionIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A zero quaternion has no length to divide by, and NaN or infinity would spread into the
    // rotation.
    const double refused[][4] = {{0, 0, 0, 0}, {nan, 0, 0, 1}, {1, inf, 0, 0}};
    BkPart* p = add(1.0);
    const BkTransform start = turnedPose();
    p->setTransform(start);
    for (const auto& given : refused) {
        // Works on a copy because the setter may write to its argument; the original stays for the
        // comparison.
        double q[4] = {given[0], given[1], given[2], given[3]};
        MessageCapture messages;
        p->setOrientationQuaternion(q);
        ASSERT_EQ(messages.warnings.size(), 1u);
        EXPECT_EQ(messages.warnings[0].text,
                  "BkPart::setOrientationQuaternion: the quaternion must be finite and not zero.\n");
        EXPECT_EQ(p->getTransform(), start) << "the part keeps its place";
        // Compares bytes because NaN never equals itself, so an ordinary equality check would fail
        // on an untouched array.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(std::memcmp(&q[i], &given[i], sizeof(double)) == 0) << "the caller's array keeps its values";
    }
}

// --- sleep and settings

TEST_F(PartInUniverse, ARestingPartSleepsAfterItsAliveWindowAndWakesWhenAsked)
{
    // With no gravity and no loads the part rests, and 30 steps go well past its window of 5.
    universe->setGravity(0, 0, 0);
    universe->setAutoSleep(true);
    BkPart* p = add(1.0);
    p->setAutoSleepStepLiveThreshold(5);
    step(30);
    EXPECT_FALSE(p->isDynamicsAwake());
    p->wakeDynamics(true);
    EXPECT_TRUE(p->isDynamicsAwake());
    p->wakeDynamics(false);
    EXPECT_FALSE(p->isDynamicsAwake());
}

TEST_F(PartInUniverse, WakingAnAnimatedPartWakesThePartsTouchingIt)
{
    BkPart* animated = add(0.0);
    BkPart* sleeper = add(1.0);
    step();
    // The contact is made by hand, with no geometry or collision, so that it alone links the two
    // bodies.
    QodContactID contact = QodContactCreate(universe->getQodWorld());
    QodContactSetBodies(contact, animated->getQodBody(), sleeper->getQodBody());
    QodConstraintEnable(contact); // the record joins both bodies' lists
    sleeper->wakeDynamics(false);
    ASSERT_FALSE(sleeper->isDynamicsAwake());
    animated->wakeDynamics(false); // an animated part wakes its neighbours whatever it is told
    EXPECT_TRUE(sleeper->isDynamicsAwake());
    // The test made the record, so it takes it out of the bodies' lists and destroys it while the
    // world still exists.
    QodConstraintDisable(contact);
    QodContactDestroy(contact);
}

TEST_F(PartInUniverse, EnabledStepsAreSetOnlyOnDynamicParts)
{
    BkPart* animated = add(0.0);
    BkPart* dynamic = add(1.0);
    step();
    // The animated part's count is read first, so the test assumes no particular starting value.
    const int before = animated->getEnabledSteps();
    animated->setEnabledSteps(7);
    dynamic->setEnabledSteps(7);
    EXPECT_EQ(animated->getEnabledSteps(), before);
    EXPECT_EQ(dynamic->getEnabledSteps(), 7);
}

TEST(BkPartSettings, DefaultAutoSleepParametersArePackedInTheLibraryOrder)
{
    // These defaults are shared by the whole process, so they are saved here and put back at the
    // end. The checks between are expectations, which do not return early and skip that.
    QodAutoDisableParams saved;
    QodBodyGetDefaultAutoDisableParams(&saved);
    // Speeds and accelerations alternate in the arguments. The values 1 to 4 all differ, so a
    // swapped pair shows: the third argument, 3.0, must land in velrot_thresh.
    BkPart::setDefaultAutoSleepParameters(1.0, 2.0, 3.0, 4.0, 5); // lin speed, lin acc, ang speed, ang acc
    QodAutoDisableParams packed;
    QodBodyGetDefaultAutoDisableParams(&packed);
    EXPECT_EQ(packed.vel_thresh, 1.0);
    EXPECT_EQ(packed.velrot_thresh, 3.0);
    EXPECT_EQ(packed.acc_thresh, 2.0);
    EXPECT_EQ(packed.accrot_thresh, 4.0);
    EXPECT_EQ(packed.alive_window, 5);
    double linSpeed, linAcc, angSpeed, angAcc;
    int steps;
    BkPart::getDefaultAutoSleepParameters(linSpeed, linAcc, angSpeed, angAcc, steps);
    EXPECT_EQ(linSpeed, 1.0);
    EXPECT_EQ(linAcc, 2.0);
    EXPECT_EQ(angSpeed, 3.0);
    EXPECT_EQ(angAcc, 4.0);
    EXPECT_EQ(steps, 5);
    QodBodySetDefaultAutoDisableParams(saved);
}

TEST_F(PartInUniverse, ASolverGroupOfAPartInAUniverseExists)
{
    BkPart* p = add(1.0);
    const int before = universe->getSolverParametersCount();
    // Choosing group 3 makes the universe hold parameters for index 3, so the count must be at
    // least 4.
    p->setSolverGroup(3);
    EXPECT_EQ(p->getSolverGroup(), 3);
    EXPECT_EQ(p->getEffectiveSolverGroup(), 3);
    EXPECT_GT(universe->getSolverParametersCount(), 3);
    EXPECT_GE(universe->getSolverParametersCount(), before);
}

TEST_F(PartInUniverse, TheFastSpinAxisIsKeptInPartCoordinates)
{
    BkPart* p = add(1.0);
    p->setTransform(turnedPose());
    p->setFastSpinAxisEnabled(true);
    ASSERT_TRUE(QodBodyIsFastSpinAxisSet(p->getQodBody()));
    double axis[3];
    QodBodyGetFastSpinAxis(p->getQodBody(), axis);
    // Enabling without choosing an axis gives z in part coordinates, although the part is turned.
    EXPECT_EQ(BkVector3(axis), BkVector3(0, 0, 1)) << "the part's z axis";
    const BkVector3 z = p->getTransform().axis(2);
    const BkVector3 absolute = p->getFastSpinAxisAbsolute();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(absolute[i], z[i], 1e-15);

    // Already of unit length, 0.36 + 0.64 = 1, so it comes back unscaled.
    const BkVector3 world(0.6, 0, 0.8);
    p->setFastSpinAxisAbsolute(world);
    const BkVector3 back = p->getFastSpinAxisAbsolute();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], world[i], 1e-15);
    const BkVector3 rel = p->getFastSpinAxisRelative();
    // The relative x component is the world axis projected on the part's own x axis.
    EXPECT_NEAR(rel[0], p->getTransform().axis(0).dot(world), 1e-15);

    p->setFastSpinAxisEnabled(false);
    EXPECT_FALSE(QodBodyIsFastSpinAxisSet(p->getQodBody()));
}
