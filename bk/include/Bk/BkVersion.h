#ifndef BK_VERSION_H
#define BK_VERSION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <string>

namespace Bk {

/// A version of three numbers, major, minor and service pack, as the library and its
/// plug-ins state them: parsed from texts such as "6.1.2", compared number by number and
/// written as text. The text form is cached by toString(); copies, assignments, parses
/// and clear() leave the cache empty, so it is rebuilt from the numbers when asked.
class BkVersion {
public:
    /// The number of elements of a version.
    static const int sNbVersionElems = 3;
    /// The library's own version.
    static const BkVersion BrakanVersion;

    /// The library's version.
    BkVersion();
    BkVersion(int major, int minor, int servicePack);
    /// The numbers of the other version; the text is not copied.
    BkVersion(const BkVersion& other);
    /// 0.0.0, then the numbers parsed from the text; 0.0.0 when it does not parse.
    BkVersion(const std::string& str);
    /// Copies the numbers and empties the text.
    BkVersion& operator=(const BkVersion& other);

    int getMajor() const { return mVersion[0]; }
    int getMinor() const { return mVersion[1]; }
    int getServicePack() const { return mVersion[2]; }

    /// -1 when version1 is lower, 1 when higher, 0 when equal, comparing the major, then
    /// the minor, then the service pack.
    static int compare(const BkVersion& version1, const BkVersion& version2);
    /// Reads up to three decimal numbers separated by dots ("7" is 7.0.0, "1.2.3.4" is
    /// 1.2.3, "" is 0.0.0) into version (when not null) and empties its text. Any other
    /// character, a dot without digits before it or a number beyond the int range fails:
    /// false, version untouched.
    static bool parse(const std::string& str, BkVersion* version);

    /// "major.minor.servicePack", built from the numbers when the text is empty.
    const std::string& toString() const;
    operator const std::string&() const { return toString(); }
    /// The major number followed by the minor one when it is not 0, without separator
    /// (6.1.2 gives "61", 6.0.3 gives "6").
    std::string toDLLString() const;
    /// 0.0.0, with an empty text.
    void clear();

private:
    int mVersion[sNbVersionElems];
    mutable std::string mText;
};

/// The library's version as text, "major.minor.servicePack".
const char* BkGetVersion();

} // namespace Bk

BK_API_END

#endif
