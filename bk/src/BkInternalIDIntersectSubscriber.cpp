/*
 * Routes intersect and disjoint events to subscribers registered for one collision geometry ID or
 * for a pair of IDs. Each event type has one table indexed by ID and another indexed by the
 * smaller, then the larger ID of a pair; entries stay null until someone subscribes. Adding,
 * removing, querying and notifying all find their list through the two listOf overloads, and
 * adding is the one path that creates entries. An event for a result notifies the list of each
 * geometry's ID, then the list of the pair. The destructor frees lists and rows from the two
 * arrays that record their creation.
 */
#include "Bk/BkInternalIDIntersectSubscriber.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkMessage.h"

namespace Bk {

namespace {

// The four arrays are indexed by event type: any other value would read past them.
bool isEventType(int eventID, const char* who)
{
    if (eventID >= 0 && eventID < BkUniverse::kEventCount)
        return true;
    BkWarning(0, "BkInternalIDIntersectSubscriber::%s: event type %d is not one of 0 to 3.\n", who, eventID);
    return false;
}

// A negative id is the array's index error (fatal); the entry at a valid id.
template <typename T> bool isIndex(const BkArray<T>& array, int id)
{
    if (id >= 0)
        return true;
    // The cast turns -1 into the largest size_t, beyond any array size. The call is made for the
    // error it raises, so its result is dropped.
    array.isValidIndex(static_cast<size_t>(id));
    return false;
}

// Grows the array to id + 1 entries (new ones null) when it is shorter.
template <typename T> void growTo(BkArray<T*>& array, int id)
{
    // With 2 entries and id 5 the array grows to 6; a longer array is left alone, so existing
    // entries keep their index.
    if (array.size() <= static_cast<size_t>(id))
        array.resize(static_cast<size_t>(id) + 1, nullptr);
}

// An id past the end reads as null, the same answer as an id inside the table that nobody
// subscribed to.
template <typename T> T* entryAt(const BkArray<T*>& array, int id)
{
    return static_cast<size_t>(id) < array.size() ? array[static_cast<size_t>(id)] : nullptr;
}

} // namespace

BkInternalIDIntersectSubscriber::BkInternalIDIntersectSubscriber() {}

BkInternalIDIntersectSubscriber::~BkInternalIDIntersectSubscriber()
{
    // Each list and row was recorded once, when it was created, so this frees each exactly once
    // without walking the tables and their null gaps.
    for (BkIntersectSubscriberList* list : mSubscriberListToDelete)
        delete list;
    for (SubscribersArray* row : mSubscriberListArrayToDelete)
        delete row;
}

// Finds the list of one ID. With make set, a missing list is created; otherwise null means that
// there is none. A bad event type also gives null, after a warning that names the caller through
// who.
BkIntersectSubscriberList* BkInternalIDIntersectSubscriber::listOf(int id, int eventID, bool make, const char* who)
{
    if (!isEventType(eventID, who))
        return nullptr;
    SubscribersArray& lists = mSingleIDSubscribers[eventID];
    if (!isIndex(lists, id))
        return nullptr;
    // A plain lookup leaves before growTo, so asking about a large unused ID allocates nothing.
    if (!make)
        return entryAt(lists, id);
    growTo(lists, id);
    // Taken by reference so that the new list is stored in the table itself, and taken after
    // growTo because a resize may move the entries.
    BkIntersectSubscriberList*& list = lists[static_cast<size_t>(id)];
    if (!list) {
        list = new BkIntersectSubscriberList();
        mSubscriberListToDelete.push_back(list);
    }
    return list;
}

BkIntersectSubscriberList* BkInternalIDIntersectSubscriber::listOf(int id0, int id1, int eventID, bool make,
                                                                   const char* who)
{
    if (!isEventType(eventID, who))
        return nullptr;
    // One key for (a, b) and (b, a): the row of the smaller id, the entry of the larger.
    const int m = id0 < id1 ? id0 : id1;
    // For (7, 3) as for (3, 7), m is 3 and M is 7: creating the entry grows the table to at least
    // 4 rows and row 3 to at least 8 entries. Equal IDs give m == M, which is a valid key too.
    const int M = id0 < id1 ? id1 : id0;
    SubscribersArrayArray& rows = mPairIDSubscribers[eventID];
    // Checking the smaller ID is enough, since the larger one cannot be negative if the smaller is
    // not.
    if (!isIndex(rows, m))
        return nullptr;
    if (!make) {
        const SubscribersArray* row = entryAt(rows, m);
        return row ? entryAt(*row, M) : nullptr;
    }
    growTo(rows, m);
    SubscribersArray*& row = rows[static_cast<size_t>(m)];
    if (!row) {
        row = new SubscribersArray();
        mSubscriberListArrayToDelete.push_back(row);
    }
    // Rows grow separately, each just as far as its own largest partner ID requires.
    growTo(*row, M);
    BkIntersectSubscriberList*& list = (*row)[static_cast<size_t>(M)];
    if (!list) {
        list = new BkIntersectSubscriberList();
        mSubscriberListToDelete.push_back(list);
    }
    return list;
}

void BkInternalIDIntersectSubscriber::addIntersectSubscriber(int internalID0, BkUniverse::eIntersectEventType eventID,
                                                             BkUniverse::IntersectSubscriber* sub)
{
    BkIntersectSubscriberList* list = listOf(internalID0, eventID, true, "addIntersectSubscriber");
    // The contain test makes a repeated subscription harmless: the subscriber stays in the list
    // once and gets one call per event from it.
    if (list && !list->contain(sub))
        list->insert(sub, 0);
}

void BkInternalIDIntersectSubscriber::addIntersectSubscriber(int internalID0, int internalID1,
                                                             BkUniverse::eIntersectEventType eventID,
                                                             BkUniverse::IntersectSubscriber* sub)
{
    BkIntersectSubscriberList* list = listOf(internalID0, internalID1, eventID, true, "addIntersectSubscriber");
    if (list && !list->contain(sub))
        list->insert(sub, 0);
}

void BkInternalIDIntersectSubscriber::removeIntersectSubscriber(int internalID0,
                                                                BkUniverse::eIntersectEventType eventID,
                                                                BkUniverse::IntersectSubscriber* sub)
{
    // Looks up without creating, so removing from an ID nobody subscribed to does nothing. A list
    // emptied here stays in the table for reuse until the destructor.
    if (BkIntersectSubscriberList* list = listOf(internalID0, eventID, false, "removeIntersectSubscriber"))
        list->remove(sub);
}

void BkInternalIDIntersectSubscriber::removeIntersectSubscriber(int internalID0, int internalID1,
                                                                BkUniverse::eIntersectEventType eventID,
                                                                BkUniverse::IntersectSubscriber* sub)
{
    if (BkIntersectSubscriberList* list = listOf(internalID0, internalID1, eventID, false, "removeIntersectSubscriber"))
        list->remove(sub);
}

BkIntersectSubscriberList*
BkInternalIDIntersectSubscriber::getSubscriberList(int i_id, BkUniverse::eIntersectEventType eventID) const
{
    // Dropping const is sound because make is false: the lookup returns before any code that grows
    // a table or stores a list.
    return const_cast<BkInternalIDIntersectSubscriber*>(this)->listOf(i_id, eventID, false, "getSubscriberList");
}

BkIntersectSubscriberList*
BkInternalIDIntersectSubscriber::getSubscriberList(int i_id0, int i_id1, BkUniverse::eIntersectEventType eventID) const
{
    return const_cast<BkInternalIDIntersectSubscriber*>(this)->listOf(i_id0, i_id1, eventID, false,
                                                                      "getSubscriberList");
}

void BkInternalIDIntersectSubscriber::notifyIntersect(int i_id, BkUniverse::eIntersectEventType eventID,
                                                      BkIntersectResult* ires, BkDynamicsResponseInput* dres)
{
    if (BkIntersectSubscriberList* list = listOf(i_id, eventID, false, "notifyIntersect"))
        list->notifyIntersect(eventID, ires, dres);
}

void BkInternalIDIntersectSubscriber::notifyIntersect(int i_id0, int i_id1, BkUniverse::eIntersectEventType eventID,
                                                      BkIntersectResult* ires, BkDynamicsResponseInput* dres)
{
    if (BkIntersectSubscriberList* list = listOf(i_id0, i_id1, eventID, false, "notifyIntersect"))
        list->notifyIntersect(eventID, ires, dres);
}

void BkInternalIDIntersectSubscriber::notifyDisjoint(int i_id, BkUniverse::eIntersectEventType eventID,
                                                     BkIntersectResult* ires)
{
    if (BkIntersectSubscriberList* list = listOf(i_id, eventID, false, "notifyDisjoint"))
        list->notifyDisjoint(eventID, ires);
}

void BkInternalIDIntersectSubscriber::notifyDisjoint(int i_id0, int i_id1, BkUniverse::eIntersectEventType eventID,
                                                     BkIntersectResult* ires)
{
    if (BkIntersectSubscriberList* list = listOf(i_id0, i_id1, eventID, false, "notifyDisjoint"))
        list->notifyDisjoint(eventID, ires);
}

// The ids of the pair's two geometries; a pair missing a geometry reaches nobody.
bool BkInternalIDIntersectSubscriber::pairIDs(BkIntersectResult* ires, int& id1, int& id2)
{
    // Both start as null because getCollisionGeometryPair leaves its outputs untouched when the
    // result has no pair.
    BkCollisionGeometry* g1 = nullptr;
    BkCollisionGeometry* g2 = nullptr;
    if (ires)
        ires->getCollisionGeometryPair(&g1, &g2);
    if (!g1 || !g2)
        return false;
    id1 = g1->getCollisionGeometryID();
    id2 = g2->getCollisionGeometryID();
    return true;
}

void BkInternalIDIntersectSubscriber::notifyIntersect(BkUniverse::eIntersectEventType eventID, BkIntersectResult* ires,
                                                      BkDynamicsResponseInput* dres)
{
    int id1 = 0, id2 = 0;
    // Testing the type here gives one warning for a bad value instead of one from each lookup
    // below, and stops before the result is read.
    if (!isEventType(eventID, "notifyIntersect") || !pairIDs(ires, id1, id2))
        return;
    notifyIntersect(id1, eventID, ires, dres);
    // When both geometries share an ID, a second call would notify the same list twice. The pair
    // list below is still notified, under the key (id, id).
    if (id2 != id1)
        notifyIntersect(id2, eventID, ires, dres);
    notifyIntersect(id1, id2, eventID, ires, dres);
}

void BkInternalIDIntersectSubscriber::notifyDisjoint(BkUniverse::eIntersectEventType type, BkIntersectResult* res)
{
    int id1 = 0, id2 = 0;
    if (!isEventType(type, "notifyDisjoint") || !pairIDs(res, id1, id2))
        return;
    notifyDisjoint(id1, type, res);
    // The same guard as for intersect events: one shared ID means one call to its list.
    if (id2 != id1)
        notifyDisjoint(id2, type, res);
    notifyDisjoint(id1, id2, type, res);
}

} // namespace Bk
