#include "Bk/BkString.h"

#include <gtest/gtest.h>

#include <string>

using Bk::BkString;

TEST(BkString, AssignCompareAndAppend)
{
    BkString<256u> s;
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(s == "");
    s.set("box");
    s += ' ';
    s += 12;
    s += "-a";
    EXPECT_STREQ(s.c_str(), "box 12-a");
    EXPECT_EQ(s.size(), 8u);
    EXPECT_TRUE(s == "box 12-a");
    EXPECT_TRUE(s != "box");
    EXPECT_EQ(std::string(s.begin(), s.end()), "box 12-a");
    s[0] = 'B';
    EXPECT_EQ(s[0], 'B');

    BkString<512u> other("Box 12-a");
    EXPECT_TRUE(s == other);
    BkString<16u> small;
    small.assign(other);
    EXPECT_TRUE(small == "Box 12-a");
    s.set(nullptr);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(BkString<8u>::s_maxSize, 8u);
}

TEST(BkString, NeverWritesPastItsBuffer)
{
    BkString<4u> s("abcdef");
    EXPECT_STREQ(s, "abc");
    s += "xyz";
    s += 'q';
    s += 12345;
    EXPECT_STREQ(s, "abc");
    s[3] = 'z'; // the terminating zero is not reachable
    s[-1] = 'z';
    EXPECT_STREQ(s, "abc");
    s.set(s.c_str() + 1);
    EXPECT_STREQ(s, "bc");
    BkString<4u> copy(s);
    EXPECT_TRUE(copy == s);
}
