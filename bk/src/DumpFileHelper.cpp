#include "Bk/DumpFileHelper.h"

#include "Bk/BkMessage.h"
#include "QoFileOpen.h"

#include <unistd.h>

namespace Bk {

DumpFileHelper::DumpHandler DumpFileHelper::sDumpHandler = {0};

namespace {

FILE* sDumpStream = nullptr;
// The name of the file the stream writes to, for the message when its writes fail.
char sDumpName[QO_FILE_PATH_BUFFER_SIZE];

// The named file truncated for writing; a new file gets the library's bits 0640.
FILE* openForWriting(const char* inFileName)
{
    const int fd = QoOpenForWriting("DumpFileHelper", inFileName, 0640);
    FILE* stream = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (fd >= 0 && !stream) {
        close(fd);
    }
    if (!stream) {
        BkWarning(0, "DumpFileHelper: cannot open '%s' for writing; nothing is dumped.\n", inFileName);
        return nullptr;
    }
    snprintf(sDumpName, sizeof sDumpName, "%s", inFileName);
    return stream;
}

// Closes a dump file, telling when a write or the close failed: the dump is then incomplete.
void closeDumpFile(FILE* stream)
{
    const bool written = fflush(stream) == 0 && !ferror(stream);
    if (fclose(stream) != 0 || !written) {
        BkWarning(0, "DumpFileHelper: could not write all of '%s'.\n", sDumpName);
    }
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
            closeDumpFile(sDumpStream);
        }
        sDumpStream = nullptr;
    }
}

FILE* DumpFileHelper::getFilePtr() const { return sDumpStream; }

} // namespace Bk
