#ifndef BK_STRING_UTILS_H
#define BK_STRING_UTILS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// Free functions on byte strings: wildcard matching of names, splitting and
/// joining, printf-style formatting into a string, a light escaping of text for
/// XML, and UniqueNamesCollection, a set of names that hands out a unique variant
/// of a name that is taken already. Nothing here knows about character encodings;
/// every comparison is byte for byte unless said otherwise.

#include "Bk/BkArray.h"

#include <stdint.h>

#include <string>

namespace Bk {
namespace BkStringUtils {

/// True when the zero-terminated text matches the zero-terminated wildcard pattern:
/// '*' matches any run of bytes (the empty run too), '?' exactly one byte, and
/// every other byte itself; there is no escape character and no bracket class.
/// With caseSensitive false, bytes are compared after the C library's toupper,
/// so letters match regardless of case. A null pattern or text counts as empty.
/// The time taken grows with the product of the two lengths at worst.
bool match(const char* pattern, const char* text, bool caseSensitive = true);
bool match(const std::string& pattern, const std::string& text, bool caseSensitive = true);

/// Appends to o_list (not emptied first) the non-empty fields of i_seq between
/// delimiter bytes and returns the number of elements o_list then holds. The
/// delimiters are the bytes of i_delims, or carriage return and line feed when it
/// is empty, plus the blank when removeWhitespace is true. keepToken has no effect.
unsigned int split(BkArray<std::string>& o_list, const std::string& i_seq, const std::string& i_delims,
                   bool keepToken = false, bool removeWhitespace = false);

/// The strings joined with separator between neighbours; empty for an empty array.
std::string concat(const BkArray<std::string>& strings, const std::string& separator);

/// The text that printf-style formatting makes of fmt and the further arguments,
/// whatever its length, up to its first zero byte; empty when fmt is null or the
/// formatting fails.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// A copy of s in which every run of blanks, '<', '>' and '"' inside the text
/// becomes one "&nbsp;", "&lt;", "&gt;" or "&quot;"; such runs at the start or the
/// end are dropped. Other bytes (the ampersand among them) are left as they are.
std::string tryFormatToXMLString(const std::string& s);

/// A set of names that turns a name that is taken into a free variant of it.
class UniqueNamesCollection {
public:
    /// How a taken name is numbered.
    enum StyleType : int32_t {
        IncrementStyle = 0, ///< base, base 1, base 2, ...
        CopyStyle = 1       ///< base, base (1), base (2), ...
    };

    /// An empty collection numbering names in the given style.
    explicit UniqueNamesCollection(StyleType i_style) : m_style(i_style) {}

    /// Forgets every name.
    void clear() { m_nameList.clear(); }
    /// True when a name equal to i_name byte for byte was added.
    bool exists(const std::string& i_name) const;
    /// Stores i_name with white space trimmed from both ends, or, when that name is
    /// taken, its first free numbered variant; returns the stored name, valid until
    /// the next add, addReferenceName or clear.
    const std::string& add(const std::string& i_name);
    /// The same as add, without the result.
    void addReferenceName(const std::string& i_name) { add(i_name); }

private:
    std::string uniqueName(const std::string& name) const;

    BkArray<std::string> m_nameList; ///< the names taken, in the order they were added
    StyleType m_style;               ///< fixed at construction
};

} // namespace BkStringUtils
} // namespace Bk

BK_API_END

#endif
