#include "Bk/BkStringTable.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

using namespace Bk;

TEST(BkStringTable, AddReplacesAndGetWarnsForMissingNames)
{
    BkStringTable& table = BkStringTable::instance();
    EXPECT_EQ(&table, &BkStringTable::instance());
    const size_t before = table.table.size();
    table.add("BkStringTableTest.greeting", "hello");
    table.add("BkStringTableTest.greeting", "bonjour");
    EXPECT_EQ(table.table.size(), before + 1);
    EXPECT_STREQ(table.get("BkStringTableTest.greeting"), "bonjour");

    MessageCapture capture;
    EXPECT_EQ(table.get("BkStringTableTest.missing"), nullptr);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text,
              "BkStringTable: cannot find 'BkStringTableTest.missing' in the string table.\n");
}
