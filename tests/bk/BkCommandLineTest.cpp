/*
 * Checks how options and their values are read from an argument list and when they are removed
 * from it. Each getter finds an option by name, converts what follows and, if asked to eat, takes
 * the used arguments out, so the order of calls matters to later ones. Mistakes are reported as
 * messages, which MessageCapture collects for comparison, and the getter still returns a default.
 */
#include "Bk/BkCommandLine.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Bk;

namespace {

// Copies what is left, program name included, so that a whole list can be compared after each
// call.
std::vector<std::string> remaining(const BkCommandLine& cl)
{
    std::vector<std::string> args;
    for (int i = 0; i < cl.getArgC(); ++i) {
        args.push_back(cl.getArgV(i));
    }
    return args;
}

typedef std::vector<std::string> Args;

} // namespace

TEST(BkCommandLine, IntegersAndTheirMistakes)
{
    const char* missing = "Numerical parameter that should follow -n is missing! Defaulting to 0.\n";
    // A plain "0" is accepted silently, while "0.0" is reported as missing although the result is
    // 0 either way. In that row eating removes only -n, and the rejected value stays in the list.
    // An option that isn't there at all gives 0 without a message.
    struct Case {
        Args args;
        bool eat;
        int value;
        bool message;
        Args after;
    } cases[] = {
        {{"prog", "-n", "5"}, true, 5, false, {"prog"}},
        {{"prog", "-n", "5"}, false, 5, false, {"prog", "-n", "5"}},
        {{"prog", "-n", "0"}, true, 0, false, {"prog"}},
        {{"prog", "-n", "0.0", "x"}, true, 0, true, {"prog", "0.0", "x"}},
        {{"prog", "-n", "abc"}, false, 0, true, {"prog", "-n", "abc"}},
        {{"prog", "-n"}, false, 0, true, {"prog"}}, // a trailing option goes whatever eat says
        {{"prog", "-m", "3"}, true, 0, false, {"prog", "-m", "3"}},
    };
    for (const Case& c : cases) {
        // The pointers refer to the strings in c.args, which outlive the parser made in this
        // round.
        std::vector<const char*> argv;
        for (const std::string& a : c.args) {
            argv.push_back(a.c_str());
        }
        // A new capture for each row keeps the message count from carrying over.
        MessageCapture info;
        BkCommandLine cl(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(cl.getInt("-n", c.eat), c.value) << c.args.back() << " eat " << c.eat;
        EXPECT_EQ(remaining(cl), c.after);
        if (c.message) {
            ASSERT_EQ(info.infos.size(), 1u);
            EXPECT_EQ(info.infos[0].text, missing);
        } else {
            EXPECT_TRUE(info.infos.empty());
        }
    }
}

TEST(BkCommandLine, RealsAndRealVectors)
{
    const char* argv[] = {"prog", "-g", "9.81", "-v", "1", "2", "-w", "1", "x", "3"};
    MessageCapture info;
    BkCommandLine cl(10, argv);
    EXPECT_DOUBLE_EQ(cl.getBkReal("-g", true), 9.81);
    double v[3] = {7, 7, 7};
    // Of the three values after -w the middle one is no number.
    EXPECT_EQ(cl.getBkRealArray("-w", v, 3, true), 0);
    EXPECT_DOUBLE_EQ(v[0], 1.0); // values read before the bad one stay written
    EXPECT_EQ(remaining(cl), (Args{"prog", "-v", "1", "2", "1", "x", "3"}));
    // The failed read of -w removed the option but left its values, so the list now ends in 1, x,
    // 3. This read takes exactly two values after -v and leaves those alone.
    EXPECT_EQ(cl.getBkRealArray("-v", v, 2, true), 2);
    EXPECT_DOUBLE_EQ(v[1], 2.0);
    EXPECT_EQ(remaining(cl), (Args{"prog", "1", "x", "3"}));

    // Two values follow where three are wanted. The option goes even though eat is false, just
    // like a trailing option without a value, and the values stay.
    const char* shortArgv[] = {"prog", "-p", "1", "2"};
    BkCommandLine shortLine(4, shortArgv);
    EXPECT_EQ(shortLine.getBkRealArray("-p", v, 3, false), 0);
    EXPECT_EQ(remaining(shortLine), (Args{"prog", "1", "2"}));
    ASSERT_EQ(info.infos.size(), 2u);
    EXPECT_EQ(info.infos[0].text, "Floating point 3-vector that should follow -w is missing or incomplete!\n");
    EXPECT_EQ(info.infos[1].text, "Floating point 3-vector that should follow -p is missing or incomplete!\n");
}

TEST(BkCommandLine, StringsFlagsAndEating)
{
    const char* argv[] = {"prog", "-o", "out.txt", "-q", "-v", "-x", "-s"};
    MessageCapture info;
    BkCommandLine cl(7, argv);
    EXPECT_EQ(cl.getString("-o", true), "out.txt");
    // This one mistake yields two messages: one for the missing value and one for the leading
    // dash.
    EXPECT_TRUE(cl.getString("-q", false).empty()); // followed by an option
    ASSERT_EQ(info.infos.size(), 2u);
    EXPECT_EQ(info.infos[0].text, "String parameter that should follow -q is missing! Returning null pointer.\n");
    EXPECT_EQ(info.infos[1].text, "String parameters aren't allowed to start with `-'.\n");
    EXPECT_EQ(cl.getPos("-q"), 1);

    // The list ends at the null pointer. One name found is enough for true, and each name present
    // is eaten, so -absent doesn't spoil the result.
    const char* list[] = {"-v", "-x", "-absent", nullptr};
    EXPECT_TRUE(cl.checkForList(list, true));
    EXPECT_EQ(remaining(cl), (Args{"prog", "-q", "-s"}));
    EXPECT_TRUE(cl.getString("-s", false).empty()); // last argument: removed anyway
    EXPECT_EQ(remaining(cl), (Args{"prog", "-q"}));
    const char* empty[] = {nullptr};
    EXPECT_FALSE(cl.checkForList(empty, true));

    // The indices refer to the current list, and index 0, the program name, can be eaten like any
    // other.
    const int eat[] = {0};
    cl.eatArg(eat, 1);
    EXPECT_EQ(remaining(cl), (Args{"-q"}));
}

// A null list is a fatal error, unlike a list holding only the closing null, which simply finds
// nothing. Both calls still return false here because the capture records the error and the test
// goes on.
TEST(BkCommandLine, NullNamesAreFatalErrorsThatFindNothing)
{
    const char* argv[] = {"prog"};
    BkCommandLine cl(1, argv);
    MessageCapture capture;
    EXPECT_FALSE(cl.checkFor(nullptr, true));
    EXPECT_FALSE(cl.checkForList(nullptr, true));
    ASSERT_EQ(capture.fatals.size(), 2u);
    EXPECT_EQ(capture.fatals[0].text, "BkCommandLine::checkFor: You must pass in a valid char*\n");
    EXPECT_EQ(capture.fatals[1].text, "BkCommandLine::checkForList: You must pass in a valid char*[]\n");
}

TEST(BkCommandLine, HelpListsOptionsInOrder)
{
    const char* argv[] = {"prog"};
    BkCommandLine cl(1, argv);
    cl.addOption("-n", "count");
    cl.addOption("-o", "output file");
    // Capturing has to start before the help is printed, and reading the captured text ends it.
    testing::internal::CaptureStdout();
    cl.printHelp();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "usage: [options]\noption: -n (count)\noption: -o (output file)\n");
}
