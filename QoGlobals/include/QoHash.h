#ifndef QO_HASH_H
#define QO_HASH_H

#include "QoExport.h"
QO_API_BEGIN

/// A chained hash table from keys (zero-terminated strings by default) to data.
/// Each bucket is a list kept in ascending key order; the table stores the key
/// and datum pointers and copies neither.

typedef int (*QoHashFunc)(const void* key, int size);
typedef int (*QoHashCompareFunc)(const void* a, const void* b);
typedef void (*QoHashFreeFunc)(void* p);

/// One entry of a bucket's list.
struct QoHashBucket {
    void* key;
    void* datum;
    QoHashBucket* next;
};

struct QoHash {
    int size;                  ///< number of buckets
    int population;            ///< number of entries
    QoHashFunc hash;           ///< bucket of a key; default hash
    QoHashCompareFunc compare; ///< key order, 0 when equal; default strcmp
    QoHashFreeFunc freeKey;    ///< frees a key when its entry goes, or null
    QoHashFreeFunc freeDatum;  ///< frees a datum when its entry goes, or null
    QoHashBucket** table;      ///< the size bucket heads
    unsigned long collisions;  ///< entries that inserts walked past
};

struct QoHashIterator {
    QoHash* table;
    QoHashBucket* bucket; ///< current entry, or null before the start
    int index;            ///< current bucket
};

/// The default hash: h = h * 33 + c over the key's signed bytes, modulo size.
int hash(const void* key, int size);
/// The default compare: strcmp.
int compareKey(const void* a, const void* b);

/// A table of size empty buckets, or null when size is outside 1..536870911 or allocation fails.
QoHash* QoHashCreate(int size);
/// Removes every entry, then frees the buckets and the record.
void QoHashDestroy(QoHash* table);
/// Removes every entry (calling the free functions); the buckets stay.
void QoHashReset(QoHash* table);

void QoHashSetHashFunc(QoHash* table, QoHashFunc f);
void QoHashSetKeyCompareFunc(QoHash* table, QoHashCompareFunc f);
void QoHashSetKeyFreeFunc(QoHash* table, QoHashFreeFunc f);
void QoHashSetDatumFreeFunc(QoHash* table, QoHashFreeFunc f);

/// Adds the pair and returns datum; with the key present returns the stored datum
/// and changes nothing; null when the entry cannot be allocated.
void* QoHashInsert(const void* key, const void* datum, QoHash* table);
/// The datum stored under the key, or null.
void* QoHashLookup(const void* key, const QoHash* table);
/// Removes the entry (freeing datum then key when set) and returns the datum pointer; null when absent.
void* QoHashDelete(const void* key, QoHash* table);
int QoHashPopulation(const QoHash* table);

/// Sets the iterator before the first entry; returns it (null for a null iterator).
QoHashIterator* QoHashInitIterator(QoHashIterator* i, const QoHash* table);
/// The next datum, bucket by bucket and in key order within a bucket; null at the end,
/// after which the iterator starts over.
void* QoHashGetDatum(QoHashIterator* i);

QO_API_END

#endif
