#ifndef TESTS_CAPPED_MEMORY_TABLE_H
#define TESTS_CAPPED_MEMORY_TABLE_H

// A memory table installed for the object's lifetime that refuses every block larger than
// a cap, as a process under a memory limit would, and passes the others on.

#include "QoMemoryAPI.h"

class CappedMemoryTable {
public:
    explicit CappedMemoryTable(size_t capBytes) : mSaved(QoMemoryAPI)
    {
        sCap = capBytes;
        sSaved = mSaved;
        QoMemoryAPI.create = &create;
        QoMemoryAPI.createZeroed = &createZeroed;
        QoMemoryAPI.resize = &resize;
    }
    ~CappedMemoryTable() { QoMemoryAPI = mSaved; }
    CappedMemoryTable(const CappedMemoryTable&) = delete;
    CappedMemoryTable& operator=(const CappedMemoryTable&) = delete;

private:
    static void* create(size_t bytes) { return bytes > sCap ? nullptr : sSaved.create(bytes); }
    static void* createZeroed(size_t bytes) { return bytes > sCap ? nullptr : sSaved.createZeroed(bytes); }
    static void* resize(void* block, size_t bytes) { return bytes > sCap ? nullptr : sSaved.resize(block, bytes); }

    QoMemoryAPIStruct mSaved;
    static inline size_t sCap = 0;
    static inline QoMemoryAPIStruct sSaved = {};
};

#endif
