/*
 * Orders pointer-to-index entries by address so that an index can be found by binary search; a
 * lookup relies on the array having been sorted since its last change.
 */
#include "ZelAssocArray.h"

#include <stdint.h>
#include <stdlib.h>

namespace {
// Compares whole addresses; a subtraction narrowed to int would misorder keys
// more than 2 GiB apart.
int compareAssoc(const void* a, const void* b)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(static_cast<const ZelAssoc*>(a)->p);
    const uintptr_t y = reinterpret_cast<uintptr_t>(static_cast<const ZelAssoc*>(b)->p);
    return (x > y) - (x < y);
}
} // namespace

void ZelAssocArraySort(ZelAssocArray* a)
{
    if (a->n > 1) {
        qsort(a->v, static_cast<size_t>(a->n), sizeof(ZelAssoc), compareAssoc);
    }
}

int ZelAssocArrayFind(ZelAssocArray* a, void* key)
{
    const uintptr_t k = reinterpret_cast<uintptr_t>(key);
    int lo = 0;
    // An empty array gives hi = -1, skipping the loop and returning -1.
    int hi = a->n - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const uintptr_t p = reinterpret_cast<uintptr_t>(a->v[mid].p);
        if (p == k) {
            // Among duplicate keys, whichever the halving meets first wins; qsort leaves their
            // order unspecified.
            return a->v[mid].idx;
        }
        if (p < k) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return -1;
}
