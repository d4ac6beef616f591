// Feeds each input to the hull builder and the planar triangulation (see CnvQhullFuzzInput.h
// for the layout). Seeds are in fuzz/qhull_corpus; run as:
// CnvQhullFuzz -close_fd_mask=2 <work corpus> fuzz/qhull_corpus
// (qhull prints its error codes on standard error; the mask keeps the fuzzer's report readable)

#include "CnvQhullFuzzInput.h"
#include "QoMessage.h"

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
    if (!CnvQhullFuzz::run(data, size)) {
        __builtin_trap();
    }
    return 0;
}
