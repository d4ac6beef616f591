#include <limits.h>

#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodPartitioner.h"

namespace {

bool anyBodyMoving(const QodPartitionOutput* po, int p)
{
    const int start = po->bodiesStart[p];
    for (int i = 0; i < po->bodiesSize[p]; ++i)
        if (QodBodyIsMovingTest(po->bodies[start + i]))
            return true;
    return false;
}

void putToSleep(QodBody* b)
{
    QodBodyDisable(b);
    QodBodyResetForces(b);
    QodBodyResetVelocityAndAcceleration(b);
}

} // namespace

void QodAutoDisableLastPartition(QodPartitionOutput* po)
{
    const int p = po->nPartitions - 1;
    if (p < 0)
        return;
    if (po->bodiesSize[p] > 0) {
        // A partition that met secondary constraints belongs to a group; the group test
        // at the end of the step decides for all its members at once.
        if (po->forceAwake[p] || po->sconstraintsSize[p] || anyBodyMoving(po, p))
            return;
        const int start = po->bodiesStart[p];
        for (int i = 0; i < po->bodiesSize[p]; ++i) {
            QodBody* b = po->bodies[start + i];
            if (b->partitionIndex == p)
                putToSleep(b);
        }
    }
    // The partition's constraints are not packed this step; their mark goes back so that
    // a later partition of the same step that reaches them again still builds their rows.
    for (int i = 0; i < po->constraintsSize[p]; ++i) {
        QodBaseConstraint* c = po->constraints[po->constraintsStart[p] + i];
        if (c->bclH.gflag > 0)
            --c->bclH.gflag;
    }
    --po->nPartitions;
    po->totalBodies -= po->bodiesSize[p];
    po->totalConstraints -= po->constraintsSize[p];
}

void TestSleepingPartitionGroup(QodPartitionOutput* po)
{
    // The breadth-first queue is idle once partitioning is over; its storage holds the
    // awake mark of each group, indexed by the group's smallest partition. That index is
    // a primary partition, and every primary holds a body, so it fits the body capacity.
    void** awake = po->scratch1;
    const int n = po->nPartitions;
    void* const kAwake = po;
    auto grouped = [&](int p) {
        const int g = po->pgroupIndex[p];
        return po->partition_type[p] == kQodPartitionPrimary && g != INT_MAX && g >= 0 && g < po->maxBodies;
    };
    for (int p = 0; p < n; ++p)
        if (grouped(p))
            awake[po->pgroupIndex[p]] = nullptr;
    for (int p = 0; p < n; ++p)
        if (grouped(p) && !awake[po->pgroupIndex[p]] && anyBodyMoving(po, p))
            awake[po->pgroupIndex[p]] = kAwake;
    for (int p = 0; p < n; ++p) {
        if (!grouped(p) || awake[po->pgroupIndex[p]])
            continue;
        const int start = po->bodiesStart[p];
        for (int i = 0; i < po->bodiesSize[p]; ++i)
            putToSleep(po->bodies[start + i]);
    }
}
