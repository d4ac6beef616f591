#ifndef BK_CHECK_FAST_MOVING_H
#define BK_CHECK_FAST_MOVING_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"

namespace Bk {

class BkPart;

/// The fast-moving check: before each solve, a dynamic part that would travel
/// more than the ratio of its own extent in one step is marked fast-moving. It
/// reads the universes' parts, so without a universe it marks nothing.
class BkCheckFastMoving : public BkFrameStepperOption::CheckSubscriber {
public:
    explicit BkCheckFastMoving(BkReal ratio = 0.25) : mCheckFastMovingRatio(ratio), mFailedPart(nullptr) {}

    /// The fraction of its own extent a part may travel in one step before it is marked fast-moving; 0.25 by default.
    void setCheckFastMovingRatio(BkReal ratio) { mCheckFastMovingRatio = ratio; }
    BkReal getCheckFastMovingRatio() const { return mCheckFastMovingRatio; }

    /// Marks fast-moving the parts that would travel more than the ratio of their extent; answers true.
    bool preUpdateForceCheck() override;
    /// "part %s is moving fast without setFastMoving enabled\n"
    bool output() override;

private:
    BkReal mCheckFastMovingRatio;
    BkPart* mFailedPart; ///< the part last reported, not kept alive
};

} // namespace Bk

BK_API_END

#endif
