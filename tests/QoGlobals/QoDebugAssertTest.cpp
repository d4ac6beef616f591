// The debug checks as the library's Debug builds compile them.
#define BRAKAN_DEBUG_CHECKS 1
#include "Bk/BkMessage.h"
#include "QoMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(QoDebugAssert, OnInDebugBuildsAFailedCheckEndsTheProcessWithFileAndLine)
{
    int evaluated = 0;
    QoDebugAssert(++evaluated > 0, "never");
    BkDebugAssert(++evaluated > 0, "never");
    // Two increments show that each macro evaluated its condition exactly once.
    EXPECT_EQ(evaluated, 2);
    // EXPECT_EXIT runs the statement in a child process, so the exit spares the test run, and
    // matches the pattern against the child's stderr.
    EXPECT_EXIT(QoDebugAssert(evaluated < 0, "index %d out of range", 7), testing::ExitedWithCode(1),
                "QoDebugAssertTest.cpp: *[0-9]+: index 7 out of range");
    EXPECT_EXIT(BkDebugAssert(evaluated < 0, "row count %d", 9), testing::ExitedWithCode(1),
                "QoDebugAssertTest.cpp: *[0-9]+: row count 9");
}

} // namespace
