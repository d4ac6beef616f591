#ifndef QOD_PACK_H
#define QOD_PACK_H

#include "QodExport.h"
QOD_API_BEGIN

/// Packing of a partition into its solver partition before the solve (gravity,
/// impulses, the body index map, every constraint's rows) and unpacking after it
/// (forces, multipliers, errors and proportional friction bounds), partition by
/// partition on the stepping thread or as work units on the frame's thread pool.

#include "Bk/BkArray.h"
#include "Bk/BkThreadPool.h"
#include "QoTypes.h"
#include "QodPartitioner.h"

#include <vector>

struct QodWorld;
struct QodWorldParams;
struct QodsConstraints;
struct QodcConstraintParameters;

/// The per-partition steps run by process_all_threads: they take a QodWorldThreadData*.
typedef void* (*thread_function)(void* data);

/// Up to 32 thread records handled one after another on one worker.
class ProcessPartitionWorkUnit : public Bk::BkThreadPool::WorkUnit {
public:
    enum { kMaxRecords = 32 };
    ProcessPartitionWorkUnit() : fn(nullptr), count(0) {}
    ~ProcessPartitionWorkUnit() override {}
    /// Calls fn on the first count records in order, then empties the unit.
    void process() override;
    /// Empties the unit and sets the function it runs.
    void init(thread_function f)
    {
        fn = f;
        count = 0;
    }
    /// Appends a record; a full unit ignores it.
    void add(void* record)
    {
        if (count < kMaxRecords)
            td[count++] = record;
    }
    int getCount() const { return count; }

    void* td[kMaxRecords]; ///< the unit's thread records
    thread_function fn;    ///< the step run on each
    int count;             ///< records in use
};

/// The world's work units, kept from call to call and from step to step so that a
/// steady step hands partitions to the pool without allocating.
typedef Bk::BkArray<ProcessPartitionWorkUnit> ProcessPartitionWorkUnits;

/// A run of records (bodies or constraints) handled one after another on one worker.
class QodRangeWorkUnit : public Bk::BkThreadPool::WorkUnit {
public:
    /// Calls fn on the first count records from first, then empties the unit.
    void process() override;
    /// Runs process() on the calling thread: a record left out would miss its step.
    void abort() override;

    void (*fn)(QodWorld*, void*) = nullptr; ///< what is done to each record
    QodWorld* w = nullptr;                  ///< the world the records belong to
    void* const* first = nullptr;           ///< the run's first record
    int count = 0;                          ///< records in the run
};

/// What the world's per-record passes keep from step to step, so that a steady step
/// shares them out to the pool without allocating: the records gathered from a list
/// in list order, the units that share them out, and the list of units handed over.
struct QodWorldRangeWork {
    Bk::BkArray<void*> records;
    Bk::BkArray<QodRangeWorkUnit> units;
    /// The units of one hand-over to the pool (a range pass, packing or unpacking),
    /// given in one call so that the workers find them all queued.
    std::vector<Bk::BkThreadPool::WorkUnit*> batch;
};

/// Hands the units to the pool in one call, then waits for each.
void QodWorldRunBatch(Bk::BkThreadPool* pool, const std::vector<Bk::BkThreadPool::WorkUnit*>& batch);

/// The smallest safe time of partition i's bodies; the largest double when it has none.
QoReal QodPartitionGetSafeTime(const QodPartitionOutput* po, int i);
/// Packs partition p into the row store: bodies get gravity, impulses and flags, the
/// body index map is built and each constraint's builder writes its rows. Constraints
/// that write no row leave the partition. Returns the store's row count.
int QodPackPartition(QodPartitionOutput* po, unsigned partitionindex, QoReal stepSize, QodWorldParams* params,
                     const QodcConstraintParameters* bcl_params, QodsConstraints* constraints);
/// Reads back every packed constraint's forces, multipliers, errors and row flags, and
/// sets new bounds on its proportional friction records.
void QodUnpackPartition(QodsConstraints* constraints, unsigned partitionindex, QodPartitionOutput* po);

/// Whether a constraint can be handed to its builder: it has one, and its row bound fits
/// the 16 rows its record holds (a user constraint starts with no builder and bound -1).
bool QodPackCanBuild(const QodBaseConstraint* c);

/// Sets up and packs the partition of a thread record; returns null.
void* pre_process_partition(void* data);
/// Unpacks the partition of a thread record; returns null.
void* post_process_partition(void* data);
/// Deals the thread records threadStart to threadEnd - 1 to the world's work units, the
/// unit of a run being the one at its first record; false when the units cannot grow.
bool QodPackDealWorkUnits(QodWorld* w, thread_function fn, int threadStart, int threadEnd);
/// Runs fn on the world's thread records threadStart to threadEnd - 1: on the calling
/// thread when the solver is not threaded or the range holds one record, else as work
/// units on the frame's thread pool (small partitions share a unit).
void process_all_threads(QodWorld* w, thread_function fn, int threadStart, int threadEnd);

QOD_API_END

#endif
