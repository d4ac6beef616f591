#include <gtest/gtest.h>

#include "AllocBoxChain.h"
#include "AllocBoxStack.h"
#include "Bk/BkGenericConstraint.h"

namespace {

// A ball joint written by the host, with one of its rows made soft and one read back.
class GenericBall : public Bk::BkGenericConstraint {
public:
    GenericBall() : BkGenericConstraint(2, 4) {}
    void update(ConstraintInternal* ci) override
    {
        ci->addSphericalConstraint(-1);
        ci->addDistanceConstraint(0.0);
        ci->mFactors.setStrength(3, 1e-6);
        reading += ci->getAngularPosition(0, 2, reading);
    }
    double reading = 0.0;
};

} // namespace

// A chain of 50 boxes hung from the world by generic ball joints steps without system
// allocation: the row builds of the generic constraints allocate nothing.
TEST(BkGenericConstraintAlloc, ChainStepsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkPart* last =
        addBoxChain(frame->getUniverse(), 50, [](Bk::BkPart* box, Bk::BkPart* previous, const double* anchor) {
            const double x[3] = {1, 0, 0};
            GenericBall* ball = new GenericBall();
            ball->setPartAndAttachment(0, box, anchor, x, nullptr);
            ball->setPartAndAttachment(1, previous, anchor, x, nullptr);
            return ball;
        });
    EXPECT_EQ(allocationsOverSteps(frame, 60, 300), 0);
    EXPECT_LT(last->getPosition()[2], 0) << "the chain swings down";
    Bk::BkFrame::release();
}
