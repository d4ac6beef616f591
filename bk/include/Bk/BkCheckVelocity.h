#ifndef BK_CHECK_VELOCITY_H
#define BK_CHECK_VELOCITY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"

#include <float.h>

namespace Bk {

class BkPart;

/// The velocity check: before each solve, a dynamic part moving or turning faster
/// than its threshold is reported and its too-fast velocity is brought down to the
/// threshold. Made without arguments both thresholds are the largest double, so it
/// never fires. The library never makes one: a host installs it with new in the
/// options' check array, which then owns and deletes it.
class BkCheckVelocity : public BkFrameStepperOption::CheckSubscriber {
public:
    explicit BkCheckVelocity(BkReal linear = DBL_MAX, BkReal angular = DBL_MAX)
        : mCheckVelocityLinear(linear), mCheckVelocityAngular(angular), mFailedPart(nullptr)
    {}

    /// Clamps the parts that are too fast; answers true.
    bool preUpdateForceCheck() override;
    /// "BkCheckVelocity: part %s is moving fast\n"
    bool output() override;

private:
    BkReal mCheckVelocityLinear;  ///< the largest linear speed
    BkReal mCheckVelocityAngular; ///< the largest angular speed
    BkPart* mFailedPart;          ///< the part last reported, not kept alive
};

} // namespace Bk

BK_API_END

#endif
