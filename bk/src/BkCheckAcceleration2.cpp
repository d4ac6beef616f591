/*
 * Makes the same acceleration test as a walk over the partitions of a filter instead of over whole
 * universes. The failed part and constraint are cleared before the step, and the failed part again
 * at the start of the check.
 */
#include "Bk/BkCheckAcceleration2.h"

#include "Bk/BkMessage.h"
#include "Bk/BkPartitionFilter.h"
#include "BkStepCheckWalks.h"

namespace Bk {

bool BkCheckAcceleration2::preUpdateForceCheck()
{
    mFailedPart = nullptr;
    mFailedConstraint = nullptr;
    return true;
}

bool BkCheckAcceleration2::subPostUpdateForceCheck(BkPartitionFilter* filter)
{
    mFailedPart = nullptr;
    bool result = true;
    for (int p = 0; p < filter->getPartitionCount(); ++p) {
        const BkPartitionFilter::Partition partition = filter->getPartition(p);
        for (int i = 0; i < partition.getPartCount(); ++i) {
            BkPart* part = partition.getPart(i).getBkPart();
            if (!part || !bkAccelerationExceeds(*part, mCheckAccelerationLinear, mCheckAccelerationAngular)) {
                continue;
            }
            // A refusal is only recorded here: the walk goes on to the remaining parts, and
            // mFailedPart is tested once, after all partitions.
            if (!bkAccelerationFailure(*this, part, mFailedPart)) {
                result = false;
            }
        }
    }
    if (mFailedPart) {
        bkAbortStep();
    }
    return result;
}

bool BkCheckAcceleration2::output()
{
    BkWarning(0, "BkCheckAcceleration: part %s exceeds max acceleration\n", mFailedPart ? mFailedPart->getName() : "");
    return true;
}

} // namespace Bk
