#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkUniverse.h"

// A ten-box stack resting on the ground makes no system allocation once it has settled: the
// bridge reuses its pooled contact buffers and the pairs' contact records in place.
TEST(BkContactStackAlloc, SteadyStepsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    u.setAutoSleep(false);
    Bk::BkPart* ground = new Bk::BkPart(0);
    ground->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkPlane()));
    ground->setControl(Bk::BkPart::kControlStatic);
    u.addPart(ground);
    for (int k = 0; k < 10; ++k) {
        Bk::BkPart* b = new Bk::BkPart(1);
        b->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        b->setPosition(0, 0, 0.499 + 0.999 * k);
        u.addPart(b);
    }
    for (int i = 0; i < 300; ++i)
        frame->step();
    sAllocations = 0;
    sCounting = true;
    for (int i = 300; i < 600; ++i)
        frame->step();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    Bk::BkFrame::release();
}
