#ifndef BK_SEMAPHORE_H
#define BK_SEMAPHORE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <semaphore.h>

namespace Bk {

/// A counting semaphore: an unnamed POSIX semaphore private to the process,
/// allocated through QoMemoryAPI. Failures are reported as warnings (and the
/// system's error text on standard error); a semaphore that could not be made
/// reports every later acquire and release as failed, and its value is 0.
class BkSemaphore {
public:
    /// A semaphore of value 0.
    BkSemaphore();
    /// A semaphore of that value (at most SEM_VALUE_MAX).
    explicit BkSemaphore(unsigned int value);
    ~BkSemaphore();
    BkSemaphore(const BkSemaphore&) = delete;
    BkSemaphore& operator=(const BkSemaphore&) = delete;

    /// Waits until the value is positive and decrements it; a wait that a signal
    /// interrupts is resumed. On failure it returns without having decremented.
    void acquire();
    /// Increments the value, waking one waiter.
    void release();
    /// The current value.
    int getValue() const;

private:
    void init(unsigned int value, const char* errorPrefix);

    sem_t* mImpl;
};

} // namespace Bk

BK_API_END

#endif
