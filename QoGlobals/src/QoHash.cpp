#include "QoHash.h"
#include "QoMemoryAPI.h"

#include <stdint.h>
#include <string.h>

int hash(const void* key, int size)
{
    uint32_t h = 0;
    for (const signed char* c = static_cast<const signed char*>(key); *c; ++c) {
        h = h * 33u + static_cast<uint32_t>(static_cast<int>(*c));
    }
    return static_cast<int>(h % static_cast<uint32_t>(size));
}

int compareKey(const void* a, const void* b)
{
    return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

QoHash* QoHashCreate(int size)
{
    if (size < 1 || size > 536870911) {
        return nullptr;
    }
    QoHash* table = static_cast<QoHash*>(QoMemoryAPI.createZeroed(sizeof(QoHash)));
    if (!table) {
        return nullptr;
    }
    table->table =
        static_cast<QoHashBucket**>(QoMemoryAPI.createZeroed(sizeof(QoHashBucket*) * static_cast<size_t>(size)));
    if (!table->table) {
        QoMemoryAPI.destroy(table);
        return nullptr;
    }
    table->size = size;
    table->hash = hash;
    table->compare = compareKey;
    return table;
}

namespace {
void freeEntry(QoHash* table, QoHashBucket* entry)
{
    if (table->freeDatum) {
        table->freeDatum(entry->datum);
    }
    if (table->freeKey) {
        table->freeKey(entry->key);
    }
    QoMemoryAPI.destroy(entry);
}

int bucketOf(const QoHash* table, const void* key)
{
    return static_cast<int>(static_cast<unsigned>(table->hash(key, table->size)) % static_cast<unsigned>(table->size));
}
} // namespace

void QoHashReset(QoHash* table)
{
    for (int b = table->size - 1; b >= 0; --b) {
        QoHashBucket* entry = table->table[b];
        while (entry) {
            QoHashBucket* next = entry->next;
            freeEntry(table, entry);
            entry = next;
        }
        table->table[b] = nullptr;
    }
    table->population = 0;
}

void QoHashDestroy(QoHash* table)
{
    if (!table) {
        return;
    }
    QoHashReset(table);
    QoMemoryAPI.destroy(table->table);
    QoMemoryAPI.destroy(table);
}

void QoHashSetHashFunc(QoHash* table, QoHashFunc f) { table->hash = f; }
void QoHashSetKeyCompareFunc(QoHash* table, QoHashCompareFunc f) { table->compare = f; }
void QoHashSetKeyFreeFunc(QoHash* table, QoHashFreeFunc f) { table->freeKey = f; }
void QoHashSetDatumFreeFunc(QoHash* table, QoHashFreeFunc f) { table->freeDatum = f; }

void* QoHashInsert(const void* key, const void* datum, QoHash* table)
{
    // The new entry goes before the first entry whose key compares greater,
    // which keeps each bucket sorted.
    QoHashBucket** link = &table->table[bucketOf(table, key)];
    while (*link) {
        const int order = table->compare(key, (*link)->key);
        if (order == 0) {
            return (*link)->datum;
        }
        ++table->collisions;
        if (order < 0) {
            break;
        }
        link = &(*link)->next;
    }
    QoHashBucket* entry = static_cast<QoHashBucket*>(QoMemoryAPI.create(sizeof(QoHashBucket)));
    if (!entry) {
        return nullptr;
    }
    entry->key = const_cast<void*>(key);
    entry->datum = const_cast<void*>(datum);
    entry->next = *link;
    *link = entry;
    ++table->population;
    return entry->datum;
}

void* QoHashLookup(const void* key, const QoHash* table)
{
    for (const QoHashBucket* entry = table->table[bucketOf(table, key)]; entry; entry = entry->next) {
        const int order = table->compare(key, entry->key);
        if (order == 0) {
            return entry->datum;
        }
        if (order < 0) {
            break;
        }
    }
    return nullptr;
}

void* QoHashDelete(const void* key, QoHash* table)
{
    for (QoHashBucket** link = &table->table[bucketOf(table, key)]; *link; link = &(*link)->next) {
        const int order = table->compare(key, (*link)->key);
        if (order < 0) {
            break;
        }
        if (order == 0) {
            QoHashBucket* entry = *link;
            void* datum = entry->datum;
            *link = entry->next;
            --table->population;
            freeEntry(table, entry);
            return datum;
        }
    }
    return nullptr;
}

int QoHashPopulation(const QoHash* table) { return table->population; }

QoHashIterator* QoHashInitIterator(QoHashIterator* i, const QoHash* table)
{
    if (!i) {
        return nullptr;
    }
    i->table = const_cast<QoHash*>(table);
    i->bucket = nullptr;
    i->index = 0;
    return i;
}

void* QoHashGetDatum(QoHashIterator* i)
{
    if (i->bucket && i->bucket->next) {
        i->bucket = i->bucket->next;
        return i->bucket->datum;
    }
    int index = i->bucket ? i->index + 1 : 0;
    for (; index < i->table->size; ++index) {
        if (i->table->table[index]) {
            i->index = index;
            i->bucket = i->table->table[index];
            return i->bucket->datum;
        }
    }
    i->bucket = nullptr;
    i->index = 0;
    return nullptr;
}
