/*
 * Keeps one program-wide list of name and text pairs, searched from front to back. add()
 * overwrites the text of a known name instead of appending, so names stay unique and the first
 * match is the only one.
 */
#include "Bk/BkStringTable.h"

#include "Bk/BkMessage.h"

namespace Bk {

namespace {
template <class Table> auto findElement(Table& table, const BkName& name) -> decltype(table.begin())
{
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it->name == name) {
            return it;
        }
    }
    return table.end();
}
} // namespace

BkStringTable& BkStringTable::instance()
{
    // Made on first use, so that load-time code of any file may fill it.
    static BkStringTable stringTable;
    return stringTable;
}

void BkStringTable::add(const BkName& name, const std::string& text)
{
    BkArray<BkStringTableElement>::iterator it = findElement(table, name);
    if (it != table.end()) {
        it->text.assign(text.data(), text.size());
        return;
    }
    BkStringTableElement element;
    element.name = name;
    element.text.assign(text.data(), text.size());
    table.push_back(element);
}

const char* BkStringTable::get(const BkName& name) const
{
    BkArray<BkStringTableElement>::const_iterator it = findElement(table, name);
    if (it == table.end()) {
        BkWarning(0, "BkStringTable: cannot find '%s' in the string table.\n", name.c_str());
        return nullptr;
    }
    // The pointer reads the stored string itself: a later add() that replaces this text or grows
    // the table may invalidate it, so callers should not hold on to it.
    return it->text.c_str();
}

} // namespace Bk
