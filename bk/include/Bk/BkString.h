#ifndef BK_STRING_H
#define BK_STRING_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A string of at most N − 1 characters kept in a buffer of N characters, always
/// zero-terminated. Assignments and appends that would not fit are cut at N − 1
/// characters; nothing is ever written past the buffer. Copying a BkString copies
/// the whole buffer.

#include "Bk/BkRangeErrorValue.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

namespace Bk {

template <unsigned int N> class BkString {
    static_assert(N > 0, "a BkString needs room for its terminating zero");

public:
    static const unsigned int s_maxSize = N;

    /// The empty string.
    BkString() { clear(); }
    /// A copy of text (the empty string for null), cut to fit.
    BkString(const char* text) { set(text); }

    operator const char*() const { return m_string; }
    char* data() { return m_string; }
    const char* data() const { return m_string; }
    const char* c_str() const { return m_string; }
    char* begin() { return m_string; }
    const char* begin() const { return m_string; }
    char* end() { return m_string + size(); }
    const char* end() const { return m_string + size(); }

    /// Replaces the contents by text (the empty string for null), cut to fit.
    void set(const char* text)
    {
        // memmove and no clearing first: text may point into this very buffer.
        const size_t count = text ? strnlen(text, N - 1) : 0;
        memmove(m_string, text ? text : "", count);
        memset(m_string + count, 0, N - count);
    }
    void assign(const char* text) { set(text); }
    template <unsigned int M> void assign(const BkString<M>& other) { set(other.c_str()); }

    size_t size() const { return strlen(m_string); }
    void clear() { memset(m_string, 0, N); }
    bool empty() const { return m_string[0] == '\0'; }

    bool operator==(const char* text) const { return strcmp(m_string, text ? text : "") == 0; }
    bool operator!=(const char* text) const { return !(*this == text); }
    template <unsigned int M> bool operator==(const BkString<M>& other) const { return *this == other.c_str(); }

    /// The character at index; an index outside the buffer yields a stand-in character.
    char& operator[](int index) { return inBuffer(index) ? m_string[index] : bkRangeErrorValue<char>(); }
    const char& operator[](int index) const { return inBuffer(index) ? m_string[index] : bkRangeErrorValue<char>(); }

    /// Appends a character, a C string (nothing for null) or the decimal text of an int.
    BkString& operator+=(char c)
    {
        const char text[2] = {c, '\0'};
        append(text);
        return *this;
    }
    BkString& operator+=(const char* text)
    {
        append(text);
        return *this;
    }
    BkString& operator+=(int value)
    {
        char text[16];
        snprintf(text, sizeof text, "%d", value);
        append(text);
        return *this;
    }

private:
    static bool inBuffer(int index) { return index >= 0 && static_cast<unsigned int>(index) < N - 1; }

    void append(const char* text)
    {
        if (!text) {
            return;
        }
        const size_t length = size();
        const size_t room = N - 1 - length;
        const size_t count = strnlen(text, room);
        // memmove: text may point into this very buffer.
        memmove(m_string + length, text, count);
        m_string[length + count] = '\0';
    }

    char m_string[N]; ///< the characters and the terminating zero
};

template <unsigned int N> const unsigned int BkString<N>::s_maxSize;

} // namespace Bk

BK_API_END

#endif
