/*
 * Fills a parameter set with its defaults, the constructor adding the memory and debug fields that
 * a later reset leaves alone.
 */
#include "QodsParameters.h"

void QodsParametersSetDefault(QodsParameters* p)
{
    p->stepsize = -1.0;
    p->coupling_iterations = 5;
    p->stepper_model = kQodStableStepper;
    p->stepper_options = kQodStepperDefaultOptions;
    p->cpu_resources = nullptr;
    p->linear_solver = kQodBVBRRTCholeskySolver;
    p->ct_solver = kQodCTSolverSTD;
    // This drops the pointer without freeing anything, so a live frame has to go through
    // QodsFrameDestroy before a reset.
    p->zor_frame = nullptr;

    QodsLCPSolverParameters& lcp = p->lcp_parameters;
    lcp.solver_function = kQodLCPSolverBM;
    lcp.max_iterations = 35;
    lcp.max_block_iterations = 20;
    // A double literal, unlike it_ct_solver_tol: 0.001f widens to about 0.00100000005, so the two
    // are not equal.
    lcp.tolerance = 0.001;
    lcp.filter_scale = 1.01;
    lcp.cycle_detection = 1;
    lcp.warm_start = 0;
    lcp.max_scaled_box_iterations = 1;
    // The two tolerances were single-precision constants; widening them keeps the
    // exact values that earlier results were computed with.
    lcp.scaled_box_tolerance = static_cast<double>(1e-4f);
    lcp.dump_problem = 0;
    lcp.description = nullptr;
    lcp.it_ct_solver_max_it = 20;
    lcp.it_ct_solver_tol = static_cast<double>(0.001f);
}

QodsParameters::QodsParameters()
{
    QodsParametersSetDefault(this);
    memory_pool = nullptr;
    memory_pool_handler = nullptr;
    memory_pool_size = 0;
    memory_pool_needed = 0;
    debug = nullptr;
}
