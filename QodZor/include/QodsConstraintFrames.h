#ifndef QODS_CONSTRAINT_FRAMES_H
#define QODS_CONSTRAINT_FRAMES_H

#include "QodsExport.h"
QODS_API_BEGIN

/// The solver partitions of one slice of the world step and the step that solves
/// them.
///
/// StepperData is one solver partition: its row store, a window into the world's
/// body array, its own parameter set with its own frame, and its scratch memory.
/// QodsConstraintFrames holds every partition made so far (primaries and
/// secondaries, kept between steps) and lists the current slice's in mSteppers:
/// the primaries first, then the secondaries. A primary partition is an
/// independent problem; a secondary one carries coupling constraints whose bodies
/// also belong to primaries, and QodsStep reconciles the two through coupling
/// iterations that exchange forces in the bodies' cf and ct.
///
/// With the set threaded and more than one primary, the setup, the primaries'
/// coupling iterations and the accelerations run as work units on the current
/// frame's thread pool (several small partitions to a unit). Each partition's
/// bodies, rows, matrix, solver and scratch memory are touched by one thread only,
/// and every pass that writes the accumulators of shared bodies runs on the
/// caller's thread, so no lock is taken. Everything else here runs on the thread
/// that steps the world.

#include "Bk/BkArray.h"
#include "Bk/BkThreadPool.h"
#include "QoChunk.h"
#include "QoMemoryAPI.h"
#include "QodsBody.h"
#include "QodsConstraints.h"
#include "QodsFrame.h"
#include "QodsParameters.h"

#include <stddef.h>
#include <stdint.h>
#include <vector>

/// One solver partition.
struct StepperData {
    QodsConstraints* c = nullptr; ///< the row store, owned
    QodsBody** b = nullptr;       ///< the bodies (borrowed window into the world's body array)
    int32_t nb = 0;               ///< number of bodies
    QodsFrame* kf = nullptr;      ///< the partition's own frame
    QodsParameters kp;            ///< the partition's own parameter set
    QoChunk mc;                   ///< growable scratch buffer behind kp.memory_pool
    int32_t max_iteration = 0;    ///< coupling-iteration limit for the current step
    int32_t iteration = 0;        ///< coupling iterations done in the current step
    int32_t partitionIndex = -1;  ///< position in the step, -1 until set up

    /// The stepper model at index stepper_model of kp in kf (not bounds-checked:
    /// QodsValidateZorParameters reports a bad index).
    WorldStepper* model() const { return kf->stepper_models[kp.stepper_model]; }
    /// The constraint solver at index ct_solver of kp; an index beyond the slots or
    /// an empty slot falls back to solver 0, with one warning per frame.
    constraint_solver* ct_solver();
    /// The LCP function at index solver_function of kp (not bounds-checked).
    lcp_solver_function lcp_solver() const { return kf->lcp_solvers[kp.lcp_parameters.solver_function]; }
    /// The linear-solver entry at index linear_solver of kp (not bounds-checked).
    QodsLinearSolverEntry& linear_solver() const { return kf->linear_solvers[kp.linear_solver]; }
};

/// The most partitions one work unit carries.
const int kQodsWorkUnitCapacity = 16;

/// How many partitions ahead the serial passes over a slice fetch the records they
/// will read: with thousands of partitions every record is far from the cache.
const unsigned kQodsPrefetchDistance = 8;

/// Starts fetching a partition's record into the cache.
inline void QodsPrefetchStepperData(const StepperData* sd)
{
    const char* p = reinterpret_cast<const char*>(sd);
    for (size_t line = 0; line < sizeof(StepperData); line += 64) {
        __builtin_prefetch(p + line);
    }
}

/// Starts fetching the row store, model and scratch pool of a partition whose record
/// is already in the cache.
inline void QodsPrefetchPartitionMachinery(const StepperData* sd)
{
    __builtin_prefetch(sd->c);
    __builtin_prefetch(sd->kp.memory_pool_handler);
    // Addresses inside the frame, taken without reading it: a read would wait.
    if (sd->kf) {
        __builtin_prefetch(sd->kf->stepper_models);
        __builtin_prefetch(&sd->kf->stable_model);
    }
}

/// Starts fetching the solver records of a partition's bodies (at most the first
/// four), whose body list is already in the cache: the setup reads their transform,
/// inertia, velocities and momenta.
inline void QodsPrefetchPartitionBodies(const StepperData* sd)
{
    const int n = sd->nb < 4 ? sd->nb : 4;
    for (int i = 0; i < n; ++i) {
        const char* p = reinterpret_cast<const char*>(sd->b[i]);
        for (size_t line = 0; line < sizeof(QodsBody); line += 64) {
            __builtin_prefetch(p + line);
        }
    }
}

/// Work on up to 16 partitions, run one after another on one worker in the order
/// they were added. Every kind empties the unit (count 0) when it has run.
class BasePartitionWorkUnit : public Bk::BkThreadPool::WorkUnit {
public:
    int32_t partitionIndex[kQodsWorkUnitCapacity] = {};   ///< positions in mSteppers of the partitions carried
    StepperData* stepperData[kQodsWorkUnitCapacity] = {}; ///< the partitions carried
    int32_t count = 0;                                    ///< partitions carried

    /// Empties the unit.
    void process() override;
    /// Runs process() on the calling thread: a unit the pool cannot take still does
    /// its partitions' work and is left empty.
    void abort() override;

    /// Appends the partition at position of the slice.
    void take(StepperData* sd, int position);
};

/// Resets each partition's iteration count, sets it up through its model and
/// records its position.
class SetupPartitionWorkUnit : public BasePartitionWorkUnit {
public:
    void process() override;
};

/// pre_sync_forces, then get_forces, of each partition; with finish set also
/// post_sync_forces and one more iteration, for partitions whose bodies no other
/// partition of the pass shares.
class PreAndUpdatePartitionWorkUnit : public BasePartitionWorkUnit {
public:
    bool finish = false; ///< the unit ends each partition's iteration itself
    void process() override;
};

/// get_forces of each partition.
class UpdatePartitionWorkUnit : public BasePartitionWorkUnit {
public:
    void process() override;
};

/// computeAcceleration of each partition.
class AccelerationPartitionWorkUnit : public BasePartitionWorkUnit {
public:
    void process() override;
};

/// Work of the caller's on each partition of a slice around its solve: before runs
/// just ahead of the partition's setup (the caller packs its rows there), after just
/// behind its accelerations (the caller reads its forces there), each with the
/// partition's position in the slice, on the thread that solves the partition.
struct QodsPartitionHooks {
    void (*before)(void* context, int position);
    void (*after)(void* context, int position);
    void* context;
};

/// Setup, the one coupling iteration (pre_sync_forces, get_forces, post_sync_forces)
/// and computeAcceleration of each partition in turn: the passes of a slice whose
/// partitions share no body and iterate once, run as one so that each partition's
/// records are read once a step. With hooks, each partition is also packed before and
/// read after, in the same unit.
class FusedPartitionWorkUnit : public BasePartitionWorkUnit {
public:
    const QodsPartitionHooks* hooks = nullptr; ///< the caller's work around each partition, or null
    void process() override;
};

/// cleanup of each partition (the step cleans up serially and makes none).
class CleanUpPartitionWorkUnit : public BasePartitionWorkUnit {
public:
    void process() override;
};

/// The set of solver partitions of one slice.
class QodsConstraintFrames {
public:
    Bk::BkArray<StepperData*> mStepperPrimary;   ///< owned primaries, made on demand, kept between steps
    Bk::BkArray<StepperData*> mStepperSecondary; ///< owned secondaries, likewise
    Bk::BkArray<StepperData*> mSteppers;         ///< the slice: used primaries in order, then used secondaries
    uint32_t mCountPrimary = 0;                  ///< primaries in the slice
    uint32_t mCountSecondary = 0;                ///< secondaries in the slice
    QoMemoryAPIStruct* mem = nullptr;            ///< allocator of the row stores
    int32_t threaded = 1;                        ///< partitions run on the thread pool when positive
    QoReal coupling_tolerance = 0;               ///< kept and returned by its accessors only
    int32_t step = 0;                            ///< steps run with the last-slice flag set
    int32_t packed_in_pass = 0;                  ///< slices QodsStepPacking packed inside the fused pass
    Bk::BkThreadPool* thread_pool = nullptr;     ///< the current frame's pool, taken at each threaded step
    Bk::BkArray<SetupPartitionWorkUnit> setup_work_units;
    Bk::BkArray<PreAndUpdatePartitionWorkUnit> pre_and_update_work_units;
    Bk::BkArray<UpdatePartitionWorkUnit> update_work_units;
    Bk::BkArray<AccelerationPartitionWorkUnit> accel_work_units;
    Bk::BkArray<FusedPartitionWorkUnit> fused_work_units;
    /// The units of one pass, handed to the pool in one call; kept so that its
    /// storage is reused from pass to pass.
    std::vector<Bk::BkThreadPool::WorkUnit*> batch;

    /// Destroys every owned partition.
    virtual ~QodsConstraintFrames();

    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* block);
};

/// The only kind of set ever made: the step's passes over the slice.
class InternalConstraintFrames : public QodsConstraintFrames {
public:
    /// Setup, coupling iterations, accelerations and clean-up of the slice;
    /// nothing when it has no primary partition. Threaded without secondaries and with
    /// one coupling iteration, the first three run as one pass (FusedPartitionWorkUnit).
    /// With hooks (the slice not yet packed, see QodsStepPacking) the hooks run in that
    /// pass; otherwise every partition's before runs ahead of the passes and its after
    /// behind the clean-up, in the slice's order.
    void work(bool threaded, const QodsPartitionHooks* hooks = nullptr);
    /// Adds partitions from position i of mSteppers (below n) to the empty unit wu.
    /// With all set every partition is taken; otherwise only unfinished ones. Once
    /// the unit holds a partition, one of 4 or more bodies ends it, as do 16
    /// partitions. On return i is the last position examined.
    void fillWorkUnit(BasePartitionWorkUnit* wu, unsigned& i, unsigned n, bool all);
    /// The largest max_iteration among the primaries, at least 1.
    int getStepperDataMaxIteration() const;
    /// Does nothing.
    void report();

private:
    /// The hooks of the slice being solved by QodsStepPacking, for its fused units.
    const QodsPartitionHooks* mHooks = nullptr;

    /// Gives a fused unit the slice's hooks; other units take nothing.
    void prepareUnit(FusedPartitionWorkUnit& unit) const { unit.hooks = mHooks; }
    void prepareUnit(BasePartitionWorkUnit&) const {}
    /// Fills units[start position] for every run of the first n partitions and
    /// runs the units on the pool (setup and accelerations).
    template <class Unit> void runAll(Bk::BkArray<Unit>& units, unsigned n);
    /// Fills units with the unfinished partitions of [first, n) and runs them on the pool.
    template <class Unit> void runUnfinished(Bk::BkArray<Unit>& units, unsigned first, unsigned n);
    /// Hands the units of batch to the pool in one call, then waits for each in order.
    void runBatch();
    /// post_sync_forces and one more iteration for each unfinished partition of [first, last).
    void finishIteration(unsigned first, unsigned last);
    /// Setup of every partition: the primaries on the pool when threaded.
    void setupPass(bool threaded);
    /// One coupling iteration of the unfinished secondaries, then of the unfinished primaries.
    void couplingIteration(bool threaded);
    /// Accelerations of the primaries.
    void accelerationPass(bool threaded);
    /// Clean-up of every partition, serially.
    void cleanupPass();
};

/// Solves the slice: when last is non-zero the step count rises and the first such
/// call reports at info level 12 which path the set takes. Runs threaded when the
/// set is threaded, holds more than one primary and a frame exists whose pool has
/// workers; otherwise serially.
void QodsStep(QodsConstraintFrames* F, int last);
/// QodsStep on a slice whose partitions are packed by hooks.before and read by
/// hooks.after, each partition's own, from the partition alone. The caller promises
/// what lets the three run with the solve per partition: no secondaries and no
/// coupling iteration beyond the first (hooks.before sets each partition's to 0).
/// Threaded, each partition is packed, solved and read in one unit on a worker;
/// otherwise every partition is packed first and read after the clean-up.
void QodsStepPacking(QodsConstraintFrames* F, int last, const QodsPartitionHooks& hooks);

/// A new empty set over mem: threaded, no partitions, no work units.
QodsConstraintFrames* QodsConstraintFramesCreate(QoMemoryAPIStruct* mem);
/// Destroys every partition and the set; null does nothing.
void QodsConstraintFramesDestroy(QodsConstraintFrames* f);
/// Prepares the partitions of slice [fstart, fend): entry fstart + k of refIndex is
/// the world's number p of the slice's k-th partition, entries p of nc, nb and
/// maxrows its constraint, body and row counts, and its bodies start at entry p of
/// idx in kb. The last secondaryCount partitions are secondaries. Sizes each
/// partition's scratch memory and grows its row store when short.
void QodsConstraintFramesResizeIfNeeded(QodsConstraintFrames* f, int fstart, int fend, int* nc, int* nb, int* maxrows,
                                        QodsBody** kb, int* idx, int* refIndex, int secondaryCount);

/// Accessors of the partition at position i of the slice (i is not checked).
QodsConstraints* QodsConstraintFramesGetFrame(QodsConstraintFrames* f, int i);
QodsFrame* QodsConstraintFramesGetZorFrame(QodsConstraintFrames* f, int i);
QodsParameters* QodsConstraintFramesGetZorParameters(QodsConstraintFrames* f, int i);
QoChunk* QodsConstraintFramesGetMemoryPool(QodsConstraintFrames* f, int i);
/// max_iteration = n + 1.
void QodsConstraintFramesSetFrameCouplingIterations(QodsConstraintFrames* f, int i, int n);
void QodsConstraintFramesSetBodyArray(QodsConstraintFrames* f, int i, QodsBody** b, int nb);

int QodsConstraintFramesGetThreaded(QodsConstraintFrames* f);
/// Returns the previous value.
int QodsConstraintFramesSetThreaded(QodsConstraintFrames* f, int n);
QoReal QodsConstraintFramesGetCouplingTolerance(QodsConstraintFrames* f);
/// Returns the previous value.
QoReal QodsConstraintFramesSetCouplingTolerance(QodsConstraintFrames* f, QoReal x);
/// One info line at level 0 per partition of the slice with its row store's capacities.
void QodsConstraintFramesPrintMemoryUsage(const QodsConstraintFrames* f);

QODS_API_END

#endif
