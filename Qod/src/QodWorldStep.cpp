#include <algorithm>
#include <float.h>
#include <limits.h>

#include "QoMemoryAPI.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodBodyForce.h"
#include "QodPack.h"
#include "QodServices.h"
#include "QodWorld.h"
#include "QodValueChecks.h"
#include "QodsConstraintFrames.h"
#include "QodsFrame.h"
#include "QoMessage.h"

namespace {

QoReal sOnePassSizeRatio = 128.0;
int sOnePassSizeThreshold = 128;
int sOnePassCountThreshold = 100;

enum { kModeAutomatic = 0, kModeOnePass = 1, kModeSliced = 2 };

// Partitions whose constraints cannot be built (no builder, or more rows than the record
// holds) are taken out before the row stores are sized; returns the partition's row bound.
int checkedRowBound(QodPartitionOutput* po, int p)
{
    QodBaseConstraint** list = po->constraints + po->constraintsStart[p];
    int n = po->constraintsSize[p];
    int rows = 0;
    int i = 0;
    while (i < n) {
        QodBaseConstraint* c = list[i];
        if (QodPackCanBuild(c)) {
            rows += c->bclH.max_rows;
            ++i;
            continue;
        }
        if (c->bclH.max_rows > 16)
            QoWarning(0,
                      "QodWorldStep: a constraint of type %d asks for %d rows, more than the 16 its record "
                      "holds; it is left out of the step.\n",
                      c->bclH.tag, c->bclH.max_rows);
        if (c->bclH.gflag > 0)
            --c->bclH.gflag;
        list[i] = list[--n];
    }
    po->constraintsSize[p] = n;
    return rows;
}

// Thread records only grow.
bool reserveThreadData(QodWorld* w, int n)
{
    if (w->max_thread_data >= n)
        return true;
    const int capacity = n > 2 * w->max_thread_data ? n : 2 * w->max_thread_data;
    void* grown = QoMemoryAPI_resize(w->thread_data, sizeof(QodWorldThreadData) * (size_t)capacity);
    if (!grown)
        return false;
    w->thread_data = (QodWorldThreadData*)grown;
    w->max_thread_data = capacity;
    return true;
}

int rowsOf(const QodWorld* w, int record)
{
    return w->partitionOutput.maxConstraintsRows[w->thread_data[record].partitionID];
}

int chooseMode(QodWorld* w, int mode, int n)
{
    QodWorldThreadData* td = w->thread_data;
    std::sort(td, td + n, ComparePartitionsMaxRows);
    if (mode == kModeAutomatic) {
        const bool threaded = QodsConstraintFramesGetThreaded(w->constraint_frames) > 0;
        const int first = rowsOf(w, 0);
        if (threaded && (n <= w->maxZorFrames ||
                         (n < sOnePassCountThreshold &&
                          (first < sOnePassSizeThreshold || (QoReal)first > (QoReal)rowsOf(w, 1) * sOnePassSizeRatio))))
            mode = kModeOnePass;
        else
            mode = kModeSliced;
        if (mode == kModeSliced)
            std::sort(td, td + n, ComparePartitionGroupAndSize);
    } else if (mode == kModeSliced) {
        std::sort(td, td + n, ComparePartitionGroupAndSize);
    }
    for (int i = 0; i < n; ++i) {
        td[i].frameID = i;
        w->partitionOutput.refIndex[i] = td[i].partitionID;
    }
    return mode;
}

int sliceEnd(const QodWorld* w, int mode, int start, int n, int F)
{
    if (mode != kModeSliced)
        return n;
    const QodPartitionOutput& po = w->partitionOutput;
    const int g = po.pgroupIndex[w->thread_data[start].partitionID];
    if (g != INT_MAX) {
        // A partition group is solved in one slice, however long it is.
        int end = start;
        while (end < n && po.pgroupIndex[w->thread_data[end].partitionID] == g)
            ++end;
        return end;
    }
    int length = F;
    for (int i = start; i < start + F && i < n; ++i)
        if (rowsOf(w, i) <= sOnePassSizeThreshold) {
            length = sOnePassCountThreshold;
            break;
        }
    if (length < 1)
        length = 1;
    return start + length < n ? start + length : n;
}

int secondaryCount(const QodWorld* w, int start, int end)
{
    int count = 0;
    for (int i = end - 1; i > start; --i) {
        if (w->partitionOutput.partition_type[w->thread_data[i].partitionID] != kQodPartitionSecondary)
            break;
        ++count;
    }
    return count;
}

// Fewer records than this are handled on the calling thread: a hand-over costs more.
const int kThreadedPassRecords = 512;
// Runs per worker: a few, so that a worker slowed by the shared machine is made up for.
const int kRunsPerWorker = 4;

// Calls fn on every record of a list, the list gathered in order and cut into runs that
// the pool's workers handle. Each call must touch its own record alone (and read only
// what no other call writes), so the results are the serial ones. False, having done
// nothing, when the solver is not threaded, the list is short or there is no pool with
// workers: the caller then walks the list itself.
template <class T, class Next> bool shareOut(QodWorld* w, T* head, int count, Next next, void (*fn)(QodWorld*, void*))
{
    if (QodWorldGetSolverThreaded(w) < 1 || count < kThreadedPassRecords)
        return false;
    Bk::BkThreadPool* pool = QodFrameThreadPool();
    if (!pool || pool->getThreadCount() == 0)
        return false;
    QodWorldRangeWork& work = *w->range_work;
    work.records.clear();
    if (work.records.capacity() < (size_t)count)
        work.records.reserve((size_t)count);
    for (T* r = head; r; r = next(r))
        work.records.push_back(r);
    const int n = (int)work.records.size();
    const int runs = (int)pool->getThreadCount() * kRunsPerWorker;
    const int length = (n + runs - 1) / runs;
    if (work.units.size() < (size_t)runs)
        work.units.resize((size_t)runs);
    work.batch.clear();
    for (int start = 0; start < n; start += length) {
        QodRangeWorkUnit& unit = work.units[work.batch.size()];
        unit.fn = fn;
        unit.w = w;
        unit.first = work.records.begin() + start;
        unit.count = n - start < length ? n - start : length;
        work.batch.push_back(&unit);
    }
    QodWorldRunBatch(pool, work.batch);
    return true;
}

// The graph data of the last step's partitioning is cleared and the strongest body of
// each constraint found again: per record, from the record and its bodies alone.
void resetConstraintGraph(QodWorld*, void* record)
{
    QodBaseConstraint* c = (QodBaseConstraint*)record;
    QodGraphEdgeDataReset(&c->head.edge_data);
    c->bclH.gflag = 0;
    QodConstraintUpdateStrongestBody(c);
}

void resetBodyGraph(QodWorld*, void* record)
{
    QodBody* b = (QodBody*)record;
    QodBodyGraphDataReset(b);
    b->processedByPartitioner = false;
}

// The slice [start, end) may be packed and read back inside the solve's pass, per
// partition on the workers: the solver is threaded, the slice's partitions are primaries
// that run no coupling iteration beyond the first (so nothing passes between them), no
// check of the frame is offered the packed slice before its solve or the solved one
// after it, and the step is not aborted already. A build function that aborts the step
// may then see other partitions solved; their forces go unused as the step's are.
bool packsWithTheSolve(const QodWorld* w, int start, int end)
{
    if (end - start < 2 || QodWorldGetSolverThreaded(w) < 1 || secondaryCount(w, start, end) > 0)
        return false;
    const QodPartitionOutput& po = w->partitionOutput;
    const int limit = w->params.k_params.coupling_iterations;
    for (int i = start; i < end; ++i) {
        const int p = w->thread_data[i].partitionID;
        if (po.partition_type[p] != kQodPartitionPrimary || (po.coupling_iterations[p] > 0 && limit > 0))
            return false;
    }
    return !QodFrameHasSliceChecks() && !QodFrameStepAborted();
}

struct SliceHooksContext {
    QodWorld* w;
    int start; // the slice's first record in the world's thread data
};

void packOne(void* context, int position)
{
    const SliceHooksContext* c = (const SliceHooksContext*)context;
    pre_process_partition(&c->w->thread_data[c->start + position]);
}

void unpackOne(void* context, int position)
{
    const SliceHooksContext* c = (const SliceHooksContext*)context;
    post_process_partition(&c->w->thread_data[c->start + position]);
}

} // namespace

void QodWorldStep(QodWorld* w, QoReal stepSize)
{
    if (!w || !QodValuePositive("QodWorldStep", stepSize, false))
        return;
    if (!w->enabledBodyHead) {
        w->finalSlicedStep = 0;
        return;
    }
    const int requestedMode = w->mSolverPartitionSplitting;
    w->params.timeStep = stepSize;
    QodWorldUpdateConstraintParameters(w);
    // Without a frame there are no step checks and nothing can abort the step.
    QodWorldResizeIfNeeded(w);

    // The strongest body is read from the bodies' kinds and groups, which the body pass
    // below leaves alone, so the two passes may each be shared out.
    auto nextConstraint = [](QodBaseConstraint* c) { return c->head.enabledNext; };
    if (!shareOut(w, w->enabledConstraintHead, w->nEnabledConstraints, nextConstraint, resetConstraintGraph))
        for (QodBaseConstraint* c = w->enabledConstraintHead; c; c = c->head.enabledNext)
            resetConstraintGraph(w, c);
    auto nextBody = [](QodBody* b) { return b->next; };
    if (!shareOut(w, w->bodyHead, w->nBodies, nextBody, resetBodyGraph))
        for (QodBody* b = w->bodyHead; b; b = b->next)
            resetBodyGraph(w, b);

    QodPartitionOutput* po = &w->partitionOutput;
    QodPartitionUpdate(w->enabledBodyHead, po, &w->partition_parameters);

    QodBodyForceUpdateAll(w);

    const int n = po->nPartitions;
    for (int p = 0; p < n; ++p)
        po->maxConstraintsRows[p] = checkedRowBound(po, p);
    if (n > 0 && !reserveThreadData(w, n)) {
        QoWarning(0, "QodWorldStep: no memory for the records of %d partitions; the step is not solved.\n", n);
        w->finalSlicedStep = 0;
        return;
    }
    for (int i = 0; i < n; ++i) {
        w->thread_data[i].w = w;
        w->thread_data[i].partitionID = i;
        w->thread_data[i].frameID = i;
        po->refIndex[i] = i;
    }
    const int mode = n >= 2 ? chooseMode(w, requestedMode, n) : requestedMode;
    const int F = n < w->maxZorFrames ? n : w->maxZorFrames;

    int start = 0;
    while (start < n) {
        const int end = sliceEnd(w, mode, start, n, F);
        QodsConstraintFramesResizeIfNeeded(w->constraint_frames, start, end, po->constraintsSize, po->bodiesSize,
                                           po->maxConstraintsRows, po->k_bodies, po->bodiesStart, po->refIndex,
                                           secondaryCount(w, start, end));
        if (start >= 1)
            for (int i = start; i < end; ++i)
                w->thread_data[i].frameID -= start;
        w->finalSlicedStep = end == n;
        if (packsWithTheSolve(w, start, end)) {
            // Each partition is packed, solved and read back on one worker, its records
            // read once; no check looks at the slice between those passes.
            SliceHooksContext context = {w, start};
            const QodsPartitionHooks hooks = {packOne, unpackOne, &context};
            QodsStepPacking(w->constraint_frames, w->finalSlicedStep, hooks);
        } else {
            process_all_threads(w, pre_process_partition, start, end);
            QodFrameUpdateForce(true, w, start, end);
            if (QodFrameStepAborted())
                break;
            QodsStep(w->constraint_frames, w->finalSlicedStep);
            process_all_threads(w, post_process_partition, start, end);
            QodFrameUpdateForce(false, w, start, end);
        }
        if (QodFrameStepAborted())
            break;
        start = end;
    }
    if (w->partition_parameters.auto_disable)
        TestSleepingPartitionGroup(po);
    w->finalSlicedStep = 0;
}

void QodWorldStepOne(QodWorld* w)
{
    if (w)
        QodWorldStep(w, QodWorldGetTimeStep(w));
}

void QodRangeWorkUnit::process()
{
    for (int i = 0; i < count; ++i)
        fn(w, first[i]);
    count = 0;
}

void QodRangeWorkUnit::abort() { process(); }

void QodWorldRunBatch(Bk::BkThreadPool* pool, const std::vector<Bk::BkThreadPool::WorkUnit*>& batch)
{
    pool->add(batch);
    for (Bk::BkThreadPool::WorkUnit* unit : batch)
        unit->wait();
}

namespace {

void integrateBody(QodWorld* w, void* record)
{
    QodBody* b = (QodBody*)record;
    QodsBodyIntegrate(&b->zorBody, QodWorldGetTimeStep(w));
    UpdateBodyTransform(b);
    QodBodyResetForces(b);
    if (w->safe_step)
        b->safeTime = DBL_MAX;
}

// After an aborted step the bodies keep their state and only lose their forces.
void clearBodyForces(QodWorld* w, void* record)
{
    QodBody* b = (QodBody*)record;
    QodBodyResetForces(b);
    if (w->safe_step)
        b->safeTime = DBL_MAX;
}

} // namespace

void QodWorldIntegrate(QodWorld* w)
{
    if (!w)
        return;
    const bool aborted = QodFrameStepAborted();
    void (*fn)(QodWorld*, void*) = aborted ? clearBodyForces : integrateBody;
    if (shareOut(
            w, w->enabledBodyHead, w->nEnabledBodies, [](QodBody* b) { return b->enabledNext; }, fn))
        return;
    for (QodBody* b = w->enabledBodyHead; b; b = b->enabledNext)
        fn(w, b);
}

QoBool QodWorldGetSolverFinalSlicedStep(const QodWorld* w) { return w->finalSlicedStep; }

void QodWorldSetQodWorldOnePassPartitionSizeRatio(QoReal ratio)
{
    if (ratio >= 1.0)
        sOnePassSizeRatio = ratio;
}
void QodWorldSetQodWorldOnePassPartitionSizeTreshold(unsigned size) { sOnePassSizeThreshold = (int)size; }
void QodWorldSetQodWorldOnePassPartitionCountTreshold(unsigned size) { sOnePassCountThreshold = (int)size; }

bool ComparePartitionsMaxRows(const QodWorldThreadData& a, const QodWorldThreadData& b)
{
    const QodPartitionOutput& po = a.w->partitionOutput;
    const int ta = po.partition_type[a.partitionID];
    const int tb = po.partition_type[b.partitionID];
    if (ta != tb)
        return ta == kQodPartitionPrimary;
    return po.maxConstraintsRows[a.partitionID] > po.maxConstraintsRows[b.partitionID];
}

namespace {
// Within a group: primaries that meet secondary constraints, then secondaries, then the rest.
int partitionClass(const QodPartitionOutput& po, int p)
{
    if (po.partition_type[p] == kQodPartitionSecondary)
        return 1;
    return po.sconstraintsSize[p] > 0 ? 0 : 2;
}
} // namespace

bool ComparePartitionGroupAndSize(const QodWorldThreadData& a, const QodWorldThreadData& b)
{
    const QodPartitionOutput& po = a.w->partitionOutput;
    const int ga = po.pgroupIndex[a.partitionID];
    const int gb = po.pgroupIndex[b.partitionID];
    if (ga != gb)
        return ga < gb;
    const int ca = partitionClass(po, a.partitionID);
    const int cb = partitionClass(po, b.partitionID);
    if (ca != cb)
        return ca < cb;
    return po.maxConstraintsRows[a.partitionID] > po.maxConstraintsRows[b.partitionID];
}

// --- solver settings that reach the solver partitions ------------------------------------

namespace {
template <class T> T setValidated(QodWorld* w, T QodsParameters::*field, T value)
{
    QodsParameters& p = w->params.k_params;
    const T old = p.*field;
    p.*field = value;
    if (!QodsValidateZorParameters(&p))
        p.*field = old;
    return old;
}
} // namespace

QodStepperModel QodWorldSetIntegrationModel(QodWorld* w, QodStepperModel m)
{
    return setValidated(w, &QodsParameters::stepper_model, m);
}
QodStepperModel QodWorldGetIntegrationModel(const QodWorld* w) { return w->params.k_params.stepper_model; }
QodLinearSolver QodWorldSetLinearSolver(QodWorld* w, QodLinearSolver m)
{
    return setValidated(w, &QodsParameters::linear_solver, m);
}
QodLinearSolver QodWorldGetLinearSolver(const QodWorld* w) { return w->params.k_params.linear_solver; }
QodStepperOptions QodWorldSetStepperOptions(QodWorld* w, QodStepperOptions m)
{
    return setValidated(w, &QodsParameters::stepper_options, m);
}
QodStepperOptions QodWorldGetStepperOptions(const QodWorld* w) { return w->params.k_params.stepper_options; }
void QodWorldSetFrameCouplingIterations(QodWorld* w, int frame, int n)
{
    QodsConstraintFramesSetFrameCouplingIterations(w->constraint_frames, frame, n);
}
int QodWorldSetSolverThreaded(QodWorld* w, int count)
{
    return QodsConstraintFramesSetThreaded(w->constraint_frames, count);
}
int QodWorldGetSolverThreaded(const QodWorld* w) { return QodsConstraintFramesGetThreaded(w->constraint_frames); }
void QodWorldPrintMemoryUsage(QodWorld* w) { QodsConstraintFramesPrintMemoryUsage(w->constraint_frames); }
