#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkUniverse.h"

namespace {

// Allocations over steps 300 to 600 of a ten-box stack resting on the ground, its pair
// tests on `threads` worker threads (0: on the host thread).
long steadyStackAllocations(int threads)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    frame->setMaxThreadCount(threads > 0 ? threads : 1);
    Bk::BkUniverse& u = frame->getUniverse();
    u.setAutoSleep(false);
    u.setCollisionMultithreaded(threads > 0);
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
    Bk::BkFrame::release();
    return sAllocations.load();
}

} // namespace

// A ten-box stack resting on the ground makes no system allocation once it has settled: the
// bridge reuses its pooled contact buffers and the pairs' contact records in place.
TEST(BkContactStackAlloc, SteadyStepsAllocateNothing) { EXPECT_EQ(steadyStackAllocations(0), 0); }

// The same with its pair tests on four threads, once the work units, their pools and the
// thread pool's queue exist.
TEST(BkContactStackAlloc, SteadyThreadedStepsAllocateNothing) { EXPECT_EQ(steadyStackAllocations(4), 0); }
