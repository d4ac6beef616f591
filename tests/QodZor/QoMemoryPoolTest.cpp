/*
 * Checks which requests a memory pool serves from a fixed chunk and which go to the heap, how
 * saved positions are restored, and what is reported for odd sizes and failed allocations. The
 * fixture swaps a counting function into the global allocation table before the pool is set up, so
 * a test can tell from the counter whether the heap was used. After the test the pool is cleaned
 * up first and the table restored second. The last test leaves the pool aside and drives the plain
 * allocator through its base interface.
 */
#include "QoMemoryPool.h"

#include "MessageCapture.h"
#include "QoMemoryAPI.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <vector>

namespace {

int gAlignedCreates = 0;
void* countingCreateAligned(size_t bytes, size_t alignment)
{
    ++gAlignedCreates;
    return MallocCreateAligned(bytes, alignment);
}
// Null stands for an exhausted heap; the last test puts both of these into the table.
void* failingCreateAligned(size_t, size_t) { return nullptr; }
void* failingCreate(size_t) { return nullptr; }

// A pool over a 64-byte aligned chunk, with fatal errors recorded and heap blocks counted.
class QoMemoryPoolTest : public ::testing::Test {
protected:
    static const size_t kChunk = 1024;
    // The 64-byte alignment makes offsets in the chunk predictable: after 16 bytes the position is
    // 16 past a 64 boundary, so a 64-aligned request has to skip some bytes.
    alignas(64) unsigned char chunk[kChunk];
    QoMemoryPool pool;
    MessageCapture capture;
    QoMemoryAPIStruct savedApi;

    void SetUp() override
    {
        // The counter is a global and outlives the fixture, which is built anew for each test.
        gAlignedCreates = 0;
        savedApi = QoMemoryAPI;
        QoMemoryAPI.createAligned = countingCreateAligned;
        pool.init(chunk, kChunk);
    }
    void TearDown() override
    {
        // Heap blocks are released while the table is still the one they were allocated under. The
        // table is global, so without the restore the counting function would leak into later
        // tests.
        pool.cleanup();
        QoMemoryAPI = savedApi;
    }
    // Half-open range: a pointer just past the last byte counts as outside.
    bool inChunk(const void* p) const { return p >= chunk && p < chunk + kChunk; }
    size_t left() const
    {
        return reinterpret_cast<uintptr_t>(pool._pool_max) - reinterpret_cast<uintptr_t>(pool._pool_ptr);
    }
};

TEST_F(QoMemoryPoolTest, ZeroByteRequests)
{
    void* before = pool._pool_ptr;
    EXPECT_EQ(pool.create_aligned(0, 16, "z0"), nullptr);
    EXPECT_EQ(pool.create_aligned_zeroed(0, 16, "z0"), nullptr);
    // The plain request differs from the aligned ones: for zero bytes it returns the current
    // position, not null, and does not advance it.
    EXPECT_EQ(pool.create(0, "z0"), before);
    EXPECT_EQ(pool._pool_ptr, before);
    EXPECT_EQ(pool.heap_create(0), nullptr);
    EXPECT_EQ(pool.extra_bytes_needed(), 0u);
    EXPECT_EQ(gAlignedCreates, 0);
}

TEST_F(QoMemoryPoolTest, AlignedRequestsFromTheChunkAreAlignedDisjointAndZeroed)
{
    // Filled with a nonzero pattern so that the zeros found in c must come from the zeroed
    // request.
    memset(chunk, 0xAB, kChunk);
    char* a = static_cast<char*>(pool.create(16, "a")); // leaves the position 16 past a 64 boundary
    char* b = static_cast<char*>(pool.create_aligned(40, 64, "b"));
    char* c = static_cast<char*>(pool.create_aligned_zeroed(24, 32, "c"));
    ASSERT_TRUE(inChunk(a) && inChunk(b) && inChunk(c));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 32, 0u);
    // Only a lower bound, because alignment may leave a gap between neighbours.
    EXPECT_GE(b, a + 16);
    EXPECT_GE(c, b + 40);
    EXPECT_LE(c + 24, static_cast<char*>(pool._pool_ptr));
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(c[i], 0) << i;
    }
    EXPECT_EQ(gAlignedCreates, 0);
    EXPECT_EQ(pool.heap_mode, 0);
}

TEST_F(QoMemoryPoolTest, ExactFitSpillsAndOnlyAlignedRequestsSetHeapMode)
{
    // A plain request of exactly the remaining space goes to the heap but keeps pool mode.
    void* p = pool.create(kChunk, "G");
    EXPECT_FALSE(inChunk(p));
    EXPECT_EQ(pool.heap_mode, 0);
    EXPECT_EQ(pool.extra_bytes_needed(), kChunk + 16);
    // Reading the byte count also resets it, so a second read gives 0.
    EXPECT_EQ(pool.extra_bytes_needed(), 0u);
    // The spilled request did not move the position, so the chunk still has room for this one.
    EXPECT_TRUE(inChunk(pool.create(16, "small")));

    // An aligned request whose padded size equals the rest: heap, and heap mode from then on.
    const size_t rest = left();
    // With 16 of 1024 bytes used, rest is 1008 and size is 976; the padding of 32 brings it back
    // to exactly 1008.
    const size_t size = rest - 16 - 4 - 12; // padded to rest - 16 + 16 = rest
    void* q = pool.create_aligned(size, 16, "z0");
    EXPECT_FALSE(inChunk(q));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 16, 0u);
    EXPECT_EQ(pool.heap_mode, 1);
    void* r = pool.create_aligned(16, 16, "fits");
    EXPECT_FALSE(inChunk(r)) << "heap mode sends fitting requests to the heap";
    // Each aligned spill is counted as size plus alignment: 992 + 32 = 1024 here.
    EXPECT_EQ(pool.extra_bytes_needed(), (size + 16) + (16 + 16));
    EXPECT_EQ(pool.extra_bytes_needed(), 0u);
    // The plain spill p also went through the aligned table entry, hence three calls with q and r.
    EXPECT_EQ(gAlignedCreates, 3);

    // Cleanup ends heap mode and empties the heap table, so a fitting request comes from the chunk
    // again.
    pool.cleanup();
    EXPECT_EQ(pool.heap_mode, 0);
    EXPECT_EQ(pool.heap_count, 0);
    EXPECT_TRUE(inChunk(pool.create_aligned(16, 16, "again")));
}

TEST_F(QoMemoryPoolTest, ManySpillsGrowTheHeapTable)
{
    // These calls go to the heap directly, whatever room the chunk has. The table must grow to
    // hold 25 blocks, and the bytes add up to 25 * 96 = 2400.
    for (int i = 0; i < 25; ++i) {
        EXPECT_NE(pool.heap_create_aligned(32, 64), nullptr);
    }
    EXPECT_EQ(pool.heap_count, 25);
    EXPECT_EQ(pool.heap_max, 40);
    EXPECT_EQ(pool.extra_bytes_needed(), 25u * (32 + 64));
}

TEST_F(QoMemoryPoolTest, PushAndPopRestoreThePosition)
{
    pool.create(32, "a");
    void* before = pool._pool_ptr;
    pool.push();
    pool.create_aligned(100, 16, "b");
    pool.push();
    pool.create(64, "c");
    // Drops only the inner mark, so d starts right after b; the next pop takes back b and d
    // together.
    pool.pop();
    pool.create(48, "d");
    pool.pop();
    EXPECT_EQ(pool._pool_ptr, before);
    pool.pop(); // nothing saved: no change
    EXPECT_EQ(pool._pool_ptr, before);

    // Cleanup drops the open marks and goes back to the bottom one.
    pool.push();
    pool.create(64, "e");
    pool.push();
    pool.create(64, "f");
    pool.cleanup();
    EXPECT_EQ(pool._pool_stack_ptr, 0);
    // The bottom mark was set after the first 32 bytes, so cleanup returns there and not to the
    // start of the chunk.
    EXPECT_EQ(pool._pool_ptr, before);
}

TEST_F(QoMemoryPoolTest, NestedPushesGrowTheMarkStack)
{
    std::vector<void*> marks;
    for (int i = 0; i < 25; ++i) {
        // Nine marks are held at this point. The push that fills the tenth slot doubles the stack
        // at once, before an eleventh mark needs the room.
        if (i == 9) {
            EXPECT_EQ(pool.stack_max, 10);
        }
        marks.push_back(pool._pool_ptr);
        pool.push();
        if (i == 9) {
            EXPECT_EQ(pool.stack_max, 20) << "the tenth push grows the stack";
        }
        // Moves the position so that the marks differ. All 25 levels take 400 bytes, which keeps
        // them inside the chunk; a spilled request would leave the position where it was.
        pool.create(16, "level");
    }
    EXPECT_EQ(pool.stack_max, 40);
    // Unwinding in reverse order also shows that marks saved before the stack grew survived the
    // growth.
    for (int i = 24; i >= 0; --i) {
        pool.pop();
        EXPECT_EQ(pool._pool_ptr, marks[i]) << i;
    }
}

TEST_F(QoMemoryPoolTest, SizeNotAMultipleOf16IsReportedAndServed)
{
    void* p = pool.create(20, "hash keys");
    // The capture records the fatal report, so the test can go on and look at the returned
    // pointer.
    ASSERT_EQ(capture.fatals.size(), 1u);
    EXPECT_EQ(capture.fatals[0].level, 3);
    EXPECT_EQ(capture.fatals[0].text,
              "PoolAlloc: allocating hash keys of size 20. Size must be a multiple of 16 bytes (remainder = 4).\n");
    EXPECT_EQ(p, static_cast<void*>(chunk));
    // The position advances by the 20 bytes asked for, not rounded up to 32.
    EXPECT_EQ(static_cast<char*>(pool._pool_ptr), reinterpret_cast<char*>(chunk) + 20);
}

TEST_F(QoMemoryPoolTest, StdMemoryAllocatorUsesTheTableAndReportsFailure)
{
    StdMemoryAllocator a;
    QoMemoryHandler& h = a;
    unsigned char* z = static_cast<unsigned char*>(h.create_aligned_zeroed(48, 64, "G"));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(z) % 64, 0u);
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(z[i], 0) << i;
    }
    h.destroy_aligned(z);
    h.destroy(h.create(32, "x"));
    // Null is accepted by both destroy calls and must not produce a report.
    h.destroy(nullptr);
    h.destroy_aligned(nullptr);
    // This allocator reports no extra bytes even though it has just allocated, unlike the pool
    // after a spill.
    EXPECT_EQ(h.extra_bytes_needed(), 0u);
    EXPECT_EQ(capture.fatals.size(), 0u);

    // Both entries fail, so the result does not depend on which one a given request uses. Each
    // failure must return null and file one report naming the buffer.
    QoMemoryAPI.createAligned = failingCreateAligned;
    QoMemoryAPI.create = failingCreate;
    EXPECT_EQ(h.create(16, "a"), nullptr);
    EXPECT_EQ(h.create_aligned(16, 16, "b"), nullptr);
    EXPECT_EQ(h.create_aligned_zeroed(16, 16, "c"), nullptr);
    QoMemoryAPI = savedApi;
    ASSERT_EQ(capture.fatals.size(), 3u);
    EXPECT_EQ(capture.fatals[0].level, 20);
    EXPECT_EQ(capture.fatals[0].text, "StdMemoryAllocator::creaate::cannot allocate memory for buffer named a\n");
    EXPECT_EQ(capture.fatals[1].text,
              "StdMemoryAllocator::creaate_aligned::cannot allocate memory for buffer named b\n");
    EXPECT_EQ(capture.fatals[2].text,
              "StdMemoryAllocator::creaate_aligned_zeroed::cannot allocate memory for buffer named c\n");
}

} // namespace
