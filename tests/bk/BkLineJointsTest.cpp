// The double winch and the sum distance: their lines, segments and parts, and an Atwood
// machine hanging from a sum distance.

#include "Bk/BkDoubleWinch.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkSumDistance.h"
#include "Bk/BkVector3.h"
#include "Bk/ConstraintEquation.h"
#include "BkCouplingSimulation.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <functional>
#include <memory>

using namespace Bk;

namespace {

// Releases the global frame before and after each test, so no state of the frame carries over from
// one test to the next.
class BkLineJointsTest : public ::testing::Test {
protected:
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }
};

// Works for a slot without a part too; the segment test uses it to find where the last segment
// ends.
BkVector3 at(const BkConstraint& c, int slot)
{
    BkVector3 p;
    c.getPartAttachmentPosition(slot, p.v);
    return p;
}

} // namespace

TEST_F(BkLineJointsTest, Identity)
{
    struct Case {
        std::function<BkConstraint*()> make;
        const char* name;
        int id;
        int slots;
    } cases[] = {
        {[] { return new BkDoubleWinch(); }, "BkDoubleWinch", kBkDoubleWinch_ID, 2},
        {[] { return new BkSumDistance(); }, "BkSumDistance", kBkSumDistance_ID, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // These constraints never enter a universe, so the test has to delete them itself.
        std::unique_ptr<BkConstraint> c(k.make());
        EXPECT_STREQ(c->getClassName(), k.name);
        EXPECT_TRUE(c->isOfExactClassType(k.id));
        EXPECT_TRUE(c->isOfClassType(kBkConstraint_ID));
        EXPECT_EQ(c->getMaxPartCount(), k.slots);
        EXPECT_TRUE(c->isEnabled());
        ASSERT_EQ(c->getConstraintEquationCount(), 1);
        EXPECT_STREQ(c->getConstraintEquations()[0]->getEquationName().c_str(), BkConstraint::sEquationNameD);
        EXPECT_EQ(c->getCoordinateCount(), 0);
    }
}

TEST_F(BkLineJointsTest, DoubleWinchLine)
{
    BkPart p0, p1;
    p1.setPosition(2, 0, 0);
    const BkReal pos0[3] = {0, 0, 0}, pos1[3] = {2, 0, 0};
    const BkReal z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    const double r0 = 0.2, r1 = 0.3;
    BkDoubleWinch w(&p0, &p1, r0, r1, pos0, pos1, z, z, x, x);
    EXPECT_EQ(w.getRadius(0), r0);
    EXPECT_EQ(w.getRadius(1), r1);
    EXPECT_DOUBLE_EQ(w.getMinLineLength(), r0 + r1);
    // The line leaves each pulley on its rim.
    for (int i = 0; i < 2; ++i) {
        const BkVector3 centre = i == 0 ? BkVector3(0, 0, 0) : BkVector3(2, 0, 0);
        // The looser tolerance suits the line points, which are found by iteration; the step count
        // is the accuracy setting changed further down.
        EXPECT_NEAR((w.getLineAttachment(i) - centre).length(), w.getRadius(i), 1e-6) << i;
    }
    const double span = (w.getLineAttachment(0) - w.getLineAttachment(1)).length();
    EXPECT_NEAR(w.getLineLength(), w.getLineCount() * span, 1e-12);
    w.setLineCount(3);
    // Recomputes the length from the present geometry, with the new number of strands: three times
    // the span.
    EXPECT_NEAR(w.updateAndGetCurrentLineLength(), 3 * span, 1e-9);

    MessageCapture capture;
    w.setRadius(2, 1);
    EXPECT_EQ(w.getRadius(-1), 0);
    EXPECT_EQ(w.getLineAttachment(2), BkVector3(0, 0, 0));
    // One warning for each index outside 0 and 1. The setter changes nothing the test can see, and
    // the getters answer with zero.
    EXPECT_EQ(capture.warnings.size(), 3u);

    // The iteration count is static and shared by all winches, so the test remembers it and puts
    // it back at the end.
    const int count = BkDoubleWinch::getLineAttachmentPositionAccuracy();
    BkDoubleWinch::setLineAttachmentPositionAccuracy(0);
    ASSERT_EQ(capture.warnings.size(), 4u);
    EXPECT_EQ(capture.warnings[3].text,
              "BkDoubleWinch::setLineAttachmentPositionAccuracy: requires iteration count > 0");
    EXPECT_EQ(BkDoubleWinch::getLineAttachmentPositionAccuracy(), count);
    BkDoubleWinch::setLineAttachmentPositionAccuracy(count + 1);
    EXPECT_EQ(BkDoubleWinch::getLineAttachmentPositionAccuracy(), count + 1);
    BkDoubleWinch::setLineAttachmentPositionAccuracy(count);
}

TEST_F(BkLineJointsTest, SumDistanceSegments)
{
    BkPart a, b, c;
    b.setPosition(3, 0, 0);
    c.setPosition(3, 4, 0);
    BkSumDistance s(1, &a, &b, &c);
    EXPECT_EQ(s.getDistance(), 1);
    EXPECT_EQ(s.getMinForce(), 0);
    // The allowed force starts at 0, so the constraint acts in one direction only, as a rope does.
    EXPECT_EQ(s.getMaxForce(), DBL_MAX);
    // The third segment ends at the empty slot 3's attachment point.
    EXPECT_EQ(s.getSegmentCount(), 3);
    const double l0 = (at(s, 0) - at(s, 1)).length();
    const double l1 = (at(s, 1) - at(s, 2)).length();
    const double l2 = (at(s, 2) - at(s, 3)).length();
    s.setLineCount(BkSumDistance::kSegment2, 2);
    // A segment counts as often as it has lines, so the doubled middle segment enters twice.
    EXPECT_NEAR(s.getCurrentDistance(), l0 + 2 * l1 + l2, 1e-12);
    // The length returned and stored by the reset takes the doubled segment once, unlike the
    // current distance checked above.
    EXPECT_NEAR(s.resetDistance(), l0 + l1 + l2, 1e-12);
    EXPECT_NEAR(s.getDistance(), l0 + l1 + l2, 1e-12);

    // A mid point lengthens its segment to the two legs through it.
    const BkVector3 m(0, 3, 0);
    s.addSegmentMidPoint(0, m);
    // A null output is accepted, which turns the call into a plain test for whether a mid point
    // exists.
    EXPECT_TRUE(s.getSegmentMidPoint(0, nullptr));
    BkVector3 read;
    EXPECT_TRUE(s.getSegmentMidPoint(0, &read));
    EXPECT_EQ(read, m);
    // Only the first segment is rerouted, from slot 0 to m and on to slot 1; the doubled second
    // segment and the third stay as they were.
    EXPECT_NEAR(s.getCurrentDistance(), (at(s, 0) - m).length() + (m - at(s, 1)).length() + 2 * l1 + l2, 1e-12);
    s.removeSegmentMidPoint(0);
    EXPECT_FALSE(s.getSegmentMidPoint(0, &read));

    s.setLineCount(BkSumDistance::kSegment3, 0);
    // A line count of 0 takes the segment out, so the chain now ends at the third part.
    EXPECT_EQ(s.getSegmentCount(), 2);
}

TEST_F(BkLineJointsTest, SumDistanceRefusesSegmentsOutsideTheChain)
{
    BkSumDistance s;
    MessageCapture capture;
    // Six part slots leave five segments, 0 to 4, so 5 is the first index past the end.
    for (int segment : {5, -1}) {
        s._setLineCount(segment, 3);
        EXPECT_EQ(s._getLineCount(segment), 0);
        s.addSegmentMidPoint(segment, BkVector3(1, 2, 3));
        s.removeSegmentMidPoint(segment);
        EXPECT_FALSE(s.getSegmentMidPoint(segment, nullptr));
    }
    // Five calls for each of two bad indices. The messages come in call order: entry 0 belongs to
    // _setLineCount, entry 2 to addSegmentMidPoint.
    ASSERT_EQ(capture.fatals.size(), 10u);
    EXPECT_NE(capture.fatals[0].text.find("BkSumDistance::_setLineCount: segment count must be lower than 5"),
              std::string::npos);
    EXPECT_NE(capture.fatals[2].text.find("BkSumDistance::addSegmentMidPoint: segment cound must be lower than 5"),
              std::string::npos);
    // Refused writes must not reach a valid segment: all five still have their initial count of 1.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(s._getLineCount(k), 1);
}

TEST_F(BkLineJointsTest, SumDistanceRetrievesAndInsertsParts)
{
    BkPart a, b, c, other;
    BkSumDistance s(0, &a, &b, &c);
    const BkReal offsetC[3] = {0, 0, 0.5};
    s.setPartAttachmentPositionRel(2, offsetC);
    // Three different counts, so that the checks below show which one moved where.
    s._setLineCount(0, 2);
    s._setLineCount(1, 3);
    s._setLineCount(2, 4);

    // A part that is not in the chain is ignored, and the slots stay as they are.
    s.retrievePart(&other);
    EXPECT_EQ(s.getPart(1), &b);

    // Taking out slot 1 closes the gap: c moves from slot 2 to slot 1 and brings its offset and
    // its line count of 4 along, while the count of 3 goes with the removed part.
    s.retrievePart(1);
    EXPECT_EQ(s.getPart(0), &a);
    EXPECT_EQ(s.getPart(1), &c);
    EXPECT_EQ(s.getPart(2), nullptr);
    EXPECT_EQ(s._getLineCount(0), 2);
    EXPECT_EQ(s._getLineCount(1), 4);
    BkVector3 rel;
    s.getPartAttachmentPositionRel(1, rel.v);
    EXPECT_EQ(rel, BkVector3(offsetC[0], offsetC[1], offsetC[2]));

    const BkVector3 p(0.1, 0.2, 0.3);
    // The opposite move: c goes back to slot 2 with the same offset and count, and b gets p as its
    // attachment relative to itself.
    s.insertPart(1, &b, p);
    EXPECT_EQ(s.getPart(0), &a);
    EXPECT_EQ(s.getPart(1), &b);
    EXPECT_EQ(s.getPart(2), &c);
    EXPECT_EQ(s._getLineCount(2), 4);
    s.getPartAttachmentPositionRel(1, rel.v);
    EXPECT_NEAR((rel - p).length(), 0, 1e-12);
    s.getPartAttachmentPositionRel(2, rel.v);
    EXPECT_EQ(rel, BkVector3(offsetC[0], offsetC[1], offsetC[2]));

    MessageCapture capture;
    s.insertPart(-1, &other, p);
    s.insertPart(6, &other, p);
    // Fills the last slot. The next insertion at 0 would have to push this part out of the chain,
    // so it is refused; together with the indices -1 and 6 that makes three warnings.
    s.setPart(5, &other);
    s.insertPart(0, &other, p);
    EXPECT_EQ(capture.warnings.size(), 3u);
    EXPECT_EQ(s.getPart(0), &a);
}

TEST_F(BkCouplingJointsSimulation, SumDistanceAtwoodMachine)
{
    // A rope from m1 over a static pulley to m2: a = g (m2 - m1) / (m1 + m2).
    const double m1 = 1, m2 = 3;
    anchor->setPosition(0, 0, 2);
    BkPart* light = body(m1, 0.1, BkVector3(0, 0, 0));
    BkPart* heavy = body(m2, 0.1, BkVector3(0, 0, -0.5));
    BkSumDistance* rope = new BkSumDistance(0, light, anchor, heavy);
    // Without the third segment the rope ends at the heavy body instead of running on to the empty
    // slot 3.
    rope->setLineCount(BkSumDistance::kSegment3, 0);
    ASSERT_EQ(rope->getSegmentCount(), 2);
    // The rope was built with distance 0. Taking the current length as rest length lets the
    // machine start without a pull to shorten it.
    rope->resetDistance();
    universe->addConstraint(rope);
    const int steps = 30;
    for (int step = 0; step < steps; ++step)
        frame->step();
    // With masses 1 and 3 this is g × 2 / 4, half of g. The heavy body sinks and the light one
    // rises at the same speed, v = a t.
    const double a = g * (m2 - m1) / (m1 + m2);
    const double t = steps * h;
    EXPECT_NEAR(heavy->getLinearVelocity()[2], -a * t, 0.01 * a * t);
    EXPECT_NEAR(light->getLinearVelocity()[2], a * t, 0.01 * a * t);
}

// The per-step updates of the line kinds run once they are in a universe: each rest length
// moves at its rate, h times the rate per step.
TEST_F(BkCouplingJointsSimulation, LineRestLengthsMoveAtTheirRates)
{
    BkPart* bob = body(1, 0.1, BkVector3(0, 0, -1));
    // A static bob keeps the geometry fixed, so any change of length comes from the set rates
    // alone.
    bob->setControl(BkPart::kControlStatic);
    BkSumDistance* chain = new BkSumDistance(0, anchor, bob, nullptr);
    chain->setLineCount(BkSumDistance::kSegment2, 0);
    const double start = chain->resetDistance();
    const double rate = 0.25;
    chain->setDistanceVelocity(rate);
    universe->addConstraint(chain);

    const BkReal pos0[3] = {0, 0, 0}, pos1[3] = {0, 0, -1};
    const BkReal y[3] = {0, 1, 0}, x[3] = {1, 0, 0};
    BkDoubleWinch* winch = new BkDoubleWinch(anchor, bob, 0.1, 0.1, pos0, pos1, y, y, x, x);
    // Read before the line count becomes 2; setting the count leaves this stored length alone,
    // which the last check depends on.
    const double line = winch->getLineLength();
    winch->setLineCount(2);
    winch->setLineLengthVelocity(rate);
    universe->addConstraint(winch);

    const int steps = 30;
    for (int step = 0; step < steps; ++step)
        frame->step();
    // 30 steps at 0.25 add 7.5 h to the chain. The winch shares the same rate between two strands
    // and gains 3.75 h.
    EXPECT_NEAR(chain->getDistance(), start + steps * h * rate, 1e-9);
    // Still pulleys: the line pays out at the rate shared among its strands.
    EXPECT_NEAR(winch->getLineLength(), line + steps * h * rate / 2, 1e-9);
}
