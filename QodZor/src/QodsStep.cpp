#include "QodsConstraintFrames.h"

#include "QoMessage.h"
#include "QodsServices.h"

namespace {

// A partition takes part in the coupling iterations until it has done its own limit.
inline bool unfinished(const StepperData* sd) { return sd->iteration < sd->max_iteration; }

// Partitions of fewer bodies than this share a unit with the one before them.
const int kSmallPartitionBodies = 4;

void setupPartition(StepperData* sd, int position)
{
    sd->iteration = 0;
    WorldStepper* model = sd->model();
    model->setup(sd->nb, sd->c, &sd->kp, sd->b, sd->lcp_solver(), sd->linear_solver().mat, sd->ct_solver());
    model->initialize();
    sd->partitionIndex = position;
}

void syncAndSolve(StepperData* sd)
{
    WorldStepper* model = sd->model();
    model->pre_sync_forces();
    model->get_forces();
}

// One of the caller's hooks on the partitions at positions 0 to n - 1, in order.
void eachPartition(void (*hook)(void*, int), void* context, unsigned n)
{
    for (unsigned k = 0; k < n; ++k) {
        hook(context, (int)k);
    }
}

void finishPartitionIteration(StepperData* sd)
{
    sd->model()->post_sync_forces();
    ++sd->iteration;
}

} // namespace

void BasePartitionWorkUnit::process() { count = 0; }

// The pool aborts, on the submitting thread, a unit it cannot queue. Skipping the
// work would leave partitions without setup or forces for the rest of the step, and
// a unit that kept its count would overflow when it is filled again.
void BasePartitionWorkUnit::abort() { process(); }

void BasePartitionWorkUnit::take(StepperData* sd, int position)
{
    partitionIndex[count] = position;
    stepperData[count] = sd;
    ++count;
}

void SetupPartitionWorkUnit::process()
{
    for (int k = 0; k < count; ++k) {
        setupPartition(stepperData[k], partitionIndex[k]);
    }
    count = 0;
}

void PreAndUpdatePartitionWorkUnit::process()
{
    for (int k = 0; k < count; ++k) {
        syncAndSolve(stepperData[k]);
        if (finish) {
            finishPartitionIteration(stepperData[k]);
        }
    }
    count = 0;
}

void UpdatePartitionWorkUnit::process()
{
    for (int k = 0; k < count; ++k) {
        stepperData[k]->model()->get_forces();
    }
    count = 0;
}

void AccelerationPartitionWorkUnit::process()
{
    for (int k = 0; k < count; ++k) {
        stepperData[k]->model()->computeAcceleration();
    }
    count = 0;
}

void FusedPartitionWorkUnit::process()
{
    for (int k = 0; k < count; ++k) {
        StepperData* sd = stepperData[k];
        if (hooks != nullptr) {
            hooks->before(hooks->context, partitionIndex[k]);
        }
        setupPartition(sd, partitionIndex[k]);
        if (unfinished(sd)) {
            syncAndSolve(sd);
            finishPartitionIteration(sd);
        }
        sd->model()->computeAcceleration();
        if (hooks != nullptr) {
            hooks->after(hooks->context, partitionIndex[k]);
        }
    }
    count = 0;
}

void CleanUpPartitionWorkUnit::process()
{
    for (int k = 0; k < count; ++k) {
        stepperData[k]->model()->cleanup();
    }
    count = 0;
}

void InternalConstraintFrames::fillWorkUnit(BasePartitionWorkUnit* wu, unsigned& i, unsigned n, bool all)
{
    if (all || unfinished(mSteppers[i])) {
        wu->take(mSteppers[i], (int)i);
    }
    // A large partition ends a unit that holds something already and is left for
    // the next one; while the unit is still empty, any partition may start it.
    while (i + 1 < n && wu->count < kQodsWorkUnitCapacity) {
        // The partitions are read in order from scattered records: fetch ahead.
        if (i + kQodsPrefetchDistance < n) {
            QodsPrefetchStepperData(mSteppers[i + kQodsPrefetchDistance]);
        }
        StepperData* next = mSteppers[i + 1];
        if (wu->count > 0 && next->nb >= kSmallPartitionBodies) {
            break;
        }
        ++i;
        if (all || unfinished(next)) {
            wu->take(next, (int)i);
        }
    }
}

int InternalConstraintFrames::getStepperDataMaxIteration() const
{
    int most = 1;
    for (unsigned k = 0; k < mCountPrimary; ++k) {
        if (mSteppers[k]->max_iteration > most) {
            most = mSteppers[k]->max_iteration;
        }
    }
    return most;
}

void InternalConstraintFrames::report() {}

void InternalConstraintFrames::runBatch()
{
    // One batch: every unit is queued before the first wake-up, so the workers drain
    // the queue without going back to sleep between units, where units added one by
    // one would each wake a worker that had just run dry. Empty units stay out: each
    // would cost a wait, and with many small partitions most units are empty.
    thread_pool->add(batch);
    for (Bk::BkThreadPool::WorkUnit* unit : batch) {
        unit->wait();
    }
}

template <class Unit> void InternalConstraintFrames::runAll(Bk::BkArray<Unit>& units, unsigned n)
{
    if (units.size() < n) {
        units.resize(n);
    }
    batch.clear();
    for (unsigned i = 0; i < n; ++i) {
        const unsigned start = i;
        fillWorkUnit(&units[start], i, n, true);
        prepareUnit(units[start]);
        batch.push_back(&units[start]);
    }
    runBatch();
}

template <class Unit> void InternalConstraintFrames::runUnfinished(Bk::BkArray<Unit>& units, unsigned first, unsigned n)
{
    batch.clear();
    size_t u = 0;
    for (unsigned i = first; i < n && u < units.size(); ++i) {
        fillWorkUnit(&units[u], i, n, false);
        if (units[u].count > 0) {
            batch.push_back(&units[u]);
            ++u;
        }
    }
    runBatch();
}

void InternalConstraintFrames::finishIteration(unsigned first, unsigned last)
{
    for (unsigned k = first; k < last; ++k) {
        StepperData* sd = mSteppers[k];
        if (unfinished(sd)) {
            finishPartitionIteration(sd);
        }
    }
}

void InternalConstraintFrames::setupPass(bool threadedRun)
{
    const unsigned P = mCountPrimary;
    const unsigned S = mCountSecondary;
    if (threadedRun) {
        runAll(setup_work_units, P);
    } else {
        // The bodies' records are read for the first time in this pass: they are
        // fetched a few partitions ahead, once the partition's body list has arrived.
        const unsigned ahead = kQodsPrefetchDistance / 2;
        for (unsigned k = 0; k < P; ++k) {
            if (k + kQodsPrefetchDistance < P) {
                QodsPrefetchStepperData(mSteppers[k + kQodsPrefetchDistance]);
                __builtin_prefetch(mSteppers[k + ahead]->b);
            }
            if (k + 2 < P) {
                QodsPrefetchPartitionBodies(mSteppers[k + 2]);
            }
            setupPartition(mSteppers[k], (int)k);
        }
    }
    for (unsigned k = P; k < P + S; ++k) {
        setupPartition(mSteppers[k], (int)k);
    }
    if (threadedRun) {
        const unsigned wanted = P > S ? P : S;
        if (pre_and_update_work_units.size() < wanted) {
            pre_and_update_work_units.resize(wanted);
            update_work_units.resize(wanted);
        }
    }
}

// The secondaries see the primaries' forces of the previous iteration, the primaries
// the secondaries' of this one.
void InternalConstraintFrames::couplingIteration(bool threadedRun)
{
    const unsigned P = mCountPrimary;
    const unsigned S = mCountSecondary;
    if (S > 0) {
        for (unsigned k = P; k < P + S; ++k) {
            if (unfinished(mSteppers[k])) {
                mSteppers[k]->model()->pre_sync_forces();
            }
        }
        if (threadedRun && S >= 2) {
            runUnfinished(update_work_units, P, P + S);
        } else {
            for (unsigned k = P; k < P + S; ++k) {
                if (unfinished(mSteppers[k])) {
                    mSteppers[k]->model()->get_forces();
                }
            }
        }
        finishIteration(P, P + S);
    }
    if (threadedRun && P > 1) {
        // Without secondaries no body is shared between partitions, so each
        // worker may add its partitions' forces to their bodies: the sums are
        // the serial ones, term for term, and the host is spared a pass over
        // every partition.
        const bool own = S == 0;
        for (PreAndUpdatePartitionWorkUnit& unit : pre_and_update_work_units) {
            unit.finish = own;
        }
        runUnfinished(pre_and_update_work_units, 0, P);
        if (!own) {
            finishIteration(0, P);
        }
    } else {
        for (unsigned k = 0; k < P; ++k) {
            StepperData* sd = mSteppers[k];
            if (unfinished(sd)) {
                syncAndSolve(sd);
                finishPartitionIteration(sd);
            }
        }
    }
}

void InternalConstraintFrames::accelerationPass(bool threadedRun)
{
    const unsigned P = mCountPrimary;
    if (threadedRun && P >= 2) {
        runAll(accel_work_units, P);
    } else {
        for (unsigned k = 0; k < P; ++k) {
            mSteppers[k]->model()->computeAcceleration();
        }
    }
}

// Each clean-up reads the partition's record, then its model, solver and scratch pool:
// the first is fetched well ahead, the others once the record has arrived.
void InternalConstraintFrames::cleanupPass()
{
    const unsigned all = mCountPrimary + mCountSecondary;
    for (unsigned k = 0; k < all; ++k) {
        if (k + 2 * kQodsPrefetchDistance < all) {
            QodsPrefetchStepperData(mSteppers[k + 2 * kQodsPrefetchDistance]);
        }
        if (k + kQodsPrefetchDistance < all) {
            QodsPrefetchPartitionMachinery(mSteppers[k + kQodsPrefetchDistance]);
        }
        mSteppers[k]->model()->cleanup();
    }
}

void InternalConstraintFrames::work(bool threadedRun, const QodsPartitionHooks* hooks)
{
    if (mCountPrimary == 0 && hooks == nullptr) {
        return;
    }
    if (threadedRun) {
        // The pool is asked for at every threaded step: a frame released and made
        // again between steps has a new one. Without a frame, or with a pool of no
        // workers (whose units would never run), the step runs serially.
        thread_pool = QodsFrameThreadPool();
        threadedRun = thread_pool != nullptr && thread_pool->getThreadCount() > 0;
    }
    const unsigned all = mCountPrimary + mCountSecondary;
    if (hooks != nullptr && !(threadedRun && mCountSecondary == 0)) {
        eachPartition(hooks->before, hooks->context, all);
        if (mCountPrimary == 0) {
            eachPartition(hooks->after, hooks->context, all);
            return;
        }
    }
    // Packed by the hooks in the fused pass, the partitions iterate once, as the caller
    // promised; their limits are not known before.
    const int K = hooks != nullptr && threadedRun && mCountSecondary == 0 ? 1 : getStepperDataMaxIteration();
    if (threadedRun && mCountSecondary == 0 && K == 1) {
        // Primaries that share no body and iterate once need nothing from one another
        // between the passes: each is set up, solved and accelerated in one go on its
        // worker, its records read once. Every partition does the serial path's
        // operations in the serial order, so the results are the same bit for bit.
        mHooks = hooks;
        runAll(fused_work_units, mCountPrimary);
        mHooks = nullptr;
        packed_in_pass += hooks != nullptr;
        hooks = nullptr;
    } else {
        setupPass(threadedRun);
        for (int it = 0; it < K; ++it) {
            couplingIteration(threadedRun);
        }
        accelerationPass(threadedRun);
    }
    cleanupPass();
    if (hooks != nullptr) {
        eachPartition(hooks->after, hooks->context, all);
    }
    report();
}

namespace {

void stepSlice(QodsConstraintFrames* F, int last, const QodsPartitionHooks* hooks)
{
    if (last) {
        if (F->step++ == 0) {
            QoInfo(12,
                   F->threaded > 0 ? "QodsStep: Using threaded version.\n" : "QodsStep: Not using threaded version.\n");
        }
    }
    InternalConstraintFrames* internal = static_cast<InternalConstraintFrames*>(F);
    internal->work(F->threaded > 0 && F->mCountPrimary > 1, hooks);
}

} // namespace

void QodsStep(QodsConstraintFrames* F, int last)
{
    if (F) {
        stepSlice(F, last, nullptr);
    }
}

void QodsStepPacking(QodsConstraintFrames* F, int last, const QodsPartitionHooks& hooks)
{
    if (F) {
        stepSlice(F, last, &hooks);
    }
}
