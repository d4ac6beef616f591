#include "Bk/BkFrameLock.h"

#include "MessageCapture.h"
#include "BkStepperTestSupport.h"

#include <gtest/gtest.h>

using namespace Bk;

// The lock's timer reads the test's clock, which moves only when the test says the host
// worked: a sleep takes real time but none on that clock, so the lock sees each sleep fall
// short by its whole length and makes it up in the next frame. What the lock measures and
// estimates is then exact.

namespace {

const double kPeriod = 1.0 / 60;
const double kSlack = 0.002;
const double kFilter = 0.01; // the default share of a frame's target in the estimate

} // namespace

TEST(BkFrameLock, AShortHostFrameSleepsTheRestOfThePeriod)
{
    ManualClock clock;
    BkFrameLock lock;
    lock.init(kPeriod, kSlack, kPeriod, 0.05);
    // The first call has no host frame to measure: it sleeps the whole period.
    lock.doFrameLock(kPeriod);
    EXPECT_EQ(lock.getLastOverAllTime(), 0);
    const double work = 0.005;
    ManualClock::advance(work);
    const double estimate = lock.doFrameLock(kPeriod);
    EXPECT_NEAR(lock.getLastOverAllTime(), work, 1e-9);
    // The slack (two periods less the work) asks for a step below the lower bound: the
    // estimate stays at it.
    EXPECT_NEAR(estimate, kPeriod, 1e-12);
    EXPECT_EQ(lock.getTimeStepStatus(), BkFrameLock::kTimeStepInBound);
}

TEST(BkFrameLock, ALongHostFrameDoesNotSleepAndRaisesTheEstimate)
{
    ManualClock clock;
    BkFrameLock lock;
    lock.init(kPeriod, kSlack, kPeriod, 0.05);
    lock.doFrameLock(kPeriod);
    // Longer than the period and the first frame's sleep to make up together.
    const double work = 0.040;
    ManualClock::advance(work);
    const double estimate = lock.doFrameLock(kPeriod);
    const double remain = kPeriod - work + kPeriod; // below zero: no sleep
    const double target = kPeriod + (kSlack - remain);
    EXPECT_NEAR(estimate, (1 - kFilter) * kPeriod + kFilter * target, 1e-9);
    EXPECT_GT(estimate, kPeriod);
}

TEST(BkFrameLock, EqualBoundsKeepTheEstimateAtThePeriod)
{
    ManualClock clock;
    BkFrameLock lock;
    MessageCapture capture;
    lock.init(0.02, kSlack, 0.03, 0.03); // outside the bounds, but they are equal: no warning
    EXPECT_TRUE(capture.warnings.empty());
    EXPECT_EQ(lock.doFrameLock(0.02), 0.02);
    ManualClock::advance(0.03);
    EXPECT_EQ(lock.doFrameLock(0.02), 0.02);
}

TEST(BkFrameLock, InconsistentInitWarnsAndStillStores)
{
    BkFrameLock lock;
    {
        MessageCapture capture;
        lock.init(0.01, 0.002, 1.0 / 60, 0.05);
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text, "BkFrameLock::init : bad frame rate consistency.\n");
    }
    // The estimate is now the period 0.01, below the lower bound.
    EXPECT_EQ(lock.getTimeStepStatus(), BkFrameLock::kTimeStepUnderEstimated);
    BkFrameLock copy(lock);
    EXPECT_EQ(copy.getTimeStepStatus(), BkFrameLock::kTimeStepUnderEstimated);
    lock.reset();
    EXPECT_EQ(lock.getTimeStepStatus(), BkFrameLock::kTimeStepInBound);
    EXPECT_EQ(lock.getLastOverAllTime(), 0);
    {
        MessageCapture capture;
        lock.init(0.1, 0.002, 1.0 / 60, 0.05);
        EXPECT_EQ(capture.warnings.size(), 1u);
    }
    EXPECT_EQ(lock.getTimeStepStatus(), BkFrameLock::kTimeStepOverEstimated);
}
