#ifndef FUZZ_CHECKED_ENTRY_H
#define FUZZ_CHECKED_ENTRY_H

// The libFuzzer entry points of a target whose check returns false on a finding: the library's
// warnings and infos are silenced (rejected inputs warn on every run; the check's answer is what
// matters), and a false answer traps so that the fuzzer records the input. The target defines
// fuzzCheck.

#include "QoMessage.h"

#include <stddef.h>
#include <stdint.h>

/// The target's check of one input: false when the input shows a fault.
bool fuzzCheck(const uint8_t* data, size_t size);

namespace {

void fuzzQuiet(int, const char*) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QoSetWarningShow(fuzzQuiet);
    QoSetInfoShow(fuzzQuiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzCheck(data, size)) {
        __builtin_trap();
    }
    return 0;
}

#endif
