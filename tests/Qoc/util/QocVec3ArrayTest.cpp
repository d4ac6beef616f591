// The point and index-triple arrays: growth by doubling, squeezing, destroy that can be
// repeated, and a memory table that fails without harming what the array holds.

#include "QocVec3Array.h"

#include "CountingMemoryTable.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

TEST(QocVec3Array, InitThenThreeInsertsDoublesToFour)
{
    // Declared before the arrays, so it sees their allocations and outlives them: triples is left
    // to its destructor, which runs before this object's.
    CountingMemoryTable memory;
    QocVec3Array points;
    points.init(2);
    for (int i = 0; i < 3; ++i) {
        points.insert(lsVec3(i, 2 * i, 3 * i));
    }
    // size is the room allocated, not the count: the third insert finds 2 of 2 in use and doubles
    // to 4, carrying the first two elements over.
    EXPECT_EQ(points.size, 4);
    ASSERT_EQ(points.getNumOfElements(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(points.array[i], lsVec3(i, 2 * i, 3 * i)) << i;
    }
    points.destroy();
    EXPECT_EQ(memory.liveBlocks(), 0u);

    QocVec3IntArray triples;
    triples.init(2);
    for (int i = 0; i < 3; ++i) {
        triples.insert(i, i + 1, i + 2);
    }
    EXPECT_EQ(triples.size, 4);
    EXPECT_EQ(triples.array[2].v[2], 4);
}

TEST(QocVec3Array, SqueezeShrinksToTheCountAndFreesAnEmptyArray)
{
    CountingMemoryTable memory;
    QocVec3IntArray triples;
    triples.init(8);
    for (int i = 0; i < 3; ++i) {
        triples.insert(i, -i, 7);
    }
    // The room drops from 8 to 3, and the elements must survive the move: the second is still (1,
    // -1, 7).
    triples.squeeze();
    EXPECT_EQ(triples.size, 3);
    EXPECT_EQ(triples.array[1].v[1], -1);

    QocVec3Array empty;
    empty.init(5);
    // With no elements the block is given up altogether instead of being shrunk to nothing.
    empty.squeeze();
    EXPECT_EQ(empty.array, nullptr);
    EXPECT_EQ(empty.size, 0);
    triples.destroy();
    EXPECT_EQ(memory.liveBlocks(), 0u);
}

TEST(QocVec3Array, DestroyTwiceThenTheDestructorFreesOnce)
{
    CountingMemoryTable memory;
    {
        // The inner scope ends the array's life before the counts are checked, so the destructor's
        // own release is included.
        QocVec3IntArray triples;
        triples.init(4);
        triples.insert(1, 2, 3);
        triples.destroy();
        triples.destroy();
        EXPECT_EQ(triples.array, nullptr);
        EXPECT_EQ(triples.getNumOfElements(), 0);
        // An insert after destroy starts new storage instead of writing freed memory.
        triples.insert(4, 5, 6);
        EXPECT_EQ(triples.array[0].v[0], 4);
    }
    EXPECT_EQ(memory.liveBlocks(), 0u);
    EXPECT_EQ(memory.foreignDestroys(), 0);
}

TEST(QocVec3Array, NegativeInitLeavesAnEmptyArray)
{
    QocVec3Array points;
    points.init(-3);
    EXPECT_EQ(points.array, nullptr);
    EXPECT_EQ(points.size, 0);
    // The first insert has to make storage from a size of 0, where doubling alone would stay at 0.
    points.insert(lsVec3(1, 2, 3));
    EXPECT_EQ(points.getNumOfElements(), 1);
    points.destroy();
}

TEST(QocVec3Array, FailingMemoryTableLeavesTheArrayAsItWas)
{
    MessageCapture messages;
    // The two inits are allocations 1 and 2; every later one fails.
    CountingMemoryTable memory(3, true);
    QocVec3Array points;
    QocVec3IntArray triples;
    // Room for one element, used at once, so the next insert has to grow and meets the failure.
    points.init(1);
    points.insert(lsVec3(1, 2, 3));
    triples.init(1);
    triples.insert(1, 2, 3);
    // Kept to show that a failed growth leaves the old block in use: the new one has to be
    // obtained before the old one is let go.
    lsVec3* const storage = points.array;
    points.insert(lsVec3(4, 5, 6));
    triples.insert(4, 5, 6);
    EXPECT_EQ(points.array, storage);
    EXPECT_EQ(points.size, 1);
    ASSERT_EQ(points.getNumOfElements(), 1);
    EXPECT_EQ(points.array[0], lsVec3(1, 2, 3));
    EXPECT_EQ(triples.getNumOfElements(), 1);
    EXPECT_EQ(triples.array[0].v[2], 3);
    EXPECT_NE(messages.text().find("QocVec3Array::insert: out of memory"), std::string::npos);
    EXPECT_NE(messages.text().find("QocVec3IntArray::insert: out of memory"), std::string::npos);
    // After the failure the arrays still own their first blocks and must be able to free them.
    points.destroy();
    triples.destroy();
    EXPECT_EQ(memory.liveBlocks(), 0u);
}
