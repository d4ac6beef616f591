#ifndef BK_LINKED_LIST_ADAPTER_H
#define BK_LINKED_LIST_ADAPTER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkListElement.h"

namespace Bk {

/// The chain operations on BkListElement entries. A chain is named by its head link, the
/// caller's pointer to its first entry; the head's back link stays null.
template <typename Key, typename Value> class BkLinkedListAdapter {
public:
    typedef BkListElement<Key, Value> Element;

    /// Makes element the new head of the chain.
    static void pushFront(Element*& head, Element* element)
    {
        element->m_pNext = head;
        element->m_pToMe = nullptr;
        if (head) {
            head->m_pToMe = &element->m_pNext;
        }
        head = element;
    }
    /// Appends element after the last entry of the chain.
    static void pushBack(Element*& head, Element* element)
    {
        element->m_pNext = nullptr;
        if (!head) {
            element->m_pToMe = nullptr;
            head = element;
            return;
        }
        Element* last = head;
        while (last->m_pNext) {
            last = last->m_pNext;
        }
        last->m_pNext = element;
        element->m_pToMe = &last->m_pNext;
    }
    /// True for an entry that is alone in its chain.
    static bool isIsolated(const Element* element) { return isFirst(element) && isLast(element); }
    static bool isFirst(const Element* element) { return element->m_pToMe == nullptr; }
    static bool isLast(const Element* element) { return element->m_pNext == nullptr; }
    /// Deletes every entry of the chain and empties the head link.
    static void deleteList(Element*& head)
    {
        while (head) {
            Element* next = head->m_pNext;
            delete head;
            head = next;
        }
    }
};

} // namespace Bk

BK_API_END

#endif
