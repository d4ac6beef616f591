#ifndef BK_HASH_GRID_H
#define BK_HASH_GRID_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkLinkedListAdapter.h"
#include "Bk/BkListElement.h"

#include <stddef.h>

#include <unordered_map>

namespace Bk {

/// The code of a key: the key's own encode(), cached in the key.
template <typename Key, typename Code> class BkHashOperator {
public:
    Code operator()(const Key& key) const { return key.encode(); }
};

/// A map from keys to cells in two levels: a standard hash map from a key's code to the
/// head of a chain, and the chain of the entries whose keys have that code, each key in it
/// once. The code is its own hash, so its bucket is the code modulo the bucket count. The
/// map owns its entries and never its cells. Traversal goes bucket by bucket and, within a
/// code, from the head of its chain. Not copyable.
template <typename key_type, typename cell_type, typename code_type> class BkHashGrid {
public:
    typedef BkListElement<key_type, cell_type> Element;
    typedef BkLinkedListAdapter<key_type, cell_type> ListAdapter;

private:
    struct CodeHash {
        size_t operator()(code_type code) const noexcept { return static_cast<size_t>(code); }
    };
    typedef std::unordered_map<code_type, Element*, CodeHash> HeadMap;

public:
    /// A position in the map: a code's chain and an entry of it; the end has no entry.
    class CellIterator {
    public:
        CellIterator() : mElement(nullptr) {}
        const key_type& key() const { return mElement->m_key; }
        const cell_type& cell() const { return mElement->m_value; }
        CellIterator& operator++()
        {
            mElement = mElement->m_pNext;
            if (!mElement) {
                ++mHead;
                mElement = mHead == mEnd ? nullptr : mHead->second;
            }
            return *this;
        }
        bool operator==(const CellIterator& o) const { return mElement == o.mElement; }
        bool operator!=(const CellIterator& o) const { return mElement != o.mElement; }

    private:
        friend class BkHashGrid;
        CellIterator(typename HeadMap::const_iterator head, typename HeadMap::const_iterator end, Element* element)
            : mHead(head), mEnd(end), mElement(element)
        {}
        typename HeadMap::const_iterator mHead;
        typename HeadMap::const_iterator mEnd;
        Element* mElement;
    };

    /// An empty map asking its hash map for bucketCount buckets.
    explicit BkHashGrid(size_t bucketCount = 100) : mMap(bucketCount) {}
    ~BkHashGrid() { clear(); }
    BkHashGrid(const BkHashGrid&) = delete;
    BkHashGrid& operator=(const BkHashGrid&) = delete;

    /// True and cell = the key's cell when the key is there; false otherwise.
    bool findCell(const key_type& key, cell_type& cell) const
    {
        const Element* element = findElement(key);
        if (!element) {
            return false;
        }
        cell = element->m_value;
        return true;
    }
    /// The key's position, or endCells().
    CellIterator findCell(const key_type& key) const
    {
        const typename HeadMap::const_iterator head = mMap.find(BkHashOperator<key_type, code_type>()(key));
        if (head == mMap.end()) {
            return endCells();
        }
        for (Element* element = head->second; element; element = element->m_pNext) {
            if (element->m_key == key) {
                return CellIterator(head, mMap.end(), element);
            }
        }
        return endCells();
    }
    /// Enters cell under key: a new key's entry heads its code's chain, a known key's cell is replaced.
    void setCell(const key_type& key, const cell_type& cell) { (*this)[key] = cell; }
    /// The key's cell, entered as a default cell at the head of its code's chain when new.
    cell_type& operator[](const key_type& key)
    {
        Element*& head = mMap[BkHashOperator<key_type, code_type>()(key)];
        for (Element* element = head; element; element = element->m_pNext) {
            if (element->m_key == key) {
                return element->m_value;
            }
        }
        Element* element = new Element(key, cell_type());
        ListAdapter::pushFront(head, element);
        return element->m_value;
    }
    /// Removes the key's entry; false when it is not there. The cell is not touched.
    bool eraseCell(const key_type& key)
    {
        Element* element = findElement(key);
        if (!element) {
            return false;
        }
        unlink(element);
        return true;
    }
    /// Removes the entry at position and returns the position after it.
    CellIterator eraseCell(CellIterator position)
    {
        CellIterator next = position;
        ++next;
        unlink(position.mElement);
        return next;
    }
    /// Deletes every entry and empties the map; the cells are not touched.
    void clear()
    {
        for (typename HeadMap::value_type& entry : mMap) {
            ListAdapter::deleteList(entry.second);
        }
        mMap.clear();
    }
    bool empty() const { return mMap.empty(); }
    CellIterator beginCells() const
    {
        return mMap.empty() ? endCells() : CellIterator(mMap.begin(), mMap.end(), mMap.begin()->second);
    }
    CellIterator endCells() const { return CellIterator(mMap.end(), mMap.end(), nullptr); }

private:
    Element* findElement(const key_type& key) const
    {
        const typename HeadMap::const_iterator head = mMap.find(BkHashOperator<key_type, code_type>()(key));
        if (head == mMap.end()) {
            return nullptr;
        }
        Element* element = head->second;
        while (element && element->m_key != key) {
            element = element->m_pNext;
        }
        return element;
    }
    // A head hands its code's entry to its successor, or the code leaves the map; any
    // other entry is bridged by the link that points to it.
    void unlink(Element* element)
    {
        Element* next = element->m_pNext;
        if (ListAdapter::isFirst(element)) {
            if (next) {
                next->m_pToMe = nullptr;
                mMap[element->m_key.encode()] = next;
            } else {
                mMap.erase(element->m_key.encode());
            }
        } else {
            *element->m_pToMe = next;
            if (next) {
                next->m_pToMe = element->m_pToMe;
            }
        }
        delete element;
    }

    HeadMap mMap;
};

} // namespace Bk

BK_API_END

#endif
