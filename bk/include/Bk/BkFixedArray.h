#ifndef BK_FIXED_ARRAY_H
#define BK_FIXED_ARRAY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A non-owning view of a run of elements: a first and a one-past-the-last
/// pointer. It is valid only while the viewed storage lives. Every index given to
/// a checking accessor that is not below the size is reported by BkFatalError at
/// level 0 with "BkFixedArray::isValidIndex : range error\n". T may be const for a
/// read-only view.

#include "Bk/BkCheckedRange.h"

#include <stddef.h>

namespace Bk {

template <typename T> class BkFixedArray : public BkCheckedRange<T, BkFixedArray<T>> {
    typedef BkCheckedRange<T, BkFixedArray<T>> Base;

public:
    static constexpr const char* kRangeErrorText = "BkFixedArray::isValidIndex : range error\n";

    /// An empty view.
    BkFixedArray() {}
    /// The count elements starting at first.
    BkFixedArray(T* first, size_t count) : Base(first, first ? first + count : first) {}
    BkFixedArray(const BkFixedArray& other) = default;
    BkFixedArray& operator=(const BkFixedArray& other) = default;
};

} // namespace Bk

BK_API_END

#endif
