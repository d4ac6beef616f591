#include "Bk/BkStringUtils.h"
#include "Bk/BkMemory.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace Bk {
namespace BkStringUtils {

namespace {

inline bool sameByte(char a, char b) { return a == b; }
inline bool sameByteIgnoringCase(char a, char b)
{
    return toupper(static_cast<unsigned char>(a)) == toupper(static_cast<unsigned char>(b));
}

// The wildcard language is the one of the recursive definition: at the end of the
// pattern the text must end too; '*' first tries to match nothing, then one more
// byte; '?' takes one byte; any other byte must equal the text's. Trying the
// shortest run first and retrying only from the most recent '*' gives the same
// answers: once a later '*' is reached, every way of extending an earlier '*' is
// covered by what the later one can absorb, so earlier choices never need to be
// revisited. That bounds the work by the product of the lengths, where the plain
// recursion is exponential in the number of '*'.
template <bool (*kSame)(char, char)> int wildcardMatch(const char* pattern, const char* string)
{
    const char* star = nullptr;     // the most recent '*' of the pattern
    const char* starText = nullptr; // where the text stood when that '*' matched nothing more
    while (*string != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            starText = string;
        } else if (*pattern != '\0' && (*pattern == '?' || kSame(*pattern, *string))) {
            ++pattern;
            ++string;
        } else if (star) {
            // Let the last '*' take one more byte and try the rest again.
            pattern = star + 1;
            string = ++starText;
        } else {
            return 0;
        }
    }
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0' ? 1 : 0;
}

int libwdmatch_match(const char* pattern, const char* string) { return wildcardMatch<sameByte>(pattern, string); }

int libwdmatch_match_i(const char* pattern, const char* string)
{
    return wildcardMatch<sameByteIgnoringCase>(pattern, string);
}

} // namespace

bool match(const char* pattern, const char* text, bool caseSensitive)
{
    pattern = pattern ? pattern : "";
    text = text ? text : "";
    return (caseSensitive ? libwdmatch_match(pattern, text) : libwdmatch_match_i(pattern, text)) != 0;
}

bool match(const std::string& pattern, const std::string& text, bool caseSensitive)
{
    return match(pattern.c_str(), text.c_str(), caseSensitive);
}

unsigned int split(BkArray<std::string>& o_list, const std::string& i_seq, const std::string& i_delims,
                   bool /*keepToken*/, bool removeWhitespace)
{
    std::string delimiters = i_delims.empty() ? std::string("\r\n") : i_delims;
    if (removeWhitespace) {
        delimiters += ' ';
    }
    const size_t length = i_seq.size();
    size_t position = 0;
    while (position < length) {
        const size_t first = i_seq.find_first_not_of(delimiters, position);
        if (first == std::string::npos) {
            break;
        }
        size_t last = i_seq.find_first_of(delimiters, first);
        if (last == std::string::npos) {
            last = length;
        }
        o_list.push_back(i_seq.substr(first, last - first));
        position = last;
    }
    return static_cast<unsigned int>(o_list.size());
}

std::string concat(const BkArray<std::string>& strings, const std::string& separator)
{
    std::string result;
    for (size_t i = 0; i < strings.size(); ++i) {
        if (i != 0) {
            result += separator;
        }
        result += strings[i];
    }
    return result;
}

std::string format(const char* fmt, ...)
{
    if (!fmt) {
        return std::string();
    }
    std::string result;
    for (size_t size = 256;; size *= 2) {
        char* buffer = static_cast<char*>(BkMemory::create(size));
        if (!buffer) {
            return std::string();
        }
        va_list arguments;
        va_start(arguments, fmt);
        const int written = vsnprintf(buffer, size, fmt, arguments);
        va_end(arguments);
        // A negative count is an encoding error, which no larger buffer mends.
        const bool done = written < 0 || static_cast<size_t>(written) < size;
        if (done && written >= 0) {
            result = buffer;
        }
        BkMemory::destroy(buffer);
        if (done) {
            return result;
        }
    }
}

namespace {

// One escaping pass: every run of the character becomes one entity, and runs at
// either end vanish, because the fields between them are joined by the entity.
std::string replaceRuns(const std::string& text, char character, const char* entity, bool removeWhitespace)
{
    BkArray<std::string> fields;
    split(fields, text, std::string(1, character), false, removeWhitespace);
    return concat(fields, entity);
}

const char kWhiteSpace[] = " \t\n\v\f\r";

std::string trim(const std::string& text)
{
    const size_t last = text.find_last_not_of(kWhiteSpace);
    if (last == std::string::npos) {
        return std::string();
    }
    return text.substr(0, last + 1).substr(text.find_first_not_of(kWhiteSpace));
}

bool allDigits(const std::string& text, size_t first, size_t last)
{
    for (size_t i = first; i < last; ++i) {
        if (!isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// Where the appended number of an IncrementStyle name starts: its last blank,
// when one or more bytes follow it and all are digits.
size_t incrementNumberStart(const std::string& name)
{
    const size_t blank = name.rfind(' ');
    if (blank == std::string::npos || blank + 1 == name.size() || !allDigits(name, blank + 1, name.size())) {
        return std::string::npos;
    }
    return blank;
}

// Where the appended number of a CopyStyle name starts: its last '(', when the
// name is at least 4 bytes long, ends in ')' and only digits lie between them.
size_t copyNumberStart(const std::string& name)
{
    if (name.size() < 4 || name.back() != ')') {
        return std::string::npos;
    }
    const size_t open = name.rfind('(');
    if (open == std::string::npos || !allDigits(name, open + 1, name.size() - 1)) {
        return std::string::npos;
    }
    return open;
}

} // namespace

std::string tryFormatToXMLString(const std::string& s)
{
    std::string text = replaceRuns(s, ' ', "&nbsp;", false);
    text = replaceRuns(text, '<', "&lt;", true);
    text = replaceRuns(text, '>', "&gt;", true);
    return replaceRuns(text, '"', "&quot;", true);
}

bool UniqueNamesCollection::exists(const std::string& i_name) const
{
    for (const std::string& name : m_nameList) {
        if (name == i_name) {
            return true;
        }
    }
    return false;
}

std::string UniqueNamesCollection::uniqueName(const std::string& name) const
{
    const bool copyStyle = m_style == CopyStyle;
    const size_t numberStart = copyStyle ? copyNumberStart(name) : incrementNumberStart(name);
    std::string base = numberStart == std::string::npos ? name : name.substr(0, numberStart);
    if (copyStyle) {
        base = trim(base);
    }
    // Numbering starts at 1 again whatever number was removed; the loop ends
    // because at most size() candidates can be taken.
    std::string candidate = base;
    for (unsigned long number = 1; exists(candidate); ++number) {
        candidate = copyStyle ? base + " (" + std::to_string(number) + ")" : base + " " + std::to_string(number);
    }
    return candidate;
}

const std::string& UniqueNamesCollection::add(const std::string& i_name)
{
    const std::string name = trim(i_name);
    m_nameList.push_back(exists(name) ? uniqueName(name) : name);
    return m_nameList.back();
}

} // namespace BkStringUtils
} // namespace Bk
