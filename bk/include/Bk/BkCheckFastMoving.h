#ifndef BK_CHECK_FAST_MOVING_H
#define BK_CHECK_FAST_MOVING_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The fast-moving check: before each solve, a dynamic part that would travel
/// more than the ratio of its own extent in one step is marked fast-moving. It
/// reads the universes' parts, so without a universe it marks nothing.

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"

namespace Bk {

class BkPart;

class BkCheckFastMoving : public BkFrameStepperOption::CheckSubscriber {
public:
    explicit BkCheckFastMoving(BkReal ratio = 0.25) : mCheckFastMovingRatio(ratio), mFailedPart(nullptr) {}

    void setCheckFastMovingRatio(BkReal ratio) { mCheckFastMovingRatio = ratio; }
    BkReal getCheckFastMovingRatio() const { return mCheckFastMovingRatio; }

private:
    BkReal mCheckFastMovingRatio;
    // The fast part, written once the check walks the universes' parts.
    [[maybe_unused]] BkPart* mFailedPart;
};

} // namespace Bk

BK_API_END

#endif
