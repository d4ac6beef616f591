// Feeds each input, as a file, to the collision utilities' BMP height reader
// (see QocuFileFuzzInput.h). Seeds are in fuzz/bmp_corpus; run as:
// QocuBmpFuzz <work corpus> fuzz/bmp_corpus

#include "QoMessage.h"
#include "QocuFileFuzzInput.h"

namespace {

void quiet(int, const char*) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QoSetWarningShow(quiet);
    QoSetInfoShow(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!QocuFileFuzz::runBmp(data, size)) {
        __builtin_trap();
    }
    return 0;
}
