#include "Bk/DumpFileHelper.h"

#include <fcntl.h>
#include <unistd.h>

namespace Bk {

DumpFileHelper::DumpHandler DumpFileHelper::sDumpHandler = {0};

namespace {

FILE* sDumpStream = nullptr;

// The named file truncated for writing; a new file gets the library's bits 0640.
FILE* openForWriting(const char* inFileName)
{
    const int fd = open(inFileName, O_WRONLY | O_CREAT | O_TRUNC, 0640);
    if (fd < 0) {
        return nullptr;
    }
    FILE* stream = fdopen(fd, "w");
    if (!stream) {
        close(fd);
    }
    return stream;
}

} // namespace

void DumpFileHelper::DumpHandler::referenceFile(const char* inFileName)
{
    if (count == 0) {
        sDumpStream = inFileName ? openForWriting(inFileName) : stderr;
    }
    ++count;
}

void DumpFileHelper::DumpHandler::releaseFile()
{
    if (count <= 0) {
        return;
    }
    if (--count == 0) {
        if (sDumpStream && sDumpStream != stderr) {
            fclose(sDumpStream);
        }
        sDumpStream = nullptr;
    }
}

FILE* DumpFileHelper::getFilePtr() const { return sDumpStream; }

} // namespace Bk
