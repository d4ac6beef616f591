/*
 * Tests a process-wide event list that records markers and intervals while a flag is on. addMarker
 * and addInterval return null when recording is off; otherwise they append an event stamped with
 * its time and creating thread, which the list then owns. The tests walk the list through first(),
 * next() and previous(), and a fixture turns recording off and empties the list around each test.
 * Since clear deletes the events, no event pointer may be used after it.
 */
#include "BkTimeline/Timeline.h"

#include "Bk/BkThread.h"
#include "Bk/BkTimer.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

using BkTimeline::Event;
using BkTimeline::Timeline;

namespace {

// The "thread" entry the events of the calling thread carry.
int thisThread() { return static_cast<int>(reinterpret_cast<uintptr_t>(Bk::BkThreadGetID())); }

// The timeline is process-wide: each test starts and ends with it quiet, empty and off.
class BkTimelineTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        // Turned off before clearing, so that no marker can be recorded between the two calls.
        timeline().setRecording(false);
        timeline().clear();
    }
    static Timeline& timeline() { return Timeline::instance(); }
};

// A second name for the same fixture: TEST_F uses it as the suite name, so the threaded test can
// be selected or left out on its own.
typedef BkTimelineTest BkTimelineThreaded;

// A clock that continues from the real time read when it is installed, moved by the test:
// the timeline's timer started at load on the real-time clock.
Bk::BkTimer::Timestamp sClockBase = 0;
// Seconds added to the base. The clock stands still until a test changes this, so elapsed time is
// exact rather than dependent on sleeps.
Bk::BkTimer::Timestamp sClockStep = 0;
Bk::BkTimer::Timestamp steppedClock() { return sClockBase + sClockStep; }

} // namespace

TEST_F(BkTimelineTest, RecordingOffMakesNoEvent)
{
    EXPECT_FALSE(timeline().isRecording());
    EXPECT_EQ(timeline().addMarker(), nullptr);
    EXPECT_EQ(timeline().addInterval(), nullptr);
    EXPECT_EQ(timeline().first(), nullptr);
    EXPECT_EQ(timeline().last(), nullptr);

    timeline().setRecording(true);
    Event* kept = timeline().addMarker();
    ASSERT_NE(kept, nullptr);
    // Turning recording off only stops new events; those already recorded stay in the list.
    timeline().setRecording(false);
    EXPECT_EQ(timeline().addMarker(), nullptr);
    EXPECT_EQ(timeline().addInterval(), nullptr);
    EXPECT_EQ(timeline().first(), kept);
    EXPECT_EQ(timeline().last(), kept);

    // An event added directly is appended whatever the flag says.
    BkTimeline::Marker* direct = new BkTimeline::Marker();
    // Hands the marker over to the list: the test does not delete it, the clear in TearDown does.
    timeline().addEvent(direct);
    EXPECT_EQ(timeline().last(), direct);
    EXPECT_EQ(kept->next(), direct);
}

TEST_F(BkTimelineTest, EventsAreLinkedBothWaysInCreationOrderAndCarryTheirThread)
{
    timeline().setRecording(true);
    BkTimeline::Marker* first = timeline().addMarker();
    BkTimeline::Interval* second = timeline().addInterval();
    BkTimeline::Marker* third = nullptr;
    int otherThread = 0;
    std::thread([&] {
        third = timeline().addMarker();
        // Read inside the thread, as the value differs for each thread. The join right after it
        // fixes the order: the third marker is in the list before any check runs.
        otherThread = thisThread();
    }).join();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);

    EXPECT_EQ(timeline().first(), first);
    EXPECT_EQ(timeline().last(), third);
    EXPECT_EQ(first->previous(), nullptr);
    EXPECT_EQ(first->next(), second);
    EXPECT_EQ(second->previous(), first);
    EXPECT_EQ(second->next(), third);
    EXPECT_EQ(third->previous(), second);
    EXPECT_EQ(third->next(), nullptr);

    EXPECT_EQ(first->getType(), Event::Marker);
    EXPECT_EQ(second->getType(), Event::Interval);
    EXPECT_EQ(timeline().first()->asMarker(), first);
    EXPECT_EQ(timeline().first()->next()->asInterval(), second);
    EXPECT_LE(first->getTime(), second->getTime());
    EXPECT_LE(second->getTime(), third->getTime());

    // Each carries the integer "thread" of its creating thread, and nothing else yet.
    EXPECT_EQ(first->getMetaData().integers.at("thread"), thisThread());
    EXPECT_EQ(second->getMetaData().integers.at("thread"), thisThread());
    EXPECT_EQ(third->getMetaData().integers.at("thread"), otherThread);
    EXPECT_NE(otherThread, thisThread());
    const BkTimeline::MetaData& metaData = static_cast<const Event*>(first)->getMetaData();
    EXPECT_EQ(metaData.integers.size(), 1u);
    EXPECT_TRUE(metaData.strings.empty());
    EXPECT_TRUE(metaData.booleans.empty());
    EXPECT_TRUE(metaData.reals.empty());
    // getMetaData() gives a reference into the event, so this write is found again when the event
    // is reached through the list.
    first->getMetaData().strings["phase"] = "collide";
    EXPECT_EQ(timeline().first()->getMetaData().strings.at("phase"), "collide");
}

TEST_F(BkTimelineTest, AnIntervalLastsFromItsStartToItsEnd)
{
    // Read before the clock is swapped. Starting from real time keeps the event times positive, as
    // the timeline counts from a start taken on the real clock.
    sClockBase = Bk::BkTimer::currentTimestamp();
    sClockStep = 0;
    const Bk::BkTimer::ClockFunction realClock = Bk::BkTimer::setClockFunction(&steppedClock);
    timeline().setRecording(true);
    BkTimeline::Interval* interval = timeline().addInterval();
    ASSERT_NE(interval, nullptr);
    const BkTimeline::Timestamp start = interval->getTime();
    EXPECT_GT(start, 0); // seconds since the library was loaded
    // An open interval has an end of 0, so its duration is 0 minus its start: one begun at 3
    // seconds reads -3. A negative duration thus marks an interval that has not ended.
    EXPECT_EQ(interval->getEnd(), 0);
    EXPECT_LT(interval->getDuration(), 0) << "not ended yet";
    EXPECT_EQ(interval->getDuration(), -start);

    sClockStep = 2.5;
    // The tolerance leaves room for rounding, because the differences come from far larger clock
    // values.
    EXPECT_NEAR(BkTimeline::now() - start, 2.5, 1e-3);
    interval->end();
    EXPECT_NEAR(interval->getEnd() - start, 2.5, 1e-3);
    EXPECT_EQ(interval->getDuration(), interval->getEnd() - interval->getTime());
    EXPECT_NEAR(interval->getDuration(), 2.5, 1e-3);
    // The clock function is shared by all timers, so later tests need the real one back.
    Bk::BkTimer::setClockFunction(realClock);
}

TEST_F(BkTimelineTest, ClearDeletesEveryEvent)
{
    // Clearing an empty list is allowed and leaves it empty.
    timeline().clear();
    EXPECT_EQ(timeline().first(), nullptr);
    EXPECT_EQ(timeline().last(), nullptr);

    // Events left behind would show as leaks under LeakSanitizer.
    timeline().setRecording(true);
    for (int i = 0; i < 50; ++i) {
        timeline().addMarker();
        timeline().addInterval()->end();
    }
    timeline().clear();
    EXPECT_EQ(timeline().first(), nullptr);
    EXPECT_EQ(timeline().last(), nullptr);
    // Clearing does not touch the recording flag: the next marker is recorded at once and is both
    // first and last.
    EXPECT_NE(timeline().addMarker(), nullptr);
    EXPECT_EQ(timeline().first(), timeline().last());
}

TEST_F(BkTimelineThreaded, EightThreadsAddMarkersWhileANinthTogglesRecording)
{
    const int kThreads = 8;
    const int kMarkers = 1000;
    struct Worker {
        int thread = 0;
        // A plain int is enough: only the worker's own thread changes it, and the test reads it
        // after the join.
        int made = 0; // the addMarker calls that returned an event
    };
    // Sized in full before any thread starts, because each thread keeps a reference to its
    // element.
    std::vector<Worker> workers(kThreads);
    std::atomic<int> running(kThreads);
    timeline().setRecording(true);

    std::thread toggler([&] {
        // The count starts at eight, before this thread is launched, so toggling goes on until the
        // last worker is done.
        while (running.load() > 0) {
            // Reading and then setting are two separate steps, which works because no other thread
            // changes the flag meanwhile.
            timeline().setRecording(!timeline().isRecording());
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> threads;
    for (Worker& worker : workers) {
        threads.emplace_back([&worker, &running] {
            worker.thread = thisThread();
            for (int i = 0; i < kMarkers; ++i) {
                // Success is judged by the returned pointer alone. Asking isRecording() first
                // would prove nothing, since the flag may change before the marker is made.
                if (Timeline::instance().addMarker()) {
                    ++worker.made;
                }
            }
            --running;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    toggler.join();

    // Consistently linked, and each thread's markers are exactly those it was given.
    std::map<int, int> found;
    const Event* previous = nullptr;
    for (const Event* event = timeline().first(); event; event = event->next()) {
        // Going forward while comparing each back link finds a broken link in either direction. At
        // the end, previous must be the list's last event, or null for an empty list.
        EXPECT_EQ(event->previous(), previous);
        ++found[event->getMetaData().integers.at("thread")];
        previous = event;
    }
    EXPECT_EQ(previous, timeline().last());
    for (const Worker& worker : workers) {
        EXPECT_LE(worker.made, kMarkers);
        // A worker that always met recording turned off has no entry; the lookup then creates one
        // with 0, which matches its made count.
        EXPECT_EQ(found[worker.thread], worker.made);
    }
}
