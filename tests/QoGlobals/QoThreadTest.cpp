/*
 * Checks the thin layer over POSIX threads: sleeping, starting a thread with an argument, and a
 * mutex whose functions return pthread error codes. Thread identity is passed back through an
 * atomic that the new thread fills and the test polls.
 */
#include "QoThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <errno.h>
#include <chrono>
#include <thread>

namespace {

// The steady clock is unaffected by changes to the system time.
double secondsToSleep(unsigned long milliseconds)
{
    const auto begin = std::chrono::steady_clock::now();
    QoThreadSleep(milliseconds);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void* storeOwnID(void* argument)
{
    static_cast<std::atomic<QoThreadID>*>(argument)->store(QoThreadGetID());
    return nullptr;
}

} // namespace

// Above one second only whole seconds are slept: 1500 ms sleeps one second.
TEST(QoThread, SleepKeepsWholeSecondsAboveOneSecond)
{
    EXPECT_GE(secondsToSleep(20), 0.020);
    const double oneSecond = secondsToSleep(1000);
    EXPECT_GE(oneSecond, 1.0);
    const double fifteenHundred = secondsToSleep(1500);
    EXPECT_GE(fifteenHundred, 1.0);
    // A sleep may overrun, so the bound leaves 0.45 s of slack while still ruling out a full 1.5
    // s.
    EXPECT_LT(fifteenHundred, 1.45);
}

TEST(QoThread, CreatedThreadRunsTheFunctionWithItsArgument)
{
    // A default QoThreadID marks that nothing has been stored yet.
    std::atomic<QoThreadID> seen{QoThreadID()};
    const QoThreadID id = QoThreadCreate(&storeOwnID, &seen);
    ASSERT_NE(QoThreadID(), id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls for at most 20 seconds, so a thread that never runs fails the test instead of hanging
    // it.
    while (seen.load() == QoThreadID() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(pthread_equal(id, seen.load()));
    EXPECT_FALSE(pthread_equal(id, QoThreadGetID()));
}

TEST(QoThreadMutex, LocksAndUnlocks)
{
    QoThreadMutex* mutex = QoThreadMutexCreate();
    ASSERT_NE(nullptr, mutex);
    EXPECT_EQ(0, QoThreadMutexLock(mutex));
    // EBUSY even from the owning thread shows that the mutex is held and not recursive.
    EXPECT_EQ(EBUSY, pthread_mutex_trylock(mutex));
    EXPECT_EQ(0, QoThreadMutexUnlock(mutex));
    EXPECT_EQ(EINVAL, QoThreadMutexLock(nullptr));
    QoThreadMutexDestroy(mutex);
    QoThreadMutexDestroy(nullptr);
}
