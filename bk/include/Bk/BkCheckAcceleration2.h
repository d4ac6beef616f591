#ifndef BK_CHECK_ACCELERATION2_H
#define BK_CHECK_ACCELERATION2_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"
#include <math.h>

namespace Bk {

class BkPart;
class BkConstraint;

/// The per-slice acceleration check: after each slice of partitions is solved, a
/// part of the slice whose linear or angular acceleration exceeds its threshold is
/// reported and aborts the step, and a callback that breaks (or its absence) makes
/// the slot answer false, which aborts it as well. The thresholds default to those
/// of BkCheckAcceleration and are held squared; the setters take and the getters
/// return the plain values. The library never makes one: a host installs it with
/// new in the options' check array, which then owns and deletes it.
class BkCheckAcceleration2 : public BkFrameStepperOption::CheckSubscriber {
public:
    BkCheckAcceleration2()
        : mCheckAccelerationLinear(100000), mCheckAccelerationAngular(10000), mFailedPart(nullptr),
          mFailedConstraint(nullptr)
    {}

    /// The largest linear and angular accelerations a part may reach; √100000 and 100 by default.
    void setLinearThreshold(BkReal threshold) { mCheckAccelerationLinear = threshold * threshold; }
    BkReal getLinearThreshold() const { return sqrt(mCheckAccelerationLinear); }
    void setAngularThreshold(BkReal threshold) { mCheckAccelerationAngular = threshold * threshold; }
    BkReal getAngularThreshold() const { return sqrt(mCheckAccelerationAngular); }

    /// Clears what the last walk recorded; answers true.
    bool preUpdateForceCheck() override;
    /// Tests every part of the slice's partitions.
    bool subPostUpdateForceCheck(BkPartitionFilter* filter) override;
    /// "BkCheckAcceleration: part %s exceeds max acceleration\n"
    bool output() override;

private:
    BkReal mCheckAccelerationLinear;  ///< squared
    BkReal mCheckAccelerationAngular; ///< squared
    BkPart* mFailedPart;              ///< the part that failed, not kept alive
    BkConstraint* mFailedConstraint;  ///< not written by this check
};

} // namespace Bk

BK_API_END

#endif
