#ifndef BK_LIST_ELEMENT_H
#define BK_LIST_ELEMENT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

namespace Bk {

/// One entry of a chain of keys that share a hash code: a copy of the key (with its
/// cached code), the value, the next entry and the address of the link that points to
/// this one, so that an entry unlinks itself without walking its chain.
template <typename Key, typename Value> class BkListElement {
public:
    BkListElement(const Key& key, const Value& value) : m_key(key), m_value(value), m_pNext(nullptr), m_pToMe(nullptr)
    {}

    Key m_key;
    Value m_value;
    BkListElement* m_pNext;  ///< the next entry of the chain, or null
    BkListElement** m_pToMe; ///< null for the head of a chain, else the m_pNext of the entry before
};

} // namespace Bk

BK_API_END

#endif
