/*
 * Prints solver statistics through callbacks around the solve. preUpdateForceCheck() restarts the
 * pass count, then each pass prints one line per partition and is timed between
 * subPreUpdateForceCheck() and subPostUpdateForceCheck(). postStepCheck() reports and advances the
 * count of steps since the last abort. Every callback returns true.
 */
#include "Bk/BkPartitionStatistics.h"

#include "Bk/BkFrame.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPartitionFilter.h"

namespace Bk {

bool BkPartitionStatistics::preUpdateForceCheck()
{
    passes = 0;
    return true;
}

bool BkPartitionStatistics::subPreUpdateForceCheck(BkPartitionFilter* filter)
{
    const int count = filter->getPartitionCount();
    // The pass number is printed before it is advanced, so the first pass after a reset is 0.
    BkWarning(0, "  pass %d, %d partitions\n", passes++, count);
    for (int i = 0; i < count; ++i) {
        const BkPartitionFilter::Partition partition = filter->getPartition(i);
        const int constraints = partition.getConstraintCount();
        int rows = 0, contacts = 0, positionRows = 0;
        for (int c = 0; c < constraints; ++c) {
            const BkPartitionFilter::Constraint constraint = partition.getConstraint(c);
            const int n = constraint.getRowCount();
            rows += n;
            contacts += constraint.isContact();
            for (int r = 0; r < n; ++r) {
                positionRows += BkPartitionFilter::Constraint::isRowPosition(constraint.getRowMode(r));
            }
        }
        BkWarning(0,
                  partition.isPrimary() ? "  prim %d: solver=%d, coupling iteration=%d, %d parts, %d constraints, %d "
                                          "rows, %d contacts, %d position-based\n"
                                        : "  sec  %d: solver=%d, coupling iteration=%d, %d parts, %d constraints, %d "
                                          "rows, %d contacts, %d position-based\n",
                  i, static_cast<int>(partition.getConstraintSolver()), partition.getCouplingIterations(),
                  partition.getPartCount(), constraints, rows, contacts, positionRows);
    }
    // Started after the printing, so the output above is not part of the measured time.
    timer.start();
    return true;
}

bool BkPartitionStatistics::subPostUpdateForceCheck(BkPartitionFilter*)
{
    // Scaled by 1000 for the printout: 0.0125 is shown as 12.5.
    const BkReal milliseconds = timer.stop() * 1000;
    BkFrame* frame = BkFrame::currentInstance();
    if (frame && frame->getStepAborted()) {
        BkWarning(0, "  step failed: %g\n", milliseconds);
        // An aborted step restarts both counts, so the next postStepCheck() prints 0.
        passes = 0;
        counter = 0;
    } else {
        BkWarning(0, "  time to solve: %g\n", milliseconds);
    }
    return true;
}

bool BkPartitionStatistics::postStepCheck()
{
    BkWarning(0, "successiveValidStepCount=%d \n", counter);
    ++counter;
    return true;
}

} // namespace Bk
