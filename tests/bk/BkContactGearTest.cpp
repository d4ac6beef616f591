// The contact gear: its gear description and worm lead angle, and two meshing wheels in a
// simulated universe.

#include "Bk/BkContactGear.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkVector3.h"
#include "Bk/ConstraintEquation.h"
#include "BkCouplingSimulation.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <memory>
#include <string>

using namespace Bk;

namespace {

// The tests compare the full warning text, newline included. This message names setWormGearAngle,
// yet the tests meet it both through setWormGearLeadAngle and through the computation from a gear
// ratio.
const char* const kRange = "BkContactGear::setWormGearAngle: angle should be within -BK_PI/4 and BK_PI/4.\n";
const char* const kUnset = "BkContactGear::computeWormGearAngle: Requires radius and teeth count properly set\n";

// The frame is released before and after every test, so a test neither starts with a frame left by
// an earlier one nor hands its own on.
class BkContactGearTest : public ::testing::Test {
protected:
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }
};

} // namespace

TEST_F(BkContactGearTest, IdentityAndDefaults)
{
    BkContactGear c;
    EXPECT_STREQ(c.getClassName(), "BkContactGear");
    EXPECT_TRUE(c.isOfExactClassType(kBkContactGear_ID));
    EXPECT_TRUE(c.isOfClassType(kBkConstraint_ID));
    EXPECT_EQ(c.getMaxPartCount(), 2);
    EXPECT_TRUE(c.isEnabled());
    // ASSERT stops the test here if the count is wrong, because the next line reads element 0.
    ASSERT_EQ(c.getConstraintEquationCount(), 1);
    EXPECT_STREQ(c.getConstraintEquations()[0]->getEquationName().c_str(), BkConstraint::sEquationNameP0);
    EXPECT_EQ(c.getCoordinateCount(), 0);
    EXPECT_EQ(c.getRadius0(), 1);
    EXPECT_EQ(c.getRadius1(), 1);
    EXPECT_EQ(c.getGearType0(), BkContactGear::kGearCircular);
    EXPECT_EQ(c.getGearType1(), BkContactGear::kGearCircular);
    EXPECT_EQ(c.getStiffness(), DBL_MAX);
    EXPECT_EQ(c.getMaxForceForward(), DBL_MAX);
    // This gear was built without parts, so there is no pair of wheels that could mesh.
    EXPECT_FALSE(c.getGearsConnected());
}

// Both type setters enforce the rule against the other gear's current type, so the order of calls
// matters: a gear can leave circular only while the other one is circular.
TEST_F(BkContactGearTest, OneGearStaysCircular)
{
    BkContactGear c;
    MessageCapture capture;
    c.setGearType1(BkContactGear::kGearLinear);
    // Gear 1 is linear at this point, so making gear 0 a worm would leave no circular gear. The
    // call warns and gear 0 keeps its type.
    c.setGearType0(BkContactGear::kGearWorm);
    ASSERT_EQ(capture.warnings.size(), 1u);
    // Unlike the other messages checked here, this one ends without a newline.
    EXPECT_EQ(capture.warnings[0].text,
              "BkContactGear::setGearType0: at least one of the gear must be of type circular.");
    EXPECT_EQ(c.getGearType0(), BkContactGear::kGearCircular);
    c.setGearType1(BkContactGear::kGearCircular);
    c.setGearType0(BkContactGear::kGearWorm);
    // The mirrored refusal: gear 0 is now the worm, so gear 1 has to stay circular and a second
    // warning follows.
    c.setGearType1(BkContactGear::kGearLinear);
    EXPECT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(c.getGearType0(), BkContactGear::kGearWorm);
    EXPECT_EQ(c.getGearType1(), BkContactGear::kGearCircular);
}

TEST_F(BkContactGearTest, RefusedValuesKeepTheRecord)
{
    BkContactGear c;
    MessageCapture capture;
    c.setRadius0(-1);
    c.setRadius1(-1);
    c.setTeethCount0(-1);
    c.setTeethCount1(-1);
    c.setBacklash(-1);
    // Listed in the order of the calls above. The wording differs between the two teeth setters,
    // so each message is spelled out in full.
    const std::string expected[] = {
        "BkContactGear::setRadius0: radius must be larger of equal to 0.\n",
        "BkContactGear::setRadius1: radius must be larger of equal to 0.\n",
        "BkContactGear::setTeethCount0: count must >= 0.\n",
        "BkContactGear::setTeethCount1: count must be >= 0.\n",
        "BkContactGear::setBacklash: backlash must be larger of equal to 0.\n",
    };
    ASSERT_EQ(capture.warnings.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(capture.warnings[i].text, expected[i]);
        EXPECT_EQ(capture.warnings[i].level, 0);
    }
    EXPECT_EQ(c.getRadius0(), 1);
    EXPECT_EQ(c.getRadius1(), 1);
    EXPECT_EQ(c.getTeethCount0(), 0);
    EXPECT_EQ(c.getTeethCount1(), 0);
    EXPECT_EQ(c.getBacklash(), 0);
    // Zero is the lowest accepted radius; only negative values are refused.
    c.setRadius0(0);
    c.setTeethCount1(12);
    c.setBacklash(0.01);
    EXPECT_EQ(c.getRadius0(), 0);
    EXPECT_EQ(c.getTeethCount1(), 12);
    EXPECT_EQ(c.getBacklash(), 0.01);
}

TEST_F(BkContactGearTest, LeadAngleSetDirectly)
{
    BkContactGear c;
    MessageCapture capture;
    // pi/4 is about 0.785, so 0.8 lies just outside the range while 0.5 and -0.5 lie inside it.
    c.setWormGearLeadAngle(0.8);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text, kRange);
    EXPECT_EQ(c.getWormGearLeadAngle(), 0);
    c.setWormGearLeadAngle(0.5);
    // The tolerance allows for rounding in the last digits, as the angle need not come back bit
    // for bit.
    EXPECT_NEAR(c.getWormGearLeadAngle(), 0.5, 1e-15);
    c.setWormGearLeadAngle(-0.5);
    EXPECT_NEAR(c.getWormGearLeadAngle(), -0.5, 1e-15);
}

TEST_F(BkContactGearTest, LeadAngleFromTheGearRatio)
{
    // A worm of radius rw turning the wheel of radius rg at the ratio r: tan = rg / (r rw).
    const double rw = 0.5, rg = 2;
    // With rg = 2 and rw = 0.5, a ratio of 40 gives a tangent of 2 / 20 = 0.1, well inside the
    // range. The other two rows fail in different ways: an angle out of range leaves 0 behind,
    // whereas an unusable ratio leaves the earlier angle as it was.
    struct Case {
        double ratio;
        double tangent;      // stored afterwards, from a start of 0.3
        const char* warning; // or null
    } cases[] = {
        {40, rg / (40 * rw), nullptr},
        {2, 0, kRange},     // rg / (2 rw) = 2 would exceed pi/4
        {0.5, 0.3, kUnset}, // a ratio not above 1 in magnitude stores nothing
    };
    // Every case runs with the worm as gear 0 and again as gear 1, since the computation must pick
    // the worm's radius by gear type and not by slot.
    for (int worm = 0; worm < 2; ++worm) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::to_string(worm) + " " + std::to_string(k.ratio));
            BkContactGear c;
            if (worm == 0) {
                c.setGearType0(BkContactGear::kGearWorm);
                c.setRadius0(rw);
                c.setRadius1(rg);
            } else {
                c.setGearType1(BkContactGear::kGearWorm);
                c.setRadius1(rw);
                c.setRadius0(rg);
            }
            // A start other than 0 is what tells an angle reset to 0 from an angle left alone.
            c.setWormGearLeadAngle(atan(0.3));
            // Capturing begins after the set-up, so the counts below cover the computation alone.
            MessageCapture capture;
            c.computeWormGearLeadAngleFromGearRatio(k.ratio);
            EXPECT_NEAR(tan(c.getWormGearLeadAngle()), k.tangent, 1e-12);
            if (k.warning) {
                ASSERT_EQ(capture.warnings.size(), 1u);
                EXPECT_EQ(capture.warnings[0].text, k.warning);
            } else {
                EXPECT_TRUE(capture.warnings.empty());
            }
        }
    }
}

TEST_F(BkContactGearTest, LeadAngleFromTheGearLength)
{
    // A thread of lead L on a worm of radius r with n teeth: tan = L / (2 pi r n).
    const double r = 0.01, length = 0.02;
    BkContactGear c;
    c.setGearType1(BkContactGear::kGearWorm);
    c.setRadius1(r);
    c.setTeethCount1(2);
    MessageCapture capture;
    c.computeWormGearLeadAngleFromGearLength(length);
    // With these numbers the tangent is 0.02 / (2 pi 0.01 2) = 1 / (2 pi), about 0.159.
    EXPECT_NEAR(tan(c.getWormGearLeadAngle()), length / (2 * M_PI * r * 2), 1e-12);
    EXPECT_TRUE(capture.warnings.empty());
    // Two unusable inputs in turn, a length of 0 and then a teeth count of 0. Each warns once, and
    // the angle computed before survives both, as the last check shows.
    c.computeWormGearLeadAngleFromGearLength(0);
    c.setTeethCount1(0);
    c.computeWormGearLeadAngleFromGearLength(length);
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[0].text, kUnset);
    EXPECT_EQ(capture.warnings[1].text, kUnset);
    EXPECT_NEAR(tan(c.getWormGearLeadAngle()), 1 / (2 * M_PI), 1e-12);
}

TEST_F(BkContactGearTest, SettingAPartClearsTheOffset)
{
    BkPart a, b;
    b.setPosition(1.5, 0, 0);
    const BkReal axis[3] = {0, 0, 1};
    BkContactGear c(&a, &b, 0.5, 1, axis, axis);
    // Attached at each part's origin, the secondary axis across the line of centres.
    BkReal p[3], primary[3], secondary[3];
    c.getPartAttachmentPosition(1, p);
    EXPECT_EQ(BkVector3(p[0], p[1], p[2]), BkVector3(1.5, 0, 0));
    c.getPartAttachmentAxes(0, primary, secondary);
    EXPECT_NEAR(BkVector3(primary[0], primary[1], primary[2]).dot(BkVector3(0, 0, 1)), 1, 1e-12);
    // The axis is z and the line of centres is x, so the secondary axis lies along y. Its sign is
    // left open, hence fabs.
    EXPECT_NEAR(fabs(secondary[1]), 1, 1e-12);
    EXPECT_EQ(c.getRadius0(), 0.5);
    EXPECT_EQ(c.getRadius1(), 1);
    for (int slot = 0; slot < 2; ++slot) {
        // The offset is made nonzero before each call; otherwise the check for 0 would hold
        // without setPart doing anything. Setting the part that is already in the slot clears it
        // too.
        c.setOffsetPosition(0.25);
        c.setPart(slot, slot == 0 ? &a : &b);
        EXPECT_EQ(c.getOffsetPosition(), 0) << slot;
    }
    // The wheels' pitch circles touch: the gears mesh on the line of centres.
    EXPECT_TRUE(c.getGearsConnected());
    // The pitch circle of radius 0.5 about x = 0 and that of radius 1 about x = 1.5 touch at x =
    // 0.5.
    EXPECT_NEAR(c.getLastContactPosition()[0], 0.5, 1e-9);
}

TEST_F(BkCouplingJointsSimulation, ContactGearsTurnInverselyToTheirRadii)
{
    const BkVector3 axis(0, 0, 1);
    const double r0 = 0.5, r1 = 1, w0 = 2;
    BkHinge* drive0 = nullptr;
    BkPart* g0 = shaft(0.1, BkVector3(0, 0, 1), axis, &drive0);
    // The centres stand exactly r0 + r1 = 1.5 apart, so the pitch circles touch from the start.
    // This shaft is not driven; its turning has to come through the gear.
    BkPart* g1 = shaft(0.1, BkVector3(r0 + r1, 0, 1), axis);
    BkContactGear* gear = new BkContactGear(g0, g1, r0, r1, axis.v, axis.v);
    universe->addConstraint(gear);
    drive(drive0, w0);
    for (int step = 0; step < 120; ++step)
        frame->step();
    EXPECT_TRUE(gear->getGearsConnected());
    // The pitch circles roll on each other: w0 r0 = -w1 r1.
    const double turn0 = g0->getAngularVelocity()[2];
    // The expected speed follows from the measured speed of the first wheel, not from w0, so an
    // error of the drive is not counted against the gear. At exactly 2 rad/s the second wheel
    // turns at -2 * 0.5 / 1 = -1 rad/s.
    const double w1 = -turn0 * r0 / r1;
    EXPECT_NEAR(fabs(turn0), w0, 0.01 * w0);
    EXPECT_NEAR(g1->getAngularVelocity()[2], w1, 0.01 * fabs(w1));
}
