#ifndef BK_TIMELINE_EVENT_H
#define BK_TIMELINE_EVENT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <map>
#include <string>

namespace BkTimeline {

/// Seconds since the library was loaded. A float: about 1 ms resolution after 2.3 hours
/// of process time, 8 ms after a day.
typedef float Timestamp;

/// Seconds elapsed on the process-wide timer started when the library was loaded.
Timestamp now();

/// Named values an event carries, one map per kind, ordered by name.
struct MetaData {
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> booleans;
    std::map<std::string, int> integers;
    std::map<std::string, double> reals;
};

class Marker;
class Interval;

/// An event of the timeline: a time stamp, metadata and its neighbours in the timeline.
/// It is stamped now when made and carries the integer "thread", the creating thread's
/// BkThreadGetID() narrowed to an int (its low bits: it identifies the thread, it is not a
/// handle). The timeline owns the events added to it.
class Event {
public:
    enum Type { Marker = 0, Interval = 1 };

    virtual ~Event() {}
    virtual Type getType() const = 0;

    Timestamp getTime() const { return mTimestamp; }
    /// The metadata, which the caller may fill (without a lock).
    MetaData& getMetaData() { return mMetaData; }
    const MetaData& getMetaData() const { return mMetaData; }
    /// The neighbours in the timeline. Walking them takes no lock: walk only while no
    /// thread clears the timeline.
    Event* previous() const { return mPrevious; }
    Event* next() const { return mNext; }
    /// This event as the derived class, unchecked: look at getType() first.
    BkTimeline::Marker* asMarker();
    BkTimeline::Interval* asInterval();

protected:
    Event();

private:
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    friend class Timeline;

    Timestamp mTimestamp;
    MetaData mMetaData;
    Event* mPrevious;
    Event* mNext;
};

/// A point in time.
class Marker : public Event {
public:
    Marker() {}
    Type getType() const override { return Event::Marker; }
};

/// A span of time, from its creation to end().
class Interval : public Event {
public:
    Interval() : mEndTimestamp(0) {}
    Type getType() const override { return Event::Interval; }

    /// Stamps the end now.
    void end();
    /// The end, 0 until end().
    Timestamp getEnd() const { return mEndTimestamp; }
    /// The end minus the start: negative until end().
    Timestamp getDuration() const { return mEndTimestamp - getTime(); }

private:
    Timestamp mEndTimestamp;
};

} // namespace BkTimeline

BK_API_END

#endif
