#ifndef CX_HASH_TABLE_H
#define CX_HASH_TABLE_H

/// A chained hash table of records keyed by a 32-bit key, with its records in a pool and a
/// hold list of records taken out of the table but not yet returned to it. Found records
/// are rotated to the head of their bucket, so a record looked up step after step is found
/// first. Keys are compared alone: a key must stand for one record.

#include "QoMessage.h"
#include "QoTypes.h"
#include "cx/CxMemory.h"
#include "space/CxLinkList.h"
#include "space/CxPool.h"

template <class T> struct HashTable {
    /// One record: chained into its bucket or the hold list by its own link.
    struct KeyLink : Link {
        QoU32 mKey = 0; ///< the key
        T mData;        ///< the caller's record
    };

    Pool<KeyLink> mKeyLinkPool; ///< the records
    LinkList mKeyLinkHoldList;  ///< records out of the table, not yet back in the pool
    QoU32 mRangeMask = 0;       ///< bucket count − 1
    LinkList* mTable = nullptr; ///< the buckets, a power of two of them
    QoU32 mSize = 0;            ///< nominal size: the pair capacity

    /// A table of nominal size s (at least 2, so that there are two buckets and Index never
    /// divides by 0) whose pool makes its first s records at once.
    explicit HashTable(int s) : mKeyLinkPool(s > 1 ? s : 2)
    {
        const QoU32 n = (QoU32)(s > 1 ? s : 2);
        mKeyLinkPool.ForceAllocate();
        const QoU32 buckets = BucketCount(n);
        mTable = CxNewArray<LinkList>(buckets);
        if (mTable) {
            mRangeMask = buckets - 1;
            mSize = n;
        }
    }
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    ~HashTable() { CxDeleteArray(mTable, (size_t)mRangeMask + 1); }

    /// False when the bucket array could not be made.
    bool IsValid() const { return mTable != nullptr; }
    static QoU32 BucketCount(QoU32 n)
    {
        QoU32 b = 1;
        while (b < n && b < 0x80000000u)
            b <<= 1;
        return b;
    }
    /// The key's bucket: a division by the mask, so the last bucket is never used.
    QoU32 Index(QoU32 key) const { return key % mRangeMask; }

    /// The record of key, rotated to the head of its bucket; null when absent.
    T* Access(QoU32 key)
    {
        LinkList& bucket = mTable[Index(key)];
        for (Link* l = bucket.mRoot.mNext; l != bucket.End(); l = l->mNext) {
            KeyLink* k = static_cast<KeyLink*>(l);
            if (k->mKey != key)
                continue;
            if (l != bucket.mRoot.mNext)
                bucket.UNSAFE_RotateTo(l);
            return &k->mData;
        }
        return nullptr;
    }
    /// A new record of key at the head of its bucket (its mData as the last user left it);
    /// the table doubles first when the pool is empty. Null when no record can be had.
    T* Insert(QoU32 key)
    {
        if (mKeyLinkPool.IsEmpty())
            setSize(mSize * 2);
        KeyLink* k = mKeyLinkPool.New();
        if (!k)
            return nullptr;
        mTable[Index(key)].InsertHead(k);
        k->mKey = key;
        return &k->mData;
    }
    /// Unlinks the record of key and returns it to the pool; its data stays readable until
    /// the record is reused. Null when absent.
    T* Remove(QoU32 key)
    {
        KeyLink* k = Find(key);
        if (!k)
            return nullptr;
        k->Remove();
        mKeyLinkPool.Delete(k);
        return &k->mData;
    }
    /// Moves the record of key to the head of the hold list; null when absent.
    T* RemoveIntoHold(QoU32 key)
    {
        KeyLink* k = Find(key);
        if (!k)
            return nullptr;
        mKeyLinkHoldList.RemoveAndInsertHead(k);
        return &k->mData;
    }
    /// Returns every held record to the pool, head first.
    void ClearHold()
    {
        while (Link* l = mKeyLinkHoldList.Head()) {
            l->Remove();
            mKeyLinkPool.Delete(static_cast<KeyLink*>(l));
        }
    }
    /// Grows the nominal size to n: the pool to n records and the buckets to the smallest
    /// power of two not below n, every record rehashed in its bucket's order. False, with the
    /// buckets and size unchanged, when the new bucket array is refused.
    bool setSize(QoU32 n)
    {
        QoInfo(0, "Resizing geometry pair table size to %d pairs.\n", (int)n);
        mKeyLinkPool.SetSize((int)n);
        const QoU32 buckets = BucketCount(n);
        LinkList* table = CxNewArray<LinkList>(buckets);
        if (!table)
            return false;
        const QoU32 oldCount = mRangeMask + 1;
        LinkList* old = mTable;
        mTable = table;
        mRangeMask = buckets - 1;
        mSize = n;
        for (QoU32 b = 0; b < oldCount; ++b) {
            // Taken from the tail and put at the head, each bucket keeps its order.
            while (Link* l = old[b].Tail()) {
                KeyLink* k = static_cast<KeyLink*>(l);
                mTable[Index(k->mKey)].RemoveAndInsertHead(k);
            }
        }
        CxDeleteArray(old, oldCount);
        return true;
    }

private:
    KeyLink* Find(QoU32 key)
    {
        LinkList& bucket = mTable[Index(key)];
        for (Link* l = bucket.mRoot.mNext; l != bucket.End(); l = l->mNext)
            if (static_cast<KeyLink*>(l)->mKey == key)
                return static_cast<KeyLink*>(l);
        return nullptr;
    }
};

#endif
