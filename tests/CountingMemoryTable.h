#ifndef TESTS_COUNTING_MEMORY_TABLE_H
#define TESTS_COUNTING_MEMORY_TABLE_H

// While it lives, replaces the memory table by one that counts the requests and the live
// blocks handed out through create, createZeroed and resize (aligned blocks are left to the
// defaults), and can refuse the request of a given number (counted from 0).

#include "QoMemoryAPI.h"

struct CountingMemoryTable {
    static inline long sLive = 0;
    static inline long sRequests = 0;
    static inline long sFailAt = -1;

    explicit CountingMemoryTable(long failAt = -1) : mSaved(QoMemoryAPI)
    {
        sLive = 0;
        sRequests = 0;
        sFailAt = failAt;
        QoMemoryAPI.create = create;
        QoMemoryAPI.createZeroed = createZeroed;
        QoMemoryAPI.resize = resize;
        QoMemoryAPI.destroy = destroy;
    }
    ~CountingMemoryTable() { QoMemoryAPI = mSaved; }
    CountingMemoryTable(const CountingMemoryTable&) = delete;
    CountingMemoryTable& operator=(const CountingMemoryTable&) = delete;

private:
    static bool refuse() { return sRequests++ == sFailAt; }
    static void* create(size_t n) { return refuse() ? nullptr : (++sLive, MallocCreate(n)); }
    static void* createZeroed(size_t n) { return refuse() ? nullptr : (++sLive, Calloc(n)); }
    static void* resize(void* p, size_t n)
    {
        if (refuse()) {
            return nullptr;
        }
        sLive += p ? 0 : 1;
        return MallocResize(p, n);
    }
    static void destroy(void* p)
    {
        sLive -= p ? 1 : 0;
        MallocDestroy(p);
    }

    QoMemoryAPIStruct mSaved;
};

#endif
