/*
 * Checks the C-style wrappers for threads, the two kinds of mutex and condition variables, and the
 * scoped lock built on the recursive kind. Threads made by BkThreadCreate are never joined here,
 * so each reports through a ThreadRecord on the test's stack, and the test polls that record until
 * it is marked as ended. Mutex state is probed from a second thread, because the holder of a
 * recursive mutex would always get it again.
 */
#include "Bk/BkMutexScopedLock.h"
#include "Bk/BkThread.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <errno.h>
#include <thread>
#include <unistd.h>

using namespace Bk;

namespace {

// Shared between the test and its thread, hence atomic. It lies on the test's stack, so the test
// waits for ended before letting it go out of scope.
struct ThreadRecord {
    std::atomic<bool> ended{false};
    std::atomic<BkThread*> self{nullptr};
    std::atomic<bool> passedExit{false};
};

// A thread-specific value whose destructor marks its thread's record as ended:
// it runs however the thread ends, by exit or by cancellation, and needs no
// clean-up code in the thread's own frames.
pthread_key_t endKey()
{
    static pthread_key_t key;
    // The initialiser of a function-local static runs once even when several threads arrive
    // together, so only one key is ever created.
    static const int made =
        pthread_key_create(&key, [](void* record) { static_cast<ThreadRecord*>(record)->ended = true; });
    (void)made;
    return key;
}

void* recordAndExit(void* argument)
{
    ThreadRecord* record = static_cast<ThreadRecord*>(argument);
    pthread_setspecific(endKey(), record);
    record->self = BkThreadGetID();
    BkThreadExit();
    // Reached only if BkThreadExit() returns, which the test takes as a failure.
    record->passedExit = true;
    return nullptr;
}

void* sleepUntilCancelled(void* argument)
{
    ThreadRecord* record = static_cast<ThreadRecord*>(argument);
    pthread_setspecific(endKey(), record);
    record->self = BkThreadGetID();
    // The loop is bounded, so a thread that is never cancelled still ends by itself and is then
    // told apart by passedExit.
    for (int i = 0; i < 20000; ++i) {
        BkThreadMicroSleep(1000);
    }
    record->passedExit = true;
    return nullptr;
}

// Returns 0 if the mutex was free and EBUSY if it was held. The helper thread unlocks what it
// locked, as only the owner may, so the mutex is left as it was found; join() makes result
// readable.
int tryLockElsewhere(BkThreadMutex* mutex)
{
    int result = -1;
    std::thread other([&] {
        result = BkThreadMutexTryLock(mutex);
        if (result == 0) {
            BkThreadMutexUnlock(mutex);
        }
    });
    other.join();
    return result;
}

} // namespace

TEST(BkThread, ThreadRunsDetachedAndExitEndsIt)
{
    ThreadRecord exiting;
    BkThread* thread = BkThreadCreate(&recordAndExit, &exiting);
    ASSERT_NE(nullptr, thread);
    ASSERT_TRUE(ThreadTest::eventually([&] { return exiting.ended.load(); }));
    EXPECT_EQ(thread, exiting.self.load());
    EXPECT_NE(BkThreadGetID(), thread);
    EXPECT_FALSE(exiting.passedExit);

    EXPECT_EQ(nullptr, BkThreadCreate(nullptr, nullptr));
}

TEST(BkThread, KillCancelsAThreadAtItsNextSleep)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer misreads the stack of a cancelled thread as it ends.
    GTEST_SKIP() << "thread cancellation is not supported under AddressSanitizer";
#endif
    ThreadRecord sleeping;
    BkThread* thread = BkThreadCreate(&sleepUntilCancelled, &sleeping);
    ASSERT_NE(nullptr, thread);
    // The thread sets its key value before it publishes self. Once self is seen, a cancellation is
    // therefore certain to mark the record as ended.
    ASSERT_TRUE(ThreadTest::eventually([&] { return sleeping.self.load() != nullptr; }));
    BkThreadKill(thread);
    ASSERT_TRUE(ThreadTest::eventually([&] { return sleeping.ended.load(); }));
    EXPECT_FALSE(sleeping.passedExit);
}

TEST(BkThread, CPUCountIsTheSystemsOnlineProcessors)
{
    EXPECT_EQ(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), BkThreadGetCPUCount());
    EXPECT_EQ(BkThreadGetCPUCount(), BkThreadGetCPUCount());
}

TEST(BkThreadMutex, IsRecursiveAndNeedsAnUnlockPerLock)
{
    BkThreadMutex* mutex = BkThreadMutexCreate();
    ASSERT_NE(nullptr, mutex);
    // The same thread holds the mutex twice, so the other thread is refused after the first unlock
    // as well and gets in only after the second.
    EXPECT_EQ(0, BkThreadMutexLock(mutex));
    EXPECT_EQ(0, BkThreadMutexTryLock(mutex));
    EXPECT_EQ(EBUSY, tryLockElsewhere(mutex));
    EXPECT_EQ(0, BkThreadMutexUnlock(mutex));
    EXPECT_EQ(EBUSY, tryLockElsewhere(mutex));
    EXPECT_EQ(0, BkThreadMutexUnlock(mutex));
    EXPECT_EQ(0, tryLockElsewhere(mutex));
    BkThreadMutexDestroy(mutex);
}

TEST(BkMutex, IsPlainAndExcludesEvenItsHolder)
{
    BkMutex* mutex = BkMutexCreate();
    ASSERT_NE(nullptr, mutex);
    EXPECT_EQ(0, BkMutexTryLock(mutex));
    // Unlike the recursive mutex above, this one refuses the thread that already holds it.
    EXPECT_EQ(EBUSY, BkMutexTryLock(mutex));
    EXPECT_EQ(0, BkMutexUnlock(mutex));
    EXPECT_EQ(0, BkMutexLock(mutex));
    EXPECT_EQ(0, BkMutexUnlock(mutex));
    BkMutexDestroy(mutex);
}

TEST(BkMutexScopedLock, HoldsTheMutexForItsScopeAndAcceptsNull)
{
    BkThreadMutex* mutex = BkThreadMutexCreate();
    {
        BkMutexScopedLock lock(mutex);
        EXPECT_EQ(EBUSY, tryLockElsewhere(mutex));
    }
    EXPECT_EQ(0, tryLockElsewhere(mutex));
    {
        BkMutexScopedLock nothing(nullptr);
    }
    BkThreadMutexDestroy(mutex);
}

TEST(BkConditionVariable, SignalWakesAWaiter)
{
    BkMutex* mutex = BkMutexCreate();
    BkConditionVariable* cond = BkConditionVariableCreate();
    ASSERT_NE(nullptr, cond);
    bool ready = false;
    std::atomic<bool> woke(false);
    std::thread waiter([&] {
        BkMutexLock(mutex);
        // The loop rechecks the flag under the mutex: a spurious wake-up goes back to waiting, and
        // a signal sent before the waiter arrived is not missed, because ready is then already
        // true and no wait takes place.
        while (!ready) {
            BkConditionVariableWait(cond, mutex);
        }
        BkMutexUnlock(mutex);
        woke = true;
    });
    BkMutexLock(mutex);
    ready = true;
    BkConditionVariableSignal(cond);
    BkMutexUnlock(mutex);
    waiter.join();
    EXPECT_TRUE(woke);
    BkConditionVariableDestroy(cond);
    BkMutexDestroy(mutex);
}
