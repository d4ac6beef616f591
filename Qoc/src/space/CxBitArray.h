#ifndef CX_BIT_ARRAY_H
#define CX_BIT_ARRAY_H

/// A growable array of bits in 32-bit words; bit i is bit (i mod 32) of word i / 32. Bits
/// beyond the size are kept zero, so a walk may read whole words.

#include <string.h>

#include "QoTypes.h"
#include "cx/CxMemory.h"

struct BitArray {
    QoU32* mArray = nullptr; ///< the words
    QoU32 mSize = 0;         ///< number of bits
    QoU32 mWordSize = 0;     ///< words in use, ((mSize - 1) / 32) + 1
    QoU32 mAlloc = 0;        ///< words allocated

    BitArray() = default;
    BitArray(const BitArray&) = delete;
    BitArray& operator=(const BitArray&) = delete;
    ~BitArray() { QoMemoryAPI_destroy(mArray); }

    static QoU32 WordCount(QoU32 bits) { return bits ? (bits - 1) / 32 + 1 : 0; }

    bool operator[](QoU32 i) const { return (mArray[i >> 5] >> (i & 31)) & 1u; }
    void Set(QoU32 i, bool value)
    {
        if (value)
            mArray[i >> 5] |= 1u << (i & 31);
        else
            mArray[i >> 5] &= ~(1u << (i & 31));
    }
    /// Grows or shrinks to bits, keeping the bits below both sizes; false, and nothing
    /// changed, when a larger word array is refused. Shrinking clears the bits cut off.
    bool SetSize(QoU32 bits)
    {
        const QoU32 words = WordCount(bits);
        if (words > mAlloc) {
            QoU32* grown = CxNewZeroed<QoU32>(words);
            if (!grown)
                return false;
            if (mArray)
                memcpy(grown, mArray, sizeof(QoU32) * mWordSize);
            QoMemoryAPI_destroy(mArray);
            mArray = grown;
            mAlloc = words;
        }
        const QoU32 oldSize = mSize;
        mSize = bits;
        mWordSize = words;
        if (bits < oldSize)
            PadZero();
        return true;
    }
    /// Clears the tail of the last word and every word after it up to mAlloc.
    void PadZero()
    {
        if (!mArray)
            return;
        if (mSize & 31)
            mArray[mWordSize - 1] &= (1u << (mSize & 31)) - 1u;
        for (QoU32 w = mWordSize; w < mAlloc; ++w)
            mArray[w] = 0;
    }
};

#endif
