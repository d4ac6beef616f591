/*
 * Runs the file-system operations on real files: creating, copying, removing, renaming, globbing,
 * making temporary files and converting between narrow and wide text. Small helpers write, read
 * and stat files directly through the C library, so results are checked without depending on the
 * operations under test. The tests touch state of the whole process, namely the file-creation
 * mask, the current directory, the temporary-file counter and the locale, and each of these is put
 * back for the tests that follow.
 */
#include "BkFilesystem/Operations.h"
#include "MessageCapture.h"

#include "../../../bk/src/BkFilesystem/PathInternal.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <locale.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using BkFilesystem::Directory;
using BkFilesystem::File;

namespace {

// ASSERT_NE returns from this helper only, so a caller carries on after a failed open; the failure
// is still recorded.
void writeText(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    fputs(text.c_str(), f);
    fclose(f);
}

// Returns at most the first 256 bytes, which is enough for the short texts used here. The marker
// "<missing>" tells a file that cannot be opened from an empty one.
std::string readText(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        return "<missing>";
    }
    char buffer[256];
    const size_t n = fread(buffer, 1, sizeof buffer, f);
    fclose(f);
    return std::string(buffer, n);
}

// Uses lstat, so for a link it gives the mode of the link itself. The mask drops the file-type
// bits, and 0 stands for a failed call.
mode_t modeOf(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

bool isLink(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::vector<std::string> names(const std::vector<File>& files)
{
    std::vector<std::string> out;
    for (const File& f : files) {
        out.push_back(f.getName());
    }
    return out;
}

// Every test runs in a fresh scratch directory with a known file-creation mask.
class BkFilesystemOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mScratch.path().empty());
        // The slash is added once here so that the helpers and tests can append relative names
        // directly.
        mRoot = mScratch.path() + "/";
        // umask sets the mask for the whole process and returns the previous one, which TearDown
        // needs. With 022 the modes expected below do not depend on the user's settings.
        mOldMask = umask(022);
    }
    void TearDown() override { umask(mOldMask); }
    Directory dir(const std::string& relative) const { return Directory(mRoot + relative); }
    File file(const std::string& relative) const { return File(mRoot + relative); }

    ScratchDirectory mScratch;
    std::string mRoot;
    mode_t mOldMask;
};

TEST_F(BkFilesystemOperations, CreateDirectoriesAndFiles)
{
    // The missing parents a and a/b are made along the way.
    EXPECT_TRUE(BkFilesystem::create(dir("a/b/c")));
    EXPECT_TRUE(dir("a/b/c").exists());
    EXPECT_TRUE(BkFilesystem::create(dir("a/b/c"))); // exists already
    EXPECT_FALSE(BkFilesystem::create(Directory()));

    writeText(mRoot + "plain", "x");
    // "plain" is a regular file, so nothing can be made beneath it.
    EXPECT_FALSE(BkFilesystem::create(dir("plain/x/y")));
    EXPECT_FALSE(dir("plain/x").exists());

    EXPECT_TRUE(BkFilesystem::create(file("new/dir/f.txt")));
    EXPECT_EQ(modeOf(mRoot + "new/dir/f.txt"), 0640u);
    EXPECT_EQ(modeOf(mRoot + "new/dir"), 0755u); // 0777 less the mask
    // An existing file makes the call fail, whereas an existing directory counts as success.
    EXPECT_FALSE(BkFilesystem::create(file("new/dir/f.txt")));
    EXPECT_FALSE(BkFilesystem::create(File()));

    // A dangling link at the name is not followed: nothing appears at its target.
    ASSERT_EQ(symlink((mRoot + "target").c_str(), (mRoot + "dangling").c_str()), 0);
    EXPECT_FALSE(BkFilesystem::create(file("dangling")));
    EXPECT_FALSE(file("target").exists());
}

TEST_F(BkFilesystemOperations, CopyFileKeepsBitsAndRespectsOverwrite)
{
    ASSERT_TRUE(BkFilesystem::create(dir("src")));
    ASSERT_TRUE(BkFilesystem::create(dir("dst")));
    writeText(mRoot + "src/run.sh", "new content");
    // 0751 differs from the 0644 that fopen yields under this mask, so the check below shows that
    // the bits were carried over.
    ASSERT_EQ(chmod((mRoot + "src/run.sh").c_str(), 0751), 0);

    EXPECT_TRUE(BkFilesystem::copy(file("src/run.sh"), dir("dst"), false));
    EXPECT_EQ(readText(mRoot + "dst/run.sh"), "new content");
    EXPECT_EQ(modeOf(mRoot + "dst/run.sh"), 0751u);

    // The target gets different text so that a refused copy can be told from one that was carried
    // out.
    writeText(mRoot + "dst/run.sh", "old");
    EXPECT_FALSE(BkFilesystem::copy(file("src/run.sh"), dir("dst"), false));
    EXPECT_EQ(readText(mRoot + "dst/run.sh"), "old");
    EXPECT_TRUE(BkFilesystem::copy(file("src/run.sh"), dir("dst"), true));
    EXPECT_EQ(readText(mRoot + "dst/run.sh"), "new content");

    // Onto itself: the source must survive.
    EXPECT_FALSE(BkFilesystem::copy(file("src/run.sh"), dir("src"), true));
    EXPECT_EQ(readText(mRoot + "src/run.sh"), "new content");

    EXPECT_FALSE(BkFilesystem::copy(file("src/absent"), dir("dst"), true));
    // Copying a file needs an existing target directory; copying a directory, as the next test
    // shows, creates its target.
    EXPECT_FALSE(BkFilesystem::copy(file("src/run.sh"), dir("nowhere"), true));
}

TEST_F(BkFilesystemOperations, CopyDirectoryTreeEndsOnALinkCycle)
{
    ASSERT_TRUE(BkFilesystem::create(dir("tree/sub/deep")));
    writeText(mRoot + "tree/top.txt", "top");
    writeText(mRoot + "tree/sub/deep/leaf.txt", "leaf");
    // Resolved from tree/sub/deep, "../.." leads back to tree, so a copy that followed the link
    // without noticing the cycle would never end.
    ASSERT_EQ(symlink("../..", (mRoot + "tree/sub/deep/loop").c_str()), 0);

    EXPECT_TRUE(BkFilesystem::copy(dir("tree"), dir("copy/here"), false));
    EXPECT_EQ(readText(mRoot + "copy/here/top.txt"), "top");
    EXPECT_EQ(readText(mRoot + "copy/here/sub/deep/leaf.txt"), "leaf");
    EXPECT_FALSE(dir("copy/here/tree").exists()); // the content lands, not the folder
    EXPECT_FALSE(dir("copy/here/sub/deep/loop").exists());

    // The first copy left top.txt and leaf.txt in place, so the same call now fails without
    // overwrite and succeeds with it.
    EXPECT_FALSE(BkFilesystem::copy(dir("tree"), dir("copy/here"), false)); // targets exist
    EXPECT_TRUE(BkFilesystem::copy(dir("tree"), dir("copy/here"), true));
    EXPECT_FALSE(BkFilesystem::copy(dir("absent"), dir("copy/other"), true));
}

TEST_F(BkFilesystemOperations, RemoveTreeRemovesLinksWithoutEnteringThem)
{
    ASSERT_TRUE(BkFilesystem::create(dir("outside/keep")));
    writeText(mRoot + "outside/keep/precious.txt", "keep me");
    ASSERT_TRUE(BkFilesystem::create(dir("tree/sub")));
    writeText(mRoot + "tree/sub/a.txt", "a");
    writeText(mRoot + "tree/b.txt", "b");
    // One link leads to a directory and the other to a file outside the tree; following either
    // during removal would destroy precious.txt.
    ASSERT_EQ(symlink((mRoot + "outside").c_str(), (mRoot + "tree/sub/out").c_str()), 0);
    ASSERT_EQ(symlink((mRoot + "outside/keep/precious.txt").c_str(), (mRoot + "tree/file-link").c_str()), 0);

    EXPECT_TRUE(BkFilesystem::remove(dir("tree")));
    EXPECT_FALSE(dir("tree").exists());
    EXPECT_EQ(readText(mRoot + "outside/keep/precious.txt"), "keep me");

    // A link given as the directory itself goes as a link too.
    ASSERT_EQ(symlink((mRoot + "outside").c_str(), (mRoot + "top-link").c_str()), 0);
    EXPECT_TRUE(BkFilesystem::remove(dir("top-link")));
    EXPECT_FALSE(isLink(mRoot + "top-link"));
    EXPECT_EQ(readText(mRoot + "outside/keep/precious.txt"), "keep me");

    // Entries that are neither directories nor files stay, so the removal fails.
    ASSERT_TRUE(BkFilesystem::create(dir("piped")));
    ASSERT_EQ(mkfifo((mRoot + "piped/fifo").c_str(), 0600), 0);
    EXPECT_FALSE(BkFilesystem::remove(dir("piped")));
    EXPECT_FALSE(BkFilesystem::remove(dir("absent")));

    EXPECT_TRUE(BkFilesystem::remove(file("outside/keep/precious.txt")));
    EXPECT_FALSE(BkFilesystem::remove(file("outside/keep/precious.txt")));
}

TEST_F(BkFilesystemOperations, RenameAndChangeDirectory)
{
    ASSERT_TRUE(BkFilesystem::create(dir("old")));
    writeText(mRoot + "old/f.txt", "f");
    // The second argument is a bare name and the file stays in its directory: old/f.txt becomes
    // old/g.txt.
    EXPECT_TRUE(BkFilesystem::rename(file("old/f.txt"), "g.txt"));
    EXPECT_EQ(readText(mRoot + "old/g.txt"), "f");
    EXPECT_TRUE(BkFilesystem::rename(dir("old"), "new"));
    EXPECT_EQ(readText(mRoot + "new/g.txt"), "f");
    EXPECT_FALSE(BkFilesystem::rename(dir("old"), "other"));

    // The current directory belongs to the process, so it is saved here and restored at the end;
    // otherwise relative paths in later tests would resolve inside the scratch directory.
    const Directory before(Directory::kCurrentDirectory);
    EXPECT_TRUE(BkFilesystem::changeCurrentDirectory(dir("new")));
    EXPECT_EQ(Directory(Directory::kCurrentDirectory).getName(), "new");
    EXPECT_FALSE(BkFilesystem::changeCurrentDirectory(dir("absent")));
    EXPECT_TRUE(BkFilesystem::changeCurrentDirectory(before));
}

TEST_F(BkFilesystemOperations, GlobIgnoresCaseAndPutsSubdirectoriesFirst)
{
    ASSERT_TRUE(BkFilesystem::create(dir("g/sub")));
    // a.txt.bak contains ".txt" but does not end in it, so it shows that a pattern must cover the
    // whole name.
    for (const char* name : {"g/a.txt", "g/B.Txt", "g/a.txt.bak", "g/readme", "g/sub/c.TXT"}) {
        writeText(mRoot + name, "");
    }
    // Seen from g/sub the link leads back to g. A recursive search that went through it would find
    // a.txt and B.Txt again and exceed the 3 matches expected below.
    ASSERT_EQ(symlink("..", (mRoot + "g/sub/up").c_str()), 0);

    std::vector<std::string> flat = names(BkFilesystem::glob(dir("g"), "*.TXT", false));
    // std::string compares by character code, so the capital B sorts before the small a.
    std::sort(flat.begin(), flat.end());
    EXPECT_EQ(flat, (std::vector<std::string>{"B.Txt", "a.txt"}));

    std::vector<File> out;
    BkFilesystem::glob(dir("g"), "*.txt", true, out);
    const std::vector<std::string> deep = names(out);
    ASSERT_EQ(deep.size(), 3u);
    // Only the match from the subdirectory has a fixed place; the order of the other two is left
    // open.
    EXPECT_EQ(deep[0], "c.TXT");
    EXPECT_EQ(names(BkFilesystem::glob(dir("g"), "?EADM?", false)), (std::vector<std::string>{"readme"}));
}

// Temporary files go to /tmp and not to a scratch directory, so each test records the paths it
// uses in mMade and TearDown unlinks them. An unlink that fails is ignored.
class BkFilesystemTempFile : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const File& f : mMade) {
            ::unlink(f.toNativePath().c_str());
        }
    }
    // Builds the expected path from process id and counter: process 812 with number 3 gives
    // /tmp/Brakan_812_3.
    static std::string nameFor(unsigned int n)
    {
        return "/tmp/Brakan_" + std::to_string(getpid()) + "_" + std::to_string(n);
    }
    // The counter can only be read by swapping it, so 0 goes in and the old value goes straight
    // back. If it stands at 7, the call returns 7 and leaves 7. No temporary file may be created
    // between the two swaps.
    static unsigned int nextNumber()
    {
        const unsigned int n = BkFilesystem::detail::exchangeTempFileCounter(0);
        BkFilesystem::detail::exchangeTempFileCounter(n);
        return n;
    }
    std::vector<File> mMade;
};

TEST_F(BkFilesystemTempFile, NamesCountUpAndFilesArePrivate)
{
    // Read before the first file is made, because each creation moves the counter on.
    const unsigned int n = nextNumber();
    mMade.push_back(BkFilesystem::createTempFile());
    mMade.push_back(BkFilesystem::createTempFileName());
    EXPECT_EQ(mMade[0].toNativePath(), nameFor(n));
    // createTempFileName creates its file as well, so it uses up a number and passes the same
    // checks.
    EXPECT_EQ(mMade[1].toNativePath(), nameFor(n + 1));
    for (const File& f : mMade) {
        EXPECT_TRUE(f.exists());
        EXPECT_EQ(modeOf(f.toNativePath()), 0600u);
        EXPECT_EQ(readText(f.toNativePath()), "");
    }
}

// A name taken by a file, or by a link planted to catch the next temporary file, is passed
// over, and the link's target is never created.
TEST_F(BkFilesystemTempFile, TakenNamesAndPlantedLinksAreSkipped)
{
    ScratchDirectory scratch;
    const unsigned int n = nextNumber();
    // Both paths are recorded before they are occupied, so TearDown removes them even if an
    // assertion ends the test early.
    mMade.push_back(File(nameFor(n)));
    mMade.push_back(File(nameFor(n + 1)));
    writeText(nameFor(n), "someone else's");
    const std::string bait = scratch.path() + "/bait";
    ASSERT_EQ(symlink(bait.c_str(), nameFor(n + 1).c_str()), 0);

    mMade.push_back(BkFilesystem::createTempFile());
    // n is held by the file and n + 1 by the link, so the first free number is n + 2.
    EXPECT_EQ(mMade.back().toNativePath(), nameFor(n + 2));
    EXPECT_EQ(readText(nameFor(n)), "someone else's");
    EXPECT_FALSE(File(bait).exists());
}

TEST_F(BkFilesystemTempFile, UsedUpCounterFailsVisibly)
{
    // 4294967295 is the largest value of a 32-bit unsigned int, and at this value no further name
    // is handed out.
    const unsigned int old = BkFilesystem::detail::exchangeTempFileCounter(4294967295u);
    MessageCapture capture;
    const File f = BkFilesystem::createTempFile();
    // Put back straight after the call, so that later tests can create files again.
    BkFilesystem::detail::exchangeTempFileCounter(old);
    EXPECT_EQ(f.toNativePath(), "");
    EXPECT_EQ(capture.warnings.size(), 1u);
    EXPECT_FALSE(File(std::string("cannot_create_temp_file")).exists());
}

// Restores the character-type locale after a test that sets it.
class CharacterLocale {
public:
    // With a null argument setlocale only reports the current setting. The text is copied because
    // a later call may overwrite it.
    CharacterLocale() : mOld(setlocale(LC_CTYPE, nullptr)) {}
    ~CharacterLocale() { setlocale(LC_CTYPE, mOld.c_str()); }

private:
    std::string mOld;
};

TEST(BkFilesystemUnicode, ConversionsFollowTheLocale)
{
    CharacterLocale keep;
    // The conversions depend on this locale, so a system without it skips the test instead of
    // failing it.
    if (!setlocale(LC_CTYPE, "C.UTF-8")) {
        GTEST_SKIP() << "no UTF-8 locale";
    }
    const std::string text = "a\xc3\xa9\xe2\x82\xac"; // a, e acute, euro sign
    const std::wstring wide = BkFilesystem::UnicodeConversions::UTF8toUTF16(text);
    // The bytes C3 A9 carry the bits of 0xE9, and E2 82 AC those of 0x20AC, so six bytes become
    // three wide characters.
    EXPECT_EQ(wide, (std::wstring{L'a', wchar_t(0xe9), wchar_t(0x20ac)}));
    EXPECT_EQ(BkFilesystem::UnicodeConversions::UTF16toUTF8(wide), text);
    // The explicit length keeps the zero byte inside the string, and the conversion must not stop
    // there.
    EXPECT_EQ(BkFilesystem::UnicodeConversions::UTF8toUTF16(std::string("a\0b", 3)).size(), 3u);
    // One invalid byte empties the whole result; the valid text before it is not returned. The
    // next line does the same with a three-byte sequence that lacks its last byte.
    EXPECT_EQ(BkFilesystem::UnicodeConversions::UTF8toUTF16("bad \xff byte"), L"");
    EXPECT_EQ(BkFilesystem::UnicodeConversions::UTF8toUTF16("cut \xe2\x82"), L"");
}

} // namespace
