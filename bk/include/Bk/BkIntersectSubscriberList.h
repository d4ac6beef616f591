#ifndef BK_INTERSECT_SUBSCRIBER_LIST_H
#define BK_INTERSECT_SUBSCRIBER_LIST_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkUniverse.h"

#include <stddef.h>

namespace Bk {

/// An ordered list of intersect subscribers, itself an intersect subscriber: an event it
/// receives goes to each member from front to back. The list does not own its members.
///
/// A member may change the list from inside a notification: a member removed before its
/// turn is not called, the others keep their order, and one inserted during the delivery
/// hears from the next event on. A list emptied and dropped by its keeper while it delivers
/// is deleted once that delivery returns (deleteWhenIdle).
class BkIntersectSubscriberList : public BkUniverse::IntersectSubscriber {
public:
    typedef BkArray<BkUniverse::IntersectSubscriber*> VectIntersectSubscriberPtr;

    BkIntersectSubscriberList();
    /// Frees the list's storage; the members are not destroyed.
    ~BkIntersectSubscriberList() override;
    BkIntersectSubscriberList(const BkIntersectSubscriberList&) = delete;
    BkIntersectSubscriberList& operator=(const BkIntersectSubscriberList&) = delete;

    /// Inserts sub before the member at position priority, or at the end when priority is not
    /// below the member count. Duplicates are not looked for.
    void insert(BkUniverse::IntersectSubscriber* sub, unsigned int priority);
    /// The position of the first occurrence of sub, or the largest size_t when absent.
    size_t priority(const BkUniverse::IntersectSubscriber* sub) const;
    /// Removes the first occurrence of sub, keeping the order of the others; false when absent.
    bool remove(const BkUniverse::IntersectSubscriber* sub);
    bool contain(const BkUniverse::IntersectSubscriber* sub) const;
    bool empty() const { return mList.empty(); }
    size_t size() const { return mList.size(); }
    /// The member at position i; a position at or past the size is the array's range error.
    BkUniverse::IntersectSubscriber* operator[](size_t i) const { return mList[i]; }

    /// Passes the event to each member, front to back.
    void notifyDisjoint(BkUniverse::eIntersectEventType type, BkIntersectResult* inIntersectResult) override;
    void notifyIntersect(BkUniverse::eIntersectEventType type, BkIntersectResult* inIntersectResult,
                         BkDynamicsResponseInput* inDynamicResponse) override;

    /// Deletes the list at once, or, while it delivers an event, empties it and deletes it
    /// when that delivery returns.
    static void deleteWhenIdle(BkIntersectSubscriberList* list);

protected:
    /// Whether an event is being delivered by this list.
    bool isDelivering() const { return mDelivery != nullptr; }

    VectIntersectSubscriberPtr mList; ///< the members in notification order, front first; not owned

private:
    // One delivery in progress: the position of the next member to call. Deliveries nest
    // when a member raises an event on the same list; each sees the list's changes.
    struct Delivery {
        size_t next;
        Delivery* outer;
    };
    template <typename Call> void deliver(const Call& call);

    Delivery* mDelivery;  ///< the innermost delivery in progress, or null
    bool mDeleteWhenIdle; ///< delete the list once the outermost delivery returns
};

} // namespace Bk

BK_API_END

#endif
