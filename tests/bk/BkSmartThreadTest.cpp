/*
 * Runs small BkSmartThread subclasses through start, pause, stop and destroy, and compares the
 * state, the thread id and the step count after each call. The step functions share their findings
 * through atomics and a mutex-guarded set, because the test's own thread reads them while the loop
 * may still run. Progress is awaited with eventually, while a fixed sleep is used where nothing is
 * allowed to happen. A CountingThread has a protected destructor, so each test gives it up through
 * destroy.
 */
#include "Bk/BkSmartThread.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

using Bk::BkIThread;
using Bk::BkSmartThread;
using Bk::BkThread;
using ThreadTest::eventually;

namespace {

// A stepping thread that counts its steps, remembers the threads they ran on,
// and ends after every limit-th step (0: never) or by throwing.
class CountingThread : public BkSmartThread {
public:
    explicit CountingThread(int limit = 0, int throwKind = 0, bool* deleted = nullptr)
        : mLimit(limit), mThrowKind(throwKind), mDeleted(deleted)
    {}

    std::atomic<int> mSteps{0};
    std::atomic<bool> mRanOnItself{true};
    std::mutex mThreadsMutex;
    std::set<BkThread*> mThreads;

protected:
    ~CountingThread() override
    {
        // The flag belongs to the test, so it can still be read once the object is gone.
        if (mDeleted) {
            *mDeleted = true;
        }
    }

    bool runStep() override
    {
        // Both throws come before the count, so a throwing thread never completes a counted step.
        if (mThrowKind == 1) {
            throw std::runtime_error("gear jammed");
        }
        if (mThrowKind == 2) {
            throw 42;
        }
        // The flag is only ever lowered here, so one step on a wrong thread is enough to fail and
        // later good steps cannot hide it.
        if (!isCurrentThread() || getThreadId() != Bk::BkThreadGetID()) {
            mRanOnItself = false;
        }
        {
            std::lock_guard<std::mutex> lock(mThreadsMutex);
            mThreads.insert(getThreadId());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const int steps = ++mSteps;
        // With a limit of 3, steps 1 and 2 return true and step 3 returns false. The count is not
        // reset by a restart, so a second run ends at 6.
        return mLimit == 0 || steps % mLimit != 0;
    }

private:
    int mLimit;
    int mThrowKind;
    bool* mDeleted;
};

// Polls the state without calling stop, so true means that the loop ended on its own.
bool stopsByItself(CountingThread* thread)
{
    return eventually([&] { return thread->getThreadState() == BkIThread::kStopped; });
}

} // namespace

TEST(BkSmartThread, EndsByItselfWhenAStepReturnsFalse)
{
    CountingThread* thread = new CountingThread(3);
    EXPECT_EQ(BkIThread::kStopped, thread->getThreadState());
    ASSERT_TRUE(thread->start());
    ASSERT_TRUE(stopsByItself(thread));
    EXPECT_EQ(3, thread->mSteps);
    EXPECT_TRUE(thread->mRanOnItself);
    EXPECT_EQ(nullptr, thread->getThreadId());
    // Stopping a thread that has already ended must be harmless and leave the state as it is.
    thread->stop();
    EXPECT_EQ(BkIThread::kStopped, thread->getThreadState());

    // A stopped thread starts again from the beginning of its loop.
    ASSERT_TRUE(thread->start());
    EXPECT_TRUE(stopsByItself(thread));
    EXPECT_EQ(6, thread->mSteps);
    thread->stop();
    thread->destroy();
}

TEST(BkSmartThread, StartOnARunningThreadStartsNoSecondOne)
{
    CountingThread* thread = new CountingThread();
    ASSERT_TRUE(thread->start());
    EXPECT_EQ(BkIThread::kRunning, thread->getThreadState());
    BkThread* id = thread->getThreadId();
    EXPECT_NE(nullptr, id);
    EXPECT_FALSE(thread->isCurrentThread());
    // A repeated start reports success although it creates nothing; the unchanged id and the
    // one-element set below prove that.
    EXPECT_TRUE(thread->start());
    EXPECT_TRUE(eventually([&] { return thread->mSteps >= 20; }));
    EXPECT_EQ(id, thread->getThreadId());
    thread->stop();
    EXPECT_EQ(BkIThread::kStopped, thread->getThreadState());
    EXPECT_EQ(nullptr, thread->getThreadId());
    {
        std::lock_guard<std::mutex> lock(thread->mThreadsMutex);
        EXPECT_EQ(std::set<BkThread*>{id}, thread->mThreads);
    }
    EXPECT_TRUE(thread->mRanOnItself);
    thread->destroy();
}

TEST(BkSmartThread, PauseHoldsStepsAndStopResumesAPausedThread)
{
    CountingThread* thread = new CountingThread();
    ASSERT_TRUE(thread->start());
    ASSERT_TRUE(eventually([&] { return thread->mSteps >= 1; }));

    thread->pause(true);
    EXPECT_EQ(BkIThread::kPaused, thread->getThreadState());
    // The count is read as soon as pause returns, so pause must not return while a step is still
    // under way: that step would raise the count during the 30 ms.
    const int held = thread->mSteps;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(held, thread->mSteps);
    thread->pause(true); // already paused: nothing happens

    thread->pause(false);
    EXPECT_EQ(BkIThread::kRunning, thread->getThreadState());
    EXPECT_TRUE(eventually([&] { return thread->mSteps > held; }));

    thread->pause(true);
    // Stopping must wake the paused loop first, since a held loop could never reach its end.
    thread->stop();
    EXPECT_EQ(BkIThread::kStopped, thread->getThreadState());
    EXPECT_EQ(nullptr, thread->getThreadId());
    const int last = thread->mSteps;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(last, thread->mSteps);
    thread->destroy();
}

TEST(BkSmartThread, DestroyStopsARunningThreadThenDeletesIt)
{
    bool deleted = false;
    CountingThread* thread = new CountingThread(0, 0, &deleted);
    ASSERT_TRUE(thread->start());
    thread->destroy();
    EXPECT_TRUE(deleted);
}

TEST(BkSmartThread, AnExceptionFromAStepIsReportedAndEndsTheThread)
{
    struct Case {
        int throwKind;
        const char* warning;
    } cases[] = {{1, "BkSmartThread exception thrown in thread: gear jammed\n"},
                 {2, "BkSmartThread unknown exception thrown in thread\n"}};
    for (const Case& c : cases) {
        // A new capture for each case keeps the first case's message out of the second comparison.
        ThreadTest::WarningCapture warnings;
        CountingThread* thread = new CountingThread(0, c.throwKind);
        ASSERT_TRUE(thread->start());
        EXPECT_TRUE(stopsByItself(thread)) << c.warning;
        thread->stop();
        EXPECT_EQ(std::vector<std::string>{c.warning}, warnings.texts());
        EXPECT_EQ(std::vector<int>{0}, warnings.levels());
        thread->destroy();
    }
}

namespace {
// Each step sleeps long, so that the object is deleted (and the process ends)
// while the thread is inside its first step.
class SlowThread : public BkSmartThread {
public:
    // Public, unlike that of CountingThread, so that the test can use delete directly.
    ~SlowThread() override {}
    std::atomic<bool> mStepping{false};

protected:
    bool runStep() override
    {
        // Set before the sleep, so whoever sees it true has about two seconds in which the step is
        // still running.
        mStepping = true;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return true;
    }
};
} // namespace

TEST(BkSmartThreadDeathTest, DeletingARunningThreadIsFatal)
{
    // The threadsafe style runs the test binary afresh for the child process instead of carrying
    // on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SlowThread* thread = new SlowThread();
            thread->start();
            while (!thread->mStepping) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            delete thread;
        },
        testing::ExitedWithCode(1), "Cannot delete a SmartThread derived class while the thread is still running");
}
