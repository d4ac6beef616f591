#include "QoThread.h"
#include "QoMemoryAPI.h"

#include <errno.h>
#include <time.h>

QoThreadID QoThreadCreate(QoThreadFunctionPtr function, void* argument)
{
    if (!function) {
        return QoThreadID();
    }
    pthread_t thread;
    if (pthread_create(&thread, nullptr, function, argument) != 0) {
        return QoThreadID();
    }
    pthread_detach(thread);
    return thread;
}

QoThreadID QoThreadGetID() { return pthread_self(); }

void QoThreadExit() { pthread_exit(nullptr); }

namespace {

// Sleeps the whole interval even when signals interrupt it.
void sleepFor(time_t seconds, long nanoseconds)
{
    timespec remaining = {seconds, nanoseconds};
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
    }
}

} // namespace

void QoThreadSleep(unsigned long milliseconds)
{
    const unsigned long microseconds = milliseconds * 1000UL;
    if (microseconds > 1000000UL) {
        sleepFor(static_cast<time_t>(milliseconds / 1000UL), 0);
    } else {
        sleepFor(static_cast<time_t>(microseconds / 1000000UL), static_cast<long>(microseconds % 1000000UL) * 1000L);
    }
}

QoThreadMutex* QoThreadMutexCreate()
{
    QoThreadMutex* mutex = static_cast<QoThreadMutex*>(QoMemoryAPI.create(sizeof(QoThreadMutex)));
    if (mutex && pthread_mutex_init(mutex, nullptr) != 0) {
        QoMemoryAPI.destroy(mutex);
        return nullptr;
    }
    return mutex;
}

void QoThreadMutexDestroy(QoThreadMutex* mutex)
{
    if (!mutex) {
        return;
    }
    pthread_mutex_destroy(mutex);
    QoMemoryAPI.destroy(mutex);
}

int QoThreadMutexLock(QoThreadMutex* mutex) { return mutex ? pthread_mutex_lock(mutex) : EINVAL; }

int QoThreadMutexUnlock(QoThreadMutex* mutex) { return mutex ? pthread_mutex_unlock(mutex) : EINVAL; }
