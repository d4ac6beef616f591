// The car wheel and the wheel constraint: their coordinates, the wheel part's friction
// subscriber, the shared power steering, springs and wheel table, and a sprung chassis.

#include "Bk/BkCarWheel.h"
#include "Bk/BkFrame.h"
#include "Bk/BkFrictionDirectionPerpendicularToAxisSub.h"
#include "Bk/BkPart.h"
#include "Bk/BkVector3.h"
#include "Bk/BkWheelConstraint.h"
#include "Bk/ConstraintCoordinate.h"
#include "Bk/ConstraintEquation.h"
#include "BkCouplingSimulation.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <functional>
#include <memory>
#include <string>

using namespace Bk;

namespace {

// Releasing the BkFrame on both sides keeps tests apart: none starts with a frame left by an
// earlier one, and none leaves its own behind, even when an assertion ended it early.
class BkWheelJointsTest : public ::testing::Test {
protected:
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }
};

const BkReal kOrigin[3] = {0, 0, 0};
const BkReal kUp[3] = {0, 0, 1};

// The number of the steering coordinate in both wheel joints, as getIndex gives it. It is not
// always the place in the list: the car wheel lists Steering second but numbers it 2.
const int kSteering = 2;

} // namespace

TEST_F(BkWheelJointsTest, CarWheelCoordinatesAndFriction)
{
    BkCarWheel wheel;
    EXPECT_STREQ(wheel.getClassName(), "BkCarWheel");
    EXPECT_TRUE(wheel.isOfExactClassType(kBkCarWheel_ID));
    EXPECT_TRUE(wheel.isEnabled());
    ASSERT_EQ(wheel.getConstraintEquationCount(), 3);
    const char* equations[] = {BkConstraint::sEquationNameP1, BkConstraint::sEquationNameP2,
                               BkConstraint::sEquationNameA2};
    for (int e = 0; e < 3; ++e) {
        // Here an equation's number equals its place in the list. The wheel constraint differs:
        // its two equations are numbered 1 and 2.
        EXPECT_EQ(wheel.getConstraintEquations()[e]->getIndex(), e);
        EXPECT_STREQ(wheel.getConstraintEquations()[e]->getEquationName().c_str(), equations[e]);
    }
    ASSERT_EQ(wheel.getCoordinateCount(), 3);
    const char* coordinates[] = {"Suspension", "Steering", "Wheel"};
    // Coordinate numbers in list order. Steering and Wheel are swapped against their places, so
    // walking the list and using the loop counter as a coordinate number would steer with the
    // wheel's roll.
    const int ids[] = {0, 2, 1};
    for (int c = 0; c < 3; ++c) {
        EXPECT_STREQ(wheel.getConstraintCoordinates()[c]->getName(), coordinates[c]);
        EXPECT_EQ(wheel.getConstraintCoordinates()[c]->getIndex(), ids[c]);
    }
    // Rows along the axle and the rolling direction use linear records 1 and 2, the roll angular record 5.
    const int friction[] = {1, 2, 5};
    for (int e = 0; e < 3; ++e) {
        // Starting from -1 exposes a call that returns true without writing the index, since none
        // of the expected records is -1.
        int index = -1;
        EXPECT_TRUE(wheel.getConstraintEquationFrictionIndex(e, index));
        EXPECT_EQ(index, friction[e]) << e;
    }
    // Equation 3 is one past the last. The call must report failure and leave the caller's
    // variable as it was.
    int untouched = -1;
    EXPECT_FALSE(wheel.getConstraintEquationFrictionIndex(3, untouched));
    EXPECT_EQ(untouched, -1);
    EXPECT_FALSE(wheel.getConstraintEquationFrictionAvailable(3));
    wheel.setLongitudinalOffset(0.25);
    wheel.setTransversalOffset(-0.5);
    EXPECT_EQ(wheel.getLongitudinalOffset(), 0.25);
    EXPECT_EQ(wheel.getTransversalOffset(), -0.5);
}

TEST_F(BkWheelJointsTest, CarWheelEquipsItsWheelPart)
{
    BkPart chassis(1), tyre(1);
    // The axle is given with length 2, so the reference direction of (0, 1, 0) expected below
    // shows that the subscriber holds a unit vector, not the axle as passed.
    const BkReal axle[3] = {0, 2, 0};
    BkCarWheel wheel(&chassis, &tyre, kOrigin, kUp, axle);
    FrictionDirectionSubscriber* subscriber = tyre.getFrictionDirectionSubscriber();
    // The part hands out the base type, so the cast checks which subscriber was installed. As an
    // ASSERT it also stops the test before a null pointer is dereferenced.
    ASSERT_NE(dynamic_cast<BkFrictionDirectionPerpendicularToAxisSub*>(subscriber), nullptr);
    EXPECT_NEAR((subscriber->getReferenceDirection() - BkVector3(0, 1, 0)).length(), 0, 1e-12);
    EXPECT_TRUE(tyre.getFastSpinAxisEnabled());
    BkVector3 spin = tyre.getFastSpinAxisRelative();
    // Only the direction of the spin axis is checked. Its length is divided out first, so any
    // scale passes.
    spin.normalize();
    EXPECT_NEAR((spin - BkVector3(0, 1, 0)).length(), 0, 1e-12);
    EXPECT_EQ(chassis.getFrictionDirectionSubscriber(), nullptr);

    // The chassis's frame leaves the wheel part alone.
    const BkReal x[3] = {1, 0, 0};
    // Slot 0 is the chassis. Comparing pointers shows that the tyre's subscriber was not even
    // replaced by an equal one.
    wheel.setPartAttachmentAxes(0, kUp, x);
    EXPECT_EQ(tyre.getFrictionDirectionSubscriber(), subscriber);
    EXPECT_EQ(chassis.getFrictionDirectionSubscriber(), nullptr);

    // The wheel's frame gives it a new subscriber and spin axis; the old one is deleted.
    wheel.setPartAttachmentAxes(1, kUp, x);
    FrictionDirectionSubscriber* replaced = tyre.getFrictionDirectionSubscriber();
    // The new pointer is not compared with the old one: a freed address may be handed out again,
    // so equal pointers would prove nothing. The changed direction is the evidence, and the old
    // pointer must not be used from here on.
    ASSERT_NE(replaced, nullptr);
    EXPECT_NEAR((replaced->getReferenceDirection() - BkVector3(1, 0, 0)).length(), 0, 1e-12);
    spin = tyre.getFastSpinAxisRelative();
    spin.normalize();
    EXPECT_NEAR((spin - BkVector3(1, 0, 0)).length(), 0, 1e-12);

    // The subscriber stays with the wheel part after the car wheel is gone.
    BkPart other(1);
    {
        // The joint dies at the closing brace while both of its parts live on, so the check after
        // the block reads a subscriber that has outlived its creator.
        BkCarWheel gone(&chassis, &other, kOrigin, kUp, axle);
    }
    EXPECT_NE(dynamic_cast<BkFrictionDirectionPerpendicularToAxisSub*>(other.getFrictionDirectionSubscriber()),
              nullptr);
}

// The power steering of both wheel joints.
TEST_F(BkWheelJointsTest, PowerSteeringTargetsAndSpeeds)
{
    // One row per joint class, so that both run through the same checks. The setters are reached
    // by casting down from BkConstraint, which is valid only while a row's functions get the
    // object from that row's own make. The caller owns what make returns.
    struct Wheel {
        const char* name;
        std::function<BkConstraint*()> make;
        std::function<void(BkConstraint*, BkReal)> desire;
        std::function<void(BkConstraint*, BkReal)> speed;
    } wheels[] = {
        {"car wheel", [] { return new BkCarWheel(); },
         [](BkConstraint* c, BkReal a) { static_cast<BkCarWheel*>(c)->setPowerSteeringDesiredAngle(a); },
         [](BkConstraint* c, BkReal v) { static_cast<BkCarWheel*>(c)->setPowerSteeringVelocity(v); }},
        {"wheel constraint", [] { return new BkWheelConstraint(); },
         [](BkConstraint* c, BkReal a) { static_cast<BkWheelConstraint*>(c)->setPowerSteeringDesiredAngle(a); },
         [](BkConstraint* c, BkReal v) { static_cast<BkWheelConstraint*>(c)->setPowerSteeringVelocity(v); }},
    };
    // The control before and after asking for the angle the lock already holds. A free steering
    // becomes locked there, while a motorized one stays motorized.
    struct Equal {
        BkConstraint::CoordinateControlEnum before, after;
    } equal[] = {
        {BkConstraint::kControlFree, BkConstraint::kControlLocked},
        {BkConstraint::kControlMotorized, BkConstraint::kControlMotorized},
        {BkConstraint::kControlLocked, BkConstraint::kControlLocked},
    };
    // Whether an asked angle counts as the one already held. A difference of 1e-15 does, one of
    // 1e-13 does not, so the comparison has a tolerance, but a very small one.
    struct Same {
        BkReal held, asked;
        bool same;
    } same[] = {{1e-15, 2e-15, true}, {1.0, 1.0 + 1e-13, false}, {0.5, 0.5, true}};
    for (const Wheel& w : wheels) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<BkConstraint> c(w.make());
        c->setMotorParameters(kSteering, 1, 1e3, 0);
        c->setLockParameters(kSteering, 0, 1e3, DBL_MAX, 0, 0);
        for (const Equal& k : equal) {
            c->setControl(kSteering, k.before);
            // Asking for the lock's own position makes the two angles exactly equal, so only the
            // control decides the outcome.
            w.desire(c.get(), c->getLockPosition(kSteering));
            EXPECT_EQ(c->getControl(kSteering), k.after) << k.before;
        }
        for (const Same& k : same) {
            // Starting free makes both outcomes a change, so neither locked nor motorized can be
            // left over from the row before. It also matters for the equal rows, because a
            // motorized steering would not become locked.
            c->setControl(kSteering, BkConstraint::kControlFree);
            c->setLockPosition(kSteering, k.held);
            w.desire(c.get(), k.asked);
            EXPECT_EQ(c->getControl(kSteering), k.same ? BkConstraint::kControlLocked : BkConstraint::kControlMotorized)
                << k.held << " " << k.asked;
            // An angle counted as equal is not stored: with 1e-15 held and 2e-15 asked, the lock
            // keeps 1e-15. A different angle replaces the lock position exactly.
            EXPECT_EQ(c->getLockPosition(kSteering), k.same ? k.held : k.asked);
        }
        // The stored speed takes the sign toward the desired angle, from either side.
        for (BkReal current : {0.0, 1.0}) {
            c->setControl(kSteering, BkConstraint::kControlFree);
            // The pass before left 0.5 in the lock. Without this reset, the second request for 0.5
            // would count as the angle already held and would not start the motor.
            c->setLockPosition(kSteering, -1);
            c->setCoordinateCurrentPosition(kSteering, current);
            // A negative speed going in shows that only its size survives: the sign must come from
            // where the steering stands.
            c->setMotorDesiredVelocity(kSteering, -2);
            w.desire(c.get(), 0.5);
            // From 0.0 the target 0.5 lies above, so -2 turns into 2. From 1.0 it lies below, so
            // the speed stays -2.
            EXPECT_EQ(c->getMotorDesiredVelocity(kSteering), current < 0.5 ? 2 : -2) << current;
            // A speed set during the turn gets its sign the same way: 3 stays 3 on the way up from
            // 0.0 and becomes -3 on the way down from 1.0.
            w.speed(c.get(), 3);
            EXPECT_EQ(c->getMotorDesiredVelocity(kSteering), current < 0.5 ? 3 : -3) << current;
        }
    }
    BkCarWheel wheel;
    // The speed is given as -4 and read back as 4, so callers cannot choose the turning direction
    // by its sign. The other four values come back unchanged.
    wheel.setPowerSteeringParameters(-4, 0.1, 500, 5, 200);
    EXPECT_EQ(wheel.getPowerSteeringVelocity(), 4);
    EXPECT_EQ(wheel.getPowerSteeringLoss(), 0.1);
    EXPECT_EQ(wheel.getPowerSteeringStiffness(), 500);
    EXPECT_EQ(wheel.getPowerSteeringDamping(), 5);
    EXPECT_EQ(wheel.getPowerSteeringMaxForce(), 200);
    // The force limit reaches the steering's lock as well, so the angle is held with no more than
    // the 200 set here.
    EXPECT_EQ(wheel.getLockMaximumForce(kSteering), 200);
}

TEST_F(BkWheelJointsTest, CarWheelSuspension)
{
    BkCarWheel wheel;
    wheel.setSuspensionParams(1e4, 200, 0.1);
    BkReal kp = 0, kd = 0, ref = 0;
    wheel.getSuspensionParams(&kp, &kd, &ref);
    // Only the stiffness is allowed a rounding error on its way through the joint. Damping and
    // reference must come back exactly.
    EXPECT_NEAR(kp, 1e4, 1e-6);
    EXPECT_EQ(kd, 200);
    EXPECT_EQ(ref, 0.1);
    EXPECT_EQ(wheel.getControl(0), BkConstraint::kControlLocked);
    // Zero stiffness frees the suspension coordinate even though the damping is still 200. The
    // damping alone does not keep it locked.
    wheel.setSuspensionParams(0, 200, 0.1);
    EXPECT_EQ(wheel.getControl(0), BkConstraint::kControlFree);
}

TEST_F(BkWheelJointsTest, WheelConstraintCoordinatesAndFrames)
{
    // The using declaration makes _reset public in this local type, so the test can call it
    // directly on the object.
    struct Resettable : BkWheelConstraint {
        using BkWheelConstraint::_reset;
    } wheel;
    EXPECT_STREQ(wheel.getClassName(), "BkWheelConstraint");
    EXPECT_TRUE(wheel.isOfExactClassType(kBkWheelConstraint_ID));
    ASSERT_EQ(wheel.getConstraintEquationCount(), 2);
    // There is no equation numbered 0: the list's places 0 and 1 hold numbers 1 and 2. The
    // friction query below takes the number, which is why it succeeds for 1 and 2 and fails for 0.
    EXPECT_EQ(wheel.getConstraintEquations()[0]->getIndex(), 1);
    EXPECT_EQ(wheel.getConstraintEquations()[1]->getIndex(), 2);
    ASSERT_EQ(wheel.getCoordinateCount(), 4);
    const char* names[] = {"Vertical", "Lateral", "Steering", "Pitch"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(wheel.getConstraintCoordinates()[i]->getName(), names[i]);
        // A new joint starts with three coordinates locked at 0 and only Pitch, the last, free to
        // turn.
        EXPECT_EQ(wheel.getControl(i), i < 3 ? BkConstraint::kControlLocked : BkConstraint::kControlFree) << i;
        EXPECT_EQ(wheel.getLockPosition(i), 0) << i;
    }
    EXPECT_TRUE(wheel.getConstraintEquationFrictionAvailable(1));
    EXPECT_TRUE(wheel.getConstraintEquationFrictionAvailable(2));
    EXPECT_FALSE(wheel.getConstraintEquationFrictionAvailable(0));
    // Resetting does not return to the state after construction: it frees all four coordinates,
    // including the three that the constructor locked.
    wheel._reset();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(wheel.getControl(i), BkConstraint::kControlFree) << i;

    BkPart chassis(1), tyre(1);
    const BkReal axle[3] = {0, 1, 0};
    BkWheelConstraint joint(&chassis, &tyre, kOrigin, kUp, axle);
    // One point for both parts.
    joint.setPartAttachmentPosition(1, 1, 2, 3);
    // The position was set through slot 1 only, yet slot 0 must give the same point.
    for (int slot = 0; slot < 2; ++slot) {
        BkVector3 p;
        joint.getPartAttachmentPosition(slot, p.v);
        EXPECT_NEAR((p - BkVector3(1, 2, 3)).length(), 0, 1e-12) << slot;
    }
    // The first axis given is the wheel's (secondary), the second the steering (primary).
    const BkVector3 a(1, 0, 0), b(0, 0, 1);
    joint.setPartAttachmentAxes(0, a.v, b.v);
    for (int slot = 0; slot < 2; ++slot) {
        BkVector3 primary, secondary;
        // The getter's order is the reverse of the setter's: it writes the primary axis first. The
        // axis passed first above, (1, 0, 0), therefore comes back in the second argument.
        joint.getPartAttachmentAxes(slot, primary.v, secondary.v);
        EXPECT_NEAR((secondary - a).length(), 0, 1e-12) << slot;
        EXPECT_NEAR((primary - b).length(), 0, 1e-12) << slot;
    }
}

TEST_F(BkWheelJointsTest, WheelConstraintSprings)
{
    BkWheelConstraint wheel;
    BkReal kp = 0, kd = 0, ref = 0;
    wheel.setLongitudinalParams(1000, 10);
    wheel.getLongitudinalParams(&kp, &kd);
    EXPECT_EQ(kp, 1000);
    EXPECT_EQ(kd, 10);
    // The same variables receive each spring in turn, so every spring has numbers of its own. A
    // getter that wrote nothing would leave 1000 and 10 here and fail.
    wheel.setRollParams(2000, 20);
    wheel.getRollParams(&kp, &kd);
    EXPECT_EQ(kp, 2000);
    EXPECT_EQ(kd, 20);
    wheel.setVerticalParams(3000, 30, 0.2);
    wheel.getVerticalParams(&kp, &kd, &ref);
    EXPECT_NEAR(kp, 3000, 1e-6);
    EXPECT_EQ(kd, 30);
    EXPECT_EQ(ref, 0.2);
    wheel.setLateralParams(4000, 40);
    wheel.getLateralParams(&kp, &kd);
    EXPECT_NEAR(kp, 4000, 1e-6);
    EXPECT_EQ(kd, 40);

    // With both values zero the steering is not held at all, as with the car wheel's suspension at
    // zero stiffness.
    wheel.setYawParams(0, 0);
    EXPECT_EQ(wheel.getControl(kSteering), BkConstraint::kControlFree);
    // This angle is there to be lost. Setting the yaw spring locks the steering and puts its lock
    // position back to 0, so a rest angle chosen before setYawParams does not survive the call.
    wheel.setLockPosition(kSteering, 0.3);
    wheel.setYawParams(500, 5);
    EXPECT_EQ(wheel.getControl(kSteering), BkConstraint::kControlLocked);
    EXPECT_EQ(wheel.getLockPosition(kSteering), 0);
    wheel.getYawParams(&kp, &kd);
    EXPECT_NEAR(kp, 500, 1e-9);
    EXPECT_EQ(kd, 5);
}

TEST_F(BkWheelJointsTest, WheelTableIsCopiedWhenAscending)
{
    // Column 0 is the key that must rise from row to row. No value occurs twice, so a swapped row
    // and column or a wrong stride would show in the element-by-element comparison.
    const BkReal three[3][6] = {{-0.1, 1, 2, 3, 4, 5}, {0, 6, 7, 8, 9, 10}, {0.1, 11, 12, 13, 14, 15}};
    BkWheelConstraint wheel(3, three);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(wheel.getWheelTableData(r, c), three[r][c]) << r << " " << c;

    // The replacements go from three rows to three, then to two, then to one, so both reuse at the
    // same size and shrinking are covered.
    const BkReal other[3][6] = {{0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 2}, {2, 0, 0, 0, 0, 3}};
    wheel.setWheelTable(3, other);
    EXPECT_EQ(wheel.getWheelTableData(2, 5), 3);
    const BkReal two[2][6] = {{0, 1, 1, 1, 1, 1}, {1, 2, 2, 2, 2, 2}};
    wheel.setWheelTable(2, two);
    EXPECT_EQ(wheel.getWheelTableData(1, 1), 2);
    // A single row has no neighbour to compare its key with, so it is accepted.
    const BkReal one[1][6] = {{0, 9, 9, 9, 9, 9}};
    wheel.setWheelTable(1, one);
    EXPECT_EQ(wheel.getWheelTableData(0, 1), 9);

    MessageCapture capture;
    // Row 1 existed in the tables before, where its key was 1. Getting 0 and a warning shows that
    // the bound follows the current table of one row.
    EXPECT_EQ(wheel.getWheelTableData(1, 0), 0);
    // Columns run from 0 to 5, so 6 is the first one outside.
    EXPECT_EQ(wheel.getWheelTableData(0, 6), 0);
    EXPECT_EQ(wheel.getWheelTableData(-1, 0), 0);
    EXPECT_EQ(capture.warnings.size(), 3u);
}

TEST_F(BkWheelJointsTest, WheelTableRefusesKeysNotAscending)
{
    // The first two keys are both 0. They never fall, but equal neighbours are enough for a
    // refusal because the order must be strict.
    const BkReal repeated[3][6] = {{0, 1, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, {1, 3, 0, 0, 0, 0}};
    const BkReal good[2][6] = {{0, 5, 0, 0, 0, 0}, {1, 6, 0, 0, 0, 0}};
    const std::string refused = ": wheel table refused: ";
    // The capture has to exist before the joint, since the constructor itself gives the first
    // warning.
    MessageCapture capture;
    BkWheelConstraint made(3, repeated);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text,
              "BkWheelConstraint::BkWheelConstraint" + refused + "3 rows, column 0 must be strictly ascending.\n");
    // This read adds a warning of its own, because a joint whose table was refused has no row 0.
    // The counts and positions below include it.
    EXPECT_EQ(made.getWheelTableData(0, 0), 0) << "no table";

    BkWheelConstraint wheel(2, good);
    wheel.setWheelTable(3, repeated);
    wheel.setWheelTable(-1, good);
    wheel.setWheelTable(2, nullptr);
    // One warning from the constructor, one from reading the missing table and three from the
    // refused calls make five. The setWheelTable messages therefore begin at index 2.
    ASSERT_EQ(capture.warnings.size(), 5u);
    EXPECT_EQ(capture.warnings[2].text,
              "BkWheelConstraint::setWheelTable" + refused + "3 rows, column 0 must be strictly ascending.\n");
    EXPECT_EQ(capture.warnings[3].text,
              "BkWheelConstraint::setWheelTable" + refused + "-1 rows, column 0 must be strictly ascending.\n");
    // Row 1, column 1 of the good table is 6. Each of the three refusals must leave the stored
    // table whole, not half overwritten.
    EXPECT_EQ(wheel.getWheelTableData(1, 1), 6) << "the old table stays";
}

namespace {

// A static wheel part at the point and a chassis whose centre of mass is there too, so that
// only the suspension carries its weight.
class BkWheelSimulation : public BkCouplingJointsSimulation {
protected:
    void SetUp() override
    {
        // The base set-up goes first: the universe and the body helper used below come from it.
        BkCouplingJointsSimulation::SetUp();
        tyre = new BkPart();
        tyre->setControl(BkPart::kControlStatic);
        tyre->setPosition(at.v);
        universe->addPart(tyre);
        chassis = body(m, 1, at);
        // Kept awake: the damped approach to rest is slow enough to put it to sleep short of rest.
        chassis->setAutoSleepThreshold(0, 0, 0, 0, 1 << 30);
    }
    // The sag settled after the steps.
    double sagAfter(int steps)
    {
        for (int step = 0; step < steps; ++step)
            frame->step();
        // Measured downwards from the starting height, so a chassis that has sunk gives a positive
        // number.
        return at[2] - chassis->getPosition()[2];
    }

    // With gravity near 9.8 the load is about 98, and a stiffness of 1e4 then gives a sag of about
    // 0.0098.
    const double m = 10, kp = 1e4, kd = 200;
    const BkVector3 at{0, 0, 1};
    const BkReal axle[3] = {0, 1, 0};
    BkPart* tyre = nullptr;
    BkPart* chassis = nullptr;
};

} // namespace

TEST_F(BkWheelSimulation, CarWheelSuspensionSagsByItsLoadAndSteers)
{
    BkCarWheel* wheel = new BkCarWheel(chassis, tyre, at.v, kUp, axle);
    // The reference is 0, so the unloaded suspension rests at the starting height and the whole
    // drop from there is the sag.
    wheel->setSuspensionParams(kp, kd, 0);
    universe->addConstraint(wheel);
    const double sag = m * g / kp;
    // The tolerance is one per cent of the sag itself, about 0.0001, so a chassis that has not
    // sunk or is still well above its rest fails.
    EXPECT_NEAR(sagAfter(180), sag, 0.01 * sag);

    const double target = 0.5;
    wheel->setPowerSteeringVelocity(1);
    wheel->setPowerSteeringMaxForce(1e4);
    // The request comes after speed and force, so the turn runs with the values set here from its
    // first step.
    wheel->setPowerSteeringDesiredAngle(target);
    for (int step = 0; step < 90; ++step)
        frame->step();
    // Only the size of the angle is compared, so the check does not depend on the sign convention
    // between the two parts.
    EXPECT_NEAR(fabs(wheel->getPowerSteeringCurrentAngle()), target, 1e-3);
    // The tyre is static, so it is the chassis that turns. No spin left about the vertical shows
    // that it has stopped at the target and is not just passing through it.
    EXPECT_NEAR(chassis->getAngularVelocity()[2], 0, 1e-3);
    // Entering the universe leaves the wheel part its own subscriber.
    EXPECT_NE(dynamic_cast<BkFrictionDirectionPerpendicularToAxisSub*>(tyre->getFrictionDirectionSubscriber()),
              nullptr);
}

TEST_F(BkWheelSimulation, WheelConstraintVerticalSpringSags)
{
    BkWheelConstraint* wheel = new BkWheelConstraint(chassis, tyre, at.v, kUp, axle);
    wheel->setVerticalParams(kp, kd, 0);
    universe->addConstraint(wheel);
    // Same load and stiffness as in the car wheel's test, so the vertical spring must give the
    // same sag.
    const double sag = m * g / kp;
    EXPECT_NEAR(sagAfter(180), sag, 0.01 * sag);
}
