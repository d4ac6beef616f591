#ifndef BK_SUBSCRIBER_LIST_RESPONSE_HANDLER_H
#define BK_SUBSCRIBER_LIST_RESPONSE_HANDLER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkSubscriberListResponse.h"
#include "Bk/BkUniverse.h"

#include <stddef.h>

namespace Bk {

/// The keeper of intersect subscriber lists, one per key: an event type and an unordered pair
/// of response ids ((a, b) and (b, a) are one key). A list is made on the first subscription
/// to its key and deleted when its last subscriber is removed, when all are removed, or with
/// the handler; the subscribers belong to their makers. A subscriber occurs at most once in
/// a list, at the position its priority gave it when it was added: priorities are insertion
/// positions and are not remembered. The bridge is a handler.
class BkSubscriberListResponseHandler {
public:
    typedef BkArray<BkSubscriberListResponse*> VectSubscriberListResponsePtr;

    BkSubscriberListResponseHandler() {}
    /// Deletes every list.
    virtual ~BkSubscriberListResponseHandler();
    BkSubscriberListResponseHandler(const BkSubscriberListResponseHandler&) = delete;
    BkSubscriberListResponseHandler& operator=(const BkSubscriberListResponseHandler&) = delete;

    /// Adds inSub to the key's list (made by createList when missing) at priority, unless the
    /// list holds it already; a subscriber already there keeps its place.
    virtual void addIntersectSubscriber(BkUniverse::ResponseType responseID1, BkUniverse::ResponseType responseID2,
                                        BkUniverse::eIntersectEventType eventID, BkUniverse::IntersectSubscriber* inSub,
                                        unsigned int priority);
    /// Removes sub from the key's list, deleting the list when that empties it; false when the
    /// key has no list or the list does not hold sub.
    virtual bool removeIntersectSubscriber(BkUniverse::ResponseType responseID1, BkUniverse::ResponseType responseID2,
                                           BkUniverse::eIntersectEventType eventID,
                                           const BkUniverse::IntersectSubscriber* sub);
    /// Deletes every list; the subscribers are not destroyed.
    virtual void removeAllIntersectSubscriber();
    /// Takes the list out of the handler without deleting it; false when it is not there.
    virtual bool remove(BkIntersectSubscriberList* list);
    /// A new list of the key without a filter.
    virtual BkSubscriberListResponse* createList(int inRespID1, int inRespID2, int inEventID);

    /// The list of the key, or null.
    BkSubscriberListResponse* getIntersectSubscriberList(BkUniverse::ResponseType inRespID1,
                                                         BkUniverse::ResponseType inRespID2,
                                                         BkUniverse::eIntersectEventType inEventID) const;
    /// The present position of inSub in the key's list; the largest size_t when the key has no
    /// list or the list does not hold it.
    size_t getIntersectSubscriberPriority(BkUniverse::ResponseType responseID1, BkUniverse::ResponseType responseID2,
                                          BkUniverse::eIntersectEventType eventID,
                                          const BkUniverse::IntersectSubscriber* inSub) const;
    /// Deletes every list and empties the handler. A list that is delivering an event is
    /// deleted once that delivery returns.
    void clear();

protected:
    VectSubscriberListResponsePtr mInternalSubList; ///< the lists, in creation order; owned
};

} // namespace Bk

BK_API_END

#endif
