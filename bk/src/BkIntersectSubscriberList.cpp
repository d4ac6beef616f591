#include "Bk/BkIntersectSubscriberList.h"

namespace Bk {

BkIntersectSubscriberList::BkIntersectSubscriberList() : mDelivery(nullptr), mDeleteWhenIdle(false) {}

BkIntersectSubscriberList::~BkIntersectSubscriberList() {}

void BkIntersectSubscriberList::insert(BkUniverse::IntersectSubscriber* sub, unsigned int priority)
{
    const size_t position = priority < mList.size() ? priority : mList.size();
    mList.insert(mList.begin() + position, sub);
    // A member inserted at or before a delivery's next position waits for the next event,
    // and nobody after it hears the current one twice.
    for (Delivery* d = mDelivery; d; d = d->outer)
        if (position < d->next)
            ++d->next;
}

size_t BkIntersectSubscriberList::priority(const BkUniverse::IntersectSubscriber* sub) const
{
    for (size_t i = 0; i < mList.size(); ++i)
        if (mList[i] == sub)
            return i;
    return static_cast<size_t>(-1);
}

bool BkIntersectSubscriberList::remove(const BkUniverse::IntersectSubscriber* sub)
{
    const size_t position = priority(sub);
    if (position == static_cast<size_t>(-1))
        return false;
    mList.erase(mList.begin() + position);
    // The members behind it move up by one, and so does every delivery's next position.
    for (Delivery* d = mDelivery; d; d = d->outer)
        if (position < d->next)
            --d->next;
    return true;
}

bool BkIntersectSubscriberList::contain(const BkUniverse::IntersectSubscriber* sub) const
{
    return priority(sub) != static_cast<size_t>(-1);
}

template <typename Call> void BkIntersectSubscriberList::deliver(const Call& call)
{
    Delivery delivery = {0, mDelivery};
    mDelivery = &delivery;
    while (delivery.next < mList.size()) {
        BkUniverse::IntersectSubscriber* member = mList[delivery.next++];
        call(member);
    }
    mDelivery = delivery.outer;
    if (!mDelivery && mDeleteWhenIdle)
        delete this;
}

void BkIntersectSubscriberList::notifyDisjoint(BkUniverse::eIntersectEventType type,
                                               BkIntersectResult* inIntersectResult)
{
    deliver([&](BkUniverse::IntersectSubscriber* member) { member->notifyDisjoint(type, inIntersectResult); });
}

void BkIntersectSubscriberList::notifyIntersect(BkUniverse::eIntersectEventType type,
                                                BkIntersectResult* inIntersectResult,
                                                BkDynamicsResponseInput* inDynamicResponse)
{
    deliver([&](BkUniverse::IntersectSubscriber* member) {
        member->notifyIntersect(type, inIntersectResult, inDynamicResponse);
    });
}

void BkIntersectSubscriberList::deleteWhenIdle(BkIntersectSubscriberList* list)
{
    if (!list)
        return;
    if (list->isDelivering()) {
        // A dropped list calls none of its members again, not even the rest of this event's.
        list->mList.clear();
        list->mDeleteWhenIdle = true;
    } else
        delete list;
}

} // namespace Bk
