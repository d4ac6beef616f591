#ifndef BK_CHECK_ACCELERATION_H
#define BK_CHECK_ACCELERATION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"
#include <math.h>

namespace Bk {

class BkPart;
class BkConstraint;

/// The acceleration check: after the solve, a dynamic part whose linear or
/// angular acceleration exceeds its threshold rejects the step. The thresholds
/// are held squared; the setters take and the getters return the plain values.
/// It reads the universes' parts, so without a universe it rejects nothing.
class BkCheckAcceleration : public BkFrameStepperOption::CheckSubscriber {
public:
    BkCheckAcceleration()
        : mCheckAccelerationLinear(100000), mCheckAccelerationAngular(10000), mFailedPart(nullptr),
          mFailedConstraint(nullptr)
    {}

    /// The largest linear and angular accelerations a part may reach; √100000 and 100 by default.
    void setLinearThreshold(BkReal threshold) { mCheckAccelerationLinear = threshold * threshold; }
    BkReal getLinearThreshold() const { return sqrt(mCheckAccelerationLinear); }
    void setAngularThreshold(BkReal threshold) { mCheckAccelerationAngular = threshold * threshold; }
    BkReal getAngularThreshold() const { return sqrt(mCheckAccelerationAngular); }

    /// After the solve: a part over a threshold is reported and aborts the step;
    /// answers false when the callback breaks or is missing.
    bool postUpdateForceCheck() override;
    /// "BkCheckAcceleration: part %s exceeds max acceleration\n"
    bool output() override;

private:
    BkReal mCheckAccelerationLinear;  ///< squared
    BkReal mCheckAccelerationAngular; ///< squared
    BkPart* mFailedPart;              ///< the part that failed the last walk, not kept alive
    BkConstraint* mFailedConstraint;  ///< not written by this check
};

} // namespace Bk

BK_API_END

#endif
