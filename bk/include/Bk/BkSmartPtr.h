#ifndef BK_SMART_PTR_H
#define BK_SMART_PTR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// An owning pointer to an object derived from BkRefCount: it holds one reference
/// while it points to the object, and the last one released deletes it.

namespace Bk {

template <class T> class BkSmartPtr {
public:
    BkSmartPtr() : mPtr(nullptr) {}
    BkSmartPtr(T* target) : mPtr(target) { acquire(); }
    BkSmartPtr(const BkSmartPtr& other) : mPtr(other.mPtr) { acquire(); }
    ~BkSmartPtr() { release(); }

    BkSmartPtr& operator=(const BkSmartPtr& other) { return *this = other.mPtr; }
    BkSmartPtr& operator=(T* target)
    {
        // The new target is referenced first, so assigning the same object keeps it alive.
        if (target) {
            target->ref();
        }
        release();
        mPtr = target;
        return *this;
    }

    T* get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    operator T*() const { return mPtr; }
    bool isValid() const { return mPtr != nullptr; }

private:
    void acquire()
    {
        if (mPtr) {
            mPtr->ref();
        }
    }
    /// Drops the reference; the target is deleted when its count falls to 0 or below.
    void release()
    {
        if (mPtr) {
            mPtr->unref();
            mPtr = nullptr;
        }
    }

    T* mPtr;
};

} // namespace Bk

BK_API_END

#endif
