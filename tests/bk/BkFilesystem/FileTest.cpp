/*
 * Checks how File splits a name into base and extension, how a Directory is made from a File, and
 * how the file holding a code address is found.
 */
#include "BkFilesystem/Directory.h"
#include "BkFilesystem/File.h"
#include "QoFile.h"

#include <gtest/gtest.h>

using BkFilesystem::Directory;
using BkFilesystem::File;

namespace {

TEST(BkFilesystemFile, NamesOfFiles)
{
    // The split is at the last dot, which stays with the extension: "a.tar.gz" gives "a.tar" and
    // ".gz". A leading dot counts too, so ".profile" has an empty base name.
    struct Case {
        const char* path;
        const char* name;
        const char* base;
        const char* extension;
    } cases[] = {
        {"/d/x.txt", "x.txt", "x", ".txt"},
        {"/d/.profile", ".profile", "", ".profile"},
        {"/d/README", "README", "README", ""},
        {"/d/a.tar.gz", "a.tar.gz", "a.tar", ".gz"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const File f{std::string(c.path)};
        EXPECT_EQ(f.getName(), c.name) << c.path;
        EXPECT_EQ(f.getBaseName(), c.base) << c.path;
        EXPECT_EQ(f.getExtension(), c.extension) << c.path;
    }
    EXPECT_EQ(Directory(File("/a/b/x.txt")).toNativePath(), "/a/b/");
    EXPECT_EQ(Directory(File()).toNativePath(), "");
}

TEST(BkFilesystemFile, FileThatContainsACodeAddress)
{
    const File library = File::thatContains(reinterpret_cast<void*>(&QoToolkitVersionString));
    // rfind with position 0 can match only at the start, so this is a prefix test that lets a
    // version suffix follow.
    EXPECT_EQ(library.getName().rfind("libbrakan.so", 0), 0u) << library.toNativePath();
    EXPECT_TRUE(library.exists());
    EXPECT_EQ(File::thatContains(nullptr).toNativePath(), "");
}

} // namespace
