#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkFrame.h"
#include "Bk/BkGenericConstraint.h"
#include "Bk/BkPart.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"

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
    Bk::BkUniverse& u = frame->getUniverse();
    u.setAutoSleep(false);
    Bk::BkPart* previous = nullptr;
    Bk::BkPart* last = nullptr;
    const double x[3] = {1, 0, 0};
    for (int i = 0; i < 50; ++i) {
        Bk::BkPart* box = new Bk::BkPart(1.0);
        const double inertia[3][3] = {{0.01, 0, 0}, {0, 0.1, 0}, {0, 0, 0.1}};
        box->setMassAndInertia(1.0, inertia);
        Bk::BkTransform tm;
        tm.setTranslation(Bk::BkVector3(i + 0.5, 0, 0));
        box->setTransform(tm);
        u.addPart(box);
        const double anchor[3] = {double(i), 0, 0};
        GenericBall* ball = new GenericBall();
        ball->setPartAndAttachment(0, box, anchor, x, nullptr);
        ball->setPartAndAttachment(1, previous, anchor, x, nullptr);
        u.addConstraint(ball);
        previous = last = box;
    }
    for (int i = 0; i < 60; ++i)
        frame->step();
    sAllocations = 0;
    sCounting = true;
    for (int i = 60; i < 300; ++i)
        frame->step();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_LT(last->getPosition()[2], 0) << "the chain swings down";
    Bk::BkFrame::release();
}
