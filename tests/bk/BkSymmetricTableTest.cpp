#include "Bk/BkSymmetricTable.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string>

using Bk::BkSymmetricTable;

namespace {

// Fills a table so that every pair holds a value naming it.
void fill(BkSymmetricTable<int>& table)
{
    for (size_t i = 0; i < table.getMaxIndex(); ++i) {
        for (size_t j = i; j < table.getMaxIndex(); ++j) {
            table.setEntry(j, i, static_cast<int>(10 * i + j));
        }
    }
}

} // namespace

TEST(BkSymmetricTable, PairsAreUnorderedAndStoredAsTheUpperTriangle)
{
    EXPECT_EQ(BkSymmetricTable<int>::symUpperDiagonalIndex(2, 0, 3), 2u);
    EXPECT_EQ(BkSymmetricTable<int>::symUpperDiagonalIndex(1, 1, 3), 3u);
    EXPECT_EQ(BkSymmetricTable<int>::symUpperDiagonalIndex(2, 2, 3), 5u);

    BkSymmetricTable<int> table(3, -1);
    EXPECT_EQ(table.getMaxIndex(), 3u);
    EXPECT_EQ(table.getEntry(1, 2), -1);
    fill(table);
    for (size_t i = 0; i < 3; ++i) {
        for (size_t j = 0; j < 3; ++j) {
            EXPECT_EQ(table.getEntry(i, j), table.getEntry(j, i));
        }
    }
    EXPECT_EQ(table.getEntry(2, 0), 2);
    EXPECT_TRUE(table.isIndexValid(2, 2));
    EXPECT_FALSE(table.isIndexValid(3, 0));
}

TEST(BkSymmetricTable, GrowingKeepsOldValuesAndFillsNewPairs)
{
    BkSymmetricTable<int> table(3, 0);
    fill(table);
    table.setMaxIndex(1, 99); // already valid: nothing changes
    EXPECT_EQ(table.getMaxIndex(), 3u);
    table.setMaxIndex(4, 99);
    ASSERT_EQ(table.getMaxIndex(), 5u);
    int kept = 0;
    int filled = 0;
    for (size_t i = 0; i < 5; ++i) {
        for (size_t j = i; j < 5; ++j) {
            if (j < 3) {
                kept += table.getEntry(i, j) == static_cast<int>(10 * i + j);
            } else {
                filled += table.getEntry(i, j) == 99;
            }
        }
    }
    EXPECT_EQ(kept, 6);
    EXPECT_EQ(filled, 9);

    BkSymmetricTable<int> empty;
    empty.setMaxIndex(0, 4);
    EXPECT_EQ(empty.getMaxIndex(), 1u);
    EXPECT_EQ(empty.getEntry(0, 0), 4);
}

TEST(BkSymmetricTable, CopyAddRemoveAndClear)
{
    BkSymmetricTable<std::string> table(2, "x");
    table.setEntry(0, 1, "pair");
    BkSymmetricTable<std::string> copy(table);
    table.setEntry(0, 1, "changed");
    EXPECT_EQ(copy.getEntry(1, 0), "pair");

    copy.addEntry(3, 1, "grown");
    EXPECT_EQ(copy.getMaxIndex(), 4u);
    EXPECT_EQ(copy.getEntry(1, 3), "grown");
    EXPECT_EQ(copy.getEntry(0, 1), "pair");

    // Removing id 0 moves ids 1 to 3 down to 0 to 2.
    copy.removeIndex(0);
    EXPECT_EQ(copy.getMaxIndex(), 3u);
    EXPECT_EQ(copy.getEntry(0, 2), "grown");
    EXPECT_EQ(copy.getEntry(0, 0), "x");

    table = copy;
    EXPECT_EQ(table.getEntry(2, 0), "grown");
    table.clear();
    EXPECT_EQ(table.getMaxIndex(), 0u);
}

TEST(BkSymmetricTable, InvalidIndexIsReportedWithBothIds)
{
    MessageCapture capture;
    BkSymmetricTable<int> table(2, 1);
    table.setEntry(5, 1, 3);
    const BkSymmetricTable<int>& constant = table;
    (void)constant.getEntry(0, 2);
    ASSERT_EQ(capture.fatals.size(), 2u);
    EXPECT_EQ(capture.fatals[0].level, 0);
    EXPECT_EQ(capture.fatals[0].text, "BkSymmetricTable::getEntry: invalid index (5,1).\n");
    EXPECT_EQ(capture.fatals[1].text, "BkSymmetricTable::getEntry: invalid index (0,2).\n");
    EXPECT_EQ(table.getEntry(1, 1), 1);
}

TEST(BkSymmetricTableDeathTest, InvalidIndexEndsTheProcess)
{
    BkSymmetricTable<int> table(3, 0);
    EXPECT_EXIT((void)table.getEntry(3, 0), testing::ExitedWithCode(1), "invalid index \\(3,0\\)");
}
