/*
 * Checks a pool that hands out fixed-size elements from a linked list of blocks and reuses
 * returned ones before taking fresh space. QoPoolInit allocates the first block, and each later
 * block is sized from the newest one. The tests read the pool's fields directly to see block
 * counts and sizes, and swap the create entry of the global QoMemoryAPI to count or fail
 * allocations, restoring it afterwards.
 */
#include "QoPool.h"
#include "QoMemoryAPI.h"
#include "Bk/BkMemoryPool.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <set>
#include <vector>

namespace {

struct QoPoolTest : testing::Test {
    QoPool pool = {};
    // Runs after every test of the fixture, including the one that never initialises this pool, so
    // QoPoolTerm must accept a zeroed pool.
    void TearDown() override { QoPoolTerm(&pool); }

    int blockCount() const
    {
        int n = 0;
        for (const QoPoolBlock* b = pool.currBlock; b; b = b->next)
            ++n;
        return n;
    }
    // Capacity of the newest block in elements, used or not, taken from its byte span: currBlock
    // is the head of the list and next leads to the older blocks.
    int newestBlockElements() const
    {
        return static_cast<int>((pool.currBlock->end - pool.currBlock->start) / pool.elementSize);
    }
};

int sCreates = 0;
void* countingCreate(size_t bytes)
{
    ++sCreates;
    return MallocCreate(bytes);
}
void* failingCreate(size_t) { return nullptr; }

} // namespace

TEST_F(QoPoolTest, ElementSizeIsRoundedAndAligned)
{
    // A struct of 4 bytes is raised to 8. Otherwise the struct size stays as given and only the
    // element is padded: 20 at alignment 16 takes 32, and 33 at alignment 4 takes 36.
    struct Case {
        int structSize, alignment, expectedStruct, expectedElement;
    } cases[] = {{4, 0, 8, 8}, {20, 16, 20, 32}, {24, 8, 24, 24}, {33, 4, 33, 36}};
    for (const Case& c : cases) {
        QoPool p = {};
        QoPoolInit(&p, 5, c.structSize, c.alignment);
        EXPECT_EQ(QoPoolGetStructSize(&p), c.expectedStruct) << c.structSize;
        EXPECT_EQ(p.elementSize, c.expectedElement) << c.structSize;
        for (int i = 0; i < 12; ++i) { // across a block boundary
            void* e = QoPoolGetStruct(&p);
            if (c.alignment) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(e) % c.alignment, 0u);
            }
        }
        QoPoolTerm(&p);
    }
}

TEST_F(QoPoolTest, DoublingPoolGrowsByWholeBlocks)
{
    QoPoolInit(&pool, 10, 16, 8);
    for (int i = 0; i < 10; ++i)
        QoPoolGetStruct(&pool);
    EXPECT_EQ(blockCount(), 1);
    QoPoolGetStruct(&pool);
    EXPECT_EQ(blockCount(), 2);
    // Growth doubles the newest block, not the total: 10, 20, 40. The 30 elements of the first two
    // blocks are used up before the 31st opens the third.
    EXPECT_EQ(newestBlockElements(), 20);
    for (int i = 0; i < 20; ++i)
        QoPoolGetStruct(&pool);
    EXPECT_EQ(blockCount(), 3);
    EXPECT_EQ(newestBlockElements(), 40);
    EXPECT_EQ(QoPoolGetUsed(&pool), 31u);
}

TEST_F(QoPoolTest, ResizablePoolUsesMultiplierAndIncrement)
{
    QoPoolInitResizable(&pool, 10, 16, 2, 1.5f, 0);
    for (int i = 0; i < 11; ++i)
        QoPoolGetStruct(&pool);
    // 10 times 1.5 plus the increment 2 gives 17. With multiplier 1 and increment 0 the next block
    // stays at 17; 16 places are left here, so the last of the 17 takes below opens it.
    EXPECT_EQ(newestBlockElements(), 17);
    QoPoolSetResizable(&pool, 0, 1.0f);
    for (int i = 0; i < 17; ++i)
        QoPoolGetStruct(&pool);
    EXPECT_EQ(newestBlockElements(), 17);
    EXPECT_EQ(blockCount(), 3);
}

TEST_F(QoPoolTest, FreeListIsLastInFirstOut)
{
    QoPoolInit(&pool, 4, 8, 0);
    void* a = QoPoolGetStruct(&pool);
    void* b = QoPoolGetStruct(&pool);
    QoPoolPutStruct(&pool, a);
    QoPoolPutStruct(&pool, b);
    EXPECT_EQ(QoPoolGetStruct(&pool), b);
    EXPECT_EQ(QoPoolGetStruct(&pool), a);
}

TEST_F(QoPoolTest, UsedCountsOnlyElementsNotReturned)
{
    QoPoolInit(&pool, 3, 12, 4);
    std::vector<void*> taken;
    for (int i = 0; i < 25; ++i)
        taken.push_back(QoPoolGetStruct(&pool));
    std::set<void*> distinct(taken.begin(), taken.end());
    EXPECT_EQ(distinct.size(), taken.size());
    // Indices 0, 3 and so on up to 24 return 9 of the 25 elements, leaving 16.
    for (int i = 0; i < 25; i += 3)
        QoPoolPutStruct(&pool, taken[i]);
    EXPECT_EQ(QoPoolGetUsed(&pool), 16u);
    EXPECT_EQ(static_cast<size_t>(pool.totalElementCount), QoPoolGetUsed(&pool));
}

TEST_F(QoPoolTest, ResetKeepsOnlyTheNewestBlock)
{
    QoPoolInit(&pool, 2, 8, 0);
    // Blocks of 2, 4 and 8 arise, the last holding one element. After the reset its first element
    // comes from the very start again and all 8 can be taken.
    for (int i = 0; i < 7; ++i)
        QoPoolGetStruct(&pool);
    char* newestStart = pool.currBlock->start;
    QoPoolReset(&pool);
    EXPECT_EQ(blockCount(), 1);
    EXPECT_EQ(QoPoolGetUsed(&pool), 0u);
    EXPECT_EQ(QoPoolGetStruct(&pool), newestStart);
    // The kept block serves its whole count before the pool grows again.
    for (int i = 1; i < newestBlockElements(); ++i)
        QoPoolGetStruct(&pool);
    EXPECT_EQ(blockCount(), 1);
}

TEST_F(QoPoolTest, SteadyStateNeedsNoAllocation)
{
    QoPoolInit(&pool, 8, 32, 16);
    const QoMemoryAPIStruct saved = QoMemoryAPI;
    // Replaced only after QoPoolInit has made the first block. No round holds more than its 8
    // elements, so the returned ones satisfy every later round.
    QoMemoryAPI.create = countingCreate;
    sCreates = 0;
    void* elements[8];
    for (int round = 0; round < 100; ++round) {
        for (void*& e : elements)
            e = QoPoolGetStruct(&pool);
        for (void* e : elements)
            QoPoolPutStruct(&pool, e);
    }
    QoMemoryAPI = saved;
    EXPECT_EQ(sCreates, 0);
}

TEST_F(QoPoolTest, FailuresAreReported)
{
    MessageCapture capture;
    // The name is set before QoPoolInit because the warning quotes it, so initialising must not
    // erase it.
    QoPoolSetPoolName(&pool, "bodies");
    QoPoolInit(&pool, 0, 8, 0);
    EXPECT_EQ(capture.text(), "BkWarning{0}: Failed resizing pool bodies\n");

    capture.clear();
    QoPool odd = {};
    QoPoolSetPoolName(&odd, "odd");
    QoPoolInit(&odd, 2, 8, 6);
    EXPECT_EQ(capture.text(), "BkWarning{0}: QoPoolInit(odd): Alignment must be a multiple of sizeof(unsigned int).\n");
    QoPoolTerm(&odd);
}

TEST_F(QoPoolTest, GrowthFailureLeavesThePoolUsable)
{
    QoPoolInit(&pool, 1, 8, 0);
    void* first = QoPoolGetStruct(&pool);
    const QoMemoryAPIStruct saved = QoMemoryAPI;
    QoMemoryAPI.create = failingCreate;
    EXPECT_EQ(QoPoolGetStruct(&pool), nullptr);
    QoMemoryAPI = saved;
    // The count must survive the failure unchanged, since the next block is sized from it: 1
    // doubles to 2 once memory is available again.
    EXPECT_EQ(pool.currElementCount, 1);
    QoPoolPutStruct(&pool, first);
    EXPECT_EQ(QoPoolGetStruct(&pool), first);
    EXPECT_NE(QoPoolGetStruct(&pool), nullptr);
    EXPECT_EQ(newestBlockElements(), 2);
}

TEST(BkMemoryPool, OwnsOnePool)
{
    // The struct size comes first and the element count second, the reverse of QoPoolInit: size 4
    // is raised to 8, and the third take exceeds the two elements.
    Bk::BkMemoryPool pool(4, 2, 0);
    EXPECT_EQ(pool.getStructSize(), 8);
    void* a = pool._get();
    void* b = pool._get();
    void* c = pool._get(); // grows
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    pool._put(b);
    EXPECT_EQ(pool._get(), b);
}
