#include "Bk/BkNameValidation.h"
#include "Bk/BkMessage.h"

#include <string.h>

namespace Bk {

// Constant-initialised, so that objects named while other libraries' static
// objects are being built already see the full set.
const char BkNameValidation::kRestrictedCharacters[] = "\\:;*?!\"%&$/<>|^'";
bool BkNameValidation::isEnabled = true;

std::string BkNameValidation::replaceRestrictedCharacters(const std::string& originalString, char replacementCharacter)
{
    std::string result = originalString;
    if (!isEnabled) {
        return result;
    }
    const size_t restrictedCount = sizeof kRestrictedCharacters - 1;
    std::string report;
    for (size_t i = 0; i < result.size(); ++i) {
        // memchr over the set alone: a zero byte in the name is not the set's terminator.
        if (!memchr(kRestrictedCharacters, result[i], restrictedCount)) {
            continue;
        }
        report += "Replaced invalid character '";
        report += result[i];
        report += "' with '";
        report += replacementCharacter;
        report += "'. ";
        result[i] = replacementCharacter;
    }
    if (!report.empty()) {
        report += "Complete name was: " + originalString + " New name is: " + result + ".\n";
        // The name goes in as an argument, never as the format: its own '%' are text.
        BkWarning(2, "%s", report.c_str());
    }
    return result;
}

std::string BkNameValidation::getRestrictedCharacters() { return kRestrictedCharacters; }

bool BkNameValidation::setIsEnabled(bool enable)
{
    const bool previous = isEnabled;
    isEnabled = enable;
    return previous;
}

} // namespace Bk
