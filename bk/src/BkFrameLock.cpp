#include "Bk/BkFrameLock.h"

#include "Bk/BkMessage.h"
#include "Bk/BkThread.h"
#include "Bk/BkTimer.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <new>

namespace Bk {

namespace {

// The single-precision values of the defaults.
const BkReal kDefaultMinSleepTime = static_cast<BkReal>(0.002f);
const BkReal kDefaultMinTimeStep = static_cast<BkReal>(1.0f / 60.0f);
const BkReal kDefaultMaxTimeStep = static_cast<BkReal>(0.05f);
const BkReal kDefaultFilterTimeStep = static_cast<BkReal>(0.01f);
const BkReal kSmallestBoundGap = static_cast<BkReal>(1e-5f);
const BkReal kSmallestSleep = static_cast<BkReal>(1e-9f);

BkTimer* createStoppedTimer()
{
    void* block = BkMemory::create(sizeof(BkTimer));
    if (!block) {
        BkFatalError(0, "BkFrameLock : out of memory\n");
        abort();
    }
    return new (block) BkTimer(false);
}

} // namespace

BkFrameLock::BkFrameLock() : m_Timer(createStoppedTimer()) { reset(); }

BkFrameLock::BkFrameLock(const BkFrameLock& other)
    : m_FrameTimeLockRemains(other.m_FrameTimeLockRemains), m_MinSleepTime(other.m_MinSleepTime),
      m_MinTimeStep(other.m_MinTimeStep), m_MaxTimeStep(other.m_MaxTimeStep), m_TimeStep(other.m_TimeStep),
      m_OverAllTime(other.m_OverAllTime), m_FilterTimeStep(other.m_FilterTimeStep), m_Timer(createStoppedTimer())
{}

BkFrameLock::~BkFrameLock()
{
    m_Timer->~BkTimer();
    BkMemory::destroy(m_Timer);
}

void BkFrameLock::reset()
{
    m_FrameTimeLockRemains = 0;
    m_MinSleepTime = kDefaultMinSleepTime;
    m_MinTimeStep = kDefaultMinTimeStep;
    m_MaxTimeStep = kDefaultMaxTimeStep;
    m_TimeStep = 1.0 / 60.0;
    m_OverAllTime = 0;
    m_FilterTimeStep = kDefaultFilterTimeStep;
    m_Timer->reset();
}

void BkFrameLock::init(BkReal frameTime, BkReal minSleepTime, BkReal minTimeStep, BkReal maxTimeStep)
{
    if (minTimeStep != maxTimeStep && (minTimeStep > frameTime || frameTime > maxTimeStep)) {
        BkWarning(0, "BkFrameLock::init : bad frame rate consistency.\n");
    }
    m_TimeStep = frameTime;
    m_OverAllTime = 0;
    m_MinSleepTime = minSleepTime;
    m_MinTimeStep = minTimeStep;
    m_MaxTimeStep = maxTimeStep;
}

BkReal BkFrameLock::doFrameLock(BkReal frameTime)
{
    m_OverAllTime = 0;
    const bool adapt = fabs(m_MaxTimeStep - m_MinTimeStep) >= kSmallestBoundGap;
    // The timer has run since the end of the previous call: the host's work.
    if (m_Timer->isRunning()) {
        m_OverAllTime = m_Timer->stop();
    }
    const BkReal remain = frameTime - m_OverAllTime + m_FrameTimeLockRemains;
    const bool slept = remain > kSmallestSleep;
    if (slept) {
        m_Timer->start();
        BkThreadMicroSleep(static_cast<unsigned long>(remain * 1e6));
        // What the sleep fell short of (or overshot) is made up in the next frame.
        m_FrameTimeLockRemains = remain - m_Timer->stop();
    } else {
        m_FrameTimeLockRemains = 0;
    }
    if (adapt) {
        // Much slack means the simulation could afford a smaller step, too little a larger one.
        BkReal target = frameTime;
        if (slept && remain > m_MinSleepTime) {
            target = std::max(m_MinTimeStep, frameTime - (remain - m_MinSleepTime));
        }
        if (remain < m_MinSleepTime) {
            target = std::min(m_MaxTimeStep, frameTime + (m_MinSleepTime - remain));
        }
        m_TimeStep = (1 - m_FilterTimeStep) * m_TimeStep + m_FilterTimeStep * target;
    }
    m_Timer->start();
    return m_TimeStep;
}

BkFrameLock::TimeStepStatusEnum BkFrameLock::getTimeStepStatus() const
{
    // The bounds are single-precision values: compared at that precision, the
    // default estimate 1/60 sits on its lower bound instead of just below it.
    const float estimate = static_cast<float>(m_TimeStep);
    if (estimate < static_cast<float>(m_MinTimeStep)) {
        return kTimeStepUnderEstimated;
    }
    if (estimate > static_cast<float>(m_MaxTimeStep)) {
        return kTimeStepOverEstimated;
    }
    return kTimeStepInBound;
}

} // namespace Bk
