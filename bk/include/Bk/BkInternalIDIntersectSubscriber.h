#ifndef BK_INTERNAL_ID_INTERSECT_SUBSCRIBER_H
#define BK_INTERNAL_ID_INTERSECT_SUBSCRIBER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkIntersectSubscriberList.h"
#include "Bk/BkUniverse.h"

namespace Bk {

/// An intersect subscriber that sorts collision events by the collision geometries
/// involved. The host subscribes it to the universe like any intersect subscriber and
/// registers its own subscribers with it, each for one event type and either one
/// collision-geometry id (the events of every pair that holds that geometry) or an unordered
/// pair of ids (the events of that pair only). Lists are found by direct indexing with the
/// ids, so dispatch costs the same however many geometries have subscribers.
///
/// Lists and rows are made on demand and live as long as this object; removals never free
/// them, and the arrays only grow, to one past the largest id registered. The subscribers
/// are not owned. An event type outside the four of eIntersectEventType is refused with a
/// warning; a negative id is the array's fatal index error.
class BkInternalIDIntersectSubscriber : public BkUniverse::IntersectSubscriber {
public:
    typedef BkArray<BkIntersectSubscriberList*> SubscribersArray;
    typedef BkArray<SubscribersArray*> SubscribersArrayArray;

    BkInternalIDIntersectSubscriber();
    /// Deletes every list and row it made; the subscribers are not destroyed.
    ~BkInternalIDIntersectSubscriber() override;
    BkInternalIDIntersectSubscriber(const BkInternalIDIntersectSubscriber&) = delete;
    BkInternalIDIntersectSubscriber& operator=(const BkInternalIDIntersectSubscriber&) = delete;

    /// Puts sub at the front of the list of the id (made when missing), unless it is there.
    void addIntersectSubscriber(int internalID0, BkUniverse::eIntersectEventType eventID,
                                BkUniverse::IntersectSubscriber* sub);
    /// The same for the unordered pair of ids.
    void addIntersectSubscriber(int internalID0, int internalID1, BkUniverse::eIntersectEventType eventID,
                                BkUniverse::IntersectSubscriber* sub);
    /// Removes sub from the key's list when the key has one; the list stays, possibly empty.
    void removeIntersectSubscriber(int internalID0, BkUniverse::eIntersectEventType eventID,
                                   BkUniverse::IntersectSubscriber* sub);
    void removeIntersectSubscriber(int internalID0, int internalID1, BkUniverse::eIntersectEventType eventID,
                                   BkUniverse::IntersectSubscriber* sub);
    /// The key's list; null when an id lies beyond its array or row or no list was made.
    BkIntersectSubscriberList* getSubscriberList(int i_id, BkUniverse::eIntersectEventType eventID) const;
    BkIntersectSubscriberList* getSubscriberList(int i_id0, int i_id1, BkUniverse::eIntersectEventType eventID) const;

    /// Pass the event to each subscriber of the key's list, front to back; nothing without a list.
    void notifyIntersect(int i_id, BkUniverse::eIntersectEventType eventID, BkIntersectResult* ires,
                         BkDynamicsResponseInput* dres);
    void notifyIntersect(int i_id0, int i_id1, BkUniverse::eIntersectEventType eventID, BkIntersectResult* ires,
                         BkDynamicsResponseInput* dres);
    void notifyDisjoint(int i_id, BkUniverse::eIntersectEventType eventID, BkIntersectResult* ires);
    void notifyDisjoint(int i_id0, int i_id1, BkUniverse::eIntersectEventType eventID, BkIntersectResult* ires);

    /// The entry points the universe's lists call: the subscribers of the first geometry's
    /// id, then those of the second's when it differs, then those of the pair.
    void notifyIntersect(BkUniverse::eIntersectEventType eventID, BkIntersectResult* ires,
                         BkDynamicsResponseInput* dres) override;
    void notifyDisjoint(BkUniverse::eIntersectEventType type, BkIntersectResult* res) override;

protected:
    SubscribersArray mSingleIDSubscribers[BkUniverse::kEventCount];    ///< per event, the list of each id
    SubscribersArrayArray mPairIDSubscribers[BkUniverse::kEventCount]; ///< per event, the row of each smaller id
    SubscribersArray mSubscriberListToDelete;                          ///< every list made here
    SubscribersArrayArray mSubscriberListArrayToDelete;                ///< every row made here

private:
    BkIntersectSubscriberList* listOf(int id0, int id1, int eventID, bool make, const char* who);
    BkIntersectSubscriberList* listOf(int id, int eventID, bool make, const char* who);
    static bool pairIDs(BkIntersectResult* ires, int& id1, int& id2);
};

} // namespace Bk

BK_API_END

#endif
