#include "QodPack.h"

#include <float.h>
#include <math.h>

#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodServices.h"
#include "QodVectorOps.h"
#include "QodWorld.h"
#include "QodcBuilderFrame.h"
#include "QodsConstraintFrames.h"
#include "QodsConstraints.h"

namespace {

// The per-row arrays of the record (multipliers, errors, flags, relaxation) hold 16 rows.
const int kRecordRows = 16;

void applyBodyLoads(QodBody* b, QoReal stepSize, const QodWorldParams* params)
{
    QodsBody& z = b->zorBody;
    if (b->constraintList)
        z.flags |= kQodsBodyFlagIsConstrained;
    else
        z.flags &= ~kQodsBodyFlagIsConstrained;
    for (int k = 0; k < 3; ++k)
        z.force[k] += b->mass * params->gravity[k];
    ++b->enabledTime;
    if (b->impulseAdded) {
        // An impulse gathered between steps acts as a force over the coming step.
        b->impulseAdded = 0;
        for (int k = 0; k < 3; ++k) {
            z.force[k] += b->impulseLinear[k] / stepSize;
            z.torque[k] += b->impulseAngular[k] / stepSize;
            b->impulseLinear[k] = 0.0;
            b->impulseAngular[k] = 0.0;
        }
    }
}

} // namespace

bool QodPackCanBuild(const QodBaseConstraint* c)
{
    return c->head.bclFunction && c->bclH.max_rows >= 0 && c->bclH.max_rows <= kRecordRows;
}

QoReal QodPartitionGetSafeTime(const QodPartitionOutput* po, int i)
{
    QoReal t = DBL_MAX;
    const int start = po->bodiesStart[i];
    for (int k = 0; k < po->bodiesSize[i]; ++k)
        if (po->bodies[start + k]->safeTime < t)
            t = po->bodies[start + k]->safeTime;
    return t;
}

int QodPackPartition(QodPartitionOutput* po, unsigned partitionindex, QoReal stepSize, QodWorldParams* params,
                     const QodcConstraintParameters* bcl_params, QodsConstraints* constraints)
{
    const int p = (int)partitionindex;
    const int bodiesStart = po->bodiesStart[p];
    const int nBodies = po->bodiesSize[p];
    // A secondary partition's bodies got their loads in their primary partition.
    if (po->partition_type[p] == kQodPartitionPrimary)
        for (int i = 0; i < nBodies; ++i)
            applyBodyLoads(po->bodies[bodiesStart + i], stepSize, params);

    ZelAssoc* entries = po->indices + bodiesStart;
    for (int i = 0; i < nBodies; ++i) {
        entries[i].p = po->k_bodies[bodiesStart + i];
        entries[i].idx = i;
    }
    // The store reads the map only while rows are pushed, below.
    ZelAssocArray map = {nBodies, entries};
    ZelAssocArraySort(&map);
    QodsConstraintsSetIndices(constraints, &map);

    QodBaseConstraint** list = po->constraints + po->constraintsStart[p];
    int nConstraints = po->constraintsSize[p];
    if (nConstraints == 0) {
        QodsConstraintsReset(constraints, 0, 0, nBodies);
        QodsConstraintsSetIndices(constraints, nullptr);
        return QodsConstraintsGetNumRows(constraints);
    }
    int rows = 0;
    for (int i = 0; i < nConstraints; ++i)
        rows += list[i]->bclH.max_rows > 0 ? list[i]->bclH.max_rows : 0;
    rows = (rows + 3) & ~3;
    QodsConstraintsReset(constraints, rows, nConstraints, nBodies);
    QodsConstraintsStartPartition(constraints);
    int i = 0;
    while (i < nConstraints) {
        QodBaseConstraint* c = list[i];
        --c->bclH.gflag;
        const int before = constraints->n_constraints;
        // A constraint the store did not take (no rows, or no solver body left in it)
        // has no entry to read back, so it leaves this step's partition.
        bool kept = QodPackCanBuild(c) && c->head.bclFunction(constraints, &c->bclH, bcl_params) != 0 &&
                    constraints->n_constraints > before;
        if (kept) {
            ++i;
        } else {
            list[i] = list[--nConstraints];
        }
    }
    po->constraintsSize[p] = nConstraints;
    QodsConstraintsEndPartition(constraints);
    QodsConstraintsSetIndices(constraints, nullptr);
    return QodsConstraintsGetNumRows(constraints);
}

namespace {

// Bounds of the proportional friction records: the coefficient times the load across
// the friction axis.
void updateProportionalFriction(QodBaseConstraint* c)
{
    QodcConstraintHeader& h = c->bclH;
    QoMatrix4 W[6];
    QoVector3 lever[6];
    QoReal d01[3];
    QodcComputeWorldFrames(&h, W, lever, d01);
    const double* F = h.b[0] ? c->head.resultForce[0] : c->head.resultForce[1];
    bool updated = false;
    const int n = h.n_bodies < 6 ? h.n_bodies : 6;
    for (int i = 0; i < 6; ++i) {
        Bk::BkConstraintFriction& f = h.friction[i];
        if (!f.getEnabled() || !f.getProportional())
            continue;
        const int ref = f.getPartReferenceIndex();
        if (ref < 0 || ref >= n)
            continue;
        const QoReal* a = W[ref][i % 3];
        const QoReal along = QoDot3(F, a);
        QoReal across[3];
        for (int k = 0; k < 3; ++k)
            across[k] = F[k] - along * a[k];
        f.setMaxForce(f.getCoefficient() * sqrt(QoDot3(across, across)));
        updated = true;
    }
    h.hasProportionalFriction = updated;
}

} // namespace

void QodUnpackPartition(QodsConstraints* constraints, unsigned partitionindex, QodPartitionOutput* po)
{
    const int p = (int)partitionindex;
    QodBaseConstraint** list = po->constraints + po->constraintsStart[p];
    for (int k = 0; k < po->constraintsSize[p]; ++k) {
        QodBaseConstraint* c = list[k];
        QodcConstraintHeader& h = c->bclH;
        QodsConstraintsGetForces(constraints, k, h.b, h.n_bodies < 6 ? h.n_bodies : 6, c->head.resultForce,
                                 c->head.resultTorque, h.lambda, h.phi, h.dynamic_flags);
        // A temporary weak mark lasts one step.
        c->head.weak &= ~1;
        if (h.hasProportionalFriction)
            updateProportionalFriction(c);
    }
}

void ProcessPartitionWorkUnit::process()
{
    for (int i = 0; i < count; ++i)
        fn(td[i]);
    count = 0;
}

// --- per-partition steps and their dealing to the thread pool -------------------------------

namespace {

// The solver group of a partition: a primary's is the user group of its first body; a
// secondary's is the universe's coupling group, else the secondary group of its first
// body's grouping. Without a grouping the raw group stays, and the world's parameters apply.
int solverGroup(const QodWorld* w, int p)
{
    const QodPartitionOutput& po = w->partitionOutput;
    const QodsBody* first = po.k_bodies[po.bodiesStart[p]];
    if (po.partition_type[p] == kQodPartitionPrimary)
        return first->user_group;
    const int coupling = QodUniverseCouplingGroup(w->universe);
    if (coupling >= 0)
        return coupling;
    const int group = first->user_group;
    if (group >= 0 && group < w->n_groupings)
        return w->groupings[group]->secondaryid;
    return group;
}

const QodGrouping* groupingOf(const QodWorld* w, int g)
{
    return g >= 0 && g < w->n_groupings ? w->groupings[g] : nullptr;
}

} // namespace

void* pre_process_partition(void* data)
{
    QodWorldThreadData* td = (QodWorldThreadData*)data;
    QodWorld* w = td->w;
    QodPartitionOutput* po = &w->partitionOutput;
    QodsConstraintFrames* F = w->constraint_frames;
    const int p = td->partitionID;
    const int f = td->frameID;

    int& iterations = po->coupling_iterations[p];
    if (iterations > w->params.k_params.coupling_iterations)
        iterations = w->params.k_params.coupling_iterations;
    QodsConstraintFramesSetFrameCouplingIterations(F, f, iterations);
    QodsConstraints* rows = QodsConstraintFramesGetFrame(F, f);
    QodsConstraintsSetType(rows, po->partition_type[p] == kQodPartitionPrimary ? kQodsConstraintsPrimary
                                                                               : kQodsConstraintsSecondary);
    const int g = po->bodiesSize[p] > 0 ? solverGroup(w, p) : -1;

    // The world's step, cut to the partition's safe time when that is shorter.
    QoReal h = QodWorldGetTimeStep(w);
    if (w->safe_step) {
        const QoReal t = QodPartitionGetSafeTime(po, p);
        const QoReal cut = t > h ? h : t;
        if (cut != 0.0)
            h = cut;
    }
    const QodGrouping* grouping = groupingOf(w, g);
    const bool grouped = grouping && w->partition_parameters.auto_grouping == kQodPartitionUserGrouping;
    QodPackPartition(po, (unsigned)p, h, &w->params, grouped ? &grouping->bcl_params : &w->params.bcl_params, rows);

    // The partition keeps its own frame and scratch memory whatever parameters it takes.
    QodsParameters* kp = QodsConstraintFramesGetZorParameters(F, f);
    void* pool = kp->memory_pool;
    QoMemoryPool* handler = kp->memory_pool_handler;
    const uint64_t poolSize = kp->memory_pool_size;
    const uint64_t poolNeeded = kp->memory_pool_needed;
    *kp = grouping ? grouping->k_params : w->params.k_params;
    kp->memory_pool = pool;
    kp->memory_pool_handler = handler;
    kp->memory_pool_size = poolSize;
    kp->memory_pool_needed = poolNeeded;
    kp->zor_frame = QodsConstraintFramesGetZorFrame(F, f);
    kp->stepsize = h;
    return nullptr;
}

void* post_process_partition(void* data)
{
    QodWorldThreadData* td = (QodWorldThreadData*)data;
    QodUnpackPartition(QodsConstraintFramesGetFrame(td->w->constraint_frames, td->frameID), (unsigned)td->partitionID,
                       &td->w->partitionOutput);
    return nullptr;
}

bool QodPackDealWorkUnits(QodWorld* w, thread_function fn, int threadStart, int threadEnd)
{
    ProcessPartitionWorkUnits* units = w->partition_work_units;
    const int n = threadEnd - threadStart;
    if (!units || n < 1)
        return false;
    // The units are kept by the world and only grow, so steady steps allocate nothing.
    if (units->size() < (size_t)n) {
        units->resize((size_t)n);
        if (units->size() < (size_t)n)
            return false;
    }
    for (int u = 0; u < n; ++u)
        (*units)[(size_t)u].init(fn);
    // A unit takes following records while they are small: a partition of 11 bodies or
    // more runs alone, and partitions of up to 5 bodies follow one of up to 10. The unit
    // of a run is the one at the run's first record, so the others stay empty.
    const QodPartitionOutput& po = w->partitionOutput;
    int s = threadStart;
    while (s < threadEnd) {
        ProcessPartitionWorkUnit& unit = (*units)[(size_t)(s - threadStart)];
        unit.add(&w->thread_data[s]);
        int last = s;
        int next = s + 1;
        while (next < threadEnd && unit.getCount() < ProcessPartitionWorkUnit::kMaxRecords &&
               po.bodiesSize[w->thread_data[last].partitionID] <= 10 &&
               po.bodiesSize[w->thread_data[next].partitionID] <= 5) {
            unit.add(&w->thread_data[next]);
            last = next++;
        }
        s = next;
    }
    return true;
}

void process_all_threads(QodWorld* w, thread_function fn, int threadStart, int threadEnd)
{
    Bk::BkThreadPool* pool = QodFrameThreadPool();
    const int n = threadEnd - threadStart;
    // A pool without workers would never run the units.
    if (QodWorldGetSolverThreaded(w) < 1 || n < 2 || !pool || pool->getThreadCount() == 0 ||
        !QodPackDealWorkUnits(w, fn, threadStart, threadEnd)) {
        for (int i = threadStart; i < threadEnd; ++i)
            fn(&w->thread_data[i]);
        return;
    }
    // Units left empty by the dealing would only cost a hand-over each.
    ProcessPartitionWorkUnits& units = *w->partition_work_units;
    std::vector<Bk::BkThreadPool::WorkUnit*>& batch = w->range_work->batch;
    batch.clear();
    for (int u = 0; u < n; ++u)
        if (units[(size_t)u].getCount() > 0)
            batch.push_back(&units[(size_t)u]);
    QodWorldRunBatch(pool, batch);
}
