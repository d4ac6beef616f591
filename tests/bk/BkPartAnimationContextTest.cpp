#include "Bk/BkPartAnimationContext.h"
#include "MessageCapture.h"
#include "BkPartTestSupport.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {

class PartAnimation : public PartInUniverse {
protected:
    void SetUp() override
    {
        PartInUniverse::SetUp();
        universe->setGravity(0, 0, -9.81);
    }
    void expectAt(BkPart* p, const BkTransform& tm, double tolerance = 1e-9)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(p->getTransform()(i, j), tm(i, j), tolerance) << i << "," << j;
    }
};

TEST_F(PartAnimation, AFollowerOfAHostDrivenLeaderStandsAtItBeforeTheStep)
{
    BkPart* leader = add(0.0);
    BkPart* follower = add(0.0);
    step(); // the follower runs its own chain until it follows, then only its leader's does
    follower->getAnimationContext()->followPart(leader, false);
    step();
    BkTransform seen;
    BkVector3 velocity;
    CallingSubscriber inside([&] {
        seen = follower->getTransform();
        velocity = follower->getLinearVelocity();
    });
    universe->addUpdateSubscriber(&inside);
    const BkTransform target = BkTransform::createTranslation(BkVector3(1, 2, 3));
    leader->setTransform(target, h);
    step();
    universe->removeUpdateSubscriber(&inside);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(seen(3, i), target(3, i), 1e-9);
    // The follower moved from the origin to the target over one step: v = Δx / h.
    EXPECT_NEAR(velocity[0], 1 / h, 1e-6);
    EXPECT_NEAR(velocity[2], 3 / h, 1e-6);
}

// A chain C follows B follows A, A moved by the host at speed v: whichever link is made
// first, B and C run once per step, stand at A's pose and move with A's velocity v.
TEST_F(PartAnimation, AChainFollowsItsHeadOnceAStepInEitherLinkOrder)
{
    for (bool tailFirst : {false, true}) {
        SetUp();
        BkPart* a = add(0.0);
        BkPart* b = add(0.0);
        BkPart* c = add(0.0);
        step(); // B and C run chains of their own until they follow
        if (tailFirst) {
            c->getAnimationContext()->followPart(b, false);
            b->getAnimationContext()->followPart(a, false);
        } else {
            b->getAnimationContext()->followPart(a, false);
            c->getAnimationContext()->followPart(b, false);
        }
        const double v = 1;
        for (int i = 1; i <= 5; ++i) {
            a->setTransform(BkTransform::createTranslation(BkVector3(v * h * i, 0, 0)), h);
            step();
            for (BkPart* p : {b, c}) {
                EXPECT_NEAR(p->getPosition()[0], a->getPosition()[0], 1e-9) << "tail first " << tailFirst;
                EXPECT_NEAR(p->getLinearVelocity()[0], v, 1e-6) << "tail first " << tailFirst << ", step " << i;
            }
        }
        TearDown();
    }
}

TEST_F(PartAnimation, AFollowerOfADynamicPartTakesItsPoseOfTheSameStep)
{
    BkPart* leader = add(1.0);
    BkPart* follower = add(0.0);
    follower->getAnimationContext()->followPart(leader, true);
    step(3);
    expectAt(follower, leader->getTransform());
}

TEST_F(PartAnimation, AnOffsetPlacesTheFollowerAtOnceWithoutVelocity)
{
    BkPart* leader = add(0.0);
    leader->setPosition(1, 0, 0);
    BkPart* follower = add(0.0);
    step();
    const BkTransform offset = BkTransform::createTranslation(BkVector3(0, 2, 0));
    follower->getAnimationContext()->followPart(leader, true, &offset);
    BkTransform expected(offset);
    expected.postCompound(leader->getTransform());
    expectAt(follower, expected);
    EXPECT_NEAR(follower->getLinearVelocity()[1], 0.0, 1e-12);
}

TEST_F(PartAnimation, ALinkClosingACycleIsDropped)
{
    BkPart* a = add(0.0);
    BkPart* b = add(0.0);
    const BkTransform offset;
    a->getAnimationContext()->followPart(b, false);
    b->getAnimationContext()->followPart(a, false, &offset); // leaks nothing under LeakSanitizer
    EXPECT_EQ(b->getAnimationContext()->getLeaderPart(), nullptr);
    EXPECT_EQ(b->getAnimationContext()->getAnimationDriver(), nullptr);
    EXPECT_EQ(a->getAnimationContext()->getLeaderPart(), b);
    a->getAnimationContext()->followPart(a, false);
    EXPECT_EQ(a->getAnimationContext()->getLeaderPart(), nullptr);
}

TEST_F(PartAnimation, OffsetFollowingReusesOneDriverUntilItFollowsWithoutOne)
{
    BkPart* leader = add(0.0);
    BkPart* follower = add(0.0);
    BkPartAnimationContext* context = follower->getAnimationContext();
    const BkTransform first = BkTransform::createTranslation(BkVector3(1, 0, 0));
    const BkTransform second = BkTransform::createTranslation(BkVector3(0, 1, 0));
    context->followPart(leader, false, &first);
    BkPartAnimationContext::AnimationDriver* driver = context->getAnimationDriver();
    context->followPart(leader, true, &second);
    EXPECT_EQ(context->getAnimationDriver(), driver);
    expectAt(follower, second);
    context->followPart(leader, false);
    EXPECT_NE(context->getAnimationDriver(), driver);
    EXPECT_NE(context->getAnimationDriver(), nullptr);
}

TEST_F(PartAnimation, DestroyingALeaderLeavesItsFollowersAnimatedAndAlone)
{
    BkPart* leader = add(0.0);
    BkPart* follower = add(0.0);
    follower->getAnimationContext()->followPart(leader, false);
    universe->destroyPart(leader);
    EXPECT_EQ(follower->getAnimationContext()->getLeaderPart(), nullptr);
    EXPECT_EQ(follower->getAnimationContext()->getAnimationDriver(), nullptr);
    EXPECT_EQ(follower->getControl(), BkPart::kControlAnimated);
    step();
}

TEST_F(PartAnimation, ADisabledDriverLeavesThePartDynamicWhileItsFollowersAreDriven)
{
    BkPart* leader = add(0.0);
    BkPart* middle = add(0.0);
    BkPart* last = add(0.0);
    middle->getAnimationContext()->followPart(leader, false);
    last->getAnimationContext()->followPart(middle, false);
    middle->getAnimationContext()->disableAnimationDriver();
    EXPECT_NE(middle->getAnimationContext()->getAnimationDriver(), nullptr);
    EXPECT_EQ(middle->getControl(), BkPart::kControlDynamic);
    leader->setPosition(5, 0, 0);
    step(2);
    // The middle part falls freely instead of following; the last one stands on it.
    EXPECT_LT(middle->getPosition()[2], 0.0);
    EXPECT_NEAR(middle->getPosition()[0], 0.0, 1e-12);
    expectAt(last, middle->getTransform());
}

TEST_F(PartAnimation, EnablingWithoutADriverOnlyWarns)
{
    BkPart* p = add(1.0);
    MessageCapture capture;
    p->getAnimationContext()->enableAnimationDriver(nullptr);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text,
              "BkPartAnimationContext::enableAnimationDriver: no animation driver present.\n");
    EXPECT_EQ(p->getControl(), BkPart::kControlDynamic);
}

} // namespace
