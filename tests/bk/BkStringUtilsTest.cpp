#include "Bk/BkStringUtils.h"
#include "QoMemoryAPI.h"

#include <gtest/gtest.h>

#include <ctype.h>

#include <string>
#include <vector>

using namespace Bk;
using BkStringUtils::UniqueNamesCollection;

namespace {

std::vector<std::string> contents(const BkArray<std::string>& a)
{
    return std::vector<std::string>(a.begin(), a.end());
}

// The wildcard language written as its plain recursive definition, as an oracle.
bool referenceMatch(const char* p, const char* t, bool caseSensitive)
{
    if (*p == '\0') {
        return *t == '\0';
    }
    if (*p == '*') {
        return referenceMatch(p + 1, t, caseSensitive) || (*t != '\0' && referenceMatch(p, t + 1, caseSensitive));
    }
    if (*t == '\0') {
        return false;
    }
    const bool same =
        caseSensitive ? *p == *t : toupper(static_cast<unsigned char>(*p)) == toupper(static_cast<unsigned char>(*t));
    return (*p == '?' || same) && referenceMatch(p + 1, t + 1, caseSensitive);
}

// Every string of at most maxLength bytes over the alphabet.
std::vector<std::string> allStrings(const std::string& alphabet, size_t maxLength)
{
    std::vector<std::string> strings{""};
    for (size_t begin = 0; strings.back().size() < maxLength;) {
        const size_t end = strings.size();
        for (size_t i = begin; i < end; ++i) {
            for (char c : alphabet) {
                strings.push_back(strings[i] + c);
            }
        }
        begin = end;
    }
    return strings;
}

} // namespace

TEST(BkStringUtils, WildcardCases)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool caseSensitive;
        bool matches;
    } cases[] = {
        {"*", "", true, true},         {"a*", "a", true, true},         {"?", "", true, false},
        {"a?c", "abc", true, true},    {"a?c", "ac", true, false},      {"A*", "abc", false, true},
        {"A*", "abc", true, false},    {"[a]", "a", true, false},       {"[a]", "[a]", true, true},
        {"a\\*", "a\\bc", true, true}, {"a\\*", "a*", true, false},     {"", "", true, true},
        {"", "a", true, false},        {"*.TXT", "B.Txt", false, true}, {"*.TXT", "a.txt.bak", false, false},
        {"*x*", "abc", true, false},   {"**a**", "a", true, true},      {"a*b*c", "aXbYbZc", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BkStringUtils::match(c.pattern, c.text, c.caseSensitive), c.matches)
            << c.pattern << " / " << c.text << " / " << c.caseSensitive;
    }
    EXPECT_TRUE(BkStringUtils::match(std::string("b*"), std::string("box")));
    EXPECT_TRUE(BkStringUtils::match(nullptr, nullptr));
    EXPECT_FALSE(BkStringUtils::match(nullptr, "a"));
}

TEST(BkStringUtils, WildcardAgreesWithTheRecursiveDefinition)
{
    const std::vector<std::string> patterns = allStrings("aB*?", 5);
    const std::vector<std::string> texts = allStrings("aAb", 4);
    for (const bool caseSensitive : {true, false}) {
        for (const std::string& p : patterns) {
            for (const std::string& t : texts) {
                ASSERT_EQ(BkStringUtils::match(p, t, caseSensitive),
                          referenceMatch(p.c_str(), t.c_str(), caseSensitive))
                    << p << " / " << t << " / " << caseSensitive;
            }
        }
    }
}

TEST(BkStringUtils, ManyStarsAgainstALongMismatchFinish)
{
    // Backtracking over every '*' would take about 2^40 steps here.
    std::string pattern;
    for (int i = 0; i < 40; ++i) {
        pattern += "*a";
    }
    pattern += "*b";
    const std::string text(200, 'a');
    EXPECT_FALSE(BkStringUtils::match(pattern, text));
    EXPECT_FALSE(BkStringUtils::match(pattern, text, false));
    EXPECT_TRUE(BkStringUtils::match(pattern, text + "B", false));
}

TEST(BkStringUtils, SplitDropsEmptyFieldsAndAppends)
{
    BkArray<std::string> list;
    EXPECT_EQ(BkStringUtils::split(list, "a,,b,", ","), 2u);
    EXPECT_EQ(contents(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(BkStringUtils::split(list, "", ","), 2u);
    EXPECT_EQ(BkStringUtils::split(list, ",,,", ","), 2u);
    // The count includes what the list held before.
    EXPECT_EQ(BkStringUtils::split(list, "\r\nc d\ne\r", ""), 4u);
    EXPECT_EQ(contents(list), (std::vector<std::string>{"a", "b", "c d", "e"}));

    BkArray<std::string> words;
    EXPECT_EQ(BkStringUtils::split(words, " x y\nz ", "", true, true), 3u);
    EXPECT_EQ(contents(words), (std::vector<std::string>{"x", "y", "z"}));
    words.clear();
    BkStringUtils::split(words, "k;l m", ";", false, true);
    EXPECT_EQ(contents(words), (std::vector<std::string>{"k", "l", "m"}));
}

TEST(BkStringUtils, Concat)
{
    BkArray<std::string> strings;
    EXPECT_EQ(BkStringUtils::concat(strings, ", "), "");
    strings.push_back("a");
    EXPECT_EQ(BkStringUtils::concat(strings, ", "), "a");
    strings.push_back("b");
    strings.push_back("c");
    EXPECT_EQ(BkStringUtils::concat(strings, ", "), "a, b, c");
}

TEST(BkStringUtils, FormatReturnsTheWholeText)
{
    EXPECT_EQ(BkStringUtils::format("%d-%s", 5, "x"), "5-x");
    const std::string longText(1000, 'q');
    EXPECT_EQ(BkStringUtils::format("<%s>", longText.c_str()), "<" + longText + ">");
    EXPECT_EQ(BkStringUtils::format("ab%cde", 0), "ab");
    const char* none = nullptr;
    EXPECT_EQ(BkStringUtils::format(none), "");
}

TEST(BkStringUtils, XmlEscaping)
{
    struct Case {
        const char* input;
        const char* output;
    } cases[] = {
        {"a<b  c", "a&lt;b&nbsp;c"}, {"<a>", "a"},      {"   ", ""},
        {"x\"y\"", "x&quot;y"},      {"p>q", "p&gt;q"}, {"a&b 'c'\td", "a&b&nbsp;'c'\td"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BkStringUtils::tryFormatToXMLString(c.input), c.output) << c.input;
    }
}

TEST(UniqueNamesCollection, IncrementStyle)
{
    UniqueNamesCollection names(UniqueNamesCollection::IncrementStyle);
    EXPECT_EQ(names.add("Box"), "Box");
    EXPECT_EQ(names.add("Box"), "Box 1");
    EXPECT_EQ(names.add("Box"), "Box 2");
    EXPECT_EQ(names.add("Box 1"), "Box 3"); // numbering restarts at 1, which is taken
    EXPECT_EQ(names.add("Box 12a"), "Box 12a");
    EXPECT_EQ(names.add("Box 12a"), "Box 12a 1"); // 12a is no appended number
    EXPECT_EQ(names.add("  Cup "), "Cup");
    EXPECT_TRUE(names.exists("Cup"));
    EXPECT_FALSE(names.exists("  Cup "));

    UniqueNamesCollection other(UniqueNamesCollection::IncrementStyle);
    other.addReferenceName("Box 7");
    EXPECT_EQ(other.add("Box 7"), "Box"); // the base itself is free
    other.clear();
    EXPECT_FALSE(other.exists("Box"));
    EXPECT_EQ(other.add("Box 7"), "Box 7");
}

TEST(UniqueNamesCollection, CopyStyle)
{
    UniqueNamesCollection names(UniqueNamesCollection::CopyStyle);
    EXPECT_EQ(names.add("Material"), "Material");
    EXPECT_EQ(names.add("Material"), "Material (1)");
    EXPECT_EQ(names.add("Material (1)"), "Material (2)");
    EXPECT_EQ(names.add("Material"), "Material (3)");
    // ab() carries an empty appended number; (1) and x() are too short to.
    EXPECT_EQ(names.add("ab()"), "ab()");
    EXPECT_EQ(names.add("ab()"), "ab");
    EXPECT_EQ(names.add("(1)"), "(1)");
    EXPECT_EQ(names.add("(1)"), "(1) (1)");
    EXPECT_EQ(names.add("x()"), "x()");
    EXPECT_EQ(names.add("x()"), "x() (1)");
}

TEST(UniqueNamesCollection, NameStorageGoesThroughTheMemoryTable)
{
    static int made;
    made = 0;
    const QoMemoryAPIStruct saved = QoMemoryAPI;
    QoMemoryAPI.create = [](size_t bytes) {
        ++made;
        return MallocCreate(bytes);
    };
    {
        UniqueNamesCollection names(UniqueNamesCollection::IncrementStyle);
        names.add("a");
        names.add("b");
    }
    QoMemoryAPI = saved;
    EXPECT_GE(made, 1);
}
