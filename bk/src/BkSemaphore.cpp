#include "Bk/BkSemaphore.h"
#include "Bk/BkMessage.h"
#include "QoMemoryAPI.h"

#include <errno.h>
#include <stdio.h>

namespace Bk {

namespace {

// The warning through the message functions, then the system's error text.
void reportFailure(const char* warning, const char* errorPrefix)
{
    const int error = errno;
    BkWarning(0, "%s", warning);
    errno = error;
    perror(errorPrefix);
}

} // namespace

// The two constructors differ only in the prefix of the system error text.
BkSemaphore::BkSemaphore() : mImpl(nullptr) { init(0, "BkSempahore: sem_init failed\n"); }

BkSemaphore::BkSemaphore(unsigned int value) : mImpl(nullptr) { init(value, "BkSemaphore: sem_init failed\n"); }

void BkSemaphore::init(unsigned int value, const char* errorPrefix)
{
    sem_t* semaphore = static_cast<sem_t*>(QoMemoryAPI.create(sizeof(sem_t)));
    if (!semaphore) {
        errno = ENOMEM;
    } else if (sem_init(semaphore, 0, value) == 0) {
        mImpl = semaphore;
        return;
    }
    // The record is freed: using an uninitialised POSIX semaphore later would be
    // undefined, so a failed semaphore keeps a null mImpl and refuses every use.
    reportFailure("BkSemaphore: sem_init failed\n", errorPrefix);
    QoMemoryAPI.destroy(semaphore);
}

BkSemaphore::~BkSemaphore()
{
    if (mImpl) {
        sem_destroy(mImpl);
        QoMemoryAPI.destroy(mImpl);
    }
}

void BkSemaphore::acquire()
{
    int result = -1;
    errno = EINVAL;
    if (mImpl) {
        do {
            result = sem_wait(mImpl);
        } while (result == -1 && errno == EINTR);
    }
    if (result != 0) {
        reportFailure("BkSemaphore::acquire(): sem_wait failed\n", "BkSemaphore: sem_wait failed\n");
    }
}

void BkSemaphore::release()
{
    errno = EINVAL;
    if (!mImpl || sem_post(mImpl) != 0) {
        reportFailure("BkSempahore::release(): sem_post failed\n", "BkSemaphore: sem_post failed\n");
    }
}

int BkSemaphore::getValue() const
{
    int value = 0;
    if (mImpl) {
        sem_getvalue(mImpl, &value);
    }
    return value;
}

} // namespace Bk
