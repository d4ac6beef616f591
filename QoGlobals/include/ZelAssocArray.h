#ifndef ZEL_ASSOC_ARRAY_H
#define ZEL_ASSOC_ARRAY_H

#include "QoExport.h"
QO_API_BEGIN

/// A sorted array from pointers to integers, searched by bisection. The caller
/// fills the entries and owns the storage.

struct ZelAssoc {
    void* p; ///< the key, compared as an address
    int idx; ///< the value
};

struct ZelAssocArray {
    int n;       ///< number of entries
    ZelAssoc* v; ///< the entries
};

/// Sorts the entries in ascending order of key address.
void ZelAssocArraySort(ZelAssocArray* a);
/// The value stored under key in a sorted array, or -1.
int ZelAssocArrayFind(ZelAssocArray* a, void* key);

QO_API_END

#endif
