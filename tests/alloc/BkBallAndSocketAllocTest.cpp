#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkBallAndSocket.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"

#include <vector>

// A chain of 100 boxes hung from the world by ball-and-socket joints steps without system
// allocation.
TEST(BkBallAndSocketAlloc, ChainStepsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    u.setAutoSleep(false);
    Bk::BkPart* previous = nullptr;
    Bk::BkPart* last = nullptr;
    for (int i = 0; i < 100; ++i) {
        Bk::BkPart* box = new Bk::BkPart(1.0);
        const double inertia[3][3] = {{0.01, 0, 0}, {0, 0.1, 0}, {0, 0, 0.1}};
        box->setMassAndInertia(1.0, inertia);
        Bk::BkTransform tm;
        tm.setTranslation(Bk::BkVector3(i + 0.5, 0, 0));
        box->setTransform(tm);
        u.addPart(box);
        const double anchor[3] = {double(i), 0, 0};
        u.addConstraint(new Bk::BkBallAndSocket(box, previous, anchor, nullptr));
        previous = last = box;
    }
    for (int i = 0; i < 60; ++i)
        frame->step();
    sAllocations = 0;
    sCounting = true;
    for (int i = 60; i < 600; ++i)
        frame->step();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_LT(last->getPosition()[2], 0) << "the chain swings down";
    Bk::BkFrame::release();
}
