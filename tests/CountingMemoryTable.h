#ifndef TESTS_COUNTING_MEMORY_TABLE_H
#define TESTS_COUNTING_MEMORY_TABLE_H

// A memory table installed for the object's lifetime. It counts and keeps its own blocks
// (create, createZeroed and resize), reports the peak of live bytes, can fail from its k-th
// allocation on, and counts every destroy of a block it did not make (and passes it on to the table it replaced).

#include "QoMemoryAPI.h"

#include <stdlib.h>
#include <string.h>

#include <map>
#include <mutex>

class CountingMemoryTable {
public:
    /// failFrom 0 never fails; k fails the k-th allocation (1-based) and every later one
    /// when failAll, or only the k-th.
    explicit CountingMemoryTable(long failFrom = 0, bool failAll = false)
        : mFailFrom(failFrom), mFailAll(failAll), mSaved(QoMemoryAPI)
    {
        sActive = this;
        QoMemoryAPI.create = &create;
        QoMemoryAPI.createZeroed = &createZeroed;
        QoMemoryAPI.destroy = &destroy;
        QoMemoryAPI.resize = &resize;
    }
    ~CountingMemoryTable()
    {
        QoMemoryAPI = mSaved;
        sActive = nullptr;
    }
    CountingMemoryTable(const CountingMemoryTable&) = delete;
    CountingMemoryTable& operator=(const CountingMemoryTable&) = delete;

    long attempts() const { return mAttempts; }
    long creations() const { return mCreations; }
    long destructions() const { return mDestructions; }
    long foreignDestroys() const { return mForeign; }
    size_t liveBlocks() const { return mBlocks.size(); }
    size_t peakBytes() const { return mPeak; }

private:
    static void* take(size_t bytes, bool zeroed)
    {
        CountingMemoryTable* t = sActive;
        std::lock_guard<std::mutex> guard(t->mLock);
        ++t->mAttempts;
        if (t->mFailFrom > 0 && (t->mAttempts == t->mFailFrom || (t->mFailAll && t->mAttempts > t->mFailFrom))) {
            return nullptr;
        }
        void* block = zeroed ? calloc(1, bytes ? bytes : 1) : malloc(bytes ? bytes : 1);
        if (block) {
            ++t->mCreations;
            t->mBlocks[block] = bytes;
            t->mLive += bytes;
            t->mPeak = t->mLive > t->mPeak ? t->mLive : t->mPeak;
        }
        return block;
    }
    static void* create(size_t bytes) { return take(bytes, false); }
    static void* createZeroed(size_t bytes) { return take(bytes, true); }
    static void destroy(void* block)
    {
        if (!block) {
            return;
        }
        CountingMemoryTable* t = sActive;
        std::lock_guard<std::mutex> guard(t->mLock);
        auto it = t->mBlocks.find(block);
        if (it == t->mBlocks.end()) {
            // Made before this table was installed: count it and give it back where it came from.
            ++t->mForeign;
            t->mSaved.destroy(block);
            return;
        }
        t->mLive -= it->second;
        t->mBlocks.erase(it);
        ++t->mDestructions;
        free(block);
    }
    static void* resize(void* block, size_t bytes)
    {
        if (bytes == 0) {
            return nullptr;
        }
        CountingMemoryTable* t = sActive;
        size_t old = 0;
        if (block) {
            std::lock_guard<std::mutex> guard(t->mLock);
            auto it = t->mBlocks.find(block);
            if (it == t->mBlocks.end()) {
                // A block made before this table: its size is unknown here, so the table
                // that made it resizes it.
                ++t->mAttempts;
                ++t->mForeign;
                return t->mSaved.resize(block, bytes);
            }
            old = it->second;
        }
        void* fresh = create(bytes);
        if (fresh && block) {
            memcpy(fresh, block, old < bytes ? old : bytes);
            destroy(block);
        }
        return fresh;
    }

    static inline CountingMemoryTable* sActive = nullptr;
    long mFailFrom;
    bool mFailAll;
    QoMemoryAPIStruct mSaved;
    std::mutex mLock;
    std::map<void*, size_t> mBlocks;
    long mAttempts = 0;
    long mCreations = 0;
    long mDestructions = 0;
    long mForeign = 0;
    size_t mLive = 0;
    size_t mPeak = 0;
};

#endif
