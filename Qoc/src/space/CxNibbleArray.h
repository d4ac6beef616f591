#ifndef CX_NIBBLE_ARRAY_H
#define CX_NIBBLE_ARRAY_H

/// The 4-bit states of every unordered pair of n slots, packed as the strict upper triangle
/// of an n by n table in row-major order, two states to a byte (even entries in the low
/// nibble). Memory grows with the square of the slot count: 65,536 slots take 1 GiB.

#include "QoTypes.h"

struct NibbleArray {
    QoU8* mArray = nullptr; ///< the bytes
    QoU32 mSize = 0;        ///< number of bytes
    QoU32 mRowSize = 0;     ///< the slot count the layout was made for
    QoU8 mInitValue = 0;    ///< every new byte: the default state in both nibbles

    NibbleArray() = default;
    NibbleArray(const NibbleArray&) = delete;
    NibbleArray& operator=(const NibbleArray&) = delete;
    ~NibbleArray();

    /// Position of the pair (r, c), r < c, among n slots: r·n − (r+1)(r+2)/2 + c. Exact in
    /// 64-bit integers; below 2^31 for n up to 65,536.
    static int SuperDiagonalIndex(int r, int c, int n)
    {
        return (int)((long long)r * n - ((long long)(r + 1) * (r + 2)) / 2 + c);
    }
    /// Entries for n slots, n(n − 1)/2.
    static long long EntryCount(QoU32 n) { return n ? (long long)n * (n - 1) / 2 : 0; }

    QoU8 operator[](int i) const { return (QoU8)((mArray[i >> 1] >> ((i & 1) << 2)) & 0xF); }
    void Set(int i, QoU8 v)
    {
        const int shift = (i & 1) << 2;
        mArray[i >> 1] = (QoU8)((mArray[i >> 1] & ~(0xF << shift)) | ((v & 0xF) << shift));
    }
    /// Keeps only the bits of v in entry i.
    void And(int i, QoU8 v) { mArray[i >> 1] &= (QoU8) ~((~v & 0xF) << ((i & 1) << 2)); }
    /// Sets the bits of v in entry i.
    void Or(int i, QoU8 v) { mArray[i >> 1] |= (QoU8)((v & 0xF) << ((i & 1) << 2)); }

    /// Lays the states out for n slots, keeping the state of every pair of the old slots and
    /// giving every new pair mInitValue's nibble; false, and nothing changed, when the new
    /// array is refused.
    bool setSize(QoU32 n);
};

#endif
