#ifndef BK_TIMELINE_TIMELINE_H
#define BK_TIMELINE_TIMELINE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "BkTimeline/Event.h"

#include "Bk/BkThread.h"

#include <atomic>

namespace BkTimeline {

/// The process-wide log of timed events, in the order they were added, for profiling and
/// debugging. Recording is off until the host turns it on; while it is off, addMarker and
/// addInterval make nothing. Threads may add events concurrently: adding, first(), last()
/// and clear() take the timeline's recursive mutex, and the recording flag is atomic. Walking
/// the events and filling their metadata take no lock, and clear() deletes events other
/// threads may still hold (an open Interval*): both need a quiet timeline.
class Timeline {
public:
    /// The timeline, made on the first call and destroyed, with its events, at process exit.
    static Timeline& instance();

    /// The flag takes no lock: it is atomic, as threads read it while the host turns it.
    bool isRecording() const { return mRecording.load(); }
    void setRecording(bool recording) { mRecording.store(recording); }

    /// While recording, a new marker stamped now, appended; otherwise null.
    BkTimeline::Marker* addMarker();
    /// While recording, a new interval started now, appended; otherwise null. End it with end().
    BkTimeline::Interval* addInterval();
    /// Appends the event, recording or not, and takes ownership of it; null is ignored.
    void addEvent(Event* event);

    /// The oldest event, or null.
    Event* first() const;
    /// The newest event, or null.
    Event* last() const;
    /// Deletes every event.
    void clear();

private:
    Timeline();
    ~Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    Bk::BkThreadMutex* mMutex;
    std::atomic<bool> mRecording;
    Event* mFirst;
    Event* mLast;
};

} // namespace BkTimeline

BK_API_END

#endif
