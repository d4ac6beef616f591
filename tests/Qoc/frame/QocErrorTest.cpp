/*
 * Checks how QocError turns an error number and a caller's text into one message, and how the
 * table of descriptions limits repeats. Each test copies the global table, may alter an entry,
 * passes the copy to QocError and reads the output through a MessageCapture. Errors that end the
 * process are checked with EXPECT_EXIT instead, which runs the call in a child process and matches
 * its error output.
 */
#include "QocError.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The report counters live for the whole process, so every test works on a copy of the list.
std::vector<QocErrorDescription> copyOfCoreList()
{
    // The global list carries no length. Its last entry is the one numbered kQocMAXErrDefined,
    // which is copied too, so a copy still has the end mark QocError needs.
    std::vector<QocErrorDescription> list;
    for (const QocErrorDescription* e = gQocCoreErrorList;; ++e) {
        list.push_back(*e);
        if (e->m_errNum == kQocMAXErrDefined)
            break;
    }
    return list;
}

const std::string kNote = "\n[This message will not be repeated again!]\n";

TEST(QocError, TableHasEveryNumberButTwoAndFiveReportsEach)
{
    // Positions and numbers part after the gap at 2: position 1 holds number 1, position 2 holds
    // 3, position 20 holds 21, and the last of the 42 entries holds 42.
    const std::vector<QocErrorDescription> list = copyOfCoreList();
    ASSERT_EQ(list.size(), 42u);
    int expected = 0;
    for (const QocErrorDescription& e : list) {
        if (expected == 2)
            ++expected;
        EXPECT_EQ(e.m_errNum, expected);
        EXPECT_EQ(e.m_errorCount, 5);
        ++expected;
    }
    EXPECT_STREQ(list[20].m_description,
                 "Failed to register new geometry type. Ensure sufficient number of geometries in QocInit().");
    EXPECT_STREQ(list.back().m_description, "No error");
}

TEST(QocError, AWarningIsReportedFiveTimesThenNoMore)
{
    std::vector<QocErrorDescription> list = copyOfCoreList();
    // The entry's count starts at 5 and is the number of reports left. Reports 1 to 4 end in a
    // newline, report 5 ends in the note instead, and report 6 writes nothing.
    const std::string body = "Qoc: Ran out of memory for PairData objects. in Caller";
    MessageCapture capture;
    for (int report = 1; report <= 6; ++report) {
        capture.clear();
        QocError(list.data(), kQocErrorNum_Mem_PairData, " in Caller");
        const std::string expected = report < 5    ? "BkWarning{0}: " + body + "\n"
                                     : report == 5 ? "BkWarning{0}: " + body + kNote
                                                   : "";
        EXPECT_EQ(capture.text(), expected) << report;
    }
}

TEST(QocError, CallerTextIsPrintedNotFormatted)
{
    std::vector<QocErrorDescription> list = copyOfCoreList();
    MessageCapture capture;
    QocError(list.data(), kQocErrorNum_GenericWarning, "100% of %s and %d");
    EXPECT_EQ(capture.text(), "BkWarning{0}: Qoc: 100% of %s and %d\n");
}

TEST(QocError, InfoEntriesReportThroughInfo)
{
    std::vector<QocErrorDescription> list = copyOfCoreList();
    // Only the copy's level is changed, so the same error number now takes the info route. The
    // prefix is a write of its own, ahead of the body.
    list[1].m_errorLevel = kQocErrorTypeInfo;
    MessageCapture capture;
    QocError(list.data(), kQocErrorNum_GenericWarning, "note");
    EXPECT_EQ(capture.writes().front(), "BkInfo{0}: ");
}

TEST(QocError, UnknownCodesReportThroughTheFatalEnd)
{
    std::vector<QocErrorDescription> list = copyOfCoreList();
    // Code 2 is within the numbered range and takes the end entry's text; 99 is beyond it.
    EXPECT_EXIT(QocError(list.data(), 2, " two"), testing::ExitedWithCode(1), "Qoc: No error two\n");
    // The patterns are regular expressions, so a literal dot in a message needs the double
    // backslash.
    EXPECT_EXIT(QocError(list.data(), 99, "beyond"), testing::ExitedWithCode(1), "Qoc: beyond\n");
    EXPECT_EXIT(QocError(list.data(), kQocErrorNum_InvalidPtr_CM, ""), testing::ExitedWithCode(1),
                "Qoc: Invalid QocModelID\\.\n");
}

TEST(QocError, ALongCallerTextIsCutToTheBuffer)
{
    const std::string longText(1000, 'x');
    for (int count : {5, 1}) {
        std::vector<QocErrorDescription> list = copyOfCoreList();
        list[1].m_errorCount = (QoI16)count;
        MessageCapture capture;
        QocError(list.data(), kQocErrorNum_GenericWarning, longText.c_str());
        ASSERT_EQ(capture.writes().size(), 2u);
        const std::string& text = capture.writes()[1];
        // The ending is kept whole and the body is cut to make room. With a count of 5 the newline
        // leaves 510 characters for the body; with a count of 1 the 44-character note leaves 467.
        EXPECT_EQ(text.size(), 511u) << count;
        EXPECT_EQ(text.compare(0, 6, "Qoc: x"), 0);
        const std::string ending = count == 1 ? kNote : "\n";
        EXPECT_EQ(text.compare(text.size() - ending.size(), ending.size(), ending), 0) << count;
    }
}

} // namespace
