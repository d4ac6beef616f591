#ifndef BK_STRING_TABLE_H
#define BK_STRING_TABLE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkStdString.h"
#include "Bk/BkString.h"

#include <string>

namespace Bk {

/// A name of at most 255 characters.
typedef BkString<256u> BkName;

struct BkStringTableElement {
    BkName name;
    BkStdString text;
};

/// A process-wide table from names to texts, made empty on first use and
/// destroyed at unload. Lookups are linear in insertion order. No lock: fill it
/// from the host's thread before use.
class BkStringTable {
public:
    static BkStringTable& instance();

    /// Replaces the text of the element of that name, or appends a new element.
    void add(const BkName& name, const std::string& text);
    /// The text of the element of that name, valid until it is replaced; when
    /// there is none, a warning and null.
    const char* get(const BkName& name) const;

    BkArray<BkStringTableElement> table;
};

} // namespace Bk

BK_API_END

#endif
