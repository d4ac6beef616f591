/*
 * Checks how nested DumpFileHelper objects share a single stream. The outermost one opens the
 * named file, or takes stderr for a null name, and those made while it lives get the same stream
 * whatever name they pass. The last release closes a named file, so the tests end the helpers'
 * scope before they read it back.
 */
#include "Bk/DumpFileHelper.h"

#include "BkDumpTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using Bk::DumpFileHelper;

TEST(DumpFileHelper, NestedDumpWritesIntoTheOuterFile)
{
    BkTempDumpFile outer;
    BkTempDumpFile inner;
    // The name must not exist beforehand, or the access check at the end would prove nothing.
    remove(inner.path.c_str());
    {
        DumpFileHelper a(outer.path.c_str());
        ASSERT_NE(a.getFilePtr(), nullptr);
        fputs("outer\n", a.getFilePtr());
        {
            DumpFileHelper b(inner.path.c_str());
            EXPECT_EQ(b.getFilePtr(), a.getFilePtr());
            fputs("inner\n", b.getFilePtr());
        }
        fputs("after\n", a.getFilePtr());
    }
    EXPECT_EQ(outer.read(), "outer\ninner\nafter\n");
    EXPECT_NE(access(inner.path.c_str(), F_OK), 0) << "the inner name must not create a file";
}

TEST(DumpFileHelper, LastReleaseClosesAndNextDumpTruncates)
{
    BkTempDumpFile file;
    {
        DumpFileHelper a(file.path.c_str());
        fputs("first dump, longer text\n", a.getFilePtr());
    }
    {
        // Had the first dump not ended, this helper would get its file, not stderr.
        DumpFileHelper probe(nullptr);
        EXPECT_EQ(probe.getFilePtr(), stderr) << "a new nesting opens its own stream";
    }
    {
        DumpFileHelper a(file.path.c_str());
        fputs("second\n", a.getFilePtr());
    }
    EXPECT_EQ(file.read(), "second\n");
}

TEST(DumpFileHelper, NullNameUsesStandardErrorWhichStaysOpen)
{
    {
        DumpFileHelper a(nullptr);
        EXPECT_EQ(a.getFilePtr(), stderr);
    }
    EXPECT_EQ(DumpFileHelper::sDumpHandler.count, 0);
    EXPECT_NE(fileno(stderr), -1);
    EXPECT_EQ(fflush(stderr), 0);
}

TEST(DumpFileHelper, UnopenableFileGivesNullForTheWholeNesting)
{
    DumpFileHelper a("/nonexistent-directory/dump.txt");
    EXPECT_EQ(a.getFilePtr(), nullptr);
    // Alone, a null name would give stderr. Nested inside a failed open it gets the outer null.
    DumpFileHelper b(nullptr);
    EXPECT_EQ(b.getFilePtr(), nullptr);
}

TEST(DumpFileHelper, NewDumpFileGetsTheLibrarysPermissionBits)
{
    BkTempDumpFile file;
    remove(file.path.c_str());
    // A mask of 022 takes nothing from 0640, while a plain 0666 would end as 0644. The mask
    // belongs to the whole process, so it is put back.
    const mode_t mask = umask(022);
    {
        DumpFileHelper a(file.path.c_str());
        ASSERT_NE(a.getFilePtr(), nullptr);
        fputs("dump\n", a.getFilePtr());
    }
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(file.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(file.read(), "dump\n");
}
