#ifndef CX_BLOCK_STORE_H
#define CX_BLOCK_STORE_H

/// Blocks of records that never move: the block store owning them, a plain growable array
/// of values, and the pointer array whose elements live in the store's blocks.

#include <string.h>

#include "QoTypes.h"
#include "cx/CxMemory.h"

/// Owns blocks of constructed Ts made by CxNewArray, recorded 100 to a BlockArray.
template <class T> struct BlockStore {
    struct BlockArray {
        static const QoU32 kMaxSize = 100;
        struct Record {
            T* mBlock;      ///< first element of the block
            int mBlockSize; ///< its element count
        };
        Record mArray[kMaxSize];     ///< the blocks recorded here
        QoU32 mSize = 0;             ///< records in use
        BlockArray* mNext = nullptr; ///< the previous, full array, or null
    };

    BlockArray* mArray = nullptr; ///< the current array of records

    BlockStore() = default;
    BlockStore(const BlockStore&) = delete;
    BlockStore& operator=(const BlockStore&) = delete;
    /// Frees every block, newest first, then the chained arrays.
    ~BlockStore()
    {
        while (mArray) {
            while (mArray->mSize > 0) {
                const typename BlockArray::Record& r = mArray->mArray[--mArray->mSize];
                CxDeleteArray(r.mBlock, (size_t)r.mBlockSize);
            }
            BlockArray* older = mArray->mNext;
            CxDelete(mArray);
            mArray = older;
        }
    }
    /// Records a block; false, and the block not taken, when a new record array is refused.
    bool Add(T* block, int size)
    {
        if (!mArray || mArray->mSize == BlockArray::kMaxSize) {
            BlockArray* fresh = CxNew<BlockArray>();
            if (!fresh)
                return false;
            fresh->mNext = mArray;
            mArray = fresh;
        }
        mArray->mArray[mArray->mSize++] = {block, size};
        return true;
    }
    /// A block of size constructed Ts, recorded; null when refused.
    T* CreateBlock(int size)
    {
        T* block = CxNewArray<T>((size_t)size);
        if (block && !Add(block, size)) {
            CxDeleteArray(block, (size_t)size);
            block = nullptr;
        }
        return block;
    }
};

/// A growable array of plain values (no construction).
template <class T> struct Array {
    T* mArray = nullptr; ///< the elements
    QoU32 mSize = 0;     ///< elements in use
    QoU32 mAlloc = 0;    ///< capacity

    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() { QoMemoryAPI_destroy(mArray); }

    T& operator[](QoU32 i) { return mArray[i]; }
    const T& operator[](QoU32 i) const { return mArray[i]; }
    /// Grows the capacity to exactly n when n exceeds it (new entries zeroed, old ones
    /// copied); false, and nothing changed, when refused.
    bool Reserve(QoU32 n)
    {
        if (n <= mAlloc)
            return true;
        T* grown = CxNewZeroed<T>(n);
        if (!grown)
            return false;
        if (mArray)
            memcpy((void*)grown, (const void*)mArray, sizeof(T) * mSize);
        QoMemoryAPI_destroy(mArray);
        mArray = grown;
        mAlloc = n;
        return true;
    }
    /// Appends one value, growing by half; false when refused.
    bool Append(const T& v)
    {
        if (mSize == mAlloc && !Reserve(mAlloc + mAlloc / 2 + 4))
            return false;
        mArray[mSize++] = v;
        return true;
    }
};

/// Elements allocated in blocks and reached through one pointer each; they never move.
template <class T> struct PtrArray {
    Array<T*> mPtrs;      ///< one pointer per element
    BlockStore<T> mStore; ///< owns the element blocks

    PtrArray() = default;
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;

    QoU32 GetSize() const { return mPtrs.mSize; }
    T* operator[](QoU32 i) const { return mPtrs.mArray[i]; }
    /// Sets the element count to n; past the capacity, one block of new default-built
    /// elements fills it up to n. False, and nothing changed, when an allocation is refused.
    bool SetSize(QoU32 n)
    {
        if (n > mPtrs.mAlloc) {
            const QoU32 old = mPtrs.mAlloc;
            T* block = mStore.CreateBlock((int)(n - old));
            if (!block)
                return false;
            if (!mPtrs.Reserve(n))
                return false; // the block stays in the store, unused
            for (QoU32 i = old; i < n; ++i)
                mPtrs.mArray[i] = block + (i - old);
        }
        mPtrs.mSize = n;
        return true;
    }
};

#endif
