#include <gtest/gtest.h>

#include "AllocBoxStack.h"
#include "Bk/BkFrameStepperOption.h"

namespace {

typedef Bk::BkFrameStepperOption Options;

// Switches the checks off and releases the frame when the test ends, however it ends.
struct ChecksInstalled {
    ~ChecksInstalled()
    {
        Options& o = Options::sBkFrameStepperOption;
        o.setCheckContactPenetration(false);
        o.setCheckFastMoving(false);
        o.setCheckAcceleration(false);
        o.setCheckForceKinematicPart(false);
        o.resetStepperMode();
        Bk::BkFrame::release();
    }
};

} // namespace

// The ten-box stack on the ground steps with the contact, fast-moving, acceleration and
// kinematic-part checks installed without system allocation: the checks walk the
// universe's lists in place.
TEST(BkStepChecksAlloc, TenBoxStackWithChecksAllocatesNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    addTenBoxStack(u, 0.499, 0.999, true);
    Options& o = Options::sBkFrameStepperOption;
    ChecksInstalled installed;
    o.setStepperMode(Options::kModeCheck);
    o.setCheckContactPenetration(true);
    o.setCheckFastMoving(true);
    o.setCheckAcceleration(true);
    o.setCheckForceKinematicPart(true);

    for (int i = 0; i < 60; ++i)
        frame->step();
    // A rejected step switches the mode and stops the integration: the scene would then no
    // longer exercise the checks over a resting stack.
    ASSERT_EQ(o.getStepperMode(), Options::kModeCheck) << "a step of the resting stack was rejected";
    EXPECT_TRUE(u.dynamicsContactBegin() != u.dynamicsContactEnd()) << "the stack rests on contacts";
    EXPECT_EQ(allocationsOverSteps(frame, 0, 540), 0);
}
