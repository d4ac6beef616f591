#ifndef BK_SUBSCRIBER_LIST_RESPONSE_H
#define BK_SUBSCRIBER_LIST_RESPONSE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkIntersectSubscriberList.h"

namespace Bk {

class BkAcceptNotificationBase;

/// The subscriber list of one key of a subscriber-list handler: an event type and an
/// unordered pair of response ids, with an optional accept filter that may suppress an
/// event before the members see it. The list owns a clone of the filter it is given.
class BkSubscriberListResponse : public BkIntersectSubscriberList {
public:
    /// An empty list with its key and a clone of inAccept (null for no filter).
    BkSubscriberListResponse(int inRespID1, int inRespID2, int inEventID, const BkAcceptNotificationBase* inAccept);
    /// Deletes the filter, then frees the list.
    ~BkSubscriberListResponse() override;

    /// The list's key: the two response ids and the event type.
    int getResponseID1() const { return mResponseID1; }
    int getResponseID2() const { return mResponseID2; }
    int getEventID() const { return mEventID; }
    /// Whether the key is (id1, id2) in either order with the event.
    bool hasKey(int id1, int id2, int eventID) const
    {
        return eventID == mEventID &&
               ((id1 == mResponseID1 && id2 == mResponseID2) || (id1 == mResponseID2 && id2 == mResponseID1));
    }

    /// Nothing when the filter refuses the result; otherwise the members hear the event.
    void notifyDisjoint(BkUniverse::eIntersectEventType type, BkIntersectResult* inIntersectResult) override;
    void notifyIntersect(BkUniverse::eIntersectEventType type, BkIntersectResult* inIntersectResult,
                         BkDynamicsResponseInput* inDynamicResponse) override;

protected:
    int mResponseID1;                              ///< first response id of the key
    int mResponseID2;                              ///< second response id of the key
    int mEventID;                                  ///< event type of the key
    BkAcceptNotificationBase* mAcceptNotification; ///< the owned filter, or null
};

} // namespace Bk

BK_API_END

#endif
