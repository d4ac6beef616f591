/*
 * Offers threads, sleeping, mutexes and a condition variable on top of POSIX and the base library.
 * A BkThread* is a thread id in pointer form, not the address of an object, and must never be
 * dereferenced. Condition variables work with the plain BkMutex, not with the recursive
 * BkThreadMutex.
 */
#include "Bk/BkThread.h"
#include "QoMemoryAPI.h"

#include <atomic>
#include <errno.h>
#include <time.h>
#include <unistd.h>

// A plain BkMutex is the base library's mutex under another name, so both layers
// share one implementation; the recursive mutex and the condition variable are
// their own POSIX records.
namespace Bk {

struct BkThreadMutex {
    pthread_mutex_t mImpl;
};

struct BkConditionVariable {
    pthread_cond_t mImpl;
};

// With different sizes the casts below could cut off part of an id.
static_assert(sizeof(pthread_t) == sizeof(BkThread*), "a BkThread* carries a POSIX thread id");

namespace {

BkThread* toBkThread(QoThreadID id) { return reinterpret_cast<BkThread*>(id); }
QoThreadID toThreadID(BkThread* thread) { return reinterpret_cast<QoThreadID>(thread); }

QoThreadMutex* plain(BkMutex* mutex) { return reinterpret_cast<QoThreadMutex*>(mutex); }

} // namespace

BkThread* BkThreadCreate(QoThreadFunctionPtr function, void* argument)
{
    return toBkThread(QoThreadCreate(function, argument));
}

BkThread* BkThreadGetID() { return toBkThread(QoThreadGetID()); }

void BkThreadExit() { QoThreadExit(); }

void BkThreadKill(BkThread* thread)
{
    if (thread) {
        // This only requests cancellation: by default the thread runs on until it reaches a
        // cancellation point.
        pthread_cancel(toThreadID(thread));
    }
}

void BkThreadSleep(unsigned long milliseconds) { QoThreadSleep(milliseconds); }

void BkThreadMicroSleep(unsigned long microseconds)
{
    // Split because nanosleep() rejects a nanosecond part of a full second or more: 2500000
    // microseconds become 2 s and 500000000 ns.
    timespec remaining = {static_cast<time_t>(microseconds / 1000000UL),
                          static_cast<long>(microseconds % 1000000UL) * 1000L};
    // A signal makes nanosleep() store the time left in the same record, so the next round sleeps
    // only the rest. Any other error ends the wait.
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
    }
}

int BkThreadGetCPUCount()
{
    // Concurrent first calls may each ask the system; they store the same answer.
    static std::atomic<int> sCount(0);
    int count = sCount.load(std::memory_order_relaxed);
    if (count <= 0) {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        // A failed query gives 0, which the test above treats as not yet known, so the next call
        // asks again.
        count = online > 0 ? static_cast<int>(online) : 0;
        sCount.store(count, std::memory_order_relaxed);
    }
    return count;
}

BkMutex* BkMutexCreate() { return reinterpret_cast<BkMutex*>(QoThreadMutexCreate()); }
void BkMutexDestroy(BkMutex* mutex) { QoThreadMutexDestroy(plain(mutex)); }
int BkMutexLock(BkMutex* mutex) { return QoThreadMutexLock(plain(mutex)); }
int BkMutexUnlock(BkMutex* mutex) { return QoThreadMutexUnlock(plain(mutex)); }
int BkMutexTryLock(BkMutex* mutex) { return mutex ? pthread_mutex_trylock(plain(mutex)) : EINVAL; }

BkThreadMutex* BkThreadMutexCreate()
{
    BkThreadMutex* mutex = static_cast<BkThreadMutex*>(QoMemoryAPI.create(sizeof(BkThreadMutex)));
    if (!mutex) {
        return nullptr;
    }
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // The owning thread may lock again without blocking, and must unlock as many times as it
    // locked.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int result = pthread_mutex_init(&mutex->mImpl, &attributes);
    // An initialised mutex no longer depends on its attributes, so they can go on both the success
    // and the failure path.
    pthread_mutexattr_destroy(&attributes);
    if (result != 0) {
        QoMemoryAPI.destroy(mutex);
        return nullptr;
    }
    return mutex;
}

void BkThreadMutexDestroy(BkThreadMutex* mutex)
{
    if (mutex) {
        pthread_mutex_destroy(&mutex->mImpl);
        QoMemoryAPI.destroy(mutex);
    }
}

int BkThreadMutexLock(BkThreadMutex* mutex) { return mutex ? pthread_mutex_lock(&mutex->mImpl) : EINVAL; }
int BkThreadMutexUnlock(BkThreadMutex* mutex) { return mutex ? pthread_mutex_unlock(&mutex->mImpl) : EINVAL; }
int BkThreadMutexTryLock(BkThreadMutex* mutex) { return mutex ? pthread_mutex_trylock(&mutex->mImpl) : EINVAL; }

BkConditionVariable* BkConditionVariableCreate()
{
    BkConditionVariable* cond = static_cast<BkConditionVariable*>(QoMemoryAPI.create(sizeof(BkConditionVariable)));
    // If the allocation failed, initialising is skipped and the null is returned below.
    if (cond && pthread_cond_init(&cond->mImpl, nullptr) != 0) {
        QoMemoryAPI.destroy(cond);
        return nullptr;
    }
    return cond;
}

void BkConditionVariableDestroy(BkConditionVariable* cond)
{
    if (cond) {
        pthread_cond_destroy(&cond->mImpl);
        QoMemoryAPI.destroy(cond);
    }
}

int BkConditionVariableWait(BkConditionVariable* cond, BkMutex* mutex)
{
    // The caller must hold the mutex; it is released during the wait and held again on return.
    // Wake-ups can be spurious, so the awaited condition has to be tested in a loop.
    return cond && mutex ? pthread_cond_wait(&cond->mImpl, plain(mutex)) : EINVAL;
}

// Wakes at least one waiter if there is one; a signal sent while nobody waits is not remembered.
int BkConditionVariableSignal(BkConditionVariable* cond) { return cond ? pthread_cond_signal(&cond->mImpl) : EINVAL; }

} // namespace Bk
