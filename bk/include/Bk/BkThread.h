#ifndef BK_THREAD_H
#define BK_THREAD_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The object layer's thread, lock and condition-variable functions, over POSIX
/// threads. Threads are detached. Locks and condition variables are opaque
/// records allocated through QoMemoryAPI; every function accepts null and then
/// does nothing (lock functions return EINVAL).

#include "QoThread.h"

namespace Bk {

/// A thread: a BkThread* holds the thread's POSIX id; null stands for "no thread".
struct BkThread;
/// A plain POSIX mutex (not recursive).
struct BkMutex;
/// A recursive POSIX mutex: the thread that holds it may lock it again and must
/// unlock it as often.
struct BkThreadMutex;
/// A POSIX condition variable, waited on with a BkMutex.
struct BkConditionVariable;

/// Starts a detached thread running function(argument); null when it could not be made.
BkThread* BkThreadCreate(QoThreadFunctionPtr function, void* argument);
/// The calling thread.
BkThread* BkThreadGetID();
/// Ends the calling thread; never returns.
[[noreturn]] void BkThreadExit();
/// Asks a thread to cancel; it ends at its next cancellation point (a sleep or a wait).
void BkThreadKill(BkThread* thread);
/// Sleeps as QoThreadSleep does.
void BkThreadSleep(unsigned long milliseconds);
/// Sleeps that many microseconds.
void BkThreadMicroSleep(unsigned long microseconds);
/// The number of online processors, asked of the system on the first call that
/// gets a positive answer and kept from then on.
int BkThreadGetCPUCount();

/// A new plain mutex, or null.
BkMutex* BkMutexCreate();
void BkMutexDestroy(BkMutex* mutex);
int BkMutexLock(BkMutex* mutex);
int BkMutexUnlock(BkMutex* mutex);
/// 0 when it got the lock, EBUSY when another holder has it.
int BkMutexTryLock(BkMutex* mutex);

/// A new recursive mutex, or null.
BkThreadMutex* BkThreadMutexCreate();
void BkThreadMutexDestroy(BkThreadMutex* mutex);
int BkThreadMutexLock(BkThreadMutex* mutex);
int BkThreadMutexUnlock(BkThreadMutex* mutex);
/// 0 when it got (or already held) the lock, EBUSY when another thread holds it.
int BkThreadMutexTryLock(BkThreadMutex* mutex);

/// A new condition variable, or null.
BkConditionVariable* BkConditionVariableCreate();
void BkConditionVariableDestroy(BkConditionVariable* cond);
/// Releases the mutex (which the caller holds), waits for a signal, and locks it
/// again before returning. A wait may also end without a signal: callers wait in
/// a loop on their own condition.
int BkConditionVariableWait(BkConditionVariable* cond, BkMutex* mutex);
/// Wakes one waiter, if any.
int BkConditionVariableSignal(BkConditionVariable* cond);

} // namespace Bk

BK_API_END

#endif
