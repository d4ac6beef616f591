#include "Bk/BkTimer.h"
#include "Bk/BkMessage.h"

#include <time.h>

namespace Bk {

BkTimer::BkTimer(bool start) : mStarted(0), mStopped(0), mTotal(0), mRunning(false)
{
    if (start) {
        this->start();
    }
}

void BkTimer::reset()
{
    mStarted = mStopped = mTotal = 0;
    mRunning = false;
}

void BkTimer::start()
{
    if (mRunning) {
        BkWarning(0, "BkTimer: Timer already running.\n");
    }
    mRunning = true;
    mStarted = currentTimestamp();
}

BkTimer::Timestamp BkTimer::stop()
{
    mStopped = currentTimestamp();
    if (!mRunning) {
        BkWarning(0, "BkTimer: Timer is not running.\n");
    }
    const Timestamp elapsed = mStopped - mStarted;
    mTotal += elapsed;
    mRunning = false;
    return elapsed;
}

BkTimer::Timestamp BkTimer::getTime() const
{
    if (!mRunning) {
        BkWarning(0, "BkTimer: Timer is not running.\n");
    }
    return currentTimestamp() - mStarted;
}

namespace {
BkTimer::ClockFunction sClockFunction = nullptr;
}

BkTimer::ClockFunction BkTimer::setClockFunction(ClockFunction clock)
{
    const ClockFunction previous = sClockFunction;
    sClockFunction = clock;
    return previous;
}

BkTimer::Timestamp BkTimer::currentTimestamp()
{
    if (sClockFunction) {
        return sClockFunction();
    }
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace Bk
