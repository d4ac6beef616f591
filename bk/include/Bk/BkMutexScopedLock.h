#ifndef BK_MUTEX_SCOPED_LOCK_H
#define BK_MUTEX_SCOPED_LOCK_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkThread.h"

namespace Bk {

/// Holds a recursive mutex for the lifetime of a scope: locks it on construction
/// and unlocks it on destruction. A null mutex makes a lock that does nothing.
class BkMutexScopedLock {
public:
    explicit BkMutexScopedLock(BkThreadMutex* mutex) : mMutex(mutex) { BkThreadMutexLock(mMutex); }
    ~BkMutexScopedLock()
    {
        if (mMutex) {
            BkThreadMutexUnlock(mMutex);
            mMutex = nullptr;
        }
    }
    BkMutexScopedLock(const BkMutexScopedLock&) = delete;
    BkMutexScopedLock& operator=(const BkMutexScopedLock&) = delete;

private:
    BkThreadMutex* mMutex;
};

} // namespace Bk

BK_API_END

#endif
