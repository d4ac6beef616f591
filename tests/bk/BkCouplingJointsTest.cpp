// The coupling and line joints without simulation: identities, equations and coordinates,
// and the parameters each class keeps in its record.

#include "Bk/BkDifferential.h"
#include "Bk/BkDistanceJoint.h"
#include "Bk/BkFrame.h"
#include "Bk/BkGearRatio.h"
#include "Bk/BkPart.h"
#include "Bk/BkScrewJoint.h"
#include "Bk/BkSpring.h"
#include "Bk/BkVector3.h"
#include "Bk/BkWinch.h"
#include "Bk/ConstraintCoordinate.h"
#include "Bk/ConstraintEquation.h"
#include "MessageCapture.h"
#include "QodBaseConstraint.h"

#include <gtest/gtest.h>

#include <float.h>

#include <functional>
#include <memory>
#include <string>

using namespace Bk;

namespace {

// Releases the frame on both sides of a test, so that a test neither starts from a frame left
// behind earlier nor leaves its own to the next.
class BkCouplingJointsTest : public ::testing::Test {
protected:
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }
};

} // namespace

TEST_F(BkCouplingJointsTest, IdentityEquationsAndCoordinates)
{
    struct Case {
        std::function<BkConstraint*()> make;
        const char* name;
        int id;
        // The gear ratio has two gears and the differential three, and a reference slot for each
        // of them doubles the count to 4 and 6. The reference of gear i sits at i plus the number
        // of gears.
        int slots;
        const char* equation;   // the one equation, or null
        const char* coordinate; // the one coordinate, or null
    } cases[] = {
        {[] { return new BkGearRatio(); }, "BkGearRatio", kBkGearRatio_ID, 4, BkConstraint::sEquationNameW0, nullptr},
        {[] { return new BkDifferential(); }, "BkDifferential", kBkDifferential_ID, 6, BkConstraint::sEquationNameW0,
         nullptr},
        {[] { return new BkScrewJoint(); }, "BkScrewJoint", kBkScrewJoint_ID, 4, "ScrewJoint equation", nullptr},
        {[] { return new BkDistanceJoint(); }, "BkDistanceJoint", kBkDistanceJoint_ID, 2, BkConstraint::sEquationNameD,
         nullptr},
        {[] { return new BkSpring(); }, "BkSpring", kBkSpring_ID, 2, nullptr, "Distance"},
        {[] { return new BkWinch(); }, "BkWinch", kBkWinch_ID, 4, BkConstraint::sEquationNameD, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The joints are never added to a universe, so the test owns them and deletes them through
        // the base class.
        std::unique_ptr<BkConstraint> c(k.make());
        EXPECT_STREQ(c->getClassName(), k.name);
        EXPECT_TRUE(c->isOfExactClassType(k.id));
        EXPECT_TRUE(c->isOfClassType(k.id));
        // The plain class query accepts a base class as well, while the exact one accepts the
        // joint's own class alone.
        EXPECT_TRUE(c->isOfClassType(kBkConstraint_ID));
        EXPECT_FALSE(c->isOfExactClassType(kBkConstraint_ID));
        EXPECT_EQ(c->getMaxPartCount(), k.slots);
        EXPECT_TRUE(c->isEnabled()) << "enabled from construction";
        if (k.equation) {
            // Asserted rather than expected, because the next lines index element 0. The spring is
            // the row without an equation; it offers a distance coordinate instead.
            ASSERT_EQ(c->getConstraintEquationCount(), 1);
            EXPECT_EQ(c->getConstraintEquations()[0]->getIndex(), 0);
            EXPECT_STREQ(c->getConstraintEquations()[0]->getEquationName().c_str(), k.equation);
        } else {
            EXPECT_EQ(c->getConstraintEquationCount(), 0);
        }
        if (k.coordinate) {
            ASSERT_EQ(c->getCoordinateCount(), 1);
            EXPECT_EQ(c->getConstraintCoordinates()[0]->getIndex(), 0);
            EXPECT_STREQ(c->getConstraintCoordinates()[0]->getName(), k.coordinate);
        } else {
            EXPECT_EQ(c->getCoordinateCount(), 0);
        }
        // No equation of these joints has a friction record.
        EXPECT_FALSE(c->getConstraintEquationFrictionAvailable(0));
    }
}

TEST_F(BkCouplingJointsTest, TorqueBoundsStayOrdered)
{
    // Wraps the setters and getters of three unrelated joint classes, so that one sequence of
    // calls can be run on all of them. The lambdas hold references to the joints declared below,
    // which must outlive the table.
    struct Bounds {
        const char* name;
        std::function<void(BkReal)> setMax, setMin;
        std::function<BkReal()> max, min;
    };
    BkGearRatio gear;
    BkDifferential differential;
    BkScrewJoint screw;
    Bounds cases[] = {
        {"gear ratio", [&](BkReal t) { gear.setMaxTorque(t); }, [&](BkReal t) { gear.setMinTorque(t); },
         [&] { return gear.getMaxTorque(); }, [&] { return gear.getMinTorque(); }},
        {"differential", [&](BkReal t) { differential.setMaxTorque(t); },
         [&](BkReal t) { differential.setMinTorque(t); }, [&] { return differential.getMaxTorque(); },
         [&] { return differential.getMinTorque(); }},
        {"screw", [&](BkReal t) { screw.setMaxTorque(t); }, [&](BkReal t) { screw.setMinTorque(t); },
         [&] { return screw.getMaxTorque(); }, [&] { return screw.getMinTorque(); }},
    };
    for (const Bounds& b : cases) {
        SCOPED_TRACE(b.name);
        // The bounds start as wide as a double allows, which amounts to no limit.
        EXPECT_EQ(b.max(), DBL_MAX);
        EXPECT_EQ(b.min(), -DBL_MAX);
        b.setMax(10);
        b.setMin(-10);
        // Still above the minimum of -10, so the maximum alone changes, even though both bounds
        // are now negative.
        b.setMax(-5);
        EXPECT_EQ(b.min(), -10);
        EXPECT_EQ(b.max(), -5);
        // A maximum below the current minimum does not get clamped or refused: the two values
        // trade places. From [-10, -5], setting -20 makes it the minimum and the old minimum -10
        // the maximum.
        b.setMax(-20);
        EXPECT_EQ(b.min(), -20);
        EXPECT_EQ(b.max(), -10);
        b.setMax(1);
        b.setMin(-1);
        // The mirror case: from [-1, 1], a minimum of 5 becomes the maximum and the old maximum 1
        // becomes the minimum.
        b.setMin(5);
        EXPECT_EQ(b.min(), 1);
        EXPECT_EQ(b.max(), 5);
    }
}

TEST_F(BkCouplingJointsTest, GearRatioModes)
{
    BkGearRatio gear;
    EXPECT_EQ(gear.getGearRatio(), 1);
    EXPECT_EQ(gear.getPositionOffsetMeanLifeTime(), 1.0 / 6);
    {
        MessageCapture capture;
        gear.setMotionAngular(1, false);
        // Engage mode needs both gears to be angular. Gear 1 was just made linear, so the request
        // is refused with a warning and the mode stays off.
        gear.setEngageMode(true);
        EXPECT_EQ(capture.warnings.size(), 1u);
        EXPECT_FALSE(gear.getEngageMode());
        gear.setBacklash(0.2);
        // A negative backlash is refused and the 0.2 set before it is kept; a mean lifetime of 0
        // is treated the same way and 0.5 stays.
        gear.setBacklash(-0.1);
        gear.setPositionOffsetMeanLifeTime(0.5);
        gear.setPositionOffsetMeanLifeTime(0);
        // An index that is not a gear still gets an answer, true here and 0 for the reference
        // position, each with a warning. These bring the total to five: one for the engage mode,
        // two for the refused values and two for the indices.
        EXPECT_TRUE(gear.getMotionAngular(2));
        EXPECT_EQ(gear.getPartReferencePosition(2), 0);
        ASSERT_EQ(capture.warnings.size(), 5u);
        EXPECT_EQ(capture.warnings[1].text, "BkGearRatio::setBacklash: backlash must be larger of equal to 0.\n");
        EXPECT_EQ(capture.warnings[3].text, "BkGearRatio::setMotionAngular: Part index must be 0 or 1.\n");
        for (const auto& w : capture.warnings)
            EXPECT_EQ(w.level, 0);
    }
    EXPECT_EQ(gear.getBacklash(), 0.2);
    EXPECT_EQ(gear.getPositionOffsetMeanLifeTime(), 0.5);
    gear.setMotionAngular(1, true);
    gear.setEngageMode(true);
    EXPECT_TRUE(gear.getEngageMode());
    // Making either gear linear afterwards switches the engage mode off again, which keeps the
    // rule whatever the order of the calls.
    gear.setMotionAngular(0, false);
    EXPECT_FALSE(gear.getEngageMode());
    EXPECT_FALSE(gear.getMotionAngular(0));
}

TEST_F(BkCouplingJointsTest, GearRatioDriftIsRequestedWhilePositionalWithADifferential)
{
    // Declared before the gear so that they are destroyed after it.
    BkPart a(1), b(1);
    BkGearRatio gear(&a, &b, 2, BkVector3(0, 0, 1).v);
    // Reads the request flag straight from the underlying constraint record, since what matters is
    // whether the per-step update will be asked for.
    const auto requested = [&] { return gear.getQoConstraint()->head.needKinematicUpdate != 0; };
    gear.setPositional(true);
    EXPECT_FALSE(requested());
    gear.setDifferential(2);
    // The flag is worked out when setPositional or setDifferentialReferencePosition is called. A
    // new differential takes effect on it at the next of those calls, which is why the same
    // setPositional(true) is repeated below.
    EXPECT_FALSE(requested()) << "the differential alone changes nothing";
    gear.setPositional(true);
    EXPECT_TRUE(requested());
    gear.setPositional(false);
    EXPECT_FALSE(requested());
    gear.setPositional(true);
    gear.setDifferential(0);
    // With the differential back at 0 there is no drift to apply. This call recomputes the flag
    // and clears it, although the gear is still positional.
    gear.setDifferentialReferencePosition(1);
    EXPECT_FALSE(requested());
    gear.setDifferential(3);
    gear.setDifferentialReferencePosition(1);
    EXPECT_TRUE(requested());
}

TEST_F(BkCouplingJointsTest, AxesPerSlot)
{
    const BkVector3 x(1, 0, 0), y(0, 1, 0);
    // Generic over the joint type, so that one helper reads a slot of the screw, the gear ratio
    // and the differential.
    const auto axisOf = [](auto& joint, int slot) {
        BkVector3 a;
        joint.getAxis(slot, a.v);
        return a;
    };
    {
        BkScrewJoint screw;
        screw.setAxis(x.v);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(axisOf(screw, i), x) << "slot " << i;
        // On the screw, an indexed call changes that slot alone; the call without an index fills
        // all four.
        screw.setAxis(2, y.v);
        EXPECT_EQ(axisOf(screw, 1), x);
        EXPECT_EQ(axisOf(screw, 2), y);
        EXPECT_EQ(axisOf(screw, 3), x);
    }
    {
        BkGearRatio gear;
        gear.setAxis(x.v);
        // On the gear ratio, setting gear 1 also sets its reference, slot 1 + 2 = 3. The link runs
        // one way: setting slot 3 further down leaves gear 1 as it was.
        gear.setAxis(1, y.v);
        EXPECT_EQ(axisOf(gear, 0), x);
        EXPECT_EQ(axisOf(gear, 1), y);
        EXPECT_EQ(axisOf(gear, 2), x) << "a reference slot follows its gear";
        EXPECT_EQ(axisOf(gear, 3), y);
        gear.setAxis(3, x.v);
        EXPECT_EQ(axisOf(gear, 1), y) << "a reference slot alone";
        EXPECT_EQ(axisOf(gear, 3), x);
    }
    {
        BkDifferential d;
        d.setAxis(2, y.v);
        // The reference of gear 2 is slot 2 + 3 = 5.
        EXPECT_EQ(axisOf(d, 5), y);
    }
    // Slots outside the joint: setAxis of the gear ratio and differential is silent, the
    // others warn; getters answer the zero vector.
    MessageCapture capture;
    BkGearRatio gear;
    BkDifferential d;
    BkScrewJoint screw;
    gear.setAxis(4, x.v);
    d.setAxis(-1, x.v);
    EXPECT_TRUE(capture.warnings.empty());
    EXPECT_EQ(axisOf(gear, 4), BkVector3(0, 0, 0));
    EXPECT_EQ(axisOf(d, 6), BkVector3(0, 0, 0));
    EXPECT_EQ(axisOf(screw, -1), BkVector3(0, 0, 0));
    screw.setAxis(4, x.v);
    BkVector3 rel;
    gear.getAxisRel(7, rel.v);
    EXPECT_EQ(rel, BkVector3(0, 0, 0));
    gear.setAxisRel(-2, x.v);
    // Six calls warned: getAxis on the three joints, setAxis on the screw, and getAxisRel and
    // setAxisRel on the gear ratio. The two silent setAxis calls add nothing.
    ASSERT_EQ(capture.warnings.size(), 6u);
    EXPECT_EQ(capture.warnings[0].text, "BkGearRatio::getAxis: Part index must be 0 to 3.\n");
    EXPECT_EQ(capture.warnings[1].text, "BkDifferential::getAxis: Part index must be 0 to 5.\n");
}

TEST_F(BkCouplingJointsTest, DifferentialGearsAndPositions)
{
    BkPart a(1), b(1);
    {
        MessageCapture capture;
        const BkVector3 z(0, 0, 1);
        // The same part serves as gears 0 and 2. This is accepted and reported as information, not
        // as a warning, and slot 2 keeps the part.
        BkDifferential d(&a, &b, &a, nullptr, nullptr, nullptr, z.v, z.v, z.v);
        EXPECT_EQ(capture.infos.size(), 1u) << "the repeated gear is noticed once";
        EXPECT_EQ(d.getPart(2), &a);
    }
    BkDifferential d;
    d.setGearRatios(2, -1, 0.5);
    EXPECT_EQ(d.getGearRatio(1), -1);
    {
        MessageCapture capture;
        // Out-of-range gears answer 0 for the ratio and true for the angular motion. Along with
        // the setter and the negative lifetime that makes four warnings, listed in the order of
        // the calls.
        EXPECT_EQ(d.getGearRatio(3), 0);
        d.setMotionAngular(3, true);
        EXPECT_TRUE(d.getMotionAngular(-1));
        d.setPositionOffsetMeanLifeTime(-1);
        ASSERT_EQ(capture.warnings.size(), 4u);
        EXPECT_EQ(capture.warnings[1].text, "BkDifferential::setAngular: Part index must be 0, 1 or 2.\n");
        EXPECT_EQ(capture.warnings[2].text, "BkDifferential::setMotionAngular: Part index must be 0 , 1 or 2.\n");
    }
    // The refused -1 leaves the default lifetime in place.
    EXPECT_EQ(d.getPositionOffsetMeanLifeTime(), 1.0 / 6);
}

TEST_F(BkCouplingJointsTest, DifferentialResetTakesThePresentPositions)
{
    // Sliding gears measured along x from the world origin, where the empty reference slots
    // sit: the held relation sum(ratio_i pos_i) + offset = 0 starts with no error.
    const double ratio[3] = {1, 1, -2}, at[3] = {0.5, 1.5, 1};
    BkPart gears[3];
    for (int i = 0; i < 3; ++i)
        gears[i].setPosition(at[i], 0, 0);
    const BkVector3 x(1, 0, 0);
    BkDifferential d(&gears[0], &gears[1], &gears[2], nullptr, nullptr, nullptr, x.v, x.v, x.v);
    d.setGearRatios(ratio[0], ratio[1], ratio[2]);
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        // The motion has to be linear for the positions to be lengths along x; angular gears would
        // be measured by their turn instead.
        d.setMotionAngular(i, false);
        sum += ratio[i] * at[i];
    }
    // An arbitrary offset that the reset must replace; without it, an offset left at its starting
    // value could pass for a computed one.
    d.setDifferentialReferencePosition(7);
    d.resetPositions();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d.getPartReferencePosition(i), at[i], 1e-12) << i;
    // The offset cancels the weighted sum of the positions: 1 * 0.5 + 1 * 1.5 - 2 * 1 = 0, so it
    // comes out as 0 here.
    EXPECT_NEAR(d.getDifferentialReferencePosition(), -sum, 1e-12);
    EXPECT_NEAR(d.getDifferentialReferencePosition(), 0, 1e-12);
}

TEST_F(BkCouplingJointsTest, SpringLengths)
{
    BkSpring rigid;
    // DBL_MAX stands for a rigid spring, and it must come back exactly after a finite stiffness
    // was set in between. Finite values are compared to within a few units in the last place.
    EXPECT_EQ(rigid.getStiffness(), DBL_MAX);
    EXPECT_EQ(rigid.getNaturalLength(), 0);
    rigid.setStiffness(50);
    EXPECT_DOUBLE_EQ(rigid.getStiffness(), 50);
    rigid.setStiffness(DBL_MAX);
    EXPECT_EQ(rigid.getStiffness(), DBL_MAX);

    BkPart a(1), b(1);
    a.setPosition(0, 0, 0);
    b.setPosition(3, 4, 0);
    BkSpring spring(&a, &b, 1, 10, 0.5);
    EXPECT_EQ(spring.getNaturalLength(), 1);
    EXPECT_DOUBLE_EQ(spring.getStiffness(), 10);
    EXPECT_EQ(spring.getDamping(), 0.5);
    // Takes the present distance between the parts as the natural length: sqrt(3 * 3 + 4 * 4) = 5,
    // replacing the 1 given to the constructor.
    spring.resetNaturalLength();
    EXPECT_DOUBLE_EQ(spring.getNaturalLength(), 5);

    BkDistanceJoint tether(&a, &b, 2);
    // The length given is kept as it is, although the parts are 5 apart.
    EXPECT_EQ(tether.getDistance(), 2);
}

TEST_F(BkCouplingJointsTest, WinchTorquesAreMagnitudes)
{
    BkWinch winch;
    EXPECT_EQ(winch.getMaxTorque(), DBL_MAX);
    EXPECT_EQ(winch.getMinTorque(), 0);
    EXPECT_TRUE(winch.getPositional());
    winch.setMaxTorque(50);
    // The maximum has to be positive, so -5 and 0 are both ignored and 50 stays. The minimum may
    // be 0, its starting value, but not negative, so -1 is ignored and 20 stays.
    winch.setMaxTorque(-5);
    winch.setMaxTorque(0);
    winch.setMinTorque(20);
    winch.setMinTorque(-1);
    EXPECT_EQ(winch.getMaxTorque(), 50);
    EXPECT_EQ(winch.getMinTorque(), 20);
    // Opened after the torque calls, so the two warnings counted are those of the refused lifetime
    // and of the slot beyond the last, 3.
    MessageCapture capture;
    winch.setPositionOffsetMeanLifeTime(0);
    BkVector3 a;
    winch.getAxis(4, a.v);
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[0].text,
              "BkWinch::setPositionOffsetMeanLifeTime: positionOffsetMeanLifetime must be larger than time step.\n");
    EXPECT_EQ(a, BkVector3(0, 0, 0));
    EXPECT_EQ(winch.getPositionOffsetMeanLifeTime(), 1.0 / 6);
}
