/*
 * Checks how Directory and File turn strings into absolute, normalised paths, derive names,
 * parents and relative paths from them, resolve the well-known directories and list a directory on
 * disk. The first tests compare exact strings, and the last one builds a small tree in a scratch
 * directory. Expected results for relative input are made from the current directory as read at
 * run time. Tests that change environment variables rely on a guard object to put them back.
 */
#include "BkFilesystem/Directory.h"
#include "BkFilesystem/File.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using BkFilesystem::Directory;
using BkFilesystem::File;

namespace {

std::string cwd() { return Directory(Directory::kCurrentDirectory).toNativePath(); }

// Restores an environment variable when the test is done with it.
class EnvironmentVariable {
public:
    // The old state is read here, so the object must be constructed before the test first changes
    // the variable.
    explicit EnvironmentVariable(const char* name) : mName(name), mHad(getenv(name) != nullptr)
    {
        if (mHad) {
            // Copied into a string because a later setenv or unsetenv may invalidate the pointer
            // getenv returned.
            mValue = getenv(name);
        }
    }
    ~EnvironmentVariable()
    {
        // A variable that was unset is removed again, since setting it to an empty string would
        // still make getenv return non-null.
        if (mHad) {
            setenv(mName, mValue.c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* mName;
    bool mHad;
    std::string mValue;
};

TEST(BkFilesystemPath, NormalisedForms)
{
    const std::string here = cwd();
    ASSERT_FALSE(here.empty());
    ASSERT_EQ(here.back(), '/');
    // A directory form ends in a slash, while a file form keeps the ending it was given. In
    // "/a/b/c/../../d/" the two ".." steps drop c and then b, which leaves "/a/d/". A ".." at the
    // root has nothing to drop and vanishes, so "/a/../../x" becomes "/x". Double slashes stay,
    // backslashes become slashes, and "C:" counts as an ordinary name below the current directory.
    struct Case {
        std::string given;
        std::string directory;
        std::string file;
    } cases[] = {
        {"/a/./b/../c", "/a/c/", "/a/c"},
        {"/a//b", "/a//b/", "/a//b"},
        {"/a/b/c/../../d/", "/a/d/", "/a/d/"},
        {"/./././x", "/x/", "/x"},
        {"/../x", "/x/", "/x"},
        {"/a/../../x", "/x/", "/x"},
        {".", here, here + "."},
        {"dir/x.txt", here + "dir/x.txt/", here + "dir/x.txt"},
        {"./dir/../y", here + "y/", here + "y"},
        {"C:\\data\\x", here + "C:/data/x/", here + "C:/data/x"},
        {"", here, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Directory(c.given).toNativePath(), c.directory) << c.given;
        EXPECT_EQ(Directory(c.given).toUniversalPath(), c.directory) << c.given;
        EXPECT_EQ(File(c.given).toUniversalPath(), c.file) << c.given;
        EXPECT_EQ(File(c.given).toNativePath(), c.file) << c.given;
    }
    // A default-constructed Directory stays empty, unlike one built from "", which becomes the
    // current directory.
    EXPECT_EQ(Directory().toNativePath(), "");
    EXPECT_EQ(File().toNativePath(), "");
}

TEST(BkFilesystemPath, NamesParentsAndRelativePaths)
{
    const Directory lib(std::string("/usr/lib/"));
    const Directory root(Directory::kRootDirectory);
    EXPECT_EQ(lib.getName(), "lib");
    EXPECT_EQ(root.getName(), "");
    EXPECT_EQ(lib.parent().toNativePath(), "/usr/");
    // The root is its own parent although hasParent is false for it, so a loop that climbs upwards
    // has to stop on hasParent and not wait for an empty path.
    EXPECT_EQ(root.parent().toNativePath(), "/");
    EXPECT_EQ(Directory().parent().toNativePath(), "");
    EXPECT_FALSE(root.hasParent());
    EXPECT_FALSE(Directory().hasParent());
    EXPECT_TRUE(Directory(std::string("/tmp/")).hasParent());

    const Directory abc(std::string("/a/b/c/"));
    EXPECT_EQ(abc.relativeTo(Directory(std::string("/a/")), true), "b/c/");
    EXPECT_EQ(abc.relativeTo(Directory(std::string("/x/")), true), "/a/b/c/");
    // The base has to match from the start of the path: "/b/" occurs inside "/a/b/c/" but does not
    // begin it, so the absolute path comes back unchanged.
    EXPECT_EQ(abc.relativeTo(Directory(std::string("/b/")), false), "/a/b/c/");
    EXPECT_EQ(abc.relativeTo(abc, false), "");

    EXPECT_EQ(abc.directory("d/../e").toNativePath(), "/a/b/c/e/");
    EXPECT_EQ(abc.file("../f.txt").toNativePath(), "/a/b/f.txt");
    EXPECT_TRUE(Directory(std::string("/a/")) < abc);
    // The comparison is strict, as std::sort and ordered containers require.
    EXPECT_FALSE(abc < abc);
    EXPECT_TRUE(File(std::string("/a")) < File(std::string("/b")));
}

TEST(BkFilesystemPath, WellKnownDirectories)
{
    // Both guards are constructed before the first change, so the old values return even when an
    // expectation fails.
    EnvironmentVariable tmp("TMPDIR");
    EnvironmentVariable home("HOME");
    unsetenv("TMPDIR");
    EXPECT_EQ(Directory(Directory::kTempDirectory).toNativePath(), "/tmp/");
    setenv("TMPDIR", "/var/t", 1);
    EXPECT_EQ(Directory(Directory::kTempDirectory).toNativePath(), "/var/t/");
    setenv("HOME", "/home/me", 1);
    EXPECT_EQ(Directory(Directory::kHomeDirectory).toNativePath(), "/home/me/");
    // There is no fallback for HOME as there is for TMPDIR: when it is unset the path is empty.
    unsetenv("HOME");
    EXPECT_EQ(Directory(Directory::kHomeDirectory).toNativePath(), "");

    EXPECT_EQ(Directory(Directory::kRootDirectory).toNativePath(), "/");
    EXPECT_EQ(Directory(static_cast<Directory::WellKnownDirectory>(6)).toNativePath(), "");
    EXPECT_EQ(Directory(std::string("")).toNativePath(), Directory(Directory::kCurrentDirectory).toNativePath());

    // The application's directory holds the running test program.
    char exe[2048] = {};
    // readlink does not terminate its result; the zeroed array and the byte held back from the
    // size keep the string terminated.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const Directory app(Directory::kApplicationDirectory);
    EXPECT_TRUE(app.hasFile(File(std::string(exe)).getName())) << app.toNativePath();
    EXPECT_EQ(app.toNativePath(), Directory(File(std::string(exe))).toNativePath());
    EXPECT_EQ(Directory(Directory::kBrakanLibraryDirectory).toNativePath(), app.toNativePath());
}

TEST(BkFilesystemPath, ListingsFollowLinksAndSkipOtherKinds)
{
    ScratchDirectory scratch;
    const std::string root = scratch.path();
    ASSERT_EQ(mkdir((root + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/target").c_str(), 0755), 0);
    FILE* f = fopen((root + "/file.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // A relative link target is resolved from the directory that holds the link, so "file.txt"
    // means the sibling file and "target" the sibling directory.
    ASSERT_EQ(symlink("file.txt", (root + "/link.txt").c_str()), 0);
    ASSERT_EQ(symlink("target", (root + "/dirlink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (root + "/broken").c_str()), 0);
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);

    const Directory dir(root);
    std::vector<std::string> dirs;
    for (const Directory& d : dir.directories()) {
        dirs.push_back(d.getName());
    }
    std::vector<std::string> files;
    for (const File& file : dir.files()) {
        files.push_back(file.getName());
    }
    // The order of a listing is not part of what is checked, so both sides are compared sorted.
    std::sort(dirs.begin(), dirs.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(dirs, (std::vector<std::string>{"dirlink", "sub", "target"}));
    EXPECT_EQ(files, (std::vector<std::string>{"file.txt", "link.txt"}));

    // Appending keeps what the vector held.
    std::vector<File> out(1);
    // One default File was there before, and file.txt and link.txt are added, which makes 3.
    dir.files(out);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_TRUE(Directory(root + "/missing").files().empty());

    EXPECT_TRUE(dir.exists());
    EXPECT_TRUE(dir.hasDirectory("sub"));
    // hasFile accepts a name that files() leaves out: the pipe exists, though it is not listed as
    // a file.
    EXPECT_TRUE(dir.hasFile("pipe"));
    EXPECT_FALSE(dir.hasFile("absent"));
    EXPECT_TRUE(dir.file("file.txt").exists());
    // The link itself is there, but existence is judged by its target, which is absent.
    EXPECT_FALSE(dir.file("broken").exists());
}

} // namespace
