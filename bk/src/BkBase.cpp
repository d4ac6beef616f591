#include "Bk/BkBase.h"

#include "Bk/BkFrame.h"
#include "Bk/BkNameValidation.h"
#include "Bk/BkMutexScopedLock.h"
#include "Bk/BkThread.h"

#include <algorithm>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace Bk {

unsigned int BkBase::s_defaultBkBaseCounter = 0;
BkBase::Subscriber* BkBase::sConstructorSubscriber = nullptr;

namespace {

template <class List, class T> void eraseFirst(List* list, T* value)
{
    if (list) {
        list->eraseOnce(value);
    }
}

template <class List, class T> bool listContains(const List* list, T* value)
{
    return list && std::find(list->begin(), list->end(), value) != list->end();
}

} // namespace

BkBase::BkBase() : mCreationIndex(s_defaultBkBaseCounter++), mSubscriberMutex(nullptr)
{
    BkFrame* frame = BkFrame::currentInstance();
    if (!frame) {
        return;
    }
    frame->addBkBaseInstance(this);
    // The derived parts are not made yet: the subscriber sees a plain BkBase.
    if (sConstructorSubscriber) {
        sConstructorSubscriber->notify(kEventCreate, this);
    }
}

void BkBase::notifyDestroy(SubscriberCollection::List* list)
{
    if (!list || list->empty()) {
        return;
    }
    // A copy lets a subscriber remove itself (or others) while it is notified;
    // one removed during an earlier notification still hears.
    const SubscriberCollection::List copy(*list);
    for (SubscriberCollection::List::const_iterator it = copy.begin(); it != copy.end(); ++it) {
        (*it)->notify(kEventDestroy, this);
    }
}

BkBase::~BkBase()
{
    notifyDestroy(mSubscriberList.eventList(kEventDestroy));
    notifyDestroy(mSubscriberList.allEventsList());
    if (BkFrame* frame = BkFrame::currentInstance()) {
        frame->removeBkBaseInstance(this);
    }
    if (BkThreadMutex* mutex = __atomic_load_n(&mSubscriberMutex, __ATOMIC_ACQUIRE)) {
        BkThreadMutexDestroy(mutex);
    }
}

// Most objects never take a subscriber (a contact's own material is made for every new
// contact), so the recursive lock is made by the first subscriber operation rather than by
// the constructor. Two threads making it at once keep the first one stored.
BkThreadMutex* BkBase::subscriberMutex() const
{
    BkThreadMutex* mutex = __atomic_load_n(&mSubscriberMutex, __ATOMIC_ACQUIRE);
    if (mutex) {
        return mutex;
    }
    BkThreadMutex* made = BkThreadMutexCreate();
    if (!made) {
        return nullptr;
    }
    if (__atomic_compare_exchange_n(&mSubscriberMutex, &mutex, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        return made;
    }
    BkThreadMutexDestroy(made);
    return mutex;
}

const IDVector& BkBase::getIDVector()
{
    static const IDVector ids = makeIDVector(kBkBase_ID, nullptr);
    return ids;
}

bool BkBase::isOfExactClassType(int inType) const { return inType == kBkBase_ID; }

bool BkBase::isOfClassType(int inType) const { return isOfExactClassType(inType); }

IDVector BkBase::makeIDVector(int ownID, const IDVector* parent)
{
    IDVector ids;
    ids.push_back(ownID);
    if (parent) {
        for (IDVector::const_iterator it = parent->begin(); it != parent->end(); ++it) {
            ids.push_back(*it);
        }
    }
    return ids;
}

bool BkBase::containsClassID(const IDVector& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

const char* BkBase::getName() const
{
    if (mName.empty()) {
        // Naming goes through the virtual setName, like any other name; the
        // generated name is part of the object's state, not of its constness.
        const_cast<BkBase*>(this)->setCombinedName("default", getClassName(), SIZE_MAX);
    }
    return mName.c_str();
}

void BkBase::setName(const char* name) { setNameBase(name); }

void BkBase::setNameBase(const char* iName)
{
    if (!iName) {
        mName.clear();
        return;
    }
    const std::string replaced = BkNameValidation::replaceRestrictedCharacters(iName, '_');
    mName.assign(replaced.data(), replaced.size());
}

void BkBase::setCombinedName(const char* base, const char* name, size_t i)
{
    enum { kBufferSize = 256, kBaseMax = 197, kBeforeNumberMax = 248 };
    char buffer[kBufferSize];
    size_t length = base ? strnlen(base, kBaseMax) : 0;
    memcpy(buffer, base ? base : "", length);
    buffer[length++] = '_';
    // The name part may bring the text up to kBeforeNumberMax characters.
    const size_t nameRoom = kBeforeNumberMax - length;
    const size_t nameLength = name ? strnlen(name, nameRoom) : 0;
    memcpy(buffer + length, name ? name : "", nameLength);
    length += nameLength;
    const int number = static_cast<int>(i == SIZE_MAX ? mCreationIndex : i);
    snprintf(buffer + length, kBufferSize - length, "_%i", number);
    setName(buffer);
}

void BkBase::resetBkBaseCounter() { s_defaultBkBaseCounter = 0; }

void BkBase::addSubscriber(Subscriber* subscriber)
{
    BkMutexScopedLock lock(subscriberMutex());
    if (SubscriberCollection::List* list = mSubscriberList.makeAllEventsList()) {
        list->push_back(subscriber);
    }
}

void BkBase::addSubscriber(Event event, Subscriber* subscriber)
{
    BkMutexScopedLock lock(subscriberMutex());
    if (SubscriberCollection::List* list = mSubscriberList.makeEventList(event)) {
        list->push_back(subscriber);
    }
}

void BkBase::removeSubscriber(Event event, Subscriber* subscriber)
{
    BkMutexScopedLock lock(subscriberMutex());
    eraseFirst(mSubscriberList.eventList(event), subscriber);
}

void BkBase::removeSubscriber(Subscriber* subscriber)
{
    BkMutexScopedLock lock(subscriberMutex());
    eraseFirst(mSubscriberList.allEventsList(), subscriber);
    for (int e = 0; e < EVENT_NUM; ++e) {
        eraseFirst(mSubscriberList.eventList(static_cast<Event>(e)), subscriber);
    }
}

bool BkBase::isSubscribed(Event event, Subscriber* subscriber) const
{
    BkMutexScopedLock lock(subscriberMutex());
    return listContains(mSubscriberList.eventList(event), subscriber);
}

bool BkBase::isSubscribed(Subscriber* subscriber) const
{
    BkMutexScopedLock lock(subscriberMutex());
    if (listContains(mSubscriberList.allEventsList(), subscriber)) {
        return true;
    }
    for (int e = 0; e < EVENT_NUM; ++e) {
        if (listContains(mSubscriberList.eventList(static_cast<Event>(e)), subscriber)) {
            return true;
        }
    }
    return false;
}

} // namespace Bk
