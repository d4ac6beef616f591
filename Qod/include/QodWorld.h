#ifndef QOD_WORLD_H
#define QOD_WORLD_H

#include "QodExport.h"
QOD_API_BEGIN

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
class QodsConstraintFrames;
struct QodWorld;
/// Handle of a world.
typedef QodWorld* QodWorldID;

/// Time step, gravity, solver and row parameters.
struct QodWorldParams {
    /// The step the world solves and integrates with: QodWorldStep stores the size it is
    /// given, and every phase of the step reads it back through QodWorldGetTimeStep (the row
    /// parameters, the packing of each partition, the integration, the object layer's
    /// contact response). A partition whose safe time is shorter solves with that cut step
    /// instead, which QodPackPartition's caller hands its solver as QodsParameters::stepsize;
    /// the integration still takes this one.
    QoReal timeStep;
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

/// A dynamics world; the functions below are its interface, the fields the library's.
struct QodWorld {
    QodBody* bodyHead;                                  ///< all bodies, newest first
    QodBaseConstraint* enabledConstraintHead;           ///< enabled constraints
    QodKinematicConstraintArray* kineticConstraintHead; ///< constraints updated kinematically each step
    QodBody* enabledBodyHead;                           ///< enabled bodies, most recently enabled first
    QodBodyForce* forceHead;                            ///< all body forces
    QodBodyForce* enabledForceHead;                     ///< enabled body forces
    void* cpu_resources;                                ///< the solver's CPU-resource description (null)
    int maxBodies;                                      ///< body capacity of the partition output
    int nBodies;                                        ///< bodies in the world
    int nEnabledBodies;                                 ///< bodies in the enabled list
    QoPool bodyPool;                                    ///< pool of QodBody records
    int maxConstraints;                                 ///< constraint capacity of the partition output
    int nEnabledConstraints;                            ///< constraints in the enabled list
    int nConstraints;                                   ///< constraints in the world
    QoPool constraintPool;                              ///< pool of constraint records
    QoPool cNodePool;                                   ///< pool of constraint-list nodes
    QoPool bodyForcePool;                               ///< pool of body-force records
    QodsConstraintFrames* constraint_frames;            ///< the solver partitions
    QodWorldThreadData* thread_data;                    ///< one record per partition
    int max_thread_data;                                ///< capacity of thread_data
    QoBool finalSlicedStep;                             ///< 1 while the last slice of a step is solved
    int mSolverPartitionSplitting;                      ///< 0 automatic, 1 one pass, 2 sliced
    QodPartitionOutput partitionOutput;                 ///< the partitioner's result
    QodWorldParams params;                              ///< time step, gravity, solver and row parameters
    QodPartitionParameters partition_parameters;        ///< the partitioner's settings
    const char* toolkitVersionString;                   ///< the library's version string
    int safe_step;                                      ///< cut each partition's step to its bodies' safe time
    int resize;                                         ///< set by insertions; the next step checks capacities
    QoPool groupings_pool;                              ///< pool of QodGrouping records
    QodGrouping** groupings;                            ///< groupings indexed by group id
    int n_groupings;                                    ///< groupings created
    int max_groupings;                                  ///< capacity of groupings
    int maxZorFrames;                                   ///< most solver partitions solved at once
    Bk::BkUniverse* universe;                           ///< owning universe, or null
    /// Work units of threaded packing and unpacking, reused from step to step.
    Bk::BkArray<class ProcessPartitionWorkUnit>* partition_work_units;
    /// Work units and record lists of the threaded per-record passes, reused from step to step.
    struct QodWorldRangeWork* range_work;
};

// --- creation and capacity ------------------------------------------------------------

/// A new world with room for the given counts, zero included (its pools grow when used up);
/// null, with a warning, for a count above INT_MAX / 6 or when the world record or its first
/// storage cannot be allocated.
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
/// Resets the dynamics of every body and the results of every enabled constraint.
void QodWorldResetDynamics(QodWorld* w);
/// Keeps each body's applied plus constraint force as its last force, then clears both.
void QodWorldResetForces(QodWorld* w);
/// Stores gravity and wakes every disabled dynamic body.
void QodWorldSetGravity(QodWorld* w, QoReal gx, QoReal gy, QoReal gz);
/// The gravity, in world coordinates.
void QodWorldGetGravity(const QodWorld* w, QoReal* g);
/// Sets the time step (finite and above 0, else refused with a warning); QodWorldStep replaces it
/// with the step size it is given.
void QodWorldSetTimeStep(QodWorld* w, QoReal h);
/// The time step (1/60 s for a new world): QodWorldParams::timeStep, the step the world
/// solves and integrates with.
QoReal QodWorldGetTimeStep(const QodWorld* w);
/// The body capacity of the partition output.
int QodWorldGetMaxBodies(const QodWorld* w);
/// The constraint capacity of the partition output.
int QodWorldGetMaxConstraints(const QodWorld* w);
/// The bodies in the world, enabled or not.
int QodWorldGetTotalBodies(const QodWorld* w);
/// The enabled bodies: those the next step moves.
int QodWorldGetEnabledBodies(const QodWorld* w);
/// The constraints in the world, enabled or not.
int QodWorldGetTotalConstraints(const QodWorld* w);
/// The enabled constraints: those the next step solves.
int QodWorldGetEnabledConstraints(const QodWorld* w);
/// Sets the owning object-layer universe (null: none).
void QodWorldSetUniverse(QodWorld* w, Bk::BkUniverse* u);
/// The owning universe, or null.
Bk::BkUniverse* QodWorldGetUniverse(const QodWorld* w);

// --- kinematic constraints ------------------------------------------------------------

/// Appends the constraint to the kinematic array unless it is listed.
void QodWorldAddKinematicConstraint(QodWorld* w, QodBaseConstraint* c);
/// Removes the constraint from the kinematic array; the last entry takes its place.
void QodWorldRemoveKinematicConstraint(QodBaseConstraint* c);
/// Calls every listed constraint's kinematic update with the time step.
void QodWorldUpdateKinematicConstraint(QodWorld* w, QoReal dt);

// --- stepping -------------------------------------------------------------------------

/// Partitions the enabled bodies, packs, solves and unpacks every partition in one pass or
/// in slices, and puts resting partition groups to sleep: new velocities and constraint
/// forces, no motion until QodWorldIntegrate. stepSize becomes the world's time step.
/// A frame is optional: without one the partitions are solved on the calling thread with
/// no step checks, and nothing aborts the step; with one, its thread pool, step checks and
/// abort flag are used. Nothing without enabled bodies, and nothing, with a warning, for a step
/// size that is not finite and above 0.
void QodWorldStep(QodWorld* w, QoReal stepSize);
/// QodWorldStep with the world's time step.
void QodWorldStepOne(QodWorld* w);
/// Moves every enabled body with the velocities of the last QodWorldStep over the world's
/// time step and clears its applied forces; after an aborted step only clears the forces.
void QodWorldIntegrate(QodWorld* w);
/// 1 while the last slice of a step is solved.
QoBool QodWorldGetSolverFinalSlicedStep(const QodWorld* w);
/// Module-wide settings of the choice between one pass and slices (defaults 128.0, 128
/// and 100); a ratio below 1.0 is ignored.
void QodWorldSetQodWorldOnePassPartitionSizeRatio(QoReal ratio);
/// Module-wide: the partition size threshold of the choice (default 128).
void QodWorldSetQodWorldOnePassPartitionSizeTreshold(unsigned size);
/// Module-wide: the partition count threshold of the choice (default 100).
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
/// The stepper model.
QodStepperModel QodWorldGetIntegrationModel(const QodWorld* w);
/// Sets the linear solver, as QodWorldSetIntegrationModel does the model; returns the old one.
QodLinearSolver QodWorldSetLinearSolver(QodWorld* w, QodLinearSolver m);
/// The linear solver.
QodLinearSolver QodWorldGetLinearSolver(const QodWorld* w);
/// Sets the stepper options, as QodWorldSetIntegrationModel does the model; returns the old ones.
QodStepperOptions QodWorldSetStepperOptions(QodWorld* w, QodStepperOptions m);
/// The stepper options.
QodStepperOptions QodWorldGetStepperOptions(const QodWorld* w);
/// Sets the coupling iterations of solver partition frame to n.
void QodWorldSetFrameCouplingIterations(QodWorld* w, int frame, int n);
/// Returns the old setting.
int QodWorldSetSolverThreaded(QodWorld* w, int count);
/// The threaded-solver setting (0: serial).
int QodWorldGetSolverThreaded(const QodWorld* w);
/// Reports the world's memory use as info messages.
void QodWorldPrintMemoryUsage(QodWorld* w);

/// The LCP setters store the value and return it (the new value).
int QodWorldLCPSetMaxIterations(QodWorld* w, int n);
/// The LCP solver's most pivoting iterations.
int QodWorldLCPGetMaxIterations(const QodWorld* w);
/// Sets the most block iterations; returns it.
int QodWorldLCPSetMaxBlockIterations(QodWorld* w, int n);
/// The most block iterations.
int QodWorldLCPGetMaxBlockIterations(const QodWorld* w);
/// Sets the most scaled-box iterations; returns it.
int QodWorldLCPSetMaxScaledBoxIterations(QodWorld* w, int n);
/// The most scaled-box iterations.
int QodWorldLCPGetMaxScaledBoxIterations(const QodWorld* w);
/// Sets the scaled-box tolerance; returns it.
QoReal QodWorldLCPSetScaledBoxTolerance(QodWorld* w, QoReal t);
/// The scaled-box tolerance.
QoReal QodWorldLCPGetScaledBoxTolerance(const QodWorld* w);
/// Sets the degeneracy filter scale; returns it.
QoReal QodWorldLCPSetDegeneracyFilter(QodWorld* w, QoReal f);
/// The degeneracy filter scale.
QoReal QodWorldLCPGetDegeneracyFilter(const QodWorld* w);
/// Sets the LCP tolerance; returns it.
QoReal QodWorldLCPSetTolerance(QodWorld* w, QoReal t);
/// The LCP tolerance.
QoReal QodWorldLCPGetTolerance(const QodWorld* w);
/// Sets the LCP solver function; returns it.
QodLCPSolver QodWorldLCPSetSolverFunction(QodWorld* w, QodLCPSolver s);
/// The LCP solver function.
QodLCPSolver QodWorldLCPGetSolverFunction(const QodWorld* w);
/// Turns the dumping of LCP problems on or off; returns the new setting.
int QodWorldLCPSetH5Dumping(QodWorld* w, int on);
/// Replaces the description text with a copy of t (null clears it).
void QodWorldLCPSetH5DumpingDesc(QodWorld* w, const char* t);
/// Store the value and return the old one.
int QodWorldSetCtIterativeSolverMaxIt(QodWorld* w, int m);
/// The iterative constraint solver's most iterations.
int QodWorldGetCtIterativeSolverMaxIt(const QodWorld* w);
/// Sets the iterative constraint solver's tolerance; returns the old one.
QoReal QodWorldSetCtIterativeSolverTolerance(QodWorld* w, QoReal t);
/// The iterative constraint solver's tolerance.
QoReal QodWorldGetCtIterativeSolverTolerance(const QodWorld* w);
/// Returns id.
unsigned QodWorldSetConstraintSolver(QodWorld* w, unsigned id);
/// The id of the constraint solver (0 direct, 1 iterative, or a registered one).
unsigned QodWorldGetConstraintSolver(const QodWorld* w);
/// Sets the coupling iterations between primary and secondary partitions.
void QodWorldSetCouplingIterations(QodWorld* w, int n);
/// The coupling iterations.
int QodWorldGetCouplingIterations(const QodWorld* w);

// --- row parameters -------------------------------------------------------------------

/// Sets the compliance of linear joint rows (0: rigid), from the next step.
void QodWorldSetLinearCompliance(QodWorld* w, QoReal c);
/// The compliance of linear joint rows.
QoReal QodWorldGetLinearCompliance(const QodWorld* w);
/// Sets the damping of linear joint rows, from the next step.
void QodWorldSetLinearDamping(QodWorld* w, QoReal d);
/// The damping of linear joint rows.
QoReal QodWorldGetLinearDamping(const QodWorld* w);
/// Sets the kinetic loss of linear joint rows, from the next step.
void QodWorldSetLinearKineticLoss(QodWorld* w, QoReal l);
/// The kinetic loss of linear joint rows.
QoReal QodWorldGetLinearKineticLoss(const QodWorld* w);
/// Sets the compliance of angular joint rows (0: rigid), from the next step.
void QodWorldSetAngularCompliance(QodWorld* w, QoReal c);
/// The compliance of angular joint rows.
QoReal QodWorldGetAngularCompliance(const QodWorld* w);
/// Sets the damping of angular joint rows, from the next step.
void QodWorldSetAngularDamping(QodWorld* w, QoReal d);
/// The damping of angular joint rows.
QoReal QodWorldGetAngularDamping(const QodWorld* w);
/// Sets the kinetic loss of angular joint rows, from the next step.
void QodWorldSetAngularKineticLoss(QodWorld* w, QoReal l);
/// The kinetic loss of angular joint rows.
QoReal QodWorldGetAngularKineticLoss(const QodWorld* w);
/// The largest double stores compliance 0; compliance 0 reads as the largest double.
void QodWorldSetLinearStiffness(QodWorld* w, QoReal k);
/// The stiffness of linear joint rows (the largest double: rigid).
QoReal QodWorldGetLinearStiffness(const QodWorld* w);
/// Sets the stiffness of angular joint rows, with the same rule.
void QodWorldSetAngularStiffness(QodWorld* w, QoReal k);
/// The stiffness of angular joint rows (the largest double: rigid).
QoReal QodWorldGetAngularStiffness(const QodWorld* w);
/// The kinetic loss as the inverse of a gain, with the same rule.
void QodWorldSetLinearKineticGain(QodWorld* w, QoReal g);
/// The kinetic gain of linear joint rows.
QoReal QodWorldGetLinearKineticGain(const QodWorld* w);
/// Sets the kinetic gain of angular joint rows.
void QodWorldSetAngularKineticGain(QodWorld* w, QoReal g);
/// The kinetic gain of angular joint rows.
QoReal QodWorldGetAngularKineticGain(const QodWorld* w);
/// Sets the compliance, damping and loss of linear and angular joint rows at once.
void QodWorldSetComplianceParameters(QodWorld* w, QoReal linearCompliance, QoReal angularCompliance,
                                     QoReal linearDamping, QoReal angularDamping, QoReal linearLoss,
                                     QoReal angularLoss);
/// Compliance, damping and loss that give the softness epsilon and correction gamma at step h.
void QodWorldSetComplianceParametersFromEG(QodWorld* w, QoReal epsilon, QoReal gamma, QoReal h);
/// Recomputes the per-step row softness of the world and of every grouping.
void QodWorldUpdateConstraintParameters(QodWorld* w);

// --- partitioner parameters -----------------------------------------------------------

/// Sets how the partitioner groups partitions.
void QodWorldSetPartitionGroupingMode(QodWorld* w, QodPartitionGroupingMode mode);
/// How the partitioner groups partitions.
QodPartitionGroupingMode QodWorldGetPartitionGroupingMode(const QodWorld* w);
/// Resets every partitioner parameter to its default.
void QodWorldSetDefaultPartitionGroupingMode(QodWorld* w);
/// Replaces the partition function (null: the default).
void QodWorldSetPartitioner(QodWorld* w, QodPartitionFn fn);
/// The partition function.
QodPartitionFn QodWorldGetPartitioner(const QodWorld* w);
/// Sets the callback the partitioner calls when it is done (null: none).
void QodWorldSetPartitionEndCallback(QodWorld* w, QodPartitionEndCB cb);
/// The partitioner's end callback.
QodPartitionEndCB QodWorldGetPartitionEndCallback(const QodWorld* w);
/// Turns sleeping on or off: with it on, resting partition groups are disabled after a step.
void QodWorldSetAutoDisable(QodWorld* w, int on);
/// Non-zero while sleeping is on.
int QodWorldGetAutoDisable(const QodWorld* w);
/// Sets the largest size of a secondary partition.
void QodWorldSetPartitionerSecondaryMaxSize(QodWorld* w, int n);
/// The largest size of a secondary partition.
int QodWorldGetPartitionerSecondaryMaxSize(const QodWorld* w);
/// Returns the old depth.
int QodWorldSetPartitionerCrossGroupingDepth(QodWorld* w, int depth);
/// The cross-grouping depth of the partitioner.
int QodWorldGetPartitionerCrossGroupingDepht(const QodWorld* w);

QOD_API_END

#endif
