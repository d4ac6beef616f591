#ifndef BK_SYMMETRIC_TABLE_H
#define BK_SYMMETRIC_TABLE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A table indexed by an unordered pair of ids below N: the entries of (i, j) and
/// (j, i) are one entry. The table stores the upper triangle with its diagonal,
/// row after row, N(N+1)/2 entries in all; the pair with r = min(i, j) and
/// c = max(i, j) lives at r·N + c − r(r+1)/2. An id not below N is reported by
/// BkFatalError at level 0 with "BkSymmetricTable::getEntry: invalid index (%d,%d).\n".
/// The storage comes from BkMemory.

#include "Bk/BkMemory.h"
#include "Bk/BkMessage.h"
#include "Bk/BkRangeErrorValue.h"

#include <stddef.h>
#include <stdint.h>

#include <new>

namespace Bk {

template <typename T> class BkSymmetricTable {
public:
    /// A table of count ids, every entry a copy of defaultValue.
    explicit BkSymmetricTable(size_t count = 0, const T& defaultValue = T());
    BkSymmetricTable(const BkSymmetricTable& other);
    ~BkSymmetricTable() { clear(); }
    BkSymmetricTable& operator=(const BkSymmetricTable& other);

    /// The number N of ids; ids 0 to N − 1 are valid.
    size_t getMaxIndex() const { return mMaxCount; }
    /// True when both ids are below N.
    bool isIndexValid(size_t i, size_t j) const { return i < mMaxCount && j < mMaxCount; }
    /// Makes ids 0 to n valid. When the table has ids and n is below N nothing changes;
    /// otherwise every pair of the old ids keeps its value and every pair involving a
    /// new id receives defaultValue.
    void setMaxIndex(size_t n, const T& defaultValue);

    /// The entry of the pair; the same entry as (j, i).
    T& getEntry(size_t i, size_t j);
    const T& getEntry(size_t i, size_t j) const;
    /// Stores value in the entry of the pair (an index error when an id is not below N).
    void setEntry(size_t i, size_t j, const T& value) { getEntry(i, j) = value; }
    /// Stores value in the entry of the pair, first growing the table to hold both ids
    /// (new entries value-initialised).
    void addEntry(size_t i, size_t j, const T& value);
    /// Removes every id: the entries are destroyed and the storage freed.
    void clear();
    /// Removes id k; the ids above it move down by one and keep their entries.
    void removeIndex(size_t k);

    /// The storage index of the pair (i, j) in a table of count ids.
    static size_t symUpperDiagonalIndex(size_t i, size_t j, size_t count)
    {
        const size_t r = i < j ? i : j;
        const size_t c = i < j ? j : i;
        return r * count + c - r * (r + 1) / 2;
    }
    /// Assigns every pair of ids below both counts from source to target, skipping
    /// sourceSkip in the source ids (pass a value not below sourceCount to skip none).
    static void copyTableContent(const T* source, size_t sourceCount, T* target, size_t targetCount,
                                 size_t sourceSkip = SIZE_MAX);
    /// Storage for count entries, each value-initialised when construct is true
    /// (otherwise left unconstructed); null when count is 0 or memory runs out.
    static T* create(size_t count, bool construct);
    /// Destroys count constructed entries and frees their storage.
    static void destroy(T* entries, size_t count);

private:
    static size_t entryCount(size_t ids) { return ids * (ids + 1) / 2; }
    /// Replaces the storage by one of ids ids filled with defaultValue; false when memory runs out.
    bool rebuild(size_t ids, const T& defaultValue, const BkSymmetricTable* keep, size_t skip);
    bool checkIndex(size_t i, size_t j) const;

    size_t mMaxCount;                           ///< the number N of ids
    unsigned int mCurrentAllocatedColumnsCount; ///< the number of ids the storage was made for
    T* mData;                                   ///< N(N+1)/2 entries
};

template <typename T>
BkSymmetricTable<T>::BkSymmetricTable(size_t count, const T& defaultValue)
    : mMaxCount(0), mCurrentAllocatedColumnsCount(0), mData(nullptr)
{
    rebuild(count, defaultValue, nullptr, SIZE_MAX);
}

template <typename T>
BkSymmetricTable<T>::BkSymmetricTable(const BkSymmetricTable& other)
    : mMaxCount(0), mCurrentAllocatedColumnsCount(0), mData(nullptr)
{
    *this = other;
}

template <typename T> BkSymmetricTable<T>& BkSymmetricTable<T>::operator=(const BkSymmetricTable& other)
{
    if (this != &other) {
        clear();
        rebuild(other.mMaxCount, T(), &other, SIZE_MAX);
    }
    return *this;
}

template <typename T> T* BkSymmetricTable<T>::create(size_t count, bool construct)
{
    if (count == 0) {
        return nullptr;
    }
    void* block = count <= SIZE_MAX / sizeof(T) ? BkMemory::create(count * sizeof(T)) : nullptr;
    if (!block) {
        BkFatalError(0, "BkSymmetricTable::create : out of memory\n");
        return nullptr;
    }
    T* entries = static_cast<T*>(block);
    if (construct) {
        for (size_t e = 0; e < count; ++e) {
            new (entries + e) T();
        }
    }
    return entries;
}

template <typename T> void BkSymmetricTable<T>::destroy(T* entries, size_t count)
{
    if (!entries) {
        return;
    }
    for (size_t e = 0; e < count; ++e) {
        entries[e].~T();
    }
    BkMemory::destroy(entries);
}

template <typename T>
void BkSymmetricTable<T>::copyTableContent(const T* source, size_t sourceCount, T* target, size_t targetCount,
                                           size_t sourceSkip)
{
    // Source id s maps to target id s, or s − 1 past the skipped id.
    for (size_t si = 0; si < sourceCount; ++si) {
        if (si == sourceSkip) {
            continue;
        }
        const size_t ti = si > sourceSkip ? si - 1 : si;
        for (size_t sj = si; sj < sourceCount; ++sj) {
            if (sj == sourceSkip) {
                continue;
            }
            const size_t tj = sj > sourceSkip ? sj - 1 : sj;
            if (ti < targetCount && tj < targetCount) {
                target[symUpperDiagonalIndex(ti, tj, targetCount)] = source[symUpperDiagonalIndex(si, sj, sourceCount)];
            }
        }
    }
}

template <typename T>
bool BkSymmetricTable<T>::rebuild(size_t ids, const T& defaultValue, const BkSymmetricTable* keep, size_t skip)
{
    // Up to 2^32 ids the entry count fits in size_t; create checks the byte count.
    if (ids > UINT32_MAX) {
        BkFatalError(0, "BkSymmetricTable::create : out of memory\n");
        return false;
    }
    const size_t count = entryCount(ids);
    T* data = create(count, false);
    if (count != 0 && !data) {
        return false;
    }
    for (size_t e = 0; e < count; ++e) {
        new (data + e) T(defaultValue);
    }
    if (keep) {
        copyTableContent(keep->mData, keep->mMaxCount, data, ids, skip);
    }
    destroy(mData, entryCount(mMaxCount));
    mData = data;
    mMaxCount = ids;
    mCurrentAllocatedColumnsCount = static_cast<unsigned int>(ids);
    return true;
}

template <typename T> void BkSymmetricTable<T>::setMaxIndex(size_t n, const T& defaultValue)
{
    if (mMaxCount != 0 && n < mMaxCount) {
        return;
    }
    if (n == SIZE_MAX) {
        BkFatalError(0, "BkSymmetricTable::create : out of memory\n");
        return;
    }
    rebuild(n + 1, defaultValue, this, SIZE_MAX);
}

template <typename T> bool BkSymmetricTable<T>::checkIndex(size_t i, size_t j) const
{
    if (isIndexValid(i, j)) {
        return true;
    }
    BkFatalError(0, "BkSymmetricTable::getEntry: invalid index (%d,%d).\n", static_cast<int>(i), static_cast<int>(j));
    return false;
}

template <typename T> T& BkSymmetricTable<T>::getEntry(size_t i, size_t j)
{
    return checkIndex(i, j) ? mData[symUpperDiagonalIndex(i, j, mMaxCount)] : bkRangeErrorValue<T>();
}

template <typename T> const T& BkSymmetricTable<T>::getEntry(size_t i, size_t j) const
{
    return checkIndex(i, j) ? mData[symUpperDiagonalIndex(i, j, mMaxCount)] : bkRangeErrorValue<T>();
}

template <typename T> void BkSymmetricTable<T>::addEntry(size_t i, size_t j, const T& value)
{
    const size_t largest = i < j ? j : i;
    if (largest >= mMaxCount) {
        setMaxIndex(largest, T());
    }
    setEntry(i, j, value);
}

template <typename T> void BkSymmetricTable<T>::clear()
{
    destroy(mData, entryCount(mMaxCount));
    mData = nullptr;
    mMaxCount = 0;
    mCurrentAllocatedColumnsCount = 0;
}

template <typename T> void BkSymmetricTable<T>::removeIndex(size_t k)
{
    if (k >= mMaxCount) {
        return;
    }
    rebuild(mMaxCount - 1, T(), this, k);
}

} // namespace Bk

BK_API_END

#endif
