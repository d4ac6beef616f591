#ifndef BK_SORTED_VECTOR_H
#define BK_SORTED_VECTOR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// An ordered set of unique elements kept in a vector: the elements stay in
/// ascending order of Compare (for pointers with std::less, the address order)
/// and no two compare equal. Insertion, lookup and removal find their place by
/// binary search.

#include "Bk/BkStdAllocator.h"

#include <stddef.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Bk {

template <typename T, typename Compare = std::less<T>> class SortedVector {
public:
    typedef std::vector<T, BkStdAllocator<T>> container_type;
    typedef T value_type;
    typedef typename container_type::size_type size_type;
    typedef typename container_type::iterator iterator;
    typedef typename container_type::const_iterator const_iterator;
    /// The position of the element and whether insert added it.
    typedef std::pair<iterator, bool> insert_result;

    SortedVector() = default;
    SortedVector(const SortedVector& other) = default;
    SortedVector& operator=(const SortedVector& other) = default;
    ~SortedVector() = default;

    /// Places value at its ordered position when no element equals it; otherwise
    /// returns the position of the equal element and false.
    insert_result insert(const T& value)
    {
        iterator position = lower_bound(value);
        if (position != elements.end() && !comp(value, *position)) {
            return insert_result(position, false);
        }
        return insert_result(elements.insert(position, value), true);
    }

    /// Removes the element equal to value; returns the number removed, 0 or 1.
    size_type erase(const T& value)
    {
        iterator position = find(value);
        if (position == elements.end()) {
            return 0;
        }
        elements.erase(position);
        return 1;
    }
    /// Removes the element at position; returns the position after it.
    iterator erase(const_iterator position) { return elements.erase(position); }

    /// The position of the element equal to value, or end() when there is none.
    iterator find(const T& value)
    {
        iterator position = lower_bound(value);
        return position != elements.end() && !comp(value, *position) ? position : elements.end();
    }
    const_iterator find(const T& value) const
    {
        const_iterator position = lower_bound(value);
        return position != elements.end() && !comp(value, *position) ? position : elements.end();
    }

    /// The first element not ordered before value.
    iterator lower_bound(const T& value) { return std::lower_bound(elements.begin(), elements.end(), value, comp); }
    const_iterator lower_bound(const T& value) const
    {
        return std::lower_bound(elements.begin(), elements.end(), value, comp);
    }
    /// The first element ordered after value.
    iterator upper_bound(const T& value) { return std::upper_bound(elements.begin(), elements.end(), value, comp); }
    const_iterator upper_bound(const T& value) const
    {
        return std::upper_bound(elements.begin(), elements.end(), value, comp);
    }

    iterator begin() { return elements.begin(); }
    const_iterator begin() const { return elements.begin(); }
    iterator end() { return elements.end(); }
    const_iterator end() const { return elements.end(); }
    size_type size() const { return elements.size(); }
    bool empty() const { return elements.empty(); }
    void clear() { elements.clear(); }
    void reserve(size_type n) { elements.reserve(n); }

private:
    container_type elements; ///< the elements, ascending and unique
    Compare comp;            ///< the order
};

} // namespace Bk

BK_API_END

#endif
