#ifndef QODS_PARAMETERS_H
#define QODS_PARAMETERS_H

#include "QodsExport.h"
QODS_API_BEGIN

/// The parameter set of the constraint solver: time step, coupling iterations,
/// the indexes of the machinery a partition uses (stepper model, linear solver,
/// LCP function, constraint solver), the LCP limits and the handles of the
/// partition's scratch memory and solver frame. The world and every grouping keep
/// one by value; every solver partition owns one that the world refreshes per step.

#include "QoTypes.h"

#include <stddef.h>
#include <stdint.h>

class QoMemoryPool;
struct QodsFrame;

/// Index of a stepper model in the solver frame. The index enumerations are 32-bit
/// so that any stored value, valid or not, can be read and reported.
enum QodStepperModel : int32_t {
    kQodStableStepper = 0, ///< stable rotational model with non-inertial forces
    kQodsStepper = 1       ///< model without non-inertial forces
};

/// Option bits passed through to the stepper.
enum QodStepperOptions : int32_t { kQodStepperDefaultOptions = 0, kQodStepperOneStageCollisions = 2 };

/// Index of an LCP function in the solver frame.
enum QodLCPSolver : int32_t { kQodLCPSolverBM = 0 };

/// Index of a linear solver (matrix factorisation); only 0 and 1 are registered.
enum QodLinearSolver : int32_t {
    kQodVBCholeskySolver = 0,
    kQodBVBRRTCholeskySolver = 1,
    kQodDenseSolver = 2,
    kQodBVBCholeskySolver = 3
};

/// Index of a constraint solver, equal to its registry id.
enum QodConstraintSolver { kQodCTSolverSTD = 0, kQodCTSolverITER = 1, kNumQodCTSolver = 2 };

/// Limits of the LCP function and of the constraint solvers.
struct QodsLCPSolverParameters {
    QodLCPSolver solver_function;      ///< index into the frame's LCP functions (0)
    int32_t max_iterations;            ///< iteration limit of the LCP function (35)
    int32_t max_block_iterations;      ///< block-pivoting iterations before single pivots (20)
    QoReal tolerance;                  ///< LCP tolerance (0.001)
    QoReal filter_scale;               ///< carried along, read by no solver (1.01)
    int32_t cycle_detection;           ///< cycle detection of the LCP function on (1)
    int32_t warm_start;                ///< warm start (0; the scaled-box loop switches it on)
    int32_t max_scaled_box_iterations; ///< passes of the scaled-box friction loop (1)
    QoReal scaled_box_tolerance;       ///< convergence tolerance of that loop (1e-4 in single precision)
    int32_t dump_problem;              ///< carried along, read by no solver (0)
    char* description;                 ///< carried along, read by no solver (null)
    int32_t it_ct_solver_max_it;       ///< iterations of the iterative constraint solver (20)
    QoReal it_ct_solver_tol;           ///< its tolerance (0.001 in single precision)
};

/// The parameter set of one solver partition, world or grouping.
struct QodsParameters {
    QoReal stepsize;                        ///< time step in seconds (-1 until the world writes the slice's step)
    int32_t coupling_iterations;            ///< coupling iterations between partitions sharing bodies (5)
    QodStepperModel stepper_model;          ///< index into the frame's stepper models (0)
    QodStepperOptions stepper_options;      ///< option bits, passed through (0)
    QodsLCPSolverParameters lcp_parameters; ///< LCP function and constraint-solver limits
    void* memory_pool;                      ///< base of the partition's scratch memory for this step
    QoMemoryPool* memory_pool_handler;      ///< allocator over memory_pool, made by the frame
    uint64_t memory_pool_size;              ///< bytes of memory_pool
    uint64_t memory_pool_needed;            ///< extra bytes the last step had to take from the heap
    void* cpu_resources;                    ///< CPU resource description; always null
    QodLinearSolver linear_solver;          ///< index into the frame's linear solvers (1)
    uint32_t ct_solver;                     ///< index into the frame's constraint solvers = registry id (0)
    QodsFrame* zor_frame;                   ///< the frame this set uses (null until attached)
    void* debug;                            ///< carried along, read by no solver

    /// The defaults, with no scratch memory, no frame and no debug data.
    QodsParameters();
};

/// Writes the defaults to every field except memory_pool, memory_pool_handler,
/// memory_pool_size, memory_pool_needed and debug; zor_frame and cpu_resources
/// become null (the frame is detached, not freed).
void QodsParametersSetDefault(QodsParameters* p);

QODS_API_END

#endif
