#include <gtest/gtest.h>

#include "AllocBoxChain.h"
#include "AllocBoxStack.h"
#include "Bk/BkBallAndSocket.h"

// A chain of 100 boxes hung from the world by ball-and-socket joints steps without system
// allocation.
TEST(BkBallAndSocketAlloc, ChainStepsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkPart* last =
        addBoxChain(frame->getUniverse(), 100, [](Bk::BkPart* box, Bk::BkPart* previous, const double* anchor) {
            return new Bk::BkBallAndSocket(box, previous, anchor, nullptr);
        });
    EXPECT_EQ(allocationsOverSteps(frame, 60, 600), 0);
    EXPECT_LT(last->getPosition()[2], 0) << "the chain swings down";
    Bk::BkFrame::release();
}
