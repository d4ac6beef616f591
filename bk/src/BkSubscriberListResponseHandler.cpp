/*
 * Keeps one subscriber list for each combination of two response ids and an event, and owns these
 * lists through mInternalSubList. Adding a subscriber makes the list on demand, and removing the
 * last one takes the list out again. Lists are always taken out of mInternalSubList before they
 * are given to deleteWhenIdle(), because a list may still be delivering at that time.
 */
#include "Bk/BkSubscriberListResponseHandler.h"

namespace Bk {

BkSubscriberListResponseHandler::~BkSubscriberListResponseHandler() { clear(); }

void BkSubscriberListResponseHandler::addIntersectSubscriber(BkUniverse::ResponseType responseID1,
                                                             BkUniverse::ResponseType responseID2,
                                                             BkUniverse::eIntersectEventType eventID,
                                                             BkUniverse::IntersectSubscriber* inSub,
                                                             unsigned int priority)
{
    BkSubscriberListResponse* list = getIntersectSubscriberList(responseID1, responseID2, eventID);
    if (!list) {
        list = createList(responseID1, responseID2, eventID);
        // Stored before the subscriber goes in, so the next call with the same key finds this list
        // and makes no second one.
        mInternalSubList.push_back(list);
    }
    // A subscriber already in the list is not inserted again and keeps its first priority; the new
    // value is ignored.
    if (!list->contain(inSub))
        list->insert(inSub, priority);
}

bool BkSubscriberListResponseHandler::removeIntersectSubscriber(BkUniverse::ResponseType responseID1,
                                                                BkUniverse::ResponseType responseID2,
                                                                BkUniverse::eIntersectEventType eventID,
                                                                const BkUniverse::IntersectSubscriber* sub)
{
    BkSubscriberListResponse* list = getIntersectSubscriberList(responseID1, responseID2, eventID);
    if (!list)
        return false;
    const bool removed = list->remove(sub);
    if (list->empty()) {
        // Once it is out of the vector, an add with the same key during a running delivery makes a
        // fresh list rather than filling one about to be deleted.
        remove(list);
        // A subscriber may remove itself while its list delivers: the list goes once that
        // delivery is over.
        BkIntersectSubscriberList::deleteWhenIdle(list);
    }
    return removed;
}

void BkSubscriberListResponseHandler::removeAllIntersectSubscriber() { clear(); }

// Only takes the pointer out; deleting the list is left to the caller.
bool BkSubscriberListResponseHandler::remove(BkIntersectSubscriberList* list)
{
    for (size_t i = 0; i < mInternalSubList.size(); ++i) {
        if (mInternalSubList[i] == list) {
            // The loop must end here, since erasing shifts the later entries down.
            mInternalSubList.erase(mInternalSubList.begin() + i);
            return true;
        }
    }
    return false;
}

BkSubscriberListResponse* BkSubscriberListResponseHandler::createList(int inRespID1, int inRespID2, int inEventID)
{
    return new BkSubscriberListResponse(inRespID1, inRespID2, inEventID, nullptr);
}

BkSubscriberListResponse*
BkSubscriberListResponseHandler::getIntersectSubscriberList(BkUniverse::ResponseType inRespID1,
                                                            BkUniverse::ResponseType inRespID2,
                                                            BkUniverse::eIntersectEventType inEventID) const
{
    for (BkSubscriberListResponse* list : mInternalSubList)
        if (list->hasKey(inRespID1, inRespID2, inEventID))
            return list;
    return nullptr;
}

size_t BkSubscriberListResponseHandler::getIntersectSubscriberPriority(
    BkUniverse::ResponseType responseID1, BkUniverse::ResponseType responseID2, BkUniverse::eIntersectEventType eventID,
    const BkUniverse::IntersectSubscriber* inSub) const
{
    const BkSubscriberListResponse* list = getIntersectSubscriberList(responseID1, responseID2, eventID);
    // Without a list for the key the answer is the largest size_t, so callers must test for it
    // before using the value as a priority.
    return list ? list->priority(inSub) : static_cast<size_t>(-1);
}

void BkSubscriberListResponseHandler::clear()
{
    // Taken out first, so that a list deleted later (it is delivering) is no longer found.
    VectSubscriberListResponsePtr lists;
    lists.swap(mInternalSubList);
    for (BkSubscriberListResponse* list : lists)
        BkIntersectSubscriberList::deleteWhenIdle(list);
}

} // namespace Bk
