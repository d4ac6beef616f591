#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {
struct Actions {
    bool c, d, i, k, r;
};

Actions actionsOf(const BkFrameStepperOption& o)
{
    return {o.getUpdateActionCollision(), o.getUpdateActionDynamics(), o.getUpdateActionIntegrate(),
            o.getUpdateActionCheck(), o.getUpdateActionRecovery()};
}
} // namespace

TEST(BkFrameStepperOption, EachModeSetsItsUpdateActions)
{
    BkFrameStepperOption& o = BkFrameStepperOption::sBkFrameStepperOption;
    typedef BkFrameStepperOption M;
    struct Case {
        M::StepperModeEnum mode;
        Actions actions;
    } cases[] = {
        {M::kModeNormal, {1, 1, 1, 0, 0}},         {M::kModeCheck, {1, 1, 1, 1, 0}},
        {M::kModeSafe, {1, 1, 1, 1, 1}},           {M::kModeDoNothing, {0, 0, 0, 0, 0}},
        {M::kModeCollisionOnly, {1, 0, 0, 0, 0}},  {M::kModeCollisionAndDynamics, {1, 1, 0, 1, 0}},
        {M::kModeDynamicsAndIntegrationOnly, {0, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        o.setStepperMode(c.mode);
        const Actions a = actionsOf(o);
        EXPECT_EQ(o.getStepperMode(), c.mode);
        EXPECT_EQ(a.c, c.actions.c) << c.mode;
        EXPECT_EQ(a.d, c.actions.d) << c.mode;
        EXPECT_EQ(a.i, c.actions.i) << c.mode;
        EXPECT_EQ(a.k, c.actions.k) << c.mode;
        EXPECT_EQ(a.r, c.actions.r) << c.mode;
    }
    // Manual mode keeps whatever actions are set; a single action setter moves to it.
    o.setStepperMode(M::kModeSafe);
    o.setStepperMode(M::kModeManual);
    EXPECT_TRUE(o.getUpdateActionRecovery());
    o.setStepperMode(M::kModeNormal);
    o.setUpdateActionCheck(true);
    EXPECT_EQ(o.getStepperMode(), M::kModeManual);
    EXPECT_TRUE(o.getUpdateActionCheck());
    o.resetStepperMode();
    EXPECT_EQ(o.getStepperMode(), M::kModeNormal);
    EXPECT_EQ(o.getRecoverySubstepCount(), 10);
}

TEST(BkFrameStepperOption, PartitionHooksLeaveTheStepAloneWithoutChecks)
{
    BkFrame::release();
    BkFrame* frame = BkFrame::instance();
    BkFrameStepperOption& o = frame->getStepperOption();
    for (bool checks : {false, true}) {
        o.setUpdateActionCheck(checks);
        o.preUpdateForce(nullptr, 0, 3);
        o.postUpdateForce(nullptr, 0, 3);
        EXPECT_FALSE(frame->getStepAborted()) << checks;
    }
    o.resetStepperMode();
    BkFrame::release();
}
