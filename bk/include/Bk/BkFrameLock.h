#ifndef BK_FRAME_LOCK_H
#define BK_FRAME_LOCK_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkMemoryObject.h"
#include "Bk/BkReal.h"

namespace Bk {

class BkTimer;

/// Holds a host's frames to a fixed period in real time. Called once per frame,
/// doFrameLock sleeps away what is left of the period after the frame's work,
/// carries the error of the sleep over to the next frame, and keeps a filtered
/// estimate of the time step the simulation can afford within the given bounds;
/// the host may pass that estimate to the frame. Nothing in the library calls
/// it. A frame lock belongs to one thread and sleeps that thread.
class BkFrameLock : public BkMemoryObject {
public:
    enum TimeStepStatusEnum { kTimeStepInBound = 0, kTimeStepOverEstimated = 1, kTimeStepUnderEstimated = 2 };

    /// A period and estimate of 1/60 s, bounds 1/60 s and 0.05 s, a slack of 2 ms,
    /// a filter factor of 0.01 and a stopped timer.
    BkFrameLock();
    /// Copies the settings and the state, with a timer of its own, stopped.
    BkFrameLock(const BkFrameLock& other);
    BkFrameLock& operator=(const BkFrameLock&) = delete;
    ~BkFrameLock();

    /// Sets the period, the smallest slack and the bounds of the estimate; the
    /// estimate becomes the period. Warns when the bounds differ and the period
    /// lies outside them.
    void init(BkReal frameTime, BkReal minSleepTime, BkReal minTimeStep, BkReal maxTimeStep);
    /// Sleeps what is left of the period frameTime since the last call and returns the new estimate.
    BkReal doFrameLock(BkReal frameTime);

    /// The share of each frame's target that enters the estimate.
    void setTimeStepFilter(BkReal filter) { m_FilterTimeStep = filter; }
    /// The measured duration of the last frame's work.
    BkReal getLastOverAllTime() const { return m_OverAllTime; }
    /// Back to the constructed settings and state, the timer stopped.
    void reset();
    /// Where the estimate stands against its bounds, compared in single precision:
    /// below the lower one it is under-estimated, above the upper one over-estimated.
    TimeStepStatusEnum getTimeStepStatus() const;

private:
    BkReal m_FrameTimeLockRemains;
    BkReal m_MinSleepTime;
    BkReal m_MinTimeStep;
    BkReal m_MaxTimeStep;
    BkReal m_TimeStep;
    BkReal m_OverAllTime;
    BkReal m_FilterTimeStep;
    BkTimer* m_Timer;
};

} // namespace Bk

BK_API_END

#endif
