#ifndef BK_SUBSCRIBER_COLLECTION_H
#define BK_SUBSCRIBER_COLLECTION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The subscriber lists of an object: one list per event value and one list of
/// subscribers to every event. Both parts are made on the first subscription that
/// needs them, so an object nobody listens to carries two null pointers. The
/// collection takes no lock; its owner guards it.

#include "Bk/BkArray.h"
#include "Bk/BkMemory.h"

#include <new>

namespace Bk {

template <class EventType, class SubscriberType, int EventCount> class BkSubscriberCollection {
public:
    typedef BkArray<SubscriberType*> List;

    BkSubscriberCollection() : mEventLists(nullptr), mAllEventsList(nullptr) {}
    virtual ~BkSubscriberCollection()
    {
        if (mEventLists) {
            for (int i = 0; i < EventCount; ++i) {
                mEventLists[i].~List();
            }
            BkMemory::destroy(mEventLists);
        }
        if (mAllEventsList) {
            mAllEventsList->~List();
            BkMemory::destroy(mAllEventsList);
        }
    }
    BkSubscriberCollection(const BkSubscriberCollection&) = delete;
    BkSubscriberCollection& operator=(const BkSubscriberCollection&) = delete;

    /// The list of one event, or null while nobody subscribed to a single event.
    List* eventList(EventType event) const
    {
        return mEventLists && isValidEvent(event) ? &mEventLists[event] : nullptr;
    }
    /// The list of subscribers to every event, or null while it is not made.
    List* allEventsList() const { return mAllEventsList; }

    /// The list of one event, made (with its siblings) when missing; null for an
    /// event outside the range or when memory runs out.
    List* makeEventList(EventType event)
    {
        if (!isValidEvent(event)) {
            return nullptr;
        }
        if (!mEventLists) {
            void* block = BkMemory::create(sizeof(List) * EventCount);
            if (!block) {
                return nullptr;
            }
            List* lists = static_cast<List*>(block);
            for (int i = 0; i < EventCount; ++i) {
                new (&lists[i]) List();
            }
            mEventLists = lists;
        }
        return &mEventLists[event];
    }
    /// The every-event list, made when missing; null when memory runs out.
    List* makeAllEventsList()
    {
        if (!mAllEventsList) {
            void* block = BkMemory::create(sizeof(List));
            if (block) {
                mAllEventsList = new (block) List();
            }
        }
        return mAllEventsList;
    }

private:
    static bool isValidEvent(EventType event)
    {
        return static_cast<int>(event) >= 0 && static_cast<int>(event) < EventCount;
    }

    List* mEventLists;
    List* mAllEventsList;
};

} // namespace Bk

BK_API_END

#endif
