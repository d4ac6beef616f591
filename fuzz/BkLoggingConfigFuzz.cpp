// Feeds each input to the contact logger's configuration reader as a configuration's text.
// Seeds are in fuzz/logging_corpus; run as: BkLoggingConfigFuzz <work corpus> fuzz/logging_corpus

#include "Bk/BkIntersectSubscriberLogging.h"
#include "QoMessage.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

void quiet(int, const char*) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refused inputs warn on every run; the reader's answer is what matters.
    QoSetWarningShow(quiet);
    QoSetInfoShow(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    typedef Bk::BkIntersectSubscriberLogging Logger;
    // An exact-size copy, so that a read past the input is a reported overflow.
    std::vector<char> text(data, data + size);
    char name[Logger::kLogNameRoom];
    memset(name, 'x', sizeof name);
    Logger::DetailsLevel level = Logger::kVerbose;
    const bool ok =
        Logger::readConfiguration(text.data(), text.size(), "fuzz.cfg", 4294967295u, name, sizeof name, &level);
    if (ok) {
        // A name of at most the room, terminated, with the counter in it.
        const size_t n = strnlen(name, sizeof name);
        if (n == 0 || n >= sizeof name || !strstr(name, "4294967295"))
            abort();
    }
    return 0;
}
