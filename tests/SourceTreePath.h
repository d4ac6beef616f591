#ifndef TESTS_SOURCE_TREE_PATH_H
#define TESTS_SOURCE_TREE_PATH_H

// The path of a file of the source tree, given relative to the directory of a test source
// (pass __FILE__). A compiler cache can make __FILE__ relative to the top build directory,
// which lies two levels above the test program (build/tests/<layer>Tests).

#include <unistd.h>

#include <string>

inline std::string sourceTreePath(const char* testSource, const char* relative)
{
    std::string file = testSource;
    if (!file.empty() && file[0] != '/') {
        char program[4096];
        const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
        if (n > 0) {
            program[n] = '\0';
            std::string top = program;
            top = top.substr(0, top.rfind('/'));
            file = top.substr(0, top.rfind('/')) + "/" + file;
        }
    }
    return file.substr(0, file.rfind('/') + 1) + relative;
}

#endif
