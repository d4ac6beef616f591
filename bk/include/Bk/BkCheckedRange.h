#ifndef BK_CHECKED_RANGE_H
#define BK_CHECKED_RANGE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The element access shared by the object layer's arrays: a first and a
/// one-past-the-last pointer, iterators both ways, and accessors that check their
/// index. An index not below the size is reported by BkFatalError at level 0 with
/// the text Owner::kRangeErrorText; when the fatal-error handler returns, the
/// access yields a stand-in element and never leaves the storage.

#include "Bk/BkMessage.h"
#include "Bk/BkRangeErrorValue.h"

#include <stddef.h>

#include <iterator>

namespace Bk {

template <typename T, typename Owner> class BkCheckedRange {
public:
    typedef T value_type;
    typedef size_t size_type;
    typedef T& reference;
    typedef const T& const_reference;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef std::reverse_iterator<iterator> reverse_iterator;
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    size_t size() const { return static_cast<size_t>(mBack - mFront); }
    bool empty() const { return mBack == mFront; }

    /// True when index is below the size; otherwise reports the range error and returns false.
    bool isValidIndex(size_t index) const
    {
        if (index < size()) {
            return true;
        }
        BkFatalError(0, "%s", Owner::kRangeErrorText);
        return false;
    }

    T& operator[](size_t index) { return isValidIndex(index) ? mFront[index] : bkRangeErrorValue<T>(); }
    const T& operator[](size_t index) const { return isValidIndex(index) ? mFront[index] : bkRangeErrorValue<T>(); }
    T& at(size_t index) { return (*this)[index]; }
    const T& at(size_t index) const { return (*this)[index]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size() - 1]; }
    const T& back() const { return (*this)[size() - 1]; }

    iterator begin() { return mFront; }
    const_iterator begin() const { return mFront; }
    iterator end() { return mBack; }
    const_iterator end() const { return mBack; }
    reverse_iterator rbegin() { return reverse_iterator(mBack); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(mBack); }
    reverse_iterator rend() { return reverse_iterator(mFront); }
    const_reverse_iterator rend() const { return const_reverse_iterator(mFront); }

protected:
    BkCheckedRange(T* front = nullptr, T* back = nullptr) : mFront(front), mBack(back) {}

    T* mFront; ///< first element
    T* mBack;  ///< one past the last element
};

} // namespace Bk

BK_API_END

#endif
