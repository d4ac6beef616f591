#include <gtest/gtest.h>

#include <vector>

#include "AllocCount.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

// A steady step of dynamic, animated and static parts makes no system allocation: their
// hooks read and write their bodies and their fluid filters only.
TEST(BkPartStepAlloc, SteadyStepsOfPartsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    std::vector<Bk::BkPart*> dynamic;
    for (int i = 0; i < 64; ++i) {
        Bk::BkPart* p = new Bk::BkPart(1.0 + i);
        p->setPosition(i, 0, 0);
        u.addPart(p);
        dynamic.push_back(p);
    }
    Bk::BkPart* animated = new Bk::BkPart();
    u.addPart(animated);
    Bk::BkPart* frozen = new Bk::BkPart(1.0);
    frozen->freeze(true);
    u.addPart(frozen);

    for (int i = 0; i < 10; ++i)
        frame->step();
    sAllocations = 0;
    sCounting = true;
    for (int i = 10; i < 100; ++i) {
        dynamic[i % dynamic.size()]->addForce(Bk::BkVector3(1, 0, 0));
        animated->setPositionKinematic(Bk::BkVector3(0, 0, 0.01 * i).v, frame->getTimeStep());
        frame->step();
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_LT(dynamic[0]->getPosition()[2], 0.0) << "the parts fell";
    Bk::BkFrame::release();
}
