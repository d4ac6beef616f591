#ifndef BK_DUMP_TEST_UTIL_H
#define BK_DUMP_TEST_UTIL_H

// A temporary file name for dump tests, removed when the object goes, and a reader
// of a whole file.

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

struct BkTempDumpFile {
    BkTempDumpFile()
    {
        char name[] = "/tmp/brakan_dump_test_XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) {
            close(fd);
        }
        path = name;
    }
    ~BkTempDumpFile() { remove(path.c_str()); }

    std::string read() const { return readFile(path.c_str()); }

    static std::string readFile(const char* p)
    {
        std::string text;
        FILE* f = fopen(p, "r");
        if (!f) {
            return text;
        }
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
            text.append(buffer, n);
        }
        fclose(f);
        return text;
    }

    std::string path;
};

#endif
