/*
 * Puts an optional filter in front of a subscriber list that is kept for two response ids and an
 * event id. Both notify methods ask the filter first and deliver through the base list only when
 * it accepts; without a filter everything is delivered.
 */
#include "Bk/BkSubscriberListResponse.h"

#include "Bk/BkAcceptNotificationBase.h"

namespace Bk {

// The list keeps its own clone of the filter and deletes it in the destructor, so the caller's
// object stays the caller's.
BkSubscriberListResponse::BkSubscriberListResponse(int inRespID1, int inRespID2, int inEventID,
                                                   const BkAcceptNotificationBase* inAccept)
    : mResponseID1(inRespID1), mResponseID2(inRespID2), mEventID(inEventID),
      mAcceptNotification(inAccept ? inAccept->clone() : nullptr)
{}

BkSubscriberListResponse::~BkSubscriberListResponse() { delete mAcceptNotification; }

void BkSubscriberListResponse::notifyDisjoint(BkUniverse::eIntersectEventType type,
                                              BkIntersectResult* inIntersectResult)
{
    if (mAcceptNotification && !mAcceptNotification->accept(inIntersectResult))
        return;
    BkIntersectSubscriberList::notifyDisjoint(type, inIntersectResult);
}

void BkSubscriberListResponse::notifyIntersect(BkUniverse::eIntersectEventType type,
                                               BkIntersectResult* inIntersectResult,
                                               BkDynamicsResponseInput* inDynamicResponse)
{
    if (mAcceptNotification && !mAcceptNotification->accept(inIntersectResult))
        return;
    BkIntersectSubscriberList::notifyIntersect(type, inIntersectResult, inDynamicResponse);
}

} // namespace Bk
