#ifndef BK_I_THREAD_H
#define BK_I_THREAD_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <atomic>

namespace Bk {

/// The interface of a controllable thread: started, paused and resumed, stopped.
/// The state is read and written by the controlling thread and by the thread
/// itself, so it is kept atomically.
class BkIThread {
public:
    enum eState { kStopped = 0, kRunning = 1, kPaused = 2 };

    /// Starts the thread; true when it runs (or already ran).
    virtual bool start() = 0;
    /// Pauses (true) or resumes (false) the thread.
    virtual void pause(bool paused) = 0;
    /// Ends the thread and returns once it has ended.
    virtual void stop() = 0;
    /// True when called on the thread itself.
    virtual bool isCurrentThread() const = 0;
    virtual ~BkIThread() {}

    /// The thread's state, read and written atomically; stopped at first.
    eState getThreadState() const { return m_threadState.load(); }
    void setThreadState(eState state) { m_threadState.store(state); }

protected:
    BkIThread() : m_threadState(kStopped) {}
    BkIThread(const BkIThread&) = delete;
    BkIThread& operator=(const BkIThread&) = delete;

    std::atomic<eState> m_threadState;
};

} // namespace Bk

BK_API_END

#endif
