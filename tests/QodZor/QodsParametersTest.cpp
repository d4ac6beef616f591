/*
 * Pins the defaults of the step parameters and their nested LCP parameters, then checks what
 * resetting a used record does. A reset restores the settings and drops the frame and CPU resource
 * pointers, but leaves the scratch memory fields and the debug pointer as they were.
 */
#include "QodsParameters.h"

#include <gtest/gtest.h>

TEST(QodsParameters, DefaultsOfBothRecords)
{
    const QodsParameters p;
    EXPECT_EQ(p.stepsize, -1.0);
    EXPECT_EQ(p.coupling_iterations, 5);
    EXPECT_EQ(p.stepper_model, kQodStableStepper);
    EXPECT_EQ(p.stepper_options, kQodStepperDefaultOptions);
    EXPECT_EQ(p.linear_solver, kQodBVBRRTCholeskySolver);
    // The number is pinned as well as the name, so reordering the enumeration can't silently
    // change the default.
    EXPECT_EQ(p.linear_solver, 1);
    EXPECT_EQ(p.ct_solver, 0u);
    EXPECT_EQ(p.zor_frame, nullptr);
    EXPECT_EQ(p.cpu_resources, nullptr);
    EXPECT_EQ(p.memory_pool, nullptr);
    EXPECT_EQ(p.memory_pool_handler, nullptr);
    EXPECT_EQ(p.memory_pool_size, 0u);
    EXPECT_EQ(p.memory_pool_needed, 0u);
    EXPECT_EQ(p.debug, nullptr);

    const QodsLCPSolverParameters& lcp = p.lcp_parameters;
    EXPECT_EQ(lcp.solver_function, kQodLCPSolverBM);
    EXPECT_EQ(lcp.max_iterations, 35);
    EXPECT_EQ(lcp.max_block_iterations, 20);
    EXPECT_EQ(lcp.tolerance, 0.001);
    EXPECT_EQ(lcp.filter_scale, 1.01);
    EXPECT_EQ(lcp.cycle_detection, 1);
    EXPECT_EQ(lcp.warm_start, 0);
    EXPECT_EQ(lcp.max_scaled_box_iterations, 1);
    // The default is a float widened to double, which differs slightly from the double 1e-4, so an
    // exact comparison needs the same cast.
    EXPECT_EQ(lcp.scaled_box_tolerance, static_cast<double>(1e-4f));
    EXPECT_EQ(lcp.dump_problem, 0);
    EXPECT_EQ(lcp.description, nullptr);
    EXPECT_EQ(lcp.it_ct_solver_max_it, 20);
    EXPECT_EQ(lcp.it_ct_solver_tol, static_cast<double>(1e-3f));
}

TEST(QodsParameters, SetDefaultKeepsScratchMemoryAndDebugButDetachesFrame)
{
    QodsParameters p;
    int marker = 0;
    p.memory_pool = &marker;
    p.memory_pool_handler = reinterpret_cast<QoMemoryPool*>(&marker);
    p.memory_pool_size = 4096;
    p.memory_pool_needed = 128;
    p.debug = &marker;
    // Every pointer here is the address of a plain int, so the reset may copy or clear them but
    // must not follow or free them.
    p.zor_frame = reinterpret_cast<QodsFrame*>(&marker);
    p.cpu_resources = &marker;
    p.stepsize = 0.01;
    p.lcp_parameters.max_iterations = 3;

    QodsParametersSetDefault(&p);

    EXPECT_EQ(p.memory_pool, &marker);
    EXPECT_EQ(p.memory_pool_handler, reinterpret_cast<QoMemoryPool*>(&marker));
    EXPECT_EQ(p.memory_pool_size, 4096u);
    EXPECT_EQ(p.memory_pool_needed, 128u);
    EXPECT_EQ(p.debug, &marker);
    EXPECT_EQ(p.zor_frame, nullptr);
    EXPECT_EQ(p.cpu_resources, nullptr);
    EXPECT_EQ(p.stepsize, -1.0);
    EXPECT_EQ(p.lcp_parameters.max_iterations, 35);
}
