#include <gtest/gtest.h>

#include "AllocBoxStack.h"

namespace {

// Allocations over steps 60 to 600 of a ten-box stack with scaled-box friction set 1 mm
// apart, its pair tests on `threads` worker threads (0: on the host thread).
long steadyStackAllocations(int threads)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    frame->setMaxThreadCount(threads > 0 ? threads : 1);
    Bk::BkUniverse& u = frame->getUniverse();
    u.setCollisionMultithreaded(threads > 0);
    addTenBoxStack(u, 0.5, 1.001, true);
    const long count = allocationsOverSteps(frame, 60, 600);
    Bk::BkFrame::release();
    return count;
}

} // namespace

// A ten-box stack makes no system allocation once its gaps have closed: the solver's
// scaled-box passes take their scratch from the partition's pool, and the bridge reuses its
// pooled contact buffers and the pairs' contact records in place.
TEST(BkContactStackAlloc, SteadyStepsAllocateNothing) { EXPECT_EQ(steadyStackAllocations(0), 0); }

// The same with its pair tests on four threads, once the work units, their pools and the
// thread pool's queue exist.
TEST(BkContactStackAlloc, SteadyThreadedStepsAllocateNothing) { EXPECT_EQ(steadyStackAllocations(4), 0); }
