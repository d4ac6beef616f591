#ifndef TESTS_SCRATCH_DIRECTORY_H
#define TESTS_SCRATCH_DIRECTORY_H

// A fresh directory under /tmp for tests that touch the file system, removed with
// everything in it (links removed as links, never followed) when the object goes.

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

class ScratchDirectory {
public:
    ScratchDirectory()
    {
        char pattern[] = "/tmp/BrakanTest_XXXXXX";
        if (mkdtemp(pattern)) {
            mPath = pattern;
        }
    }
    ~ScratchDirectory()
    {
        if (!mPath.empty()) {
            nftw(mPath.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    /// The directory, without a trailing slash; empty when it could not be made.
    const std::string& path() const { return mPath; }

private:
    static int removeEntry(const char* path, const struct stat*, int, struct FTW*)
    {
        ::remove(path);
        return 0;
    }
    std::string mPath;
};

#endif
