#include "Bk/BkThreadPool.h"
#include "Bk/BkMemory.h"

namespace Bk {

BkThreadPool::WorkUnit::WorkUnit() : mSemaphore(1) {}

BkThreadPool::WorkUnit::WorkUnit(const WorkUnit&) : mSemaphore(1) {}

BkThreadPool::WorkUnit::~WorkUnit() {}

void BkThreadPool::WorkUnit::abort() {}

void BkThreadPool::WorkUnit::wait()
{
    mSemaphore.acquire();
    mSemaphore.release();
}

void BkThreadPool::WorkUnit::acquire() { mSemaphore.acquire(); }

// Nothing of the unit may be touched after the release: its submitter may
// destroy it as soon as wait() returns.
void BkThreadPool::WorkUnit::doProcessAndRelease()
{
    process();
    mSemaphore.release();
}

void BkThreadPool::WorkUnit::doAbortAndRelease()
{
    abort();
    mSemaphore.release();
}

bool BkThreadPool::Queue::reserve(size_t extra)
{
    if (mCount + extra <= mCapacity) {
        return true;
    }
    size_t grown = mCapacity ? mCapacity : 16;
    while (grown < mCount + extra) {
        grown *= 2;
    }
    WorkUnit** fresh = static_cast<WorkUnit**>(BkMemory::create(grown * sizeof(WorkUnit*)));
    if (!fresh) {
        return false;
    }
    // Unwrap the ring so that the oldest unit is first again.
    for (size_t i = 0; i < mCount; ++i) {
        fresh[i] = mUnits[(mHead + i) % mCapacity];
    }
    BkMemory::destroy(mUnits);
    mUnits = fresh;
    mCapacity = grown;
    mHead = 0;
    return true;
}

void BkThreadPool::Queue::push(WorkUnit* unit)
{
    mUnits[(mHead + mCount) % mCapacity] = unit;
    ++mCount;
}

BkThreadPool::WorkUnit* BkThreadPool::Queue::pop()
{
    if (mCount == 0) {
        return nullptr;
    }
    WorkUnit* unit = mUnits[mHead];
    mHead = (mHead + 1) % mCapacity;
    --mCount;
    return unit;
}

BkThreadPool::BkThreadPool(unsigned int threadCount)
    : mSemTodo(0), mSemDone(0), mMutex(BkThreadMutexCreate()), mStop(false), mThreadCount(threadCount)
{
    for (unsigned int i = 0; i < mThreadCount; ++i) {
        // A worker that could not be started signs off at once, so that the
        // destructor, which awaits mThreadCount sign-offs, still returns.
        if (!BkThreadCreate(&BkThreadPool::workerMain, this)) {
            mSemDone.release();
        }
    }
}

BkThreadPool::~BkThreadPool()
{
    BkThreadMutexLock(mMutex);
    // The lock is recursive, so an abort() that adds more work from this thread
    // queues it here and it is aborted in turn.
    while (WorkUnit* unit = mTodo.pop()) {
        unit->doAbortAndRelease();
    }
    mStop = true;
    BkThreadMutexUnlock(mMutex);

    for (unsigned int i = 0; i < mThreadCount; ++i) {
        mSemTodo.release();
    }
    for (unsigned int i = 0; i < mThreadCount; ++i) {
        mSemDone.acquire();
    }
    BkThreadMutexDestroy(mMutex);
    BkMemory::destroy(mTodo.mUnits);
}

void BkThreadPool::add(WorkUnit* unit) { addUnits(&unit, 1); }

void BkThreadPool::add(const std::vector<WorkUnit*>& units) { addUnits(units.data(), units.size()); }

// A null entry is skipped everywhere: it is neither acquired nor queued nor
// counted in mSemTodo, so a worker never wakes to find no unit.
void BkThreadPool::addUnits(WorkUnit* const* units, size_t count)
{
    size_t queued = 0;
    for (size_t i = 0; i < count; ++i) {
        if (units[i]) {
            units[i]->acquire();
            ++queued;
        }
    }
    if (queued == 0) {
        return;
    }
    BkThreadMutexLock(mMutex);
    // A queue that cannot grow cannot take the units: they are aborted like
    // units that reach a stopping pool, so that their submitter's wait() returns.
    if (mStop || !mTodo.reserve(queued)) {
        BkThreadMutexUnlock(mMutex);
        for (size_t i = 0; i < count; ++i) {
            if (units[i]) {
                units[i]->doAbortAndRelease();
            }
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        if (units[i]) {
            mTodo.push(units[i]);
        }
    }
    BkThreadMutexUnlock(mMutex);
    for (size_t i = 0; i < queued; ++i) {
        mSemTodo.release();
    }
}

void* BkThreadPool::workerMain(void* pool)
{
    static_cast<BkThreadPool*>(pool)->runWorker();
    return nullptr;
}

void BkThreadPool::runWorker()
{
    for (;;) {
        mSemTodo.acquire();
        BkThreadMutexLock(mMutex);
        if (mStop) {
            BkThreadMutexUnlock(mMutex);
            // The last access to the pool: its destructor may finish right after.
            mSemDone.release();
            return;
        }
        WorkUnit* unit = mTodo.pop();
        BkThreadMutexUnlock(mMutex);
        if (unit) {
            unit->doProcessAndRelease();
        }
    }
}

} // namespace Bk
