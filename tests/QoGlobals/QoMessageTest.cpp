/*
 * Checks how messages travel from the reporting calls through a level threshold to the installed
 * handler, and what the built-in handlers write. Some tests capture the writes, others install a
 * handler of their own that records what it is given. Handlers, the warning level and the memory
 * table are global, so each test that changes one restores it before ending. The built-in fatal
 * handler ends the process, so it is run in a child process.
 */
#include "QoMessage.h"
#include "Bk/BkMessage.h"
#include "MessageCapture.h"
#include "QoMemoryAPI.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

TEST(QoMessage, ThresholdHidesAndShowsWarnings)
{
    MessageCapture capture;
    Bk::BkWarning(200, "hidden\n");
    EXPECT_TRUE(capture.writes().empty());

    // The setter returns the level it replaces, which shows that 127 was in force and hid the 200.
    // The threshold is inclusive: a warning at exactly 200 now appears.
    EXPECT_EQ(Bk::setBkWarningLevel(200), 127);
    Bk::BkWarning(200, "value %d\n", 5);
    EXPECT_EQ(Bk::setBkWarningLevel(127), 200);
    ASSERT_EQ(capture.writes().size(), 2u);
    EXPECT_EQ(capture.writes()[0], "BkWarning{200}: ");
    EXPECT_EQ(capture.writes()[1], "value 5\n");
}

TEST(QoMessage, InfoShowsPrefixThenTextInTwoWrites)
{
    MessageCapture capture;
    QoInfo(0, "one line\n");
    ASSERT_EQ(capture.writes().size(), 2u);
    EXPECT_EQ(capture.writes()[0], "BkInfo{0}: ");
    EXPECT_EQ(capture.writes()[1], "one line\n");
}

TEST(QoMessage, LongMessagesAreCut)
{
    MessageCapture capture;
    const std::string longText(6000, 'x');
    QoWarning(0, "%s", longText.c_str());
    ASSERT_EQ(capture.writes().size(), 2u);
    // Only the text is cut, to 4999 characters, which with the terminator makes 5000 bytes. The
    // prefix is a separate write and takes nothing from that limit.
    EXPECT_EQ(capture.writes()[1].size(), 4999u);
}

namespace {
// Tests set this to -1 before an assert. Asserts report at level 0, so a remaining -1 proves that
// the handler was not called.
int sLastLevel = -1;
std::string sLastText;
void recordingHandler(int level, const char* format, va_list arguments)
{
    char buffer[256];
    vsnprintf(buffer, sizeof buffer, format, arguments);
    sLastLevel = level;
    sLastText = buffer;
}
} // namespace

TEST(QoMessage, ReplacementHandlerReceivesEveryLevel)
{
    QoHandler previous = Bk::BkSetInfoHandler(recordingHandler);
    EXPECT_EQ(previous, QoHandlerInfo);
    QoInfo(500, "deep %s\n", "detail");
    EXPECT_EQ(sLastLevel, 500);
    EXPECT_EQ(sLastText, "deep detail\n");
    EXPECT_EQ(QoSetInfoHandler(previous), recordingHandler);
}

TEST(QoMessage, AssertHandsTheFatalHandlerFileLineAndFormat)
{
    QoHandler previous = QoSetFatalErrorHandler(recordingHandler);
    sLastLevel = -1;
    Bk::BkAssertImplementation("a/b/c.cpp", 12, true, "x=%d", 3);
    EXPECT_EQ(sLastLevel, -1);
    // The directory is dropped and the line number is padded on the left, giving two spaces before
    // 12. Since recordingHandler returns, so does the failed assert, and the test can go on.
    Bk::BkAssertImplementation("a/b/c.cpp", 12, false, "x=%d", 3);
    EXPECT_EQ(sLastLevel, 0);
    EXPECT_EQ(sLastText, "c.cpp:  12: x=3");
    QoSetFatalErrorHandler(previous);
}

namespace {
std::string sFormat;
// Stores the format unexpanded, which shows what was merged into it before the handler saw it.
void formatHandler(int, const char* format, va_list) { sFormat = format; }
} // namespace

TEST(QoMessage, AssertFormatKeepsTheCallersConversions)
{
    QoHandler previous = QoSetFatalErrorHandler(formatHandler);
    Bk::BkAssertImplementation("a/b/c.cpp", 12, false, "x=%d", 3);
    // File and line are already plain text here while %d is untouched, so the argument list still
    // matches the format.
    EXPECT_EQ(sFormat, "c.cpp:  12: x=%d");
    QoSetFatalErrorHandler(previous);
}

TEST(QoMessage, TheProceduralAssertReportsAsTheObjectLayersDoes)
{
    QoHandler previous = QoSetFatalErrorHandler(recordingHandler);
    sLastLevel = -1;
    QoAssertImplementation("a/b/c.cpp", 12, true, "x=%d", 3);
    EXPECT_EQ(sLastLevel, -1);
    QoAssertImplementation("a/b/c.cpp", 12, false, "x=%d", 3);
    EXPECT_EQ(sLastLevel, 0);
    EXPECT_EQ(sLastText, "c.cpp:  12: x=3");
    QoSetFatalErrorHandler(previous);
}

#ifndef BRAKAN_DEBUG_CHECKS
TEST(QoMessage, DebugChecksAreCompiledOutOfOtherBuilds)
{
    QoHandler previous = QoSetFatalErrorHandler(recordingHandler);
    sLastLevel = -1;
    int evaluated = 0;
    // The increment would betray an evaluation. A condition whose side effects the program needs
    // must therefore not be put in a debug assert.
    QoDebugAssert(++evaluated < 0, "never");
    BkDebugAssert(++evaluated < 0, "never");
    EXPECT_EQ(evaluated, 0) << "the condition is not evaluated";
    EXPECT_EQ(sLastLevel, -1);
    QoSetFatalErrorHandler(previous);
}
#endif

TEST(QoMessage, ShortenPath)
{
    EXPECT_STREQ(QoShortenPath("dir/sub/file.cpp"), "file.cpp");
    EXPECT_STREQ(QoShortenPath("file.cpp"), "file.cpp");
    char path[] = "/x/y";
    // Compares addresses, not text: the result points into the argument, at the y in index 3, so
    // it lives only as long as that string.
    EXPECT_EQ(QoShortenPath(path), path + 3);
}

namespace {
// A file that cannot be opened gives an empty string, so the caller's comparison fails instead of
// crashing.
std::string readFile(const std::string& path)
{
    std::string text;
    if (FILE* f = fopen(path.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        fclose(f);
    }
    return text;
}

// Runs a fatal error in a child whose standard output goes to a file.
std::string stdoutPath()
{
    return std::string(testing::TempDir()) + "qo_fatal_stdout_" + std::to_string(getpid()) + ".txt";
}
} // namespace

TEST(QoMessageDeathTest, FatalErrorWritesBothStreamsAndExits)
{
    // Built before the child starts, so that both processes use the same name; the process id
    // keeps parallel test runs apart.
    const std::string path = stdoutPath();
    EXPECT_EXIT(
        {
            if (!freopen(path.c_str(), "w", stdout))
                abort();
            QoFatalError(0, "broken %d\n", 42);
        },
        testing::ExitedWithCode(1), "BkFatalError\\{0\\}: broken 42");
    // On standard output a first line stands alone, then each write gets a newline of its own. The
    // text already ends in one, hence the two at the end.
    EXPECT_EQ(readFile(path), "BkFatalError\nBkFatalError{0}: \nbroken 42\n\n");
    remove(path.c_str());
}

TEST(QoMessageDeathTest, FatalErrorAboveThresholdShowsNothing)
{
    const std::string path = stdoutPath();
    EXPECT_EXIT(
        {
            if (!freopen(path.c_str(), "w", stdout))
                abort();
            QoFatalError(300, "quiet\n");
        },
        testing::ExitedWithCode(1), "^$");
    // The threshold silences the message on both streams, but the first line on standard output
    // and the exit with code 1 remain.
    EXPECT_EQ(readFile(path), "BkFatalError\n");
    remove(path.c_str());
}

namespace {
void* failingCreate(size_t) { return nullptr; }
} // namespace

TEST(QoMessage, AssertStillReportsWithoutMemory)
{
    QoHandler previous = QoSetFatalErrorHandler(formatHandler);
    const QoMemoryAPIStruct saved = QoMemoryAPI;
    QoMemoryAPI.create = failingCreate;
    // Clears what an earlier test may have left, so the format seen below comes from this assert.
    sFormat.clear();
    Bk::BkAssertImplementation("a/b/c.cpp", 12, false, "x=%d", 3);
    QoMemoryAPI = saved;
    // Without memory for the combined format the file and line are lost, and the handler gets the
    // caller's format alone.
    EXPECT_EQ(sFormat, "x=%d");
    QoSetFatalErrorHandler(previous);
}
