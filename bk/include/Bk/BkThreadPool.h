#ifndef BK_THREAD_POOL_H
#define BK_THREAD_POOL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkSemaphore.h"
#include "Bk/BkThread.h"

#include <stddef.h>
#include <vector>

namespace Bk {

/// Runs work units on a fixed set of detached worker threads. Units wait in one
/// first-in, first-out queue under one lock; a counting semaphore wakes one
/// worker per queued unit, and each unit's own semaphore tells its submitter
/// when it is done. The pool does not own its units: the submitter keeps each
/// unit alive until wait() on it has returned.
///
/// Use: create the units, add them (singly or as a vector), do any work of your
/// own, then wait() on every unit before reading its results or reusing it.
class BkThreadPool {
public:
    /// The base of all work handed to the pool. A unit is idle (its semaphore at
    /// 1) until it is added, and idle again once it has been processed or aborted.
    /// Units may be held by value in growable arrays: a copy is a new idle unit
    /// with its own semaphore, and assignment leaves the target's semaphore alone.
    /// Neither may be done to a unit that is queued or running.
    class WorkUnit {
    public:
        WorkUnit();
        WorkUnit(const WorkUnit&);
        WorkUnit& operator=(const WorkUnit&) { return *this; }
        virtual ~WorkUnit();

        /// Does the work, on a worker thread.
        virtual void process() = 0;
        /// Called instead of process() when the pool will not run the unit; does nothing by default.
        virtual void abort();

        /// Returns once the unit has been processed or aborted, leaving it ready
        /// for the next submission; returns at once for an idle unit.
        void wait();
        /// Marks the unit busy; blocks while an earlier submission is still queued or running.
        void acquire();
        /// process(), then marks the unit idle.
        void doProcessAndRelease();
        /// abort(), then marks the unit idle.
        void doAbortAndRelease();

    private:
        BkSemaphore mSemaphore;
    };

    /// Starts threadCount workers. With 0 workers, added units wait in the queue
    /// until the destructor aborts them.
    explicit BkThreadPool(unsigned int threadCount);
    /// Aborts the queued units, then returns once every worker has left (units
    /// running at that moment finish first).
    ~BkThreadPool();
    BkThreadPool(const BkThreadPool&) = delete;
    BkThreadPool& operator=(const BkThreadPool&) = delete;

    unsigned int getThreadCount() const { return mThreadCount; }

    /// Queues one unit (null is ignored); once destruction has begun the unit is
    /// aborted at once instead.
    void add(WorkUnit* unit);
    /// Queues the units in order, waking one worker per unit; null entries are
    /// skipped. Once destruction has begun every unit is aborted at once, in order.
    void add(const std::vector<WorkUnit*>& units);

private:
    /// Units waiting to run, oldest first: a ring that grows by doubling through
    /// BkMemory and never shrinks, so steady use allocates nothing.
    struct Queue {
        WorkUnit** mUnits = nullptr;
        size_t mCapacity = 0;
        size_t mHead = 0;
        size_t mCount = 0;

        /// Makes room for extra more units; false when memory is refused.
        bool reserve(size_t extra);
        /// Appends a unit; room must have been reserved.
        void push(WorkUnit* unit);
        /// Takes the oldest unit, or null when the queue is empty.
        WorkUnit* pop();
    };

    static void* workerMain(void* pool);
    void runWorker();
    /// Queues (or, once stopping, aborts) count units; null entries are skipped.
    void addUnits(WorkUnit* const* units, size_t count);

    BkSemaphore mSemTodo;  ///< counts queued units plus the wake-ups for stopping
    BkSemaphore mSemDone;  ///< released once by each worker as it leaves
    BkThreadMutex* mMutex; ///< recursive lock over mTodo and mStop
    Queue mTodo;           ///< units waiting to run
    bool mStop;            ///< set once by the destructor; nothing is queued or taken after it
    const unsigned int mThreadCount;
};

} // namespace Bk

BK_API_END

#endif
