#ifndef BK_ARRAY_H
#define BK_ARRAY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The object layer's growable array. Its storage comes from BkMemory::create and
/// goes back through BkMemory::destroy. Appending to a full array moves the
/// elements to a new storage of n + n/2 + 1 elements (n the old size), so the
/// capacities of an array grown one element at a time are 1, 2, 4, 7, 11, 17, 26...
/// Every index given to a checking accessor (operator[], at, front, back, pop_back)
/// that is not below the size is reported by BkFatalError at level 0 with
/// "BkArray::isValidIndex : range error\n".

#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"
#include "Bk/BkCheckedRange.h"

#include <stddef.h>
#include <stdint.h>

#include <new>
#include <utility>

namespace Bk {

template <typename T> class BkArray : public BkCheckedRange<T, BkArray<T>> {
    typedef BkCheckedRange<T, BkArray<T>> Base;

public:
    typedef typename Base::iterator iterator;
    static constexpr const char* kRangeErrorText = "BkArray::isValidIndex : range error\n";

    /// An empty array without storage.
    BkArray() : mEndBlock(nullptr) {}
    /// A copy of every element of other, in storage of exactly other.size() elements.
    BkArray(const BkArray& other) : Base(), mEndBlock(nullptr) { *this = other; }
    /// Destroys the elements and frees the storage.
    ~BkArray() { release(); }

    /// Replaces the elements by copies of other's; keeps the storage when it is large enough.
    BkArray& operator=(const BkArray& other);

    /// Appends a copy of value, growing a full array first.
    void push_back(const T& value) { insert(mBack, value); }
    /// The same as push_back.
    void add(const T& value) { insert(mBack, value); }
    /// Appends value when no element equals it; returns whether it was appended.
    bool addUnique(const T& value);
    /// Removes the last element; an empty array is a range error.
    void pop_back();

    /// Moves the elements from position on up by one, stores value there and returns its position.
    iterator insert(iterator position, const T& value);
    /// Inserts count copies of value before position; returns the position of the first.
    iterator insert(iterator position, size_t count, const T& value);
    /// Removes the element at position, moving the later ones down; returns the position after it.
    iterator erase(iterator position) { return erase(position, position + 1); }
    /// Removes the elements of [first, last); returns the position of the element after them.
    iterator erase(iterator first, iterator last);
    /// Removes the first element equal to value; returns whether one was removed.
    bool eraseOnce(const T& value);
    /// Removes every element equal to value, keeping the order of the others; returns how many.
    size_t eraseAll(const T& value);

    /// Gives the array storage for exactly n elements when its capacity is smaller.
    void reserve(size_t n);
    /// Makes the size n: removes the elements past n, or appends copies of value.
    void resize(size_t n, const T& value = T());
    /// Destroys every element; the storage stays.
    void clear()
    {
        destroyRange(mFront, mBack);
        mBack = mFront;
    }
    /// Exchanges the contents of two arrays.
    void swap(BkArray& other);

    using Base::size;
    size_t capacity() const { return static_cast<size_t>(mEndBlock - mFront); }
    using Base::empty;
    using Base::isValidIndex;

private:
    static constexpr bool kOverAligned = alignof(T) > alignof(max_align_t);

    static T* allocate(size_t n);
    static void deallocate(T* block);
    static void destroyRange(T* first, T* last);
    /// Moves the elements into new storage of n elements; false when it cannot be had.
    bool reallocate(size_t n);
    /// The capacity after growing a full array of size n.
    static size_t grownCapacity(size_t n) { return n + n / 2 + 1; }
    void release();

    using Base::mBack;  // one past the last element
    using Base::mFront; // first element
    T* mEndBlock;       ///< one past the end of the storage
};

template <typename T> T* BkArray<T>::allocate(size_t n)
{
    if (n == 0) {
        return nullptr;
    }
    if (n > SIZE_MAX / sizeof(T)) {
        BkFatalError(0, "BkArray : out of memory\n");
        return nullptr;
    }
    void* block = kOverAligned ? BkMemory::createAligned(n * sizeof(T), alignof(T)) : BkMemory::create(n * sizeof(T));
    if (!block) {
        BkFatalError(0, "BkArray : out of memory\n");
    }
    return static_cast<T*>(block);
}

template <typename T> void BkArray<T>::deallocate(T* block)
{
    if (!block) {
        return;
    }
    if (kOverAligned) {
        BkMemory::destroyAligned(block);
    } else {
        BkMemory::destroy(block);
    }
}

template <typename T> void BkArray<T>::destroyRange(T* first, T* last)
{
    for (; first != last; ++first) {
        first->~T();
    }
}

template <typename T> bool BkArray<T>::reallocate(size_t n)
{
    T* block = allocate(n);
    if (!block) {
        return false;
    }
    T* target = block;
    for (T* source = mFront; source != mBack; ++source, ++target) {
        new (target) T(std::move(*source));
    }
    destroyRange(mFront, mBack);
    deallocate(mFront);
    mFront = block;
    mBack = target;
    mEndBlock = block + n;
    return true;
}

template <typename T> void BkArray<T>::release()
{
    destroyRange(mFront, mBack);
    deallocate(mFront);
    mFront = mBack = mEndBlock = nullptr;
}

template <typename T> BkArray<T>& BkArray<T>::operator=(const BkArray& other)
{
    if (this == &other) {
        return *this;
    }
    clear();
    if (capacity() < other.size() && !reallocate(other.size())) {
        return *this;
    }
    for (const T* source = other.mFront; source != other.mBack; ++source, ++mBack) {
        new (mBack) T(*source);
    }
    return *this;
}

template <typename T> bool BkArray<T>::addUnique(const T& value)
{
    for (const T* element = mFront; element != mBack; ++element) {
        if (*element == value) {
            return false;
        }
    }
    const size_t before = size();
    push_back(value);
    return size() != before;
}

template <typename T> void BkArray<T>::pop_back()
{
    if (!isValidIndex(size() - 1)) {
        return;
    }
    --mBack;
    mBack->~T();
}

template <typename T> typename BkArray<T>::iterator BkArray<T>::insert(iterator position, const T& value)
{
    const size_t index = static_cast<size_t>(position - mFront);
    if (index > size()) {
        isValidIndex(index);
        return mBack;
    }
    if (mBack == mEndBlock) {
        // The new element is built in the new storage before the old elements move,
        // so a value that is itself an element of this array is still intact.
        const size_t n = size();
        T* block = allocate(grownCapacity(n));
        if (!block) {
            return mBack;
        }
        new (block + index) T(value);
        for (size_t i = 0; i < index; ++i) {
            new (block + i) T(std::move(mFront[i]));
        }
        for (size_t i = index; i < n; ++i) {
            new (block + i + 1) T(std::move(mFront[i]));
        }
        destroyRange(mFront, mBack);
        deallocate(mFront);
        mFront = block;
        mBack = block + n + 1;
        mEndBlock = block + grownCapacity(n);
        return mFront + index;
    }
    if (index == size()) {
        new (mBack) T(value);
        ++mBack;
        return mFront + index;
    }
    // Shifting may overwrite value when it lives in this array: keep a copy.
    T copy(value);
    new (mBack) T(std::move(mBack[-1]));
    ++mBack;
    for (T* element = mBack - 2; element != mFront + index; --element) {
        *element = std::move(element[-1]);
    }
    mFront[index] = std::move(copy);
    return mFront + index;
}

template <typename T> typename BkArray<T>::iterator BkArray<T>::insert(iterator position, size_t count, const T& value)
{
    const size_t index = static_cast<size_t>(position - mFront);
    if (index > size()) {
        isValidIndex(index);
        return mBack;
    }
    if (count == 0) {
        return mFront + index;
    }
    const T copy(value);
    const size_t n = size();
    if (count > SIZE_MAX - n) {
        BkFatalError(0, "BkArray : out of memory\n");
        return mBack;
    }
    if (n + count > capacity()) {
        const size_t grown = grownCapacity(n);
        if (!reallocate(grown > n + count ? grown : n + count)) {
            return mBack;
        }
    }
    // Build the new tail from the back so that every slot is either constructed
    // once or assigned once.
    for (size_t i = n; i-- > index;) {
        T* target = mFront + i + count;
        if (target >= mBack) {
            new (target) T(std::move(mFront[i]));
        } else {
            *target = std::move(mFront[i]);
        }
    }
    for (size_t i = index; i < index + count; ++i) {
        if (mFront + i >= mBack) {
            new (mFront + i) T(copy);
        } else {
            mFront[i] = copy;
        }
    }
    mBack = mFront + n + count;
    return mFront + index;
}

template <typename T> typename BkArray<T>::iterator BkArray<T>::erase(iterator first, iterator last)
{
    const size_t begin = static_cast<size_t>(first - mFront);
    const size_t end = static_cast<size_t>(last - mFront);
    if (begin > end || end > size()) {
        isValidIndex(end > size() ? end : begin);
        return mBack;
    }
    T* target = mFront + begin;
    for (T* source = mFront + end; source != mBack; ++source, ++target) {
        *target = std::move(*source);
    }
    destroyRange(target, mBack);
    mBack = target;
    return mFront + begin;
}

template <typename T> bool BkArray<T>::eraseOnce(const T& value)
{
    for (T* element = mFront; element != mBack; ++element) {
        if (*element == value) {
            erase(element);
            return true;
        }
    }
    return false;
}

template <typename T> size_t BkArray<T>::eraseAll(const T& value)
{
    // value may be an element of this array: compare against a copy.
    const T copy(value);
    T* target = mFront;
    for (T* source = mFront; source != mBack; ++source) {
        if (*source == copy) {
            continue;
        }
        if (target != source) {
            *target = std::move(*source);
        }
        ++target;
    }
    const size_t removed = static_cast<size_t>(mBack - target);
    destroyRange(target, mBack);
    mBack = target;
    return removed;
}

template <typename T> void BkArray<T>::reserve(size_t n)
{
    if (n > capacity()) {
        reallocate(n);
    }
}

template <typename T> void BkArray<T>::resize(size_t n, const T& value)
{
    const size_t current = size();
    if (n <= current) {
        destroyRange(mFront + n, mBack);
        mBack = mFront + n;
        return;
    }
    insert(mBack, n - current, value);
}

template <typename T> void BkArray<T>::swap(BkArray& other)
{
    std::swap(mFront, other.mFront);
    std::swap(mBack, other.mBack);
    std::swap(mEndBlock, other.mEndBlock);
}

} // namespace Bk

BK_API_END

#endif
