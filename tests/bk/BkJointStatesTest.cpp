// Saved states of the coupling, line and relative-pose joints: each puts back what its
// class adds to the base's state, and ignores a state of another class.

#include "Bk/BkContactGear.h"
#include "Bk/BkContactGearState.h"
#include "Bk/BkDistanceJoint.h"
#include "Bk/BkDistanceJointState.h"
#include "Bk/BkDoubleWinch.h"
#include "Bk/BkDoubleWinchState.h"
#include "Bk/BkFrame.h"
#include "Bk/BkGearRatio.h"
#include "Bk/BkGearRatioState.h"
#include "Bk/BkPart.h"
#include "Bk/BkRPRO.h"
#include "Bk/BkRPROState.h"
#include "Bk/BkSpring.h"
#include "Bk/BkSpringState.h"
#include "Bk/BkSumDistance.h"
#include "Bk/BkSumDistanceState.h"
#include "Bk/BkVector3.h"
#include "Bk/BkWinch.h"
#include "Bk/BkWinchState.h"
#include "QodBaseConstraint.h"

#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <memory>

using namespace Bk;

namespace {

// The frame is released before and after each test, so no test sees a frame left by another. The
// two parts are members, so they outlive both the joints made in a test body and the release in
// TearDown.
class BkJointStatesTest : public ::testing::Test {
protected:
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }

    BkPart a{1}, b{1};
};

} // namespace

// One value per class: saved, changed, restored.
TEST_F(BkJointStatesTest, OneValueRoundTrips)
{
    // Each row brings its own maker, setter and getter, so one loop can test unrelated classes
    // through the base pointer. The static casts hold because a row's functions are used just on
    // the joint that its own maker returned.
    struct Case {
        const char* name;
        std::function<BkConstraint*(BkPart*, BkPart*)> make;
        std::function<void(BkConstraint*, double)> set;
        std::function<double(BkConstraint*)> get;
        double saved;
    } cases[] = {
        {"contact gear",
         [](BkPart* p, BkPart* q) { return new BkContactGear(p, q, 1, 1, BkVector3(0, 0, 1).v, BkVector3(0, 0, 1).v); },
         [](BkConstraint* c, double v) { static_cast<BkContactGear*>(c)->setOffsetPosition(v); },
         [](BkConstraint* c) { return static_cast<BkContactGear*>(c)->getOffsetPosition(); }, 0.125},
        {"distance joint", [](BkPart* p, BkPart* q) { return new BkDistanceJoint(p, q, 1); },
         [](BkConstraint* c, double v) { static_cast<BkDistanceJoint*>(c)->setDistance(v); },
         [](BkConstraint* c) { return static_cast<BkDistanceJoint*>(c)->getDistance(); }, 2.5},
        {"spring", [](BkPart* p, BkPart* q) { return new BkSpring(p, q, 1, 10, 0); },
         [](BkConstraint* c, double v) { static_cast<BkSpring*>(c)->setNaturalLength(v); },
         [](BkConstraint* c) { return static_cast<BkSpring*>(c)->getNaturalLength(); }, 1.5},
        {"double winch", [](BkPart*, BkPart*) { return new BkDoubleWinch(); },
         [](BkConstraint* c, double v) { static_cast<BkDoubleWinch*>(c)->setLineLength(v); },
         [](BkConstraint* c) { return static_cast<BkDoubleWinch*>(c)->getLineLength(); }, 3},
        {"sum distance", [](BkPart* p, BkPart* q) { return new BkSumDistance(1, p, q, nullptr); },
         [](BkConstraint* c, double v) { static_cast<BkSumDistance*>(c)->setDistance(v); },
         [](BkConstraint* c) { return static_cast<BkSumDistance*>(c)->getDistance(); }, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The caller owns both the joint and the state. The state is declared second, so it is
        // destroyed first in each pass.
        std::unique_ptr<BkConstraint> c(k.make(&a, &b));
        k.set(c.get(), k.saved);
        std::unique_ptr<BkConstraintState> state(c->createState());
        ASSERT_TRUE(state);
        // The value is moved well away before the restore, so a restore that does nothing fails:
        // the distance joint goes 2.5, 6.5, 2.5. The sum distance saves 0, which checks that a
        // zero is put back like any other value.
        k.set(c.get(), k.saved + 4);
        EXPECT_TRUE(c->restoreState(state.get()));
        EXPECT_EQ(k.get(c.get()), k.saved);
    }
}

// createState returns a base pointer, so the dynamic casts check the actual class of the object.
// The joints here have no parts, so a state can also be taken from a bare joint.
TEST_F(BkJointStatesTest, StatesAreOfTheirClass)
{
    BkContactGear gear;
    BkSumDistance chain;
    std::unique_ptr<BkConstraintState> gearState(gear.createState());
    std::unique_ptr<BkConstraintState> chainState(chain.createState());
    EXPECT_NE(dynamic_cast<BkContactGearState*>(gearState.get()), nullptr);
    EXPECT_NE(dynamic_cast<BkSumDistanceState*>(chainState.get()), nullptr);
    // A state made by hand starts from zero.
    EXPECT_EQ(BkWinchState().mPositionOffsetMeanLifetime, 0);
    // The zero matters to the restore: a quaternion of all zeros means that the state holds no
    // target, so a state made by hand does not change a joint's target.
    EXPECT_EQ(BkRPROState().mQuaternion[0], 0);
}

// The offset goes 0.25, 0, 0.25. A restore that wrote the offset before setting the parts would
// lose it again.
TEST_F(BkJointStatesTest, ContactGearPartChangeClearsTheOffsetAndRestoreSetsIt)
{
    const BkVector3 z(0, 0, 1);
    BkContactGear gear(&a, &b, 1, 1, z.v, z.v);
    gear.setOffsetPosition(0.25);
    std::unique_ptr<BkConstraintState> state(gear.createState());
    // Setting the part that is already there still clears the offset; the joint does not skip the
    // call because the part is unchanged.
    gear.setPart(1, &b);
    EXPECT_EQ(gear.getOffsetPosition(), 0);
    // The restore sets the parts again, which clears the offset, then puts it back.
    gear.restoreState(state.get());
    EXPECT_EQ(gear.getOffsetPosition(), 0.25);
}

// The reference positions are set after the state is taken, and the restore has to drop them to
// zero rather than leave 1, 2 and 3 in place.
TEST_F(BkJointStatesTest, GearRatioRestoreZeroesTheHeldPositions)
{
    BkGearRatio gear(&a, &b, 2, BkVector3(0, 0, 1).v);
    std::unique_ptr<BkConstraintState> state(gear.createState());
    EXPECT_NE(dynamic_cast<BkGearRatioState*>(state.get()), nullptr);
    gear.setPartReferencePosition(0, 1);
    gear.setPartReferencePosition(1, 2);
    gear.setDifferentialReferencePosition(3);
    gear.restoreState(state.get());
    EXPECT_EQ(gear.getPartReferencePosition(0), 0);
    EXPECT_EQ(gear.getPartReferencePosition(1), 0);
    EXPECT_EQ(gear.getDifferentialReferencePosition(), 0);
}

TEST_F(BkJointStatesTest, WinchRestoresItsFiveValuesInOrder)
{
    BkPart drum(1);
    BkWinch winch(&drum, &a, &b, 1, BkVector3(1, 0, 0).v, nullptr);
    // The lambda reads the flag from the live record at each call, so it can be checked before the
    // change, after it and after the restore.
    const auto requested = [&] { return winch.getQoConstraint()->head.needKinematicUpdate != 0; };
    winch.setDistance(2);
    winch.setFirstPartReferencePosition(0.5);
    winch.setDifferentialReferencePosition(-1);
    // A differential other than zero is what requests the kinematic update, so the saved value
    // must not be 0 for the flag to be worth checking.
    winch.setDifferential(0.25);
    winch.setPositionOffsetMeanLifeTime(0.5);
    ASSERT_TRUE(requested());
    std::unique_ptr<BkConstraintState> state(winch.createState());
    winch.setDistance(7);
    winch.setFirstPartReferencePosition(7);
    winch.setDifferentialReferencePosition(7);
    // The other values change to 7, but the differential goes to 0 so that the request is
    // withdrawn. Its return after the restore then shows that the flag was worked out again along
    // with the value.
    winch.setDifferential(0);
    winch.setPositionOffsetMeanLifeTime(7);
    EXPECT_FALSE(requested());
    winch.restoreState(state.get());
    // The five saved values all differ, except for the two of 0.5, so most mix-ups between fields
    // would show here.
    EXPECT_EQ(winch.getDistance(), 2);
    EXPECT_EQ(winch.getFirstPartReferencePosition(), 0.5);
    EXPECT_EQ(winch.getDifferentialReferencePosition(), -1);
    EXPECT_EQ(winch.getDifferential(), 0.25);
    EXPECT_EQ(winch.getPositionOffsetMeanLifeTime(), 0.5);
    EXPECT_TRUE(requested()) << "the drift follows the restored differential";
}

TEST_F(BkJointStatesTest, RPRORestoresItsTarget)
{
    b.setPosition(1, 0, 0);
    const BkReal at[3] = {0.5, 0, 0};
    BkRPRO rpro(&a, &b, at);
    // The quaternion takes half the angle, so 0.3 stands for a turn of 0.6 radians about z.
    const double half = 0.3;
    const BkReal saved[4] = {cos(half), 0, 0, sin(half)};
    rpro.setRelativeQuaternion(saved);
    std::unique_ptr<BkConstraintState> state(rpro.createState());
    const BkReal other[4] = {1, 0, 0, 0};
    rpro.setRelativeQuaternion(other);
    rpro.restoreState(state.get());
    BkReal q[4];
    rpro.getRelativeQuaternion(q);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(q[i], saved[i], 1e-12) << i;

    // A state with no target leaves the present one.
    BkRPROState* rproState = dynamic_cast<BkRPROState*>(state.get());
    // The cast has to succeed before the loop below writes through the pointer.
    ASSERT_NE(rproState, nullptr);
    // All four components are cleared, since a zero quaternion is how the state says that it has
    // no target.
    for (BkReal& component : rproState->mQuaternion)
        component = 0;
    // The joint is first put back to the identity. If the restore still applied the old target,
    // the first component would be cos 0.3, about 0.955, instead of 1.
    rpro.setRelativeQuaternion(other);
    rpro.restoreState(state.get());
    rpro.getRelativeQuaternion(q);
    EXPECT_NEAR(q[0], 1, 1e-12);
}
