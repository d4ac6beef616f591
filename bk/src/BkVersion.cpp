/*
 * Holds a version as three numbers that can be parsed from text, compared and written out. The
 * numbers are the real state; mText is a cache that toString fills when it is empty, so code that
 * changes the numbers must also clear it, as assignment does.
 */
#include "Bk/BkVersion.h"

#include "BrakanVersionConfig.h"

#include <climits>

namespace Bk {

const int BkVersion::sNbVersionElems;
const BkVersion BkVersion::BrakanVersion;

// From the configured numbers rather than BrakanVersion, whose construction may not have
// run yet when another static is made.
BkVersion::BkVersion() : BkVersion(BRAKAN_VERSION_MAJOR, BRAKAN_VERSION_MINOR, BRAKAN_VERSION_PATCH) {}

BkVersion::BkVersion(int major, int minor, int servicePack) : mVersion{major, minor, servicePack} {}

BkVersion::BkVersion(const BkVersion& other) : mVersion{other.mVersion[0], other.mVersion[1], other.mVersion[2]} {}

// Text that does not parse leaves 0.0.0, since parse writes its result only on success.
BkVersion::BkVersion(const std::string& str) : mVersion{0, 0, 0} { parse(str, this); }

BkVersion& BkVersion::operator=(const BkVersion& other)
{
    for (int i = 0; i < sNbVersionElems; ++i) {
        mVersion[i] = other.mVersion[i];
    }
    mText.clear();
    return *this;
}

// The first differing number decides, compared as integers: 1.10.0 is above 1.9.5.
int BkVersion::compare(const BkVersion& version1, const BkVersion& version2)
{
    for (int i = 0; i < sNbVersionElems; ++i) {
        if (version1.mVersion[i] != version2.mVersion[i]) {
            return version1.mVersion[i] < version2.mVersion[i] ? -1 : 1;
        }
    }
    return 0;
}

bool BkVersion::parse(const std::string& str, BkVersion* version)
{
    int numbers[sNbVersionElems] = {0, 0, 0};
    int count = 0;
    // The digit run being read, as its value; a run past INT_MAX fails rather than overflow.
    long long run = 0;
    bool inRun = false;
    for (size_t i = 0; i < str.size() && count < sNbVersionElems; ++i) {
        const char c = str[i];
        if (c >= '0' && c <= '9') {
            run = run * 10 + (c - '0');
            if (run > INT_MAX) {
                return false;
            }
            inRun = true;
        } else if (c == '.' && inRun) {
            numbers[count++] = static_cast<int>(run);
            run = 0;
            inRun = false;
        } else {
            // A dot with no digits before it also ends here, as in "1..2".
            return false;
        }
    }
    if (inRun && count < sNbVersionElems) {
        numbers[count] = static_cast<int>(run);
    }
    // With a null version the call only tests the text.
    if (version) {
        *version = BkVersion(numbers[0], numbers[1], numbers[2]);
    }
    return true;
}

const std::string& BkVersion::toString() const
{
    if (mText.empty()) {
        mText = std::to_string(mVersion[0]) + "." + std::to_string(mVersion[1]) + "." + std::to_string(mVersion[2]);
    }
    return mText;
}

std::string BkVersion::toDLLString() const
{
    std::string text = std::to_string(mVersion[0]);
    // A zero minor number is left out: 2.0.1 gives "2" and 2.3.1 gives "23".
    if (mVersion[1] != 0) {
        text += std::to_string(mVersion[1]);
    }
    return text;
}

void BkVersion::clear() { *this = BkVersion(0, 0, 0); }

const char* BkGetVersion() { return BRAKAN_VERSION_STRING; }

} // namespace Bk
