/*
 * Checks that BkFixedArray is a view which reads and writes the caller's elements without holding
 * its own, and that a bad index is reported as a fatal message.
 */
#include "Bk/BkFixedArray.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <vector>

using Bk::BkFixedArray;

TEST(BkFixedArray, ViewsTheCallersElements)
{
    double values[] = {1.0, 2.0, 3.0};
    BkFixedArray<double> view(values, 3);
    view[1] = 5.0;
    EXPECT_EQ(values[1], 5.0);
    BkFixedArray<const double> constant(values, 3);
    EXPECT_EQ(constant.size(), 3u);
    EXPECT_EQ(constant.front(), 1.0);
    EXPECT_EQ(constant.back(), 3.0);
    // The middle value is 5.0 because the write through the first view changed the shared array.
    EXPECT_EQ(std::vector<double>(constant.rbegin(), constant.rend()), (std::vector<double>{3.0, 5.0, 1.0}));
    BkFixedArray<const double> copy;
    EXPECT_TRUE(copy.empty());
    copy = constant;
    // Assignment takes over the pointer and size, so both views end up on the same elements.
    EXPECT_EQ(copy.begin(), values);
    EXPECT_EQ(copy.end(), values + 3);
}

TEST(BkFixedArray, RangeErrorIsReportedAndStaysInsideTheView)
{
    MessageCapture capture;
    double values[] = {1.0, 2.0};
    BkFixedArray<double> view(values, 2);
    view[2] = 7.0;
    (void)BkFixedArray<const double>().front();
    EXPECT_EQ(values[1], 2.0);
    // One report comes from index 2 in a view of size 2, the other from front() on an empty view.
    ASSERT_EQ(capture.fatals.size(), 2u);
    EXPECT_EQ(capture.fatals[0].level, 0);
    EXPECT_EQ(capture.fatals[0].text, "BkFixedArray::isValidIndex : range error\n");
}

TEST(BkFixedArrayDeathTest, IndexOutOfRangeEndsTheProcess)
{
    int values[] = {1};
    BkFixedArray<int> view(values, 1);
    // No MessageCapture is active here, so the fatal message ends the process; EXPECT_EXIT runs
    // the statement in a child process and checks its exit code and error output.
    EXPECT_EXIT((void)view.at(1), testing::ExitedWithCode(1), "BkFixedArray::isValidIndex : range error");
}
