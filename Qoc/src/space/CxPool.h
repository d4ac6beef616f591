#ifndef CX_POOL_H
#define CX_POOL_H

/// A pool of fixed records with a stack of free ones; records are built in blocks that stay
/// until the pool goes, so returning and taking a record never allocates.

#include "QoTypes.h"
#include "space/CxBlockStore.h"

template <class T> struct Pool {
    int mBlockSize;               ///< records allocated when the pool runs empty
    int mReserveSize = 0;         ///< records allocated so far
    T** mReserve = nullptr;       ///< stack of free records, room for mReserveSize
    T** mReserveHandle = nullptr; ///< one past the top of the stack
    BlockStore<T> mBlockStore;    ///< owns the record blocks

    explicit Pool(int blockSize = 0) : mBlockSize(blockSize > 0 ? blockSize : 100) {}
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() { QoMemoryAPI_destroy(mReserve); }

    bool IsEmpty() const { return mReserveHandle == mReserve; }
    /// A free record (not reset), allocating a block of mBlockSize when none is left; null
    /// when none can be made.
    T* New()
    {
        if (IsEmpty() && !Allocate(mBlockSize))
            return nullptr;
        return *--mReserveHandle;
    }
    /// Returns a record; null is ignored.
    void Delete(T* p)
    {
        if (p)
            *mReserveHandle++ = p;
    }
    /// Adds one block of size records, pushed in address order so the last is taken first.
    /// Called with the stack empty; false, and nothing changed, when refused.
    bool Allocate(int size)
    {
        if (size <= 0)
            return false;
        T** reserve = CxNewZeroed<T*>((size_t)mReserveSize + (size_t)size);
        if (!reserve)
            return false;
        T* block = mBlockStore.CreateBlock(size);
        if (!block) {
            QoMemoryAPI_destroy(reserve);
            return false;
        }
        // Records still free (when called with a non-empty stack) are carried over.
        T** top = reserve;
        for (T** p = mReserve; p < mReserveHandle; ++p)
            *top++ = *p;
        for (int i = 0; i < size; ++i)
            *top++ = block + i;
        QoMemoryAPI_destroy(mReserve);
        mReserve = reserve;
        mReserveHandle = top;
        mReserveSize += size;
        return true;
    }
    /// Grows to n records in all.
    bool SetSize(int n) { return n <= mReserveSize || Allocate(n - mReserveSize); }
    /// One block from the start.
    void ForceAllocate() { Delete(New()); }
};

#endif
