// Feeds each input, as a file, to the collision utilities' OBJ hull reader
// (see QocuFileFuzzInput.h). Seeds are in fuzz/obj_corpus; run as:
// QocuObjFuzz <work corpus> fuzz/obj_corpus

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
    if (!QocuFileFuzz::runObj(data, size)) {
        __builtin_trap();
    }
    return 0;
}
