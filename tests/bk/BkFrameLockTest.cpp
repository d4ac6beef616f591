#include "Bk/BkFrameLock.h"

#include "Bk/BkTimer.h"
#include "BkMessageCapture.h"

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>

using namespace Bk;

namespace {

// While it lives, timers read the real-time clock plus an offset that the test
// moves to stand for the host's work between two frames; the lock's sleeps stay real.
class HostWorkClock {
public:
    HostWorkClock() { mPrevious = BkTimer::setClockFunction(&now); }
    ~HostWorkClock()
    {
        BkTimer::setClockFunction(mPrevious);
        sOffset = 0;
    }
    static void work(double seconds) { sOffset += seconds; }

private:
    static double now()
    {
        timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9 + sOffset;
    }
    static inline double sOffset = 0;
    BkTimer::ClockFunction mPrevious;
};

// Real seconds that one call of the lock takes.
double timed(BkFrameLock& lock, double period, double* estimate)
{
    const auto start = std::chrono::steady_clock::now();
    *estimate = lock.doFrameLock(period);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const double kPeriod = 1.0 / 60;

} // namespace

TEST(BkFrameLock, AShortHostFrameSleepsTheRestOfThePeriod)
{
    HostWorkClock clock;
    BkFrameLock lock;
    lock.init(kPeriod, 0.002, kPeriod, 0.05);
    double estimate = 0;
    const auto start = std::chrono::steady_clock::now();
    // The first call has no host frame to measure and sleeps a whole period.
    const double first = timed(lock, kPeriod, &estimate);
    HostWorkClock::work(0.005);
    const double second = timed(lock, kPeriod, &estimate);
    const double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Sleeps never end early, and the error of the first one is made up in the
    // second: with the host's 5 ms (and the real time between the calls, which
    // also counts as the host's) they fill two periods.
    EXPECT_GE(first, kPeriod - 1e-4);
    EXPECT_GE(span, 2 * kPeriod - 0.005 - 1e-4);
    EXPECT_LT(second, 0.2);
    EXPECT_GE(lock.getLastOverAllTime(), 0.005);
    EXPECT_LT(lock.getLastOverAllTime(), 0.05);
    // Plenty of slack asks for a step below the lower bound: the estimate stays at it.
    EXPECT_NEAR(estimate, kPeriod, 1e-8);
    EXPECT_EQ(lock.getTimeStepStatus(), BkFrameLock::kTimeStepInBound);
}

TEST(BkFrameLock, ALongHostFrameDoesNotSleepAndRaisesTheEstimate)
{
    HostWorkClock clock;
    BkFrameLock lock;
    lock.init(kPeriod, 0.002, kPeriod, 0.05);
    double estimate = 0;
    timed(lock, kPeriod, &estimate);
    HostWorkClock::work(0.020);
    const double second = timed(lock, kPeriod, &estimate);
    EXPECT_LT(second, kPeriod); // no sleep
    // 1 % of the way towards the period plus the slack and the 3.3 ms overrun.
    EXPECT_GT(estimate, kPeriod);
    EXPECT_NEAR(estimate, 0.99 * kPeriod + 0.01 * (kPeriod + 0.002 + (0.020 - kPeriod)), 1e-4);
}

TEST(BkFrameLock, EqualBoundsKeepTheEstimateAtThePeriod)
{
    HostWorkClock clock;
    BkFrameLock lock;
    BkMessageCapture capture;
    lock.init(0.02, 0.002, 0.03, 0.03); // outside the bounds, but they are equal: no warning
    EXPECT_TRUE(capture.warnings.empty());
    double estimate = 0;
    timed(lock, 0.02, &estimate);
    EXPECT_EQ(estimate, 0.02);
    HostWorkClock::work(0.03);
    timed(lock, 0.02, &estimate);
    EXPECT_EQ(estimate, 0.02);
}

TEST(BkFrameLock, InconsistentInitWarnsAndStillStores)
{
    BkFrameLock lock;
    {
        BkMessageCapture capture;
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
        BkMessageCapture capture;
        lock.init(0.1, 0.002, 1.0 / 60, 0.05);
        EXPECT_EQ(capture.warnings.size(), 1u);
    }
    EXPECT_EQ(lock.getTimeStepStatus(), BkFrameLock::kTimeStepOverEstimated);
}
