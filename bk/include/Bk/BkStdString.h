#ifndef BK_STD_STRING_H
#define BK_STD_STRING_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// Standard strings and text streams whose storage comes from the memory
/// function table (through BkStdAllocator), for the text the object layer keeps.

#include "Bk/BkStdAllocator.h"

#include <sstream>
#include <string>

namespace Bk {

typedef std::basic_string<char, std::char_traits<char>, BkStdAllocator<char>> BkStdString;
typedef std::basic_ostringstream<char, std::char_traits<char>, BkStdAllocator<char>> BkStdOStringStream;
typedef std::basic_istringstream<char, std::char_traits<char>, BkStdAllocator<char>> BkStdIStringStream;

} // namespace Bk

BK_API_END

#endif
