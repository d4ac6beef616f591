#include "BkTimeline/Timeline.h"

#include "Bk/BkMutexScopedLock.h"

namespace BkTimeline {

namespace {

// While recording, a new event of the kind, stamped now and appended; otherwise null.
template <typename Kind> Kind* addWhileRecording(Timeline& timeline)
{
    if (!timeline.isRecording()) {
        return nullptr;
    }
    Kind* event = new Kind();
    timeline.addEvent(event);
    return event;
}

} // namespace

Timeline& Timeline::instance()
{
    static Timeline timeline;
    return timeline;
}

Timeline::Timeline() : mMutex(Bk::BkThreadMutexCreate()), mRecording(false), mFirst(nullptr), mLast(nullptr) {}

Timeline::~Timeline()
{
    clear();
    Bk::BkThreadMutexDestroy(mMutex);
}

Marker* Timeline::addMarker() { return addWhileRecording<Marker>(*this); }

Interval* Timeline::addInterval() { return addWhileRecording<Interval>(*this); }

void Timeline::addEvent(Event* event)
{
    if (!event) {
        return;
    }
    Bk::BkMutexScopedLock lock(mMutex);
    event->mPrevious = mLast;
    event->mNext = nullptr;
    if (mLast) {
        mLast->mNext = event;
    } else {
        mFirst = event;
    }
    mLast = event;
}

Event* Timeline::first() const
{
    Bk::BkMutexScopedLock lock(mMutex);
    return mFirst;
}

Event* Timeline::last() const
{
    Bk::BkMutexScopedLock lock(mMutex);
    return mLast;
}

void Timeline::clear()
{
    Bk::BkMutexScopedLock lock(mMutex);
    Event* event = mFirst;
    while (event) {
        Event* next = event->mNext;
        delete event;
        event = next;
    }
    mFirst = nullptr;
    mLast = nullptr;
}

} // namespace BkTimeline
