#include "Bk/BkSmartThread.h"
#include "Bk/BkMessage.h"

#include <exception>

namespace Bk {

BkSmartThread::BkSmartThread()
    : m_exitThread(true), m_thread(nullptr), m_threadExecutionMutex(BkThreadMutexCreate()),
      m_threadLoopMutex(BkThreadMutexCreate()), m_threadPauseMutex(BkThreadMutexCreate()),
      m_startMutex(BkMutexCreate()), m_startVariable(BkConditionVariableCreate()), m_started(false)
{}

BkSmartThread::~BkSmartThread()
{
    BkAssertImplementation(__FILE__, __LINE__, getThreadState() == kStopped,
                           "Cannot delete a SmartThread derived class while the thread is still running. "
                           "Call destroy() instead\n");
    // A thread that ended by itself has set its state before it releases the
    // execution lock; taking the lock once waits for that release, after which
    // the thread touches nothing of this object.
    BkThreadMutexLock(m_threadExecutionMutex);
    BkThreadMutexUnlock(m_threadExecutionMutex);
    BkThreadMutexDestroy(m_threadExecutionMutex);
    BkThreadMutexDestroy(m_threadLoopMutex);
    BkThreadMutexDestroy(m_threadPauseMutex);
    BkConditionVariableDestroy(m_startVariable);
    BkMutexDestroy(m_startMutex);
}

void* BkSmartThread::threadMain(void* thread)
{
    static_cast<BkSmartThread*>(thread)->runThread();
    return nullptr;
}

void BkSmartThread::runThread()
{
    m_thread = BkThreadGetID();
    BkThreadMutexLock(m_threadExecutionMutex);
    setThreadState(kRunning);
    BkMutexLock(m_startMutex);
    m_started = true;
    BkConditionVariableSignal(m_startVariable);
    BkMutexUnlock(m_startMutex);

    try {
        while (!m_exitThread) {
            BkThreadMutexLock(m_threadLoopMutex);
            if (!runStep()) {
                m_exitThread = true;
            }
            BkThreadMutexUnlock(m_threadLoopMutex);
            // The pause gate: a controller that is pausing holds it.
            BkThreadMutexLock(m_threadPauseMutex);
            BkThreadMutexUnlock(m_threadPauseMutex);
        }
    } catch (const std::exception& e) {
        BkWarning(0, "BkSmartThread exception thrown in thread: %s\n", e.what());
        m_exitThread = true;
        BkThreadMutexUnlock(m_threadLoopMutex);
    } catch (...) {
        BkWarning(0, "BkSmartThread unknown exception thrown in thread\n");
        m_exitThread = true;
        BkThreadMutexUnlock(m_threadLoopMutex);
    }

    m_thread = nullptr;
    // A controller that paused the thread as it ended holds the loop lock; the
    // state stays kPaused so that its stop() or pause(false) hands the lock back.
    eState running = kRunning;
    m_threadState.compare_exchange_strong(running, kStopped);
    BkThreadMutexUnlock(m_threadExecutionMutex);
}

bool BkSmartThread::start()
{
    if (getThreadState() != kStopped) {
        return true;
    }
    m_exitThread = false;
    BkMutexLock(m_startMutex);
    m_started = false;
    const bool created = BkThreadCreate(&BkSmartThread::threadMain, this) != nullptr;
    while (created && !m_started) {
        BkConditionVariableWait(m_startVariable, m_startMutex);
    }
    BkMutexUnlock(m_startMutex);
    if (!created) {
        m_exitThread = true;
    }
    return created;
}

void BkSmartThread::pause(bool paused)
{
    const eState state = getThreadState();
    if (state == kRunning && paused) {
        BkThreadMutexLock(m_threadPauseMutex);
        BkThreadMutexLock(m_threadLoopMutex);
        BkThreadMutexUnlock(m_threadPauseMutex);
        // The thread may have ended meanwhile; then there is nothing to hold.
        eState running = kRunning;
        if (!m_threadState.compare_exchange_strong(running, kPaused)) {
            BkThreadMutexUnlock(m_threadLoopMutex);
        }
    } else if (state == kPaused && !paused) {
        BkThreadMutexUnlock(m_threadLoopMutex);
        setThreadState(kRunning);
    }
}

void BkSmartThread::stop()
{
    if (getThreadState() == kStopped) {
        return;
    }
    m_exitThread = true;
    if (getThreadState() == kPaused) {
        pause(false);
    }
    BkThreadMutexLock(m_threadExecutionMutex);
    BkThreadMutexUnlock(m_threadExecutionMutex);
    setThreadState(kStopped);
}

bool BkSmartThread::isCurrentThread() const
{
    BkThread* thread = m_thread.load();
    return thread && pthread_equal(reinterpret_cast<pthread_t>(thread), pthread_self());
}

void BkSmartThread::destroy()
{
    if (getThreadState() != kStopped) {
        stop();
    }
    delete this;
}

} // namespace Bk
