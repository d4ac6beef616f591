/*
 * Checks the malloc-backed allocators directly, then through QoMemoryAPI, the global table of
 * function pointers that QoMemoryAPI_create and Bk::BkMemory::create go through. The table is
 * shared by the whole process, so the test that replaces an entry copies the table first and puts
 * it back afterwards. Warnings are read back through MessageCapture.
 */
#include "QoMemoryAPI.h"
#include "Bk/BkMemory.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

TEST(QoMemoryAPI, AlignedBlockCarriesItsOffset)
{
    for (size_t alignment : {4u, 8u, 16u, 64u}) {
        for (size_t bytes : {1u, 17u, 1000u}) {
            char* block = static_cast<char*>(MallocCreateAligned(bytes, alignment));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u) << alignment;
            // The four bytes just before the block hold its offset. For alignment 16 it must lie
            // between 4 and 19: never less than the stored word itself needs.
            uint32_t offset;
            memcpy(&offset, block - 4, 4);
            EXPECT_GE(offset, 4u);
            EXPECT_LT(offset, alignment + 4) << alignment;
            memset(block, 0xab, bytes);  // the whole block is usable
            MallocDestroyAligned(block); // ASan reports a leak or a bad free otherwise
        }
    }
    MallocDestroyAligned(nullptr);
}

TEST(QoMemoryAPI, OddAlignmentWarnsOncePerCall)
{
    MessageCapture capture;
    for (int call = 1; call <= 2; ++call) {
        void* block = MallocCreateAligned(10, 6);
        ASSERT_NE(block, nullptr);
        MallocDestroyAligned(block);
        // A warning arrives as two writes, prefix then text, so the count is 2 after the first
        // call and 4 after the second. The block is still delivered despite the bad alignment.
        ASSERT_EQ(capture.writes().size(), 2u * call);
        EXPECT_EQ(capture.writes().back(),
                  "MallocCreateAligned: Alignment must be a multiple of sizeof(unsigned int).\n");
    }
}

TEST(QoMemoryAPI, ResizeToZeroKeepsTheBlock)
{
    char* block = static_cast<char*>(MallocCreate(8));
    strcpy(block, "kept");
    // The null result does not mean the block was freed: the caller still owns it and must destroy
    // it.
    EXPECT_EQ(MallocResize(block, 0), nullptr);
    EXPECT_STREQ(block, "kept");
    MallocDestroy(block);
}

namespace {
int sCreates = 0;
void* countingCreate(size_t bytes)
{
    ++sCreates;
    return MallocCreate(bytes);
}
void neverCalled(void*, void*, int) { ADD_FAILURE() << "callback called"; }
} // namespace

TEST(QoMemoryAPI, EntryPointsReadTheTableAtEachCall)
{
    const QoMemoryAPIStruct saved = QoMemoryAPI;
    // countingCreate forwards to MallocCreate, so its blocks can still be released after the saved
    // table is back. The third create bypasses it, hence a count of 2.
    QoMemoryAPI.create = countingCreate;
    sCreates = 0;
    void* a = QoMemoryAPI_create(4);
    void* b = Bk::BkMemory::create(4);
    QoMemoryAPI = saved;
    void* c = QoMemoryAPI_create(4);
    EXPECT_EQ(sCreates, 2);
    QoMemoryAPI_destroy(a);
    Bk::BkMemory::destroy(b);
    QoMemoryAPI_destroy(c);

    void* z = Bk::BkMemory::createZeroed(16);
    EXPECT_EQ(memcmp(z, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    z = Bk::BkMemory::resize(z, 32);
    Bk::BkMemory::destroy(z);
    void* aligned = Bk::BkMemory::createAligned(24, 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 32, 0u);
    Bk::BkMemory::destroyAligned(aligned);
}

TEST(QoMemoryAPI, MemoryChecksKeepNoStatistics)
{
    EXPECT_EQ(QoMemoryCheckGetAllocatedByteCount(), 0u);
    EXPECT_EQ(QoMemoryCheckGetAllocatedBlockCount(), 0);
    EXPECT_EQ(QoMemoryCheckMemory(neverCalled), 0);
}
