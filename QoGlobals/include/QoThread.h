#ifndef QO_THREAD_H
#define QO_THREAD_H

#include "QoExport.h"
QO_API_BEGIN

/// Threads and plain mutexes of the base library, over POSIX threads. Every
/// thread made here is detached: it cannot be joined, and it frees its own
/// resources when it ends. Mutex records are allocated through QoMemoryAPI.

#include <pthread.h>

/// The POSIX id of a thread; 0 stands for "no thread".
typedef pthread_t QoThreadID;
/// A thread's function: takes the argument given at creation, its result is ignored.
typedef void* (*QoThreadFunctionPtr)(void*);
/// A POSIX mutex of the default (not recursive) kind.
typedef pthread_mutex_t QoThreadMutex;

/// Starts a detached thread with default attributes running function(argument);
/// returns its id, or 0 when the thread could not be made.
QoThreadID QoThreadCreate(QoThreadFunctionPtr function, void* argument);
/// The calling thread's id.
QoThreadID QoThreadGetID();
/// Ends the calling thread (destructors of its stack objects run); never returns.
[[noreturn]] void QoThreadExit();
/// Sleeps: above one second only whole seconds (milliseconds / 1000, so 1500
/// sleeps one second), otherwise milliseconds * 1000 microseconds.
void QoThreadSleep(unsigned long milliseconds);

/// A new unlocked mutex, or null when memory or the system refuses one.
QoThreadMutex* QoThreadMutexCreate();
/// Destroys a mutex made by QoThreadMutexCreate and frees it; null is ignored.
void QoThreadMutexDestroy(QoThreadMutex* mutex);
/// Lock and unlock; return the POSIX result (0 on success, EINVAL for null).
int QoThreadMutexLock(QoThreadMutex* mutex);
int QoThreadMutexUnlock(QoThreadMutex* mutex);

QO_API_END

#endif
