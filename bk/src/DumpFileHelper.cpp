#include "Bk/DumpFileHelper.h"

namespace Bk {

DumpFileHelper::DumpHandler DumpFileHelper::sDumpHandler = {0};

namespace {
FILE* sDumpStream = nullptr;
}

void DumpFileHelper::DumpHandler::referenceFile(const char* inFileName)
{
    if (count == 0) {
        sDumpStream = inFileName ? fopen(inFileName, "w") : stderr;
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

FILE* DumpFileHelper::getFilePtr() const
{
    return sDumpStream;
}

} // namespace Bk
