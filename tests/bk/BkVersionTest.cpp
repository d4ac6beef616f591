/*
 * Checks a version of three numbers: parsing from text, conversion back to text, copying,
 * comparison and the short form for library names. The text is cached, so several tests ask for it
 * before changing the numbers and again afterwards, which would expose a stale one. Parsing
 * reports failure through its result and writes to its target only on success.
 */
#include "Bk/BkVersion.h"

#include <gtest/gtest.h>

#include <string>

using Bk::BkVersion;

namespace {

void expectNumbers(const BkVersion& v, int major, int minor, int servicePack, const std::string& what)
{
    EXPECT_EQ(v.getMajor(), major) << what;
    EXPECT_EQ(v.getMinor(), minor) << what;
    EXPECT_EQ(v.getServicePack(), servicePack) << what;
}

} // namespace

TEST(BkVersion, ParsesTextsAndLeavesTheTargetAsItWasOnFailure)
{
    // Absent numbers count as 0, and whatever follows the dot after the third number is ignored,
    // so "1.2.3.x" parses. An empty number between dots, a sign, a trailing blank or a value above
    // 2147483647 fails. Failing rows list zeros because the text constructor is checked against
    // them.
    struct Case {
        const char* text;
        bool parses;
        int major, minor, servicePack;
    } cases[] = {
        {"6.1.2", true, 6, 1, 2},       {"7", true, 7, 0, 0},
        {"1.2.3.4", true, 1, 2, 3},     {"", true, 0, 0, 0},
        {"1.2.", true, 1, 2, 0},        {"2147483647", true, 2147483647, 0, 0},
        {"1.2.3.x", true, 1, 2, 3},     {"1..2", false, 0, 0, 0},
        {".5", false, 0, 0, 0},         {"1.x", false, 0, 0, 0},
        {"-1", false, 0, 0, 0},         {"99999999999", false, 0, 0, 0},
        {"2147483648", false, 0, 0, 0}, {"6.x", false, 0, 0, 0},
        {"1.2 ", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // No row yields 9.8.7, so an untouched target cannot be mistaken for a written or cleared
        // one.
        BkVersion target(9, 8, 7);
        // Also fills the cached text before the parse.
        EXPECT_EQ(target.toString(), "9.8.7");
        EXPECT_EQ(BkVersion::parse(c.text, &target), c.parses) << c.text;
        if (c.parses) {
            expectNumbers(target, c.major, c.minor, c.servicePack, c.text);
            // The cached text follows the new numbers.
            EXPECT_EQ(target.toString(),
                      std::to_string(c.major) + "." + std::to_string(c.minor) + "." + std::to_string(c.servicePack))
                << c.text;
        } else {
            // Numbers read before the fault must not leak out: "1.x" leaves 9.8.7 and not 1.8.7.
            expectNumbers(target, 9, 8, 7, c.text);
            EXPECT_EQ(target.toString(), "9.8.7") << c.text;
        }
        // A null target is allowed and turns the call into a pure validity check.
        EXPECT_EQ(BkVersion::parse(c.text, nullptr), c.parses) << c.text;
        // The text constructor keeps 0.0.0 for a text that does not parse.
        expectNumbers(BkVersion(std::string(c.text)), c.major, c.minor, c.servicePack, c.text);
    }
}

TEST(BkVersion, DefaultsCopiesAndText)
{
    // A default version carries the library's own numbers; 0.0.0 comes from clear() or a text that
    // does not parse.
    expectNumbers(BkVersion(), 6, 1, 2, "default");
    expectNumbers(BkVersion::BrakanVersion, 6, 1, 2, "BrakanVersion");
    EXPECT_EQ(BkVersion::sNbVersionElems, 3);
    EXPECT_STREQ(Bk::BkGetVersion(), "6.1.2");
    EXPECT_EQ(Bk::BkGetVersion(), BkVersion::BrakanVersion.toString());

    BkVersion original(3, 4, 5);
    // Relies on the implicit conversion to a string.
    const std::string& text = original;
    EXPECT_EQ(text, "3.4.5");
    BkVersion copy(original);
    expectNumbers(copy, 3, 4, 5, "copy");
    EXPECT_EQ(copy.toString(), "3.4.5");
    BkVersion assigned(1, 1, 1);
    // Caches "1.1.1" first, so the assignment has to replace the text as well as the numbers.
    EXPECT_EQ(assigned.toString(), "1.1.1");
    assigned = original;
    EXPECT_EQ(assigned.toString(), "3.4.5");

    assigned.clear();
    expectNumbers(assigned, 0, 0, 0, "clear");
    EXPECT_EQ(assigned.toString(), "0.0.0");
}

TEST(BkVersion, ComparesNumberByNumber)
{
    // Numbers are compared as integers: 10.0.0 is above 9.99.99, while as text "10" would sort
    // before "9".
    struct Case {
        BkVersion a, b;
        int expected;
    } cases[] = {
        {{6, 1, 2}, {6, 2, 0}, -1}, {{6, 1, 2}, {6, 1, 2}, 0},  {{7, 0, 0}, {6, 9, 9}, 1},
        {{6, 1, 2}, {6, 1, 3}, -1}, {{0, 0, 0}, {0, 0, 1}, -1}, {{10, 0, 0}, {9, 99, 99}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BkVersion::compare(c.a, c.b), c.expected) << c.a.toString() << " " << c.b.toString();
        // Swapping the arguments must flip the sign, which works because results are exactly -1, 0
        // or 1.
        EXPECT_EQ(BkVersion::compare(c.b, c.a), -c.expected) << c.b.toString() << " " << c.a.toString();
    }
}

TEST(BkVersion, DllTextIsMajorThenANonZeroMinor)
{
    // The parts are joined without a separator and the service pack is left out, so 6.12.0 gives
    // "612" and 6.0.3 gives "6".
    struct Case {
        BkVersion version;
        const char* expected;
    } cases[] = {{{6, 1, 2}, "61"}, {{6, 0, 3}, "6"}, {{10, 0, 0}, "10"}, {{6, 12, 0}, "612"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.version.toDLLString(), c.expected) << c.version.toString();
    }
}
