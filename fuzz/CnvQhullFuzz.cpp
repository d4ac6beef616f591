// Feeds each input to the hull builder and the planar triangulation (see CnvQhullFuzzInput.h
// for the layout). Seeds are in fuzz/qhull_corpus; run as:
// CnvQhullFuzz -close_fd_mask=2 <work corpus> fuzz/qhull_corpus
// (qhull prints its error codes on standard error; the mask keeps the fuzzer's report readable)

#include "CnvQhullFuzzInput.h"
#include "FuzzCheckedEntry.h"

bool fuzzCheck(const uint8_t* data, size_t size) { return CnvQhullFuzz::run(data, size); }
