// Feeds each input to the version parser as a version text. Seeds are in fuzz/version_corpus;
// run as: BkVersionFuzz <work corpus> fuzz/version_corpus

#include "Bk/BkVersion.h"
#include "FuzzCheckedEntry.h"

#include <string>

namespace {

bool sameNumbers(const Bk::BkVersion& a, const Bk::BkVersion& b) { return Bk::BkVersion::compare(a, b) == 0; }

} // namespace

bool fuzzCheck(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Bk::BkVersion before(9, 8, 7);
    Bk::BkVersion version(before);
    if (!Bk::BkVersion::parse(text, &version)) {
        return sameNumbers(version, before); // a refused text leaves the target as it was
    }
    if (version.getMajor() < 0 || version.getMinor() < 0 || version.getServicePack() < 0) {
        return false;
    }
    // The text form of a parsed version parses back to the same numbers.
    Bk::BkVersion again(0, 0, 0);
    return Bk::BkVersion::parse(version.toString(), &again) && sameNumbers(again, version);
}
