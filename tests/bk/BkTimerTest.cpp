/*
 * Times short sleeps to check that a timer adds its runs to a total, that wrong use only logs a
 * warning, and that timestamps are real-time seconds. Sleeps can overrun, so elapsed times are
 * mostly checked against lower bounds.
 */
#include "Bk/BkTimer.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using Bk::BkTimer;

namespace {
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
} // namespace

TEST(BkTimer, EachRunAddsToTheTotal)
{
    ThreadTest::WarningCapture warnings;
    BkTimer timer(true);
    EXPECT_TRUE(timer.isRunning());
    sleepMs(20);
    // Reading a running timer gives the time so far without ending the run.
    EXPECT_GE(timer.getTime(), 0.020);
    const double first = timer.stop();
    EXPECT_GE(first, 0.020);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_DOUBLE_EQ(first, timer.getLastTime());

    timer.start();
    sleepMs(10);
    const double second = timer.stop();
    EXPECT_GE(second, 0.010);
    EXPECT_DOUBLE_EQ(first + second, timer.getTotalTime());
    EXPECT_TRUE(warnings.texts().empty());

    timer.reset();
    EXPECT_EQ(0.0, timer.getTotalTime());
    EXPECT_EQ(0.0, timer.getLastTime());
    EXPECT_FALSE(timer.isRunning());
}

// Misuse warns and goes on: a timer never started measures from the zero
// timestamp, and restarting a running timer starts a new run.
TEST(BkTimer, MisuseWarnsAndGoesOn)
{
    ThreadTest::WarningCapture warnings;
    BkTimer timer(false);
    const double sinceZero = timer.stop();
    EXPECT_NEAR(BkTimer::currentTimestamp(), sinceZero, 1.0);
    EXPECT_NEAR(BkTimer::currentTimestamp(), timer.getTime(), 1.0);
    timer.start();
    sleepMs(100);
    timer.start();
    // The second start discards the 100 ms already run, so only the moment since then is measured.
    EXPECT_LT(timer.stop(), 0.1);
    // In order, these come from stop() and getTime() on the idle timer, then from the second
    // start().
    EXPECT_EQ((std::vector<std::string>{"BkTimer: Timer is not running.\n", "BkTimer: Timer is not running.\n",
                                        "BkTimer: Timer already running.\n"}),
              warnings.texts());
    EXPECT_EQ((std::vector<int>{0, 0, 0}), warnings.levels());
}

TEST(BkTimer, TimestampsAreSecondsOfTheRealTimeClock)
{
    const double now = BkTimer::currentTimestamp();
    // time() gives whole seconds, so it can lag by almost one.
    EXPECT_NEAR(static_cast<double>(time(nullptr)), now, 2.0);
    EXPECT_EQ(1.5, BkTimer::difference(4.0, 2.5));
    EXPECT_EQ(6.5, BkTimer::sum(4.0, 2.5));
    EXPECT_EQ(2.5, BkTimer::toSeconds(2.5));
}
