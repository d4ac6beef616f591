/*
 * Exercises file opening, the search path, whole-file transfer and streams against real files. The
 * fixture gives each test a scratch root and works in its "work" subdirectory, so a prefix such as
 * "../Resources/" lands beside it. The search path and the working directory belong to the whole
 * process, so the fixture resets both after each test. Messages are read back through a
 * MessageCapture, which must exist before the call that reports them.
 */
#include "QoFile.h"

#include "HangGuard.h"
#include "QoMemoryAPI.h"

#include "MessageCapture.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Whether the messages hold one of that level and text.
bool has(const std::vector<MessageCapture::Message>& messages, int level, const std::string& text)
{
    for (const MessageCapture::Message& m : messages) {
        if (m.level == level && m.text == text) {
            return true;
        }
    }
    return false;
}

void writeText(const std::string& path, const std::string& text)
{
    // Binary mode writes the bytes unchanged. A failed ASSERT here returns from this helper alone,
    // and the calling test goes on.
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Each test works in a fresh scratch directory, made the working directory so that the
// relative prefixes of the search path resolve inside it.
class QoFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mScratch.path().empty());
        mRoot = mScratch.path();
        // Saved before the directory changes, because TearDown returns to it.
        ASSERT_NE(getcwd(mOldCwd, sizeof mOldCwd), nullptr);
        ASSERT_EQ(mkdir((mRoot + "/work").c_str(), 0755), 0);
        ASSERT_EQ(chdir((mRoot + "/work").c_str()), 0);
    }
    void TearDown() override
    {
        // Directories added by one test would otherwise stay on the search path of the next and
        // change its indices.
        QoFileSearchPathDestroy();
        ASSERT_EQ(chdir(mOldCwd), 0);
    }
    ScratchDirectory mScratch;
    std::string mRoot;
    char mOldCwd[4096];
};

// Counts upwards until the first null, so it relies on the locations having no gaps.
int locationCount()
{
    int n = 0;
    while (QoGetDefaultFileLocation(n)) {
        ++n;
    }
    return n;
}

TEST_F(QoFile, SearchPathStoresAddedDirectoriesAfterTheBuiltInPrefixes)
{
    EXPECT_EQ(locationCount(), 21);
    EXPECT_STREQ(QoGetDefaultFileLocation(0), "Resources/");
    EXPECT_STREQ(QoGetDefaultFileLocation(20), "./");
    EXPECT_EQ(QoGetDefaultFileLocation(-1), nullptr);

    // Empty and null directories are ignored, leaving the count at 21.
    QoFileSearchPathAdd("");
    QoFileSearchPathAdd(nullptr);
    EXPECT_EQ(locationCount(), 21);

    // A separator is appended where none ends the name; a trailing slash or backslash is kept as
    // it is.
    QoFileSearchPathAdd("/data/meshes");
    QoFileSearchPathAdd("/data/slash/");
    QoFileSearchPathAdd("C:\\data\\");
    ASSERT_EQ(locationCount(), 24);
    EXPECT_STREQ(QoGetDefaultFileLocation(21), "/data/meshes/");
    EXPECT_STREQ(QoGetDefaultFileLocation(22), "/data/slash/");
    EXPECT_STREQ(QoGetDefaultFileLocation(23), "C:\\data\\");

    // Adds the directory joined to each of the 21 built-in prefixes: 24 + 21 = 45, at indices 24
    // to 44 in the built-in order.
    QoFileSearchPathAddAllRelativeDefaults("/opt/app");
    ASSERT_EQ(locationCount(), 45);
    EXPECT_STREQ(QoGetDefaultFileLocation(24), "/opt/app/Resources/");
    EXPECT_STREQ(QoGetDefaultFileLocation(44), "/opt/app/./");

    QoFileSearchPathDestroy();
    // The table pointer must go back to the static array, since the list with the added entries is
    // gone.
    EXPECT_EQ(QoDefaultFileLocations, QoDefaultFileLocationsArray);
    EXPECT_EQ(locationCount(), 21);
}

TEST_F(QoFile, SearchFindsAFileOnlyUnderABuiltInRelativePrefix)
{
    ASSERT_EQ(mkdir((mRoot + "/Resources").c_str(), 0755), 0);
    writeText(mRoot + "/Resources/mesh.txt", "line one\nline two\n");

    QoStream stream = QoStreamOpenWithSearch("mesh.txt", kQoOpenModeRDONLY);
    ASSERT_NE(stream, nullptr);
    // The stream keeps the name as it was asked for, not the path where it was found;
    // QoGetFileLocation gives that path.
    EXPECT_STREQ(stream->filename, "mesh.txt");
    char line[64];
    ASSERT_NE(QoStreamReadLine(line, sizeof line, stream), nullptr);
    // The newline stays in the line, as with fgets.
    EXPECT_STREQ(line, "line one\n");
    QoStreamClose(stream);

    EXPECT_STREQ(QoGetFileLocation("mesh.txt"), "../Resources/mesh.txt");
    const int fd = QoOpenWithSearch("mesh.txt", kQoOpenModeRDBINARY);
    EXPECT_GE(fd, 0);
    QoClose(fd);

    EXPECT_EQ(QoStreamOpenWithSearch("absent.txt", kQoOpenModeRDONLY), nullptr);
    EXPECT_EQ(QoOpenWithSearch("absent.txt", kQoOpenModeRDONLY), -1);
    EXPECT_EQ(QoGetFileLocation("absent.txt"), nullptr);
}

// A directory opens for reading on this system but never reads: a stream refuses it, and the
// search goes on to the file of that name behind a prefix.
TEST_F(QoFile, AStreamIsNeverADirectory)
{
    // The plain name now matches a directory in the working directory, which the search must pass
    // over.
    ASSERT_EQ(mkdir("mesh.txt", 0755), 0);
    ASSERT_EQ(mkdir((mRoot + "/Resources").c_str(), 0755), 0);
    writeText(mRoot + "/Resources/mesh.txt", "line one\n");
    EXPECT_EQ(QoStreamOpen("mesh.txt", kQoOpenModeRDONLY), nullptr);
    EXPECT_EQ(QoStreamOpen(".", kQoOpenModeRDBINARY), nullptr);

    QoStream stream = QoStreamOpenWithSearch("mesh.txt", kQoOpenModeRDONLY);
    ASSERT_NE(stream, nullptr);
    char line[64];
    ASSERT_NE(QoStreamReadLine(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "line one\n");
    QoStreamClose(stream);
}

TEST_F(QoFile, SearchFindsAFileUnderAnAddedDirectory)
{
    ASSERT_EQ(mkdir((mRoot + "/extra").c_str(), 0755), 0);
    writeText(mRoot + "/extra/x.bin", "0123456789");
    QoFileSearchPathAdd((mRoot + "/extra").c_str());
    MessageCapture capture;
    int size = 0;
    QoU8* data = QoLoadWholeFileWithSearch("x.bin", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(memcmp(data, "0123456789", 10), 0);
    // The loaded block belongs to the caller, who releases it through the library's allocator.
    QoMemoryAPI_destroy(data);
}

// A joined name that does not fit the buffer must be skipped: cut short, it names a different
// file ("a" instead of "abc").
TEST_F(QoFile, SearchSkipsACandidateLongerThanTheBuffer)
{
    writeText("a", "wrong file");
    std::string prefix;
    // For an even buffer size N the prefix stops at N − 2 characters, which leaves room for one
    // letter and the terminator. A join cut to fit would then open the file "a" written above.
    while (prefix.size() < QO_FILE_PATH_BUFFER_SIZE - 2) {
        prefix += "./";
    }
    QoFileSearchPathAdd(prefix.c_str());
    EXPECT_EQ(QoOpenWithSearch("abc", kQoOpenModeRDONLY), -1);
    EXPECT_EQ(QoStreamOpenWithSearch("abc", kQoOpenModeRDONLY), nullptr);
    EXPECT_EQ(QoGetFileLocation("abc"), nullptr);
}

TEST_F(QoFile, InvalidModesAndOriginsAreFatalErrors)
{
    writeText("f.txt", "abc");
    MessageCapture capture;
    // This mode is one QoOpen does not take, though QoStreamOpen does.
    const int fd = QoOpen("f.txt", kQoOpenModeWRONLYBINARY);
    EXPECT_TRUE(has(capture.fatals, 3, "Invalid mode parameter passed to QoOpen().\n"));
    ASSERT_GE(fd, 0); // the handler returned: opened read-only
    char c;
    EXPECT_EQ(QoRead(fd, &c, 1), 1);
    // The read left the position at 1, so a result of 2 shows that the unknown origin counts from
    // the start; from the current position it would be 3.
    EXPECT_EQ(QoLseek(fd, 2, static_cast<QoSeekOrigin_enum>(9)), 2);
    EXPECT_TRUE(has(capture.fatals, 3, "Invalid origin parameter passed to QoLseek().\n"));
    EXPECT_EQ(QoLseek(fd, 0, kQoSeekEND), 3);
    QoClose(fd);
}

TEST_F(QoFile, WriteModeCreatesWithBits0640)
{
    // With the mask cleared the file shows the very bits passed at creation. The mask is
    // process-wide, so it is restored before an assertion can return.
    const mode_t old = umask(0);
    const int fd = QoOpen("new.txt", kQoOpenModeWRONLY);
    umask(old);
    ASSERT_GE(fd, 0);
    QoClose(fd);
    struct stat status;
    ASSERT_EQ(stat("new.txt", &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(QoFile, WholeFileSaveAndLoad)
{
    MessageCapture capture;
    // The 0 and 255 bytes would show up any treatment of the data as text.
    const QoU8 bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};
    QoSaveWholeFile("ten.bin", bytes, 10);
    EXPECT_TRUE(has(capture.infos, 39, "Writing: file size 10 bytes\n"));
    int size = 0;
    QoU8* data = QoLoadWholeFile("ten.bin", &size);
    EXPECT_TRUE(has(capture.infos, 39, "Reading: file size 10 bytes\n"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(memcmp(data, bytes, 10), 0);
    QoMemoryAPI_destroy(data);

    EXPECT_EQ(QoLoadWholeFile("missing.bin", &size), nullptr);
    // A size of −1 tells a failed load from an empty file, whose size would be 0.
    EXPECT_EQ(size, -1);
}

TEST_F(QoFile, SaveFailuresWarn)
{
    // A file that cannot be opened, and one that takes no bytes (a full device).
    for (const char* name : {"no/such/dir/x.bin", "/dev/full"}) {
        // Skips /dev/full on systems that lack it; the relative name is meant to be missing, hence
        // the test for a leading slash.
        if (access(name, F_OK) != 0 && name[0] == '/') {
            continue;
        }
        MessageCapture capture;
        const QoU8 bytes[1] = {7};
        QoSaveWholeFile(name, bytes, 1);
        // The size is announced even if the open then fails, so both cases give one info message
        // and one warning.
        EXPECT_EQ(capture.infos.size(), 1u) << name;
        EXPECT_TRUE(capture.fatals.empty()) << name;
        ASSERT_EQ(capture.warnings.size(), 1u) << name;
        EXPECT_EQ(capture.warnings[0].level, 0);
        EXPECT_NE(capture.warnings[0].text.find(name), std::string::npos) << capture.warnings[0].text;
    }
}

// A FIFO that no one writes to would block a reader's open forever, and one that no one
// reads would block a writer's: each is refused at once, with a warning naming it.
TEST_F(QoFile, FifosAreRefusedWithoutWaiting)
{
    const std::string fifo = mRoot + "/pipe";
    ASSERT_TRUE(makeFifo(fifo));
    // Each entry returns true if the FIFO was opened or the size of a failed load is wrong. The
    // name is what the warning must contain.
    const struct {
        const char* name;
        bool (*opens)(const char* path);
    } cases[] = {
        {"QoLoadWholeFile",
         [](const char* p) {
             int size = 0;
             QoU8* data = QoLoadWholeFile(p, &size);
             QoMemoryAPI_destroy(data);
             return data != nullptr || size != -1;
         }},
        {"QoLoadWholeFileWithSearch",
         [](const char* p) {
             int size = 0;
             QoU8* data = QoLoadWholeFileWithSearch(p, &size);
             QoMemoryAPI_destroy(data);
             return data != nullptr || size != -1;
         }},
        {"QoStreamOpen",
         [](const char* p) {
             QoStream s = QoStreamOpen(p, kQoOpenModeRDBINARY);
             QoStreamClose(s);
             return s != nullptr;
         }},
        {"QoStreamOpen",
         [](const char* p) {
             QoStream s = QoStreamOpen(p, kQoOpenModeWRONLY);
             QoStreamClose(s);
             return s != nullptr;
         }},
        {"QoSaveWholeFile",
         [](const char* p) {
             const QoU8 byte = 7;
             QoSaveWholeFile(p, &byte, 1);
             // The save reports no result, so for this entry the warning checked below is the
             // evidence of the refusal.
             return false;
         }},
    };
    for (const auto& c : cases) {
        MessageCapture capture;
        {
            // The inner scope limits the guard to the call under test.
            HangGuard guard;
            EXPECT_FALSE(c.opens(fifo.c_str())) << c.name;
        }
        // An ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(capture.warnings.empty()) << c.name;
        EXPECT_NE(capture.warnings.back().text.find(c.name), std::string::npos) << capture.warnings.back().text;
        EXPECT_NE(capture.warnings.back().text.find(fifo), std::string::npos) << capture.warnings.back().text;
    }
}

TEST_F(QoFile, StreamModes)
{
    QoStream out = QoStreamOpen("b.bin", kQoOpenModeWRONLYBINARY);
    ASSERT_NE(out, nullptr);
    // The zero byte in the middle shows that lengths and not terminators decide what is written
    // and read.
    char data[] = {'a', '\0', 'b'};
    EXPECT_EQ(QoStreamWrite(data, 1, 3, out), 3u);
    QoStreamClose(out);

    QoStream in = QoStreamOpen("b.bin", kQoOpenModeRDBINARY);
    ASSERT_NE(in, nullptr);
    char back[4] = {};
    // Four bytes are asked for and three exist, so the read returns a short count and leaves the
    // stream at its end.
    EXPECT_EQ(QoStreamRead(back, 1, 4, in), 3u);
    EXPECT_EQ(memcmp(back, data, 3), 0);
    EXPECT_EQ(QoStreamReadLine(back, sizeof back, in), nullptr);
    QoStreamClose(in);

    // Unlike QoOpen, which falls back to read-only, a stream with an unknown mode is refused.
    EXPECT_EQ(QoStreamOpen("b.bin", static_cast<QoOpenMode_enum>(7)), nullptr);
    EXPECT_EQ(QoStreamRead(back, 1, 1, nullptr), 0u);
    EXPECT_EQ(QoStreamWrite(back, 1, 1, nullptr), 0u);
    QoStreamClose(nullptr);
}

TEST(QoFileInfo, ExecutablePathAndVersion)
{
    char path[16];
    // The path reported is the current directory, not the program's real location.
    EXPECT_STREQ(QoGetExecutablePath(path, sizeof path), ".");
    EXPECT_STREQ(QoToolkitVersionString(), "6.1.2 (build 993)");
}

} // namespace
