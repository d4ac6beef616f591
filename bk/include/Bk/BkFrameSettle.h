#ifndef BK_FRAME_SETTLE_H
#define BK_FRAME_SETTLE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"

namespace Bk {

/// The settle check: before each solve it scales the velocities of every
/// dynamic part of the frame's universes by the settling factor, which brings a
/// scene to rest. It acts only on universes, so without one it leaves the step
/// as it is.
class BkFrameSettle : public BkFrameStepperOption::CheckSubscriber {
public:
    explicit BkFrameSettle(BkReal settlingFactor = 0.5) : mSettlingFactor(settlingFactor) {}

    /// The factor on the parts' velocities before each solve; 0.5 by default.
    void setSettlingFactor(BkReal factor) { mSettlingFactor = factor; }
    BkReal getSettlingFactor() const { return mSettlingFactor; }

    /// Scales the velocities of every dynamic part; answers true.
    bool preUpdateForceCheck() override;

private:
    BkReal mSettlingFactor;
};

} // namespace Bk

BK_API_END

#endif
