#ifndef QOD_WORLD_H
#define QOD_WORLD_H
/// The dynamics world: the bodies, constraints and body forces it owns, their lists,
/// the pools they come from, the step-wide parameters and the user groupings.

#include "Bk/BkArray.h"
#include "QoPool.h"
#include "QoTypes.h"
#include "QodBody.h"
#include "QodBodyForce.h"
#include "QodPartitioner.h"
#include "QodcRowFactors.h"
#include "QodsParameters.h"

namespace Bk {
class BkUniverse;
}

struct QodBaseConstraint;
struct QodsConstraintFrames;
struct QodWorld;
typedef QodWorld* QodWorldID;

/// Time step, gravity, solver and row parameters.
struct QodWorldParams {
    QoReal timeStep;                     ///< step size
    QoVector4 gravity;                   ///< gravity (x, y, z, unused)
    QodsParameters k_params;             ///< solver parameters
    QodcConstraintParameters bcl_params; ///< row parameters
};

/// One record per partition of a step.
struct QodWorldThreadData {
    QodWorld* w;     ///< the world
    int partitionID; ///< index into the partition output
    int frameID;     ///< index of the solver partition within the current slice
};

/// The constraints that need a kinematic update every step.
typedef Bk::BkArray<QodBaseConstraint*> QodKinematicConstraintArray;

struct QodWorld {
    QodBody* bodyHead;                          ///< all bodies, newest first
    QodBaseConstraint* enabledConstraintHead;   ///< enabled constraints
    QodKinematicConstraintArray* kineticConstraintHead; ///< constraints updated kinematically each step
    QodBody* enabledBodyHead;                   ///< enabled bodies, most recently enabled first
    QodBodyForce* forceHead;                    ///< all body forces
    QodBodyForce* enabledForceHead;             ///< enabled body forces
    void* cpu_resources;                        ///< the solver's CPU-resource description (null)
    int maxBodies;                              ///< body capacity of the partition output
    int nBodies;                                ///< bodies in the world
    int nEnabledBodies;                         ///< bodies in the enabled list
    QoPool bodyPool;                            ///< pool of QodBody records
    int maxConstraints;                         ///< constraint capacity of the partition output
    int nEnabledConstraints;                    ///< constraints in the enabled list
    int nConstraints;                           ///< constraints in the world
    QoPool constraintPool;                      ///< pool of constraint records
    QoPool cNodePool;                           ///< pool of constraint-list nodes
    QoPool bodyForcePool;                       ///< pool of body-force records
    QodsConstraintFrames* constraint_frames;    ///< the solver partitions
    QodWorldThreadData* thread_data;            ///< one record per partition
    int max_thread_data;                        ///< capacity of thread_data
    QoBool finalSlicedStep;                     ///< 1 while the last slice of a step is solved
    int mSolverPartitionSplitting;              ///< 0 automatic, 1 one pass, 2 sliced
    QodPartitionOutput partitionOutput;         ///< the partitioner's result
    QodWorldParams params;                      ///< time step, gravity, solver and row parameters
    QodPartitionParameters partition_parameters; ///< the partitioner's settings
    const char* toolkitVersionString;           ///< the library's version string
    int safe_step;                              ///< cut each partition's step to its bodies' safe time
    int resize;                                 ///< set by insertions; the next step checks capacities
    QoPool groupings_pool;                      ///< pool of QodGrouping records
    QodGrouping** groupings;                    ///< groupings indexed by group id
    int n_groupings;                            ///< groupings created
    int max_groupings;                          ///< capacity of groupings
    int maxZorFrames;                           ///< most solver partitions solved at once
    Bk::BkUniverse* universe;                   ///< owning universe, or null
    /// Work units of threaded packing and unpacking, reused from step to step.
    Bk::BkArray<class ProcessPartitionWorkUnit>* partition_work_units;
    /// Work units and record lists of the threaded per-record passes, reused from step to step.
    struct QodWorldRangeWork* range_work;
};

// --- creation and capacity ------------------------------------------------------------

/// A new world with room for the given counts (its pools grow when used up); null when
/// the world record or its first storage cannot be allocated.
QodWorld* QodWorldCreate(unsigned maxBodies, unsigned maxConstraints);
/// Frees the world's storage, pools and records.
void QodWorldDestroy(QodWorld* w);
/// Zero gravity, default solver, row and partitioner parameters; the time step is kept.
void QodWorldReset(QodWorld* w);
/// Critical row parameters for compliance 1e-10 and a half life of 5 steps at 1/60 s.
void QodcSetDefaultConstraintParameters(QodcConstraintParameters* p);
/// Stores both capacities and grows the partition output to them; nothing shrinks.
void QodWorldResize(QodWorld* w, int maxBodies, int maxConstraints);
/// After insertions, raises the capacities to the world's counts.
void QodWorldResizeIfNeeded(QodWorld* w);

// --- membership -----------------------------------------------------------------------

/// Links the body into the world; a body already in this or another world is refused.
void QodWorldInsertBody(QodWorld* w, QodBody* b);
/// Unlinks the body from its world, disabling it first.
void QodWorldRemoveBody(QodBody* b);
/// Counts the constraint in the world.
void QodWorldInsertConstraint(QodWorld* w, QodBaseConstraint* c);
/// Takes the constraint out of the world's counts, lists and kinematic array.
void QodWorldRemoveConstraint(QodBaseConstraint* c);
/// cb(c, data) for each enabled constraint.
void QodWorldForAllConstraints(QodWorld* w, void (*cb)(QodBaseConstraint*, void*), void* data);
void QodWorldResetDynamics(QodWorld* w);
void QodWorldResetForces(QodWorld* w);
/// Stores gravity and wakes every disabled dynamic body.
void QodWorldSetGravity(QodWorld* w, QoReal gx, QoReal gy, QoReal gz);
void QodWorldGetGravity(const QodWorld* w, QoReal* g);
void QodWorldSetTimeStep(QodWorld* w, QoReal h);
QoReal QodWorldGetTimeStep(const QodWorld* w);
int QodWorldGetMaxBodies(const QodWorld* w);
int QodWorldGetMaxConstraints(const QodWorld* w);
int QodWorldGetTotalBodies(const QodWorld* w);
int QodWorldGetEnabledBodies(const QodWorld* w);
int QodWorldGetTotalConstraints(const QodWorld* w);
int QodWorldGetEnabledConstraints(const QodWorld* w);
void QodWorldSetUniverse(QodWorld* w, Bk::BkUniverse* u);
Bk::BkUniverse* QodWorldGetUniverse(const QodWorld* w);

// --- kinematic constraints ------------------------------------------------------------

/// Appends the constraint to the kinematic array unless it is listed.
void QodWorldAddKinematicConstraint(QodWorld* w, QodBaseConstraint* c);
/// Removes the constraint from the kinematic array; the last entry takes its place.
void QodWorldRemoveKinematicConstraint(QodBaseConstraint* c);
/// Calls every listed constraint's kinematic update with the time step.
void QodWorldUpdateKinematicConstraint(QodWorld* w, QoReal dt);

// --- stepping -------------------------------------------------------------------------

/// Partitions the awake bodies, packs, solves and unpacks every partition in one pass
/// or in slices, and puts resting partition groups to sleep. A frame must exist.
void QodWorldStep(QodWorld* w, QoReal stepSize);
/// QodWorldStep with the world's time step.
void QodWorldStepOne(QodWorld* w);
/// Integrates every awake body over the time step and clears its forces; after an
/// aborted step only clears the forces.
void QodWorldIntegrate(QodWorld* w);
/// 1 while the last slice of a step is solved.
QoBool QodWorldGetSolverFinalSlicedStep(const QodWorld* w);
/// Module-wide settings of the choice between one pass and slices (defaults 128.0, 128
/// and 100); a ratio below 1.0 is ignored.
void QodWorldSetQodWorldOnePassPartitionSizeRatio(QoReal ratio);
void QodWorldSetQodWorldOnePassPartitionSizeTreshold(unsigned size);
void QodWorldSetQodWorldOnePassPartitionCountTreshold(unsigned size);
/// Orders thread records: primary before secondary partitions, then by row bound, descending.
bool ComparePartitionsMaxRows(const QodWorldThreadData& a, const QodWorldThreadData& b);
/// Orders thread records by partition group (none last), then primaries with secondary
/// constraints, secondaries, other primaries, then by row bound, descending.
bool ComparePartitionGroupAndSize(const QodWorldThreadData& a, const QodWorldThreadData& b);

// --- solver parameters ----------------------------------------------------------------

/// Store the value, put the old one back when the solver parameters are refused, and
/// return the old value.
QodStepperModel QodWorldSetIntegrationModel(QodWorld* w, QodStepperModel m);
QodStepperModel QodWorldGetIntegrationModel(const QodWorld* w);
QodLinearSolver QodWorldSetLinearSolver(QodWorld* w, QodLinearSolver m);
QodLinearSolver QodWorldGetLinearSolver(const QodWorld* w);
QodStepperOptions QodWorldSetStepperOptions(QodWorld* w, QodStepperOptions m);
QodStepperOptions QodWorldGetStepperOptions(const QodWorld* w);
void QodWorldSetFrameCouplingIterations(QodWorld* w, int frame, int n);
/// Returns the old setting.
int QodWorldSetSolverThreaded(QodWorld* w, int count);
int QodWorldGetSolverThreaded(const QodWorld* w);
void QodWorldPrintMemoryUsage(QodWorld* w);

/// The LCP setters store the value and return it.
int QodWorldLCPSetMaxIterations(QodWorld* w, int n);
int QodWorldLCPGetMaxIterations(const QodWorld* w);
int QodWorldLCPSetMaxBlockIterations(QodWorld* w, int n);
int QodWorldLCPGetMaxBlockIterations(const QodWorld* w);
int QodWorldLCPSetMaxScaledBoxIterations(QodWorld* w, int n);
int QodWorldLCPGetMaxScaledBoxIterations(const QodWorld* w);
QoReal QodWorldLCPSetScaledBoxTolerance(QodWorld* w, QoReal t);
QoReal QodWorldLCPGetScaledBoxTolerance(const QodWorld* w);
QoReal QodWorldLCPSetDegeneracyFilter(QodWorld* w, QoReal f);
QoReal QodWorldLCPGetDegeneracyFilter(const QodWorld* w);
QoReal QodWorldLCPSetTolerance(QodWorld* w, QoReal t);
QoReal QodWorldLCPGetTolerance(const QodWorld* w);
QodLCPSolver QodWorldLCPSetSolverFunction(QodWorld* w, QodLCPSolver s);
QodLCPSolver QodWorldLCPGetSolverFunction(const QodWorld* w);
int QodWorldLCPSetH5Dumping(QodWorld* w, int on);
/// Replaces the description text with a copy of t (null clears it).
void QodWorldLCPSetH5DumpingDesc(QodWorld* w, const char* t);
/// Store the value and return the old one.
int QodWorldSetCtIterativeSolverMaxIt(QodWorld* w, int m);
int QodWorldGetCtIterativeSolverMaxIt(const QodWorld* w);
QoReal QodWorldSetCtIterativeSolverTolerance(QodWorld* w, QoReal t);
QoReal QodWorldGetCtIterativeSolverTolerance(const QodWorld* w);
/// Returns id.
unsigned QodWorldSetConstraintSolver(QodWorld* w, unsigned id);
unsigned QodWorldGetConstraintSolver(const QodWorld* w);
void QodWorldSetCouplingIterations(QodWorld* w, int n);
int QodWorldGetCouplingIterations(const QodWorld* w);

// --- row parameters -------------------------------------------------------------------

void QodWorldSetLinearCompliance(QodWorld* w, QoReal c);
QoReal QodWorldGetLinearCompliance(const QodWorld* w);
void QodWorldSetLinearDamping(QodWorld* w, QoReal d);
QoReal QodWorldGetLinearDamping(const QodWorld* w);
void QodWorldSetLinearKineticLoss(QodWorld* w, QoReal l);
QoReal QodWorldGetLinearKineticLoss(const QodWorld* w);
void QodWorldSetAngularCompliance(QodWorld* w, QoReal c);
QoReal QodWorldGetAngularCompliance(const QodWorld* w);
void QodWorldSetAngularDamping(QodWorld* w, QoReal d);
QoReal QodWorldGetAngularDamping(const QodWorld* w);
void QodWorldSetAngularKineticLoss(QodWorld* w, QoReal l);
QoReal QodWorldGetAngularKineticLoss(const QodWorld* w);
/// The largest double stores compliance 0; compliance 0 reads as the largest double.
void QodWorldSetLinearStiffness(QodWorld* w, QoReal k);
QoReal QodWorldGetLinearStiffness(const QodWorld* w);
void QodWorldSetAngularStiffness(QodWorld* w, QoReal k);
QoReal QodWorldGetAngularStiffness(const QodWorld* w);
/// The kinetic loss as the inverse of a gain, with the same rule.
void QodWorldSetLinearKineticGain(QodWorld* w, QoReal g);
QoReal QodWorldGetLinearKineticGain(const QodWorld* w);
void QodWorldSetAngularKineticGain(QodWorld* w, QoReal g);
QoReal QodWorldGetAngularKineticGain(const QodWorld* w);
void QodWorldSetComplianceParameters(QodWorld* w, QoReal linearCompliance, QoReal angularCompliance,
                                     QoReal linearDamping, QoReal angularDamping, QoReal linearLoss,
                                     QoReal angularLoss);
/// Compliance, damping and loss that give the softness epsilon and correction gamma at step h.
void QodWorldSetComplianceParametersFromEG(QodWorld* w, QoReal epsilon, QoReal gamma, QoReal h);
/// Recomputes the per-step row softness of the world and of every grouping.
void QodWorldUpdateConstraintParameters(QodWorld* w);

// --- partitioner parameters -----------------------------------------------------------

void QodWorldSetPartitionGroupingMode(QodWorld* w, QodPartitionGroupingMode mode);
QodPartitionGroupingMode QodWorldGetPartitionGroupingMode(const QodWorld* w);
/// Resets every partitioner parameter to its default.
void QodWorldSetDefaultPartitionGroupingMode(QodWorld* w);
void QodWorldSetPartitioner(QodWorld* w, QodPartitionFn fn);
QodPartitionFn QodWorldGetPartitioner(const QodWorld* w);
void QodWorldSetPartitionEndCallback(QodWorld* w, QodPartitionEndCB cb);
QodPartitionEndCB QodWorldGetPartitionEndCallback(const QodWorld* w);
void QodWorldSetAutoDisable(QodWorld* w, int on);
int QodWorldGetAutoDisable(const QodWorld* w);
void QodWorldSetPartitionerSecondaryMaxSize(QodWorld* w, int n);
int QodWorldGetPartitionerSecondaryMaxSize(const QodWorld* w);
/// Returns the old depth.
int QodWorldSetPartitionerCrossGroupingDepth(QodWorld* w, int depth);
int QodWorldGetPartitionerCrossGroupingDepht(const QodWorld* w);

#endif
