#include "constraint_solver.h"

#include "QodsConstraintFrames.h"
#include "smv_boxed_keller.h"
#include "smv_matrix.h"

#include "SolverTestScene.h"

#include <gtest/gtest.h>

#include <cmath>

#include <float.h>
#include <string.h>

#include <vector>

namespace {

const QoReal kInertia[3] = {0.3, 0.2, 0.25};

// A body hanging from a fixed point, with a second body hanging from it.
ScenePartition twoLinkChain(SolverScene& s)
{
    ScenePartition p;
    const QoReal top[3] = {0, 0, -1};
    const QoReal bottom[3] = {0.2, 0, -2};
    p.bodies = {s.addBody(2, kInertia, top), s.addBody(1, kInertia, bottom)};
    p.joints = {{0, -1, {0, 0, 0}}, {1, 0, {0.1, 0, -1.5}}};
    s.bodies[1].vel[0] = 0.5;
    return p;
}

// Runs one partition's model up to its solved forces, leaving the solver's
// arrays in place until cleanup. A given LCP function replaces the constraint
// solver's own once the model is set up.
struct Solved {
    StepperData* sd;
    explicit Solved(SolverScene& s, lcp_solver_function lcp = nullptr) : sd(s.frames->mSteppers[0])
    {
        WorldStepper* model = sd->model();
        model->setup(sd->nb, sd->c, &sd->kp, sd->b, sd->lcp_solver(), sd->linear_solver().mat, sd->ct_solver());
        model->initialize();
        if (lcp) {
            sd->ct_solver()->lcp_solver = lcp;
        }
        model->pre_sync_forces();
        model->get_forces();
    }
    ~Solved() { sd->model()->cleanup(); }
};

TEST(itr_constraint_solver, BodyForceIsTheSumOfItsConstraintsForces)
{
    SolverScene s;
    ScenePartition p = twoLinkChain(s);
    p.ctSolver = kQodCTSolverITER;
    s.pack({p}, 0);
    Solved run(s);
    itr_constraint_solver* cs = dynamic_cast<itr_constraint_solver*>(run.sd->ct_solver());
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->nc, 2);
    const QodsConstraints* c = run.sd->c;
    // Body 0 (partition index 0) carries a block of both constraints.
    QoReal sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int blocks = 0;
    for (int g = 0; g < c->n_g_blocks; ++g) {
        if (c->g_bodies_idx[g] == 0) {
            ++blocks;
            for (int i = 0; i < 8; ++i) {
                sum[i] += c->g_forces[g][i];
            }
        }
    }
    EXPECT_EQ(blocks, 2);
    for (int i : {0, 1, 2, 4, 5, 6}) {
        EXPECT_NEAR(cs->Fb[i], sum[i], 1e-12) << i;
    }
    // Each block is built from its own constraint's rows: 3 x 3.
    EXPECT_EQ(cs->M[0].n, 3);
    EXPECT_EQ(cs->M[1].n, 3);
}

// Rows bounded above hold the bound with both solvers when the unbounded force would exceed it.
TEST(constraint_solver, BoundedRowsStopAtTheirBoundWithEitherSolver)
{
    const QoReal cap = 5;
    QoReal lambda[2][3];
    for (int solver = 0; solver < 2; ++solver) {
        SolverScene s;
        ScenePartition p;
        const QoReal pos[3] = {0, 0, -1};
        p.bodies = {s.addBody(2.5, kInertia, pos)};
        p.joints = {{0, -1, {0, 0, 0}}};
        p.ctSolver = solver;
        s.pack({p}, 0);
        QodsConstraints* c = QodsConstraintFramesGetFrame(s.frames, 0);
        c->upper[2] = cap;
        QodsStep(s.frames, 0);
        for (int r = 0; r < 3; ++r) {
            lambda[solver][r] = c->lambda[r];
        }
        // The weight is not carried: the body accelerates downwards.
        EXPECT_LT(s.bodies[0].accel[2], -1);
    }
    EXPECT_NEAR(lambda[0][2], cap, 1e-9);
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(lambda[1][r], lambda[0][r], 1e-9) << r;
    }
}

// A box pushed sideways on the ground harder than friction can hold: the friction
// force stops at the coefficient times the normal force (Coulomb's limit), with the
// friction box scaled from the solved normal force by either solver.
TEST(constraint_solver, SlidingContactFrictionStopsAtCoulombsLimit)
{
    const QoReal mu = 0.5, mass = 1, push = 50;
    QoReal lambda[2][3];
    for (int solver = 0; solver < 2; ++solver) {
        SolverScene s;
        ScenePartition p;
        const QoReal pos[3] = {0, 0, 0.5};
        p.bodies = {s.addBody(mass, kInertia, pos)};
        p.ctSolver = solver;
        p.extraRows = 3;
        s.bodies[0].force[0] = push;
        s.pack({p}, 0);
        QodsConstraints* c = QodsConstraintFramesGetFrame(s.frames, 0);
        // Contact rows at the bottom point a = (0, 0, -0.5): normal z, then friction x
        // and y, each row (n, a x n), the friction rows referring back to the normal.
        QodsGRow g[3];
        memset(g, 0, sizeof g);
        g[0][2] = 1;
        g[1][0] = 1;
        g[1][4] = -0.5;
        g[2][1] = 1;
        g[2][3] = 0.5;
        c->lower[0] = 0;
        c->upper[0] = DBL_MAX;
        for (int r = 1; r < 3; ++r) {
            c->lower[r] = -DBL_MAX;
            c->upper[r] = DBL_MAX;
            c->reference_normal[r] = (unsigned)r;
            c->friction_coefficient[r] = mu;
        }
        c->use_scaled_box_friction = 1;
        QodsBody* slots[1] = {&s.bodies[0]};
        QodsGBlock blocks[1] = {g};
        QodsInputRowFactors f;
        memset(&f, 0, sizeof f);
        f.G = blocks;
        QodsConstraintsPushConstraint(c, &f, slots, 1, 3, 0, 0);
        QodsStep(s.frames, 0);
        for (int r = 0; r < 3; ++r) {
            lambda[solver][r] = c->lambda[r];
        }
    }
    for (int solver = 0; solver < 2; ++solver) {
        EXPECT_NEAR(lambda[solver][0], mass * SolverScene::kGravity, 1e-9) << solver;
        EXPECT_NEAR(lambda[solver][1], -mu * lambda[solver][0], 1e-9) << solver;
        EXPECT_NEAR(lambda[solver][2], 0, 1e-9) << solver;
    }
}

// Calls of the standard solver's LCP function; the first failingCalls of them report that
// they did not converge.
int lcpCalls = 0;
int failingCalls = 0;
int reportingLcp(LCPMatrix* A, QoReal* x, QoReal* b, QoReal* lo, QoReal* hi, int* index, QodsLCPSolverParameters* pars,
                 QoMemoryPool* pool, void* user)
{
    const int it = cycle_detect_lcp_solver(A, x, b, lo, hi, index, pars, pool, user);
    if (lcpCalls++ < failingCalls) {
        A->solver_error = 1;
    }
    return it;
}

// A solve that does not converge is repeated once on the matrix whose bounded rows are
// softened by kUnconvergedSoftness of their diagonal, and never more often within a step.
// The body hangs from a joint at its centre of mass, so that A = (1/m + epsilon) I; with
// bounds far beyond its forces on rows 0 and 2, those two rows' forces shrink by 1 + share
// once softened, and row 1's stays.
TEST(std_constraint_solver, UnconvergedSolveIsRepeatedOnceOnASofterMatrix)
{
    const struct Case {
        int failing, calls;
    } cases[] = {{0, 1}, {1, 2}, {5, 2}};
    QoReal plain[3] = {0, 0, 0};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.failing);
        SolverScene s;
        ScenePartition p;
        const QoReal pos[3] = {0, 0, -1};
        p.bodies = {s.addBody(2, kInertia, pos)};
        p.joints = {{0, -1, {0, 0, -1}}};
        s.bodies[0].vel[0] = 0.5;
        s.bodies[0].vel[1] = -0.3;
        s.pack({p}, 0);
        StepperData* sd = s.frames->mSteppers[0];
        for (int r : {0, 2}) {
            sd->c->lower[r] = -1e6;
            sd->c->upper[r] = 1e6;
        }
        lcpCalls = 0;
        failingCalls = k.failing;
        Solved run(s, reportingLcp);
        std_constraint_solver* cs = dynamic_cast<std_constraint_solver*>(sd->ct_solver());
        ASSERT_NE(cs, nullptr);
        EXPECT_EQ(lcpCalls, k.calls);
        EXPECT_EQ(cs->softened, k.failing > 0);
        for (int r = 0; r < 3; ++r) {
            if (k.failing == 0) {
                plain[r] = sd->c->lambda[r];
            } else {
                const double shrink = r == 1 ? 1 : 1 + kUnconvergedSoftness;
                EXPECT_NEAR(sd->c->lambda[r], plain[r] / shrink, 1e-12 * std::fabs(plain[r])) << r;
            }
        }
    }
    // The weight and the sideways motion were both taken up.
    EXPECT_GT(std::fabs(plain[0]), 0);
    EXPECT_GT(std::fabs(plain[1]), 0);
    EXPECT_NEAR(plain[2], 2 * SolverScene::kGravity, 1e-6);
}

// Block solves of the iterative solver's sweeps, counted through its LCP function.
int blockSolves = 0;
int countingBlockSolver(LCPMatrix* M, QoReal* z, QoReal* q0, QoReal* l, QoReal* u, int* index,
                        QodsLCPSolverParameters* pars, QoMemoryPool* pool, void* user)
{
    ++blockSolves;
    return smv_boxed_keller(M, z, q0, l, u, index, pars, pool, user);
}

// Sweeps run until the residual is below the tolerance or stops changing, at most
// max_it + 1 of them; without a tolerance exactly max_it + 1 (at least one). Each
// sweep solves every constraint's block once.
TEST(itr_constraint_solver, SweepsStopAtConvergenceOrTheIterationLimit)
{
    struct Case {
        int joints; // 1: a body hanging from a fixed point; 2: the two-link chain
        QoReal tol;
        int maxIt;
        int minSweeps, maxSweeps;
    };
    const Case cases[] = {
        // One constraint is solved exactly by its first sweep; the second finds the same residual.
        {1, 0.001, 20, 1, 2}, {1, 0, 7, 8, 8}, {1, -1, 3, 4, 4}, {1, 0, 0, 1, 1}, {1, 0, -2, 1, 1}, {2, 0, 5, 6, 6},
    };
    for (const Case& k : cases) {
        SolverScene s;
        ScenePartition p;
        if (k.joints == 1) {
            const QoReal pos[3] = {0, 0, -1};
            p.bodies = {s.addBody(2, kInertia, pos)};
            p.joints = {{0, -1, {0, 0, 0}}};
        } else {
            p = twoLinkChain(s);
        }
        p.ctSolver = kQodCTSolverITER;
        s.pack({p}, 0);
        StepperData* sd = s.frames->mSteppers[0];
        sd->kp.lcp_parameters.it_ct_solver_tol = k.tol;
        sd->kp.lcp_parameters.it_ct_solver_max_it = k.maxIt;
        blockSolves = 0;
        Solved run(s, countingBlockSolver);
        itr_constraint_solver* cs = dynamic_cast<itr_constraint_solver*>(sd->ct_solver());
        ASSERT_NE(cs, nullptr);
        const int sweeps = blockSolves / k.joints;
        EXPECT_EQ(blockSolves % k.joints, 0);
        EXPECT_GE(sweeps, k.minSweeps) << "tol " << k.tol << " max_it " << k.maxIt;
        EXPECT_LE(sweeps, k.maxSweeps) << "tol " << k.tol << " max_it " << k.maxIt;
        // The solve leaves the partition's parameters without warm start.
        EXPECT_EQ(sd->kp.lcp_parameters.warm_start, 0);
        if (k.joints == 1) {
            // A body at rest on its joint: the joint carries the weight.
            EXPECT_NEAR(sd->c->lambda[2], 2 * SolverScene::kGravity, 1e-6);
        }
    }
}

TEST(itr_constraint_solver, CleanupBeforeAnySetupDoesNothing)
{
    itr_constraint_solver* cs = new itr_constraint_solver();
    ASSERT_NE(cs, nullptr);
    cs->cleanup();
    EXPECT_EQ(cs->M, nullptr);
    delete cs;
}

} // namespace
