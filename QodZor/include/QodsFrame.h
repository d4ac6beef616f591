#ifndef QODS_FRAME_H
#define QODS_FRAME_H

#include "QodsExport.h"
QODS_API_BEGIN

/// The solver frame: per parameter set, the tables of registered linear solvers
/// (matrix factorisations), stepper models, LCP functions and constraint solvers
/// from which a partition picks its machinery by index. Every frame registers the
/// same entries: linear solvers 0 (vbChol) and 1 (bvbCholRRT), stepper models 0
/// (StableStepper) and 1 (zor_model), LCP function 0 (cycle_detect_lcp_solver),
/// and one constraint solver from each factory registered when the frame is
/// made, filed at its registry id.

#include "LCPSolver.h"
#include "QodsParameters.h"
#include "WorldStepper.h"
#include "bvbCholRRT.h"
#include "vbChol.h"

#include <stdint.h>

class LCPMatrix;
class constraint_solver;

/// Capacities of the frame's tables.
enum {
    kQodsFrameMaxLinearSolvers = 6,
    kQodsFrameMaxStepperModels = 5,
    kQodsFrameMaxLCPSolvers = 3,
    kQodsFrameMaxCtSolvers = 20
};

/// One registered linear solver.
struct QodsLinearSolverEntry {
    LCPMatrix* mat; ///< the partition matrix handed to the stepper model
};

struct QodsFrame {
    QodsLinearSolverEntry linear_solvers[kQodsFrameMaxLinearSolvers]; ///< registered matrix factorisations
    WorldStepper* stepper_models[kQodsFrameMaxStepperModels];         ///< registered stepper models
    lcp_solver_function lcp_solvers[kQodsFrameMaxLCPSolvers];         ///< registered LCP functions
    constraint_solver* ct_solvers[kQodsFrameMaxCtSolvers];            ///< slot = registry id; empty slots null
    vbChol vb_mat;                                                    ///< owned linear solver 0
    bvbCholRRT bvb_mat;                                               ///< owned linear solver 1
    StableStepper stable_model;                                       ///< owned stepper model 0
    zor_model vintage_zor;                                            ///< owned stepper model 1
    uint32_t n_linear_solvers;                                        ///< entries used in linear_solvers
    uint32_t n_stepper_models;                                        ///< entries used in stepper_models
    uint32_t n_lcp_solvers;                                           ///< entries used in lcp_solvers
    int32_t ct_solver_fallback_warned; ///< set once a partition's ct_solver had to fall back to solver 0
};

/// Builds a frame and an empty scratch pool for p and attaches both (zor_frame,
/// memory_pool_handler). A frame that cannot be allocated leaves zor_frame null;
/// the pool is still made. A registry id beyond the constraint-solver slots is
/// reported and that solver left out.
void QodsFrameCreate(QodsParameters* p);
/// Deletes the frame's constraint solvers and frees the frame and the scratch
/// pool of p; both handles become null.
void QodsFrameDestroy(QodsParameters* p);
/// Appends a WorldStepper to the frame of p; returns the new count (the old one,
/// with a warning, when the table is full; 0 without a frame).
int QodsFrameAddStepperModel(QodsParameters* p, void* stepper);
/// Appends an LCPMatrix to the frame of p; returns the new count (the old one,
/// with a warning, when the table is full; 0 without a frame).
int QodsFrameAddLinearSolver(QodsParameters* p, void* mat);
/// 1 when the stepper model, LCP function and linear solver of p are registered
/// and cpu_resources is null; otherwise 0 after one warning per bad field. A set
/// without a frame is checked against the counts every frame registers.
int QodsValidateZorParameters(QodsParameters* p);
/// The name of the stepper model p selects, or null when there is none.
const char* QodsGetStepperModelDescription(const QodsParameters* p);
/// The name of the linear solver p selects, or null when there is none or
/// cpu_resources is set.
const char* QodsGetLinearSolverDescription(const QodsParameters* p);
/// Always null: no CPU resource description exists.
void* QodsQueryCPUResources();

QODS_API_END

#endif
