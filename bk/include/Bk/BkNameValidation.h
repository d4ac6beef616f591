#ifndef BK_NAME_VALIDATION_H
#define BK_NAME_VALIDATION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <string>

namespace Bk {

/// The characters that object names must not hold, because they would break file
/// names, paths or scripts that later use the names, and the replacement of them.
/// A process-wide switch, on at load time, turns the replacement off. The switch
/// has no lock: change it while no other thread names objects.
class BkNameValidation {
public:
    BkNameValidation() = delete;

    /// A copy of originalString in which every restricted byte is replaced by
    /// replacementCharacter (which is not itself tested). When something was
    /// replaced, one warning at level 2 lists each replacement in order, then the
    /// complete old and new names. With validation off, an unchanged copy.
    static std::string replaceRestrictedCharacters(const std::string& originalString, char replacementCharacter);
    /// The restricted characters: \ : ; * ? ! " % & $ / < > | ^ ' in this order.
    static std::string getRestrictedCharacters();
    static bool getIsEnabled() { return isEnabled; }
    /// Switches the replacement on or off; returns the previous setting.
    static bool setIsEnabled(bool enable);

private:
    static const char kRestrictedCharacters[]; ///< the sixteen restricted bytes, zero-terminated
    static bool isEnabled;                     ///< whether names are checked
};

} // namespace Bk

BK_API_END

#endif
