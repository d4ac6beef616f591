#ifndef BK_PARTITION_STATISTICS_H
#define BK_PARTITION_STATISTICS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"
#include "Bk/BkTimer.h"

namespace Bk {

/// The partition-statistics check: prints, for each solved slice of partitions,
/// the partitions with their sizes and the time of the solve, and after each step
/// the count of steps since the last rejected solve. It reads the universes'
/// partitions, so without a universe it prints nothing.
class BkPartitionStatistics : public BkFrameStepperOption::CheckSubscriber {
public:
    BkPartitionStatistics() : passes(0), counter(0), timer(false) {}

    /// Restarts the pass count; answers true.
    bool preUpdateForceCheck() override;
    /// Prints the slice's partitions and starts the timer; answers true.
    bool subPreUpdateForceCheck(BkPartitionFilter* filter) override;
    /// Stops the timer and prints the solve time, or the failure of an aborted step; answers true.
    bool subPostUpdateForceCheck(BkPartitionFilter* filter) override;
    /// Prints the count of steps since the last rejected solve and counts this one; answers true.
    bool postStepCheck() override;

    int passes;    ///< slices seen in the current solve
    int counter;   ///< steps since the last rejected solve
    BkTimer timer; ///< times the solve of one slice
};

} // namespace Bk

BK_API_END

#endif
