#include "BkTimeline/Event.h"

#include "Bk/BkThread.h"
#include "Bk/BkTimer.h"

#include <stdint.h>

namespace BkTimeline {

namespace {

// The timer that stamps events, started when the library is loaded: made on first use, so
// that an event made by another static initialiser finds it running, and forced at load
// by sLoadTimer below.
Bk::BkTimer& loadTimer()
{
    static Bk::BkTimer timer(true);
    return timer;
}

Bk::BkTimer& sLoadTimer = loadTimer();

} // namespace

Timestamp now() { return static_cast<Timestamp>(loadTimer().getTime()); }

Event::Event() : mTimestamp(now()), mPrevious(nullptr), mNext(nullptr)
{
    mMetaData.integers["thread"] = static_cast<int>(reinterpret_cast<uintptr_t>(Bk::BkThreadGetID()));
}

Marker* Event::asMarker() { return static_cast<BkTimeline::Marker*>(this); }

Interval* Event::asInterval() { return static_cast<BkTimeline::Interval*>(this); }

void Interval::end() { mEndTimestamp = now(); }

} // namespace BkTimeline
