// Scratch chunks, growable arrays, packed symmetric tables, association arrays and hash tables.

#include "QoArray.h"
#include "QoChunk.h"
#include "QoHash.h"
#include "QoMemoryAPI.h"
#include "ZelAssocArray.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>

namespace {
// Matches the signature of QoMemoryAPI.resize and reports out of memory whatever the size asked.
void* failingResize(void*, size_t) { return nullptr; }
} // namespace

TEST(QoChunk, UserBufferIsAligned)
{
    alignas(16) char storage[128];
    QoChunk chunk;
    QoChunkInit(&chunk);
    // storage is 16-aligned, so storage + 4 is not; the next boundary is storage + 16. Skipping 12
    // of the 100 bytes leaves 88 usable.
    QoChunkSetUser(&chunk, storage + 4, 100, 16);
    EXPECT_EQ(static_cast<char*>(chunk.memBaseAligned), storage + 16);
    EXPECT_EQ(chunk.memSizeAligned, 88u);
    EXPECT_EQ(QoChunkGetMem(&chunk, 88), storage + 16);
    EXPECT_EQ(QoChunkGetMem(&chunk, 89), nullptr); // no overflow function
    // The refused request still counts towards the maximum, so a caller can learn how large the
    // buffer should have been.
    EXPECT_EQ(QoChunkGetMaxUsed(&chunk), 89u);
    QoChunkDestroy(&chunk);
}

TEST(QoChunk, AutomaticChunkGrowsToTheRequest)
{
    QoChunk chunk;
    QoChunkInit(&chunk);
    QoChunkSetAuto(&chunk, 64, 16);
    // The size asked for is padded by the alignment, 64 + 16 = 80, so that aligning the base
    // cannot eat into the 64 bytes. The later growth follows the same sum: 1000 + 16 = 1016.
    EXPECT_EQ(chunk.memSize, 80u);
    void* small = QoChunkGetMem(&chunk, 10);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 16, 0u);
    EXPECT_EQ(QoChunkGetMaxUsed(&chunk), 10u);
    void* big = QoChunkGetMem(&chunk, 1000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(chunk.memSize, 1016u);
    EXPECT_GE(chunk.memSizeAligned, 1000u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);
    memset(big, 0, 1000);
    // A smaller request afterwards must not lower the recorded maximum.
    QoChunkGetMem(&chunk, 5);
    EXPECT_EQ(QoChunkGetMaxUsed(&chunk), 1000u);
    QoChunkDestroy(&chunk);
    EXPECT_EQ(chunk.memBase, nullptr);
}

namespace {
char sBigBuffer[4096];
int sRequested = 0;
// Runs inside QoChunkGetMem and swaps the chunk's buffer, so the chunk has to read its base again
// after the callback. The buffer is static because the chunk points into it after this returns.
void installBigBuffer(QoChunk* chunk, void*, int, int requested)
{
    sRequested = requested;
    QoChunkSetUser(chunk, sBigBuffer, sizeof sBigBuffer, QoChunkGetAlignment(chunk));
}
} // namespace

TEST(QoChunk, OverflowFunctionCanInstallALargerBuffer)
{
    char small[32];
    QoChunk chunk;
    QoChunkInit(&chunk);
    QoChunkSetUser(&chunk, small, sizeof small, 8);
    QoChunkSetOverflowCB(&chunk, installBigBuffer);
    EXPECT_EQ(QoChunkGetOverflowCB(&chunk), installBigBuffer);
    void* m = QoChunkGetMem(&chunk, 500);
    // The callback is asked for 16 bytes more than the caller's 500, although the alignment is 8.
    EXPECT_EQ(sRequested, 516);
    EXPECT_EQ(m, chunk.memBaseAligned);
    // A char array has no promised alignment, so the aligned base may lie up to 7 bytes into the
    // buffer.
    EXPECT_GE(static_cast<char*>(m), sBigBuffer);
    EXPECT_LT(static_cast<char*>(m), sBigBuffer + 8);
}

TEST(QoArray, GrowsByDoubling)
{
    QoArray array;
    ASSERT_NE(QoArrayInit(&array, double, 0), nullptr);
    // An initial capacity of 0 is raised to 1, which gives doubling something to start from.
    EXPECT_EQ(QoArrayGetCapacity_internal(&array), 1);
    // Capacity goes 1, 2, 4 over four appends, and the fifth doubles it to 8. QoArrayGrow returns
    // the address of the first new element.
    for (int i = 0; i < 4; ++i)
        *QoArrayGrow(&array, double, 1) = i;
    EXPECT_EQ(QoArrayGetCapacity_internal(&array), 4);
    *QoArrayGrow(&array, double, 1) = 4;
    EXPECT_EQ(QoArrayGetCapacity_internal(&array), 8);
    // A growth beyond twice the capacity still leaves room for every element.
    double* run = QoArrayGrow(&array, double, 20);
    ASSERT_NE(run, nullptr);
    for (int i = 0; i < 20; ++i)
        run[i] = 5 + i;
    EXPECT_EQ(QoArrayGetSize(&array), 25);
    EXPECT_GE(QoArrayGetCapacity_internal(&array), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(QoArrayGet(&array, double, i), i);

    // Despite its name this also shrinks: the size goes from 25 to exactly 3.
    QoArrayEnsureSize_internal(&array, 3);
    EXPECT_EQ(QoArrayGetSize(&array), 3);
    QoArrayClear(&array);
    EXPECT_EQ(QoArrayGetSize(&array), 0);
    QoArrayTerm(&array);
    EXPECT_EQ(array.v, nullptr);
}

TEST(QoArray, FailedGrowthChangesNothing)
{
    QoArray array;
    QoArrayInit(&array, int, 2);
    // Fills the capacity of 2, so that one more element cannot fit without a call to resize.
    QoArrayGrow(&array, int, 2);
    // The allocator table is global, so it is copied and put back before the array is freed. The
    // checks in between are EXPECT and not ASSERT, because an early return would leave the failing
    // function installed for later tests.
    const QoMemoryAPIStruct saved = QoMemoryAPI;
    QoMemoryAPI.resize = failingResize;
    EXPECT_EQ(QoArrayGrow(&array, int, 1), nullptr);
    EXPECT_EQ(QoArrayEnsureSize_internal(&array, 10), nullptr);
    QoMemoryAPI = saved;
    EXPECT_EQ(QoArrayGetSize(&array), 2);
    EXPECT_EQ(QoArrayGetCapacity_internal(&array), 2);
    QoArrayTerm(&array);
}

TEST(QoSymUpperDiagonal, ResizeKeepsEveryEntryAtItsPlace)
{
    // The upper triangle is packed row by row, n(n+1)/2 entries: 3 for size 2 and 6 for size 3.
    int* table = static_cast<int*>(QoMemoryAPI.createZeroed(3 * sizeof(int)));
    table[QoSymUpperDiagonalIndex(0, 0, 2)] = 1;
    table[QoSymUpperDiagonalIndex(0, 1, 2)] = 2;
    table[QoSymUpperDiagonalIndex(1, 1, 2)] = 3;
    EXPECT_EQ(QoSymUpperDiagonalIndex(1, 1, 2), 2);
    int* grown = static_cast<int*>(QoSymUpperDiagonalResize(3, 2, sizeof(int), table));
    ASSERT_NE(grown, nullptr);
    // Row 0 gains a column, so entry (1,1) moves from index 2 to 3 and the new slots must read as
    // zero.
    EXPECT_EQ(QoSymUpperDiagonalIndex(1, 1, 3), 3);
    const int expected[6] = {1, 2, 0, 3, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(grown[i], expected[i]) << i;
    QoMemoryAPI.destroy(grown);
}

TEST(ZelAssocArray, SortsAndFindsByWholeAddress)
{
    // Keys far apart: a difference narrowed to 32 bits would misorder them.
    std::vector<ZelAssoc> entries = {{reinterpret_cast<void*>(uintptr_t{0x300000000}), 3},
                                     {reinterpret_cast<void*>(uintptr_t{0x10}), 1},
                                     {reinterpret_cast<void*>(uintptr_t{0x7fff00000000}), 4},
                                     {reinterpret_cast<void*>(uintptr_t{0x90000000}), 2}};
    ZelAssocArray a = {static_cast<int>(entries.size()), entries.data()};
    // For example 0x300000000 less 0x10 is 0x2fffffff0, whose low 32 bits read as −16. The array
    // refers to the vector's storage, so the sort reorders entries itself.
    ZelAssocArraySort(&a);
    for (int i = 1; i < a.n; ++i)
        EXPECT_LT(reinterpret_cast<uintptr_t>(a.v[i - 1].p), reinterpret_cast<uintptr_t>(a.v[i].p));
    // The values 1 to 4 were given in address order, so after sorting entry i holds i + 1.
    for (int i = 0; i < a.n; ++i)
        EXPECT_EQ(ZelAssocArrayFind(&a, a.v[i].p), i + 1);
    // Lies between two stored keys, so the search has to end without a match.
    EXPECT_EQ(ZelAssocArrayFind(&a, reinterpret_cast<void*>(uintptr_t{0x20})), -1);
    ZelAssocArray empty = {0, nullptr};
    EXPECT_EQ(ZelAssocArrayFind(&empty, nullptr), -1);
}

namespace {
std::vector<std::string> sFreed;
// Serves as both key and datum free function, so the order in sFreed is the order of the calls. It
// copies the text and frees nothing.
void recordFree(void* p) { sFreed.emplace_back(static_cast<const char*>(p)); }
// Makes collisions predictable: keys sharing a first letter share a bucket.
int bucketByFirstLetter(const void* key, int size) { return static_cast<const char*>(key)[0] % size; }

// Stops at the first null, so it suits tables whose data are non-null C strings.
std::vector<std::string> iterate(QoHash* table)
{
    std::vector<std::string> seen;
    QoHashIterator it;
    QoHashInitIterator(&it, table);
    while (const char* d = static_cast<const char*>(QoHashGetDatum(&it)))
        seen.emplace_back(d);
    return seen;
}
} // namespace

TEST(QoHash, DefaultHashIsTimesThirtyThreeOverSignedBytes)
{
    EXPECT_EQ(hash("", 7), 0);
    EXPECT_EQ(hash("a", 1000), 97);
    EXPECT_EQ(hash("ab", 100000), 97 * 33 + 98);
    // A byte above 127 counts as negative.
    const char high[] = {static_cast<char>(0xff), 0};
    // The byte is −1, which as unsigned is 4294967295; the remainder by 1000 is 295. Taking it
    // unsigned keeps the bucket index from going negative.
    EXPECT_EQ(hash(high, 1000), static_cast<int>(0xffffffffu % 1000));
}

TEST(QoHash, InsertKeepsTheFirstDatumAndSortsBuckets)
{
    EXPECT_EQ(QoHashCreate(0), nullptr);
    EXPECT_EQ(QoHashCreate(536870912), nullptr);
    QoHash* table = QoHashCreate(4);
    ASSERT_NE(table, nullptr);
    QoHashSetHashFunc(table, bucketByFirstLetter);
    static char d1[] = "1", d2[] = "2", d3[] = "3", dup[] = "dup";
    EXPECT_EQ(QoHashInsert("ac", d1, table), d1);
    EXPECT_EQ(QoHashInsert("aa", d2, table), d2);
    EXPECT_EQ(QoHashInsert("ab", d3, table), d3);
    // A duplicate key returns the datum already stored, so comparing the result with what was
    // passed in tells the caller whether the insert took place.
    EXPECT_EQ(QoHashInsert("aa", dup, table), d2);
    EXPECT_EQ(QoHashPopulation(table), 3);
    EXPECT_EQ(QoHashLookup("ab", table), d3);
    // Shares the bucket but sorts after its three keys.
    EXPECT_EQ(QoHashLookup("ad", table), nullptr);
    // One bucket, in ascending key order, and a second pass starts over.
    EXPECT_EQ(iterate(table), (std::vector<std::string>{"2", "3", "1"}));
    QoHashIterator it;
    QoHashInitIterator(&it, table);
    for (int i = 0; i < 3; ++i)
        QoHashGetDatum(&it);
    // The null that ends a pass also rewinds the iterator, so the next call gives the first datum
    // again.
    EXPECT_EQ(QoHashGetDatum(&it), nullptr);
    EXPECT_STREQ(static_cast<const char*>(QoHashGetDatum(&it)), "2");
    QoHashDestroy(table);
}

TEST(QoHash, DeleteAndResetCallTheFreeFunctions)
{
    QoHash* table = QoHashCreate(16);
    QoHashSetDatumFreeFunc(table, recordFree);
    QoHashSetKeyFreeFunc(table, recordFree);
    static char k1[] = "k1", k2[] = "k2", v1[] = "v1", v2[] = "v2";
    QoHashInsert(k1, v1, table);
    QoHashInsert(k2, v2, table);
    sFreed.clear();
    // Keys match by text, not address. The datum comes back although its free function has already
    // run, and here it is still usable because recordFree releases nothing.
    EXPECT_EQ(QoHashDelete("k1", table), v1);
    // The datum is freed before its key, on delete and on reset alike.
    EXPECT_EQ(sFreed, (std::vector<std::string>{"v1", "k1"}));
    EXPECT_EQ(QoHashDelete("k1", table), nullptr);
    sFreed.clear();
    QoHashReset(table);
    EXPECT_EQ(sFreed, (std::vector<std::string>{"v2", "k2"}));
    EXPECT_EQ(QoHashPopulation(table), 0);
    EXPECT_TRUE(iterate(table).empty());
    QoHashDestroy(table);
}

TEST(QoHash, IteratesBucketsInAscendingOrder)
{
    QoHash* table = QoHashCreate(3);
    QoHashSetHashFunc(table, bucketByFirstLetter); // 'a' = 97 -> 1, 'b' -> 2, 'c' -> 0
    static char a[] = "a", b[] = "b", c[] = "c";
    QoHashInsert("b", b, table);
    QoHashInsert("a", a, table);
    QoHashInsert("c", c, table);
    // Buckets 0, 1, 2 hold c, a, b, so the insertion order b, a, c plays no part.
    EXPECT_EQ(iterate(table), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(QoHashInitIterator(nullptr, table), nullptr);
    QoHashDestroy(table);
}
