#ifndef BK_POINTER_H
#define BK_POINTER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A non-owning pointer to an object derived from BkBase. It subscribes to its
/// target's destruction and becomes null when the target is destroyed, so it
/// never dangles; it never deletes the target.

#include "Bk/BkBase.h"

namespace Bk {

template <class T> class BkPointer : public BkBase::Subscriber {
public:
    BkPointer() : mPtr(nullptr) {}
    BkPointer(T* target) : mPtr(nullptr) { attach(target); }
    BkPointer(const BkPointer& other) : BkBase::Subscriber(), mPtr(nullptr) { attach(other.mPtr); }
    ~BkPointer() override { detach(); }

    BkPointer& operator=(const BkPointer& other) { return *this = other.mPtr; }
    BkPointer& operator=(T* target)
    {
        if (target != mPtr) {
            detach();
            attach(target);
        }
        return *this;
    }

    T* get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    operator T*() const { return mPtr; }
    bool isValid() const { return mPtr != nullptr; }

    /// The target is going away: forget it (it clears its own lists).
    void notify(int, BkBase*) override { mPtr = nullptr; }

private:
    void attach(T* target)
    {
        mPtr = target;
        if (mPtr) {
            static_cast<BkBase*>(mPtr)->addSubscriber(BkBase::kEventDestroy, this);
        }
    }
    void detach()
    {
        if (mPtr) {
            static_cast<BkBase*>(mPtr)->removeSubscriber(BkBase::kEventDestroy, this);
            mPtr = nullptr;
        }
    }

    T* mPtr;
};

} // namespace Bk

BK_API_END

#endif
