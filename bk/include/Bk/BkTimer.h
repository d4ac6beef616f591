#ifndef BK_TIMER_H
#define BK_TIMER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

namespace Bk {

/// A wall-clock stopwatch on the real-time clock. Each stop() adds the run to a
/// total. Starting a running timer, or stopping or reading a stopped one, warns
/// and goes on.
class BkTimer {
public:
    /// A point in time, or a duration, in seconds.
    typedef double Timestamp;

    /// A zeroed, stopped timer, started at once when asked.
    explicit BkTimer(bool start = false);

    /// Zeroes every field and stops.
    void reset();
    /// Starts a run now (warns "BkTimer: Timer already running.\n" when running, and restarts).
    void start();
    /// Ends the run now, adds it to the total and returns its seconds. A stopped
    /// timer warns "BkTimer: Timer is not running.\n" and measures from its last start.
    Timestamp stop();
    /// Seconds since the last start (with the warning above when stopped).
    Timestamp getTime() const;
    /// Seconds of the last run: the last stop minus the last start.
    Timestamp getLastTime() const { return mStopped - mStarted; }
    /// Seconds of all runs since the last reset.
    Timestamp getTotalTime() const { return mTotal; }
    bool isRunning() const { return mRunning; }

    /// Now on the real-time clock, in seconds, or on the clock put in its place.
    static Timestamp currentTimestamp();
    /// A source of timestamps in seconds.
    typedef Timestamp (*ClockFunction)();
    /// Puts a clock in the place of the real-time clock for every timer (null
    /// brings the real-time clock back) and returns the one it replaces, so that
    /// the timed behaviour of the frame can be driven by a clock the caller controls.
    static ClockFunction setClockFunction(ClockFunction clock);
    static Timestamp difference(Timestamp a, Timestamp b) { return a - b; }
    static Timestamp sum(Timestamp a, Timestamp b) { return a + b; }
    /// Timestamps are already seconds.
    static double toSeconds(Timestamp t) { return t; }

private:
    Timestamp mStarted;
    Timestamp mStopped;
    Timestamp mTotal;
    bool mRunning;
};

} // namespace Bk

BK_API_END

#endif
