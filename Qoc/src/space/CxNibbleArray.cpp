/*
 * Re-lays the packed pair states for a new slot count, filling a fresh array with the default
 * before copying old states over it.
 */
#include "space/CxNibbleArray.h"

#include <string.h>

#include "QoMemoryAPI.h"

NibbleArray::~NibbleArray() { QoMemoryAPI_destroy(mArray); }

bool NibbleArray::setSize(QoU32 n)
{
    const long long entries = EntryCount(n);
    const size_t bytes = (size_t)((entries + 1) / 2);
    QoU8* grown = (QoU8*)QoMemoryAPI_create(bytes ? bytes : 1);
    if (!grown)
        return false;
    memset(grown, mInitValue, bytes ? bytes : 1);

    NibbleArray next;
    next.mArray = grown;
    // Row r of the old layout, pairs (r, r+1) .. (r, old n − 1), is one run in either layout.
    const int oldN = (int)mRowSize;
    const int newN = (int)n;
    for (int r = 0; r + 1 < oldN && r + 1 < newN; ++r) {
        const int from = SuperDiagonalIndex(r, r + 1, oldN);
        const int to = SuperDiagonalIndex(r, r + 1, newN);
        const int count = (oldN < newN ? oldN : newN) - r - 1;
        // Copied entry by entry because a run can change nibble: from 3 to 4 slots, pair (1,2)
        // moves from entry 2 to 3.
        for (int k = 0; k < count; ++k)
            next.Set(to + k, (*this)[from + k]);
    }
    QoMemoryAPI_destroy(mArray);
    mArray = grown;
    // Otherwise next's destructor would free the array just adopted.
    next.mArray = nullptr;
    mSize = (QoU32)bytes;
    mRowSize = n;
    return true;
}
