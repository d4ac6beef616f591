#include "Bk/BkNameValidation.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string>

using Bk::BkNameValidation;

TEST(BkNameValidation, RestrictedCharactersInOrder)
{
    EXPECT_EQ(BkNameValidation::getRestrictedCharacters(), "\\:;*?!\"%&$/<>|^'");
}

TEST(BkNameValidation, ReplacesAndReportsOnce)
{
    MessageCapture capture;
    EXPECT_EQ(BkNameValidation::replaceRestrictedCharacters("a%b%c", '_'), "a_b_c");
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].level, 2);
    EXPECT_EQ(capture.warnings[0].text,
              "Replaced invalid character '%' with '_'. Replaced invalid character '%' with '_'. "
              "Complete name was: a%b%c New name is: a_b_c.\n");

    capture.warnings.clear();
    EXPECT_EQ(BkNameValidation::replaceRestrictedCharacters("a:b", '_'), "a_b");
    EXPECT_EQ(capture.warnings.at(0).text,
              "Replaced invalid character ':' with '_'. Complete name was: a:b New name is: a_b.\n");

    // Every restricted character, and only those.
    const std::string restricted = BkNameValidation::getRestrictedCharacters();
    EXPECT_EQ(BkNameValidation::replaceRestrictedCharacters(restricted, '_'), std::string(restricted.size(), '_'));
    EXPECT_EQ(BkNameValidation::replaceRestrictedCharacters("x", '?'), "x");
}

TEST(BkNameValidation, HarmlessNamesPassSilently)
{
    MessageCapture capture;
    const std::string names[] = {"plain", "", "a b-c.d", "caf\xc3\xa9", std::string("nul\0byte", 8)};
    for (const std::string& name : names) {
        EXPECT_EQ(BkNameValidation::replaceRestrictedCharacters(name, '_'), name);
    }
    EXPECT_TRUE(capture.warnings.empty());
}

TEST(BkNameValidation, SwitchOff)
{
    MessageCapture capture;
    EXPECT_TRUE(BkNameValidation::getIsEnabled());
    EXPECT_TRUE(BkNameValidation::setIsEnabled(false));
    EXPECT_EQ(BkNameValidation::replaceRestrictedCharacters("a/b", '_'), "a/b");
    EXPECT_FALSE(BkNameValidation::setIsEnabled(true));
    EXPECT_TRUE(capture.warnings.empty());
    EXPECT_EQ(BkNameValidation::replaceRestrictedCharacters("a/b", '_'), "a_b");
}
