#include "constraint_solver.h"

#include "QodsConstraintFrames.h"

#include "SolverTestScene.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace {

const int kLinks = 10;
const QoReal kMass = 1;

// kLinks unit bodies hanging in a vertical line from a fixed point, each joint on the line
// half-way between centres, the top joint first. The joints' lever arms are vertical, so
// the vertical rows do not couple to rotation: the vertical forces f_k (joint k holds body
// k below it) solve the tridiagonal system of the chain,
//   (f_0 - f_1) / m = g,   (2 f_k - f_(k-1) - f_(k+1)) / m = 0 for 0 < k < kLinks (f_kLinks = 0),
// whose solution is f_k = (kLinks - k) m g: each joint carries the bodies below it.
ScenePartition hangingChain(SolverScene& s)
{
    const QoReal inertia[3] = {1.0 / 6, 1.0 / 6, 1.0 / 6};
    ScenePartition p;
    for (int k = 0; k < kLinks; ++k) {
        const QoReal pos[3] = {0, 0, -1.0 - k};
        p.bodies.push_back(s.addBody(kMass, inertia, pos));
        p.joints.push_back({k, k - 1, {0, 0, -0.5 - k}});
    }
    p.ctSolver = kQodCTSolverITER;
    return p;
}

// The vertical forces after `sweeps` cold-started Gauss-Seidel sweeps over the chain's
// system in joint order, each joint's equation solved exactly in turn.
std::vector<QoReal> gaussSeidelChain(int sweeps)
{
    std::vector<QoReal> f(kLinks + 1, 0);
    for (int s = 0; s < sweeps; ++s) {
        f[0] = f[1] + kMass * SolverScene::kGravity;
        for (int k = 1; k < kLinks; ++k) {
            f[k] = (f[k - 1] + f[k + 1]) / 2;
        }
    }
    f.resize(kLinks);
    return f;
}

// The iterative solver starts every step from zero forces and sweeps block by block, so
// the weight reaches the lower joints of a chain one joint per sweep and the error
// shrinks by the Gauss-Seidel factor cos^2(pi / (2 kLinks + 1)) (about 0.978) per sweep:
// after 21 sweeps the top joint carries about half the chain's weight, after a few
// hundred all of it.
TEST(itr_constraint_solver, ChainForcesFollowGaussSeidelOverTheJoints)
{
    const QoReal rate = pow(cos(M_PI / (2 * kLinks + 1)), 2);
    const QoReal weight = kLinks * kMass * SolverScene::kGravity;
    for (int sweeps : {1, 3, 21, 100, 800}) {
        SolverScene s;
        s.pack({hangingChain(s)}, 0);
        StepperData* sd = s.frames->mSteppers[0];
        sd->kp.lcp_parameters.it_ct_solver_tol = 0;
        sd->kp.lcp_parameters.it_ct_solver_max_it = sweeps - 1;
        WorldStepper* model = sd->model();
        model->setup(sd->nb, sd->c, &sd->kp, sd->b, sd->lcp_solver(), sd->linear_solver().mat, sd->ct_solver());
        model->initialize();
        model->pre_sync_forces();
        model->get_forces();
        const std::vector<QoReal> expected = gaussSeidelChain(sweeps);
        for (int k = 0; k < kLinks; ++k) {
            const QoReal* f = sd->c->lambda + 3 * k;
            EXPECT_NEAR(f[2], expected[k], 1e-6 * weight) << "joint " << k << " after " << sweeps << " sweeps";
            EXPECT_NEAR(f[0], 0, 1e-9 * weight) << "joint " << k;
            EXPECT_NEAR(f[1], 0, 1e-9 * weight) << "joint " << k;
        }
        // After enough sweeps for rate^sweeps to vanish, every joint carries the bodies below it.
        if (pow(rate, sweeps) < 1e-6) {
            for (int k = 0; k < kLinks; ++k) {
                EXPECT_NEAR(sd->c->lambda[3 * k + 2], (kLinks - k) * kMass * SolverScene::kGravity, 1e-4 * weight);
            }
        }
        model->cleanup();
    }
}

} // namespace
