#ifndef BK_SMART_THREAD_H
#define BK_SMART_THREAD_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkIThread.h"
#include "Bk/BkThread.h"

namespace Bk {

/// A stepping thread: a detached thread that calls runStep() in a loop until it
/// returns false or the thread is stopped, and that its controller can pause
/// between two steps. start, pause, stop and destroy are called from one
/// controlling thread. Every runStep() runs under the loop lock, which the
/// controller holds while the thread is paused, so pausing excludes a step.
///
/// Derived objects are deleted through destroy(), which stops the thread first.
class BkSmartThread : public BkIThread {
public:
    /// Starts the thread and returns once it runs; true at once when it already
    /// runs or is paused, false when the thread could not be made.
    bool start() override;
    /// From running, pause(true) waits for the current step to end and keeps the
    /// thread before its next one; from paused, pause(false) lets it go on. Any
    /// other call does nothing.
    void pause(bool paused) override;
    /// Lets the thread finish its current step (resuming it when paused) and
    /// returns once it has ended; returns at once when it is stopped.
    void stop() override;
    bool isCurrentThread() const override;
    /// The running thread, or null.
    BkThread* getThreadId() const { return m_thread.load(); }
    /// Stops the thread when it is not stopped, then deletes the object.
    void destroy();

protected:
    BkSmartThread();
    /// The object must be stopped (a fatal assertion otherwise); derived objects
    /// are deleted through destroy().
    ~BkSmartThread() override;

    /// One step of the thread's work; returning false ends the thread.
    /// An exception that leaves it is reported as a warning and ends the thread.
    virtual bool runStep() = 0;

    std::atomic<bool> m_exitThread;
    std::atomic<BkThread*> m_thread;
    BkThreadMutex* m_threadExecutionMutex; ///< held by the thread body from its start to its end
    BkThreadMutex* m_threadLoopMutex;      ///< held around each step, and by the controller while paused
    BkThreadMutex* m_threadPauseMutex;     ///< the gate the thread passes between two steps
    BkMutex* m_startMutex;
    BkConditionVariable* m_startVariable;

private:
    static void* threadMain(void* thread);
    void runThread();

    bool m_started; ///< set under m_startMutex once a new thread runs, so start() waits for exactly that
};

} // namespace Bk

BK_API_END

#endif
