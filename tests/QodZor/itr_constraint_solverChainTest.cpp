#include "constraint_solver.h"

#include "QodsConstraintFrames.h"
#include "smv_boxed_keller.h"

#include "SolverTestScene.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <string.h>

#include <random>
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

// A seeded chain of `links` bodies of random mass and inertia hung from the world, each
// joint at a random point between its two bodies.
ScenePartition randomChain(SolverScene& s, std::mt19937& rng, int links)
{
    std::uniform_real_distribution<QoReal> unit(-1, 1);
    ScenePartition p;
    for (int k = 0; k < links; ++k) {
        const QoReal inertia[3] = {0.2 + 0.1 * unit(rng), 0.2 + 0.1 * unit(rng), 0.2 + 0.1 * unit(rng)};
        const QoReal pos[3] = {0.3 * unit(rng), 0.3 * unit(rng), -1.0 - k};
        p.bodies.push_back(s.addBody(1 + 0.5 * unit(rng), inertia, pos));
        p.joints.push_back({k, k - 1, {0.2 * unit(rng), 0.2 * unit(rng), -0.5 - k + 0.1 * unit(rng)}});
    }
    return p;
}

// A seeded column of `boxes` unit boxes on the ground, each interface held at its four
// corners by three rows like a contact's: the normal row pushes only, the two tangent
// rows stay within a friction box. Every box carries the blocks of eight contacts.
ScenePartition randomStack(SolverScene& s, std::mt19937& rng, int boxes)
{
    std::uniform_real_distribution<QoReal> unit(-1, 1);
    const QoReal inertia[3] = {1.0 / 6, 1.0 / 6, 1.0 / 6};
    ScenePartition p;
    for (int k = 0; k < boxes; ++k) {
        const QoReal pos[3] = {0.01 * unit(rng), 0.01 * unit(rng), 0.5 + k};
        p.bodies.push_back(s.addBody(1, inertia, pos));
        for (int corner = 0; corner < 4; ++corner) {
            const QoReal x = corner & 1 ? 0.5 : -0.5, y = corner & 2 ? 0.5 : -0.5;
            p.joints.push_back({k, k - 1, {x, y, (QoReal)k}});
        }
    }
    return p;
}

void boundLikeContacts(QodsConstraints* c)
{
    for (int row = 0; row < c->n_constraint_rows; row += 3) {
        c->lower[row] = c->lower[row + 1] = -2;
        c->upper[row] = c->upper[row + 1] = 2;
        c->lower[row + 2] = 0;
    }
}

// J M^-1 J^T lambda - rhs and its box-residual norm, each block's body force summed over
// the body's whole chain of blocks as the sweep first did, block by block.
QoReal residualBlockByBlock(const QodsConstraints* c, std::vector<QoReal>& w)
{
    const int n = c->n_constraint_rows;
    w.assign(n, 0);
    int row0 = 0;
    for (int k = 0; k < c->n_constraints; ++k) {
        const int b0 = c->constraint_first_block[k];
        const int r = c->g_block_size[b0];
        for (int g = b0; g < b0 + c->constraint_n_blocks[k]; ++g) {
            QoReal F[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            for (int h = c->g_blocks_heads[c->g_bodies_idx[g]]; h >= 0; h = c->g_blocks_next[h]) {
                const QoReal* l = c->lambda + c->g_block_first_row[h];
                for (int a = 0; a < c->g_block_size[h]; ++a) {
                    for (int i = 0; i < 3; ++i) {
                        F[i] += c->G[h][a][i] * l[a];
                        F[4 + i] += c->G[h][a][3 + i] * l[a];
                    }
                }
            }
            for (int a = 0; a < r; ++a) {
                const QoReal* gm = c->GM[g][a];
                w[row0 + a] += gm[0] * F[0] + gm[1] * F[1] + gm[2] * F[2] + gm[3] * F[4] + gm[4] * F[5] + gm[5] * F[6];
            }
        }
        row0 += r;
    }
    QoReal e2 = 0;
    for (int i = 0; i < n; ++i) {
        w[i] -= c->rhs[i];
        const QoReal lo = c->lower[i], hi = c->upper[i], l = c->lambda[i];
        QoReal t = w[i];
        if (lo > -DBL_MAX && hi < DBL_MAX) {
            t = fmax(l - hi, fmin(l - lo, w[i]));
        } else if (lo > -DBL_MAX) {
            t = fmin(l - lo, w[i]);
        } else if (hi < DBL_MAX) {
            t = fmax(l - hi, w[i]);
        }
        e2 += t * t;
    }
    return sqrt(e2);
}

// The sweep's residual sums each body's force once: it must equal the block-by-block sum
// bit for bit, on seeded chains and contact stacks after any number of sweeps.
TEST(itr_constraint_solver, ResidualEqualsTheBlockByBlockSumBitForBit)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 12; ++trial) {
        const bool stack = trial % 2 == 1;
        SolverScene s;
        ScenePartition p = stack ? randomStack(s, rng, 3 + trial) : randomChain(s, rng, 5 + 3 * trial);
        p.ctSolver = kQodCTSolverITER;
        s.pack({p}, 0);
        StepperData* sd = s.frames->mSteppers[0];
        if (stack) {
            boundLikeContacts(sd->c);
        }
        sd->kp.lcp_parameters.it_ct_solver_tol = 0;
        sd->kp.lcp_parameters.it_ct_solver_max_it = trial % 4 * 5;
        WorldStepper* model = sd->model();
        model->setup(sd->nb, sd->c, &sd->kp, sd->b, sd->lcp_solver(), sd->linear_solver().mat, sd->ct_solver());
        model->initialize();
        model->pre_sync_forces();
        model->get_forces();
        itr_constraint_solver* cs = dynamic_cast<itr_constraint_solver*>(sd->ct_solver());
        ASSERT_NE(cs, nullptr);
        std::vector<QoReal> w;
        const QoReal expected = residualBlockByBlock(sd->c, w);
        const QoReal res = cs->residual();
        SCOPED_TRACE(trial);
        EXPECT_GT(res, 0);
        EXPECT_EQ(memcmp(&res, &expected, sizeof res), 0) << res << " against " << expected;
        EXPECT_EQ(memcmp(cs->w, w.data(), w.size() * sizeof(QoReal)), 0);
        model->cleanup();
    }
}

// The block solver called through a function of its own, which the iterative solver
// treats as any other LCP function.
int kellerElsewhere(LCPMatrix* M, QoReal* z, QoReal* q0, QoReal* l, QoReal* u, int* index,
                    QodsLCPSolverParameters* pars, QoMemoryPool* pool, void* user)
{
    return smv_boxed_keller(M, z, q0, l, u, index, pars, pool, user);
}

// Contacts with scaled-box friction whose boxes start empty, as the contact builder makes
// them: a column of boxes standing along x on a wall, gravity along -x, each interface held
// at four corners by a normal row (x, pushing only) and two friction rows whose boxes
// follow it, the boxes sliding sideways against each other. The upper boxes move away, so their contacts carry nothing and scaling leaves
// their boxes empty. Keeping the first solve's result there must give what solving again
// gives, bit for bit, over every sweep.
TEST(itr_constraint_solver, UnchangedFrictionBoxesKeepTheFirstSolve)
{
    const int boxes = 6;
    const QoReal inertia[3] = {1.0 / 6, 1.0 / 6, 1.0 / 6};
    QoReal lambda[2][3 * 4 * boxes];
    int index[2][3 * 4 * boxes];
    const int rows = 3 * 4 * boxes;
    for (int run = 0; run < 2; ++run) {
        SolverScene s;
        ScenePartition p;
        p.ctSolver = kQodCTSolverITER;
        for (int k = 0; k < boxes; ++k) {
            const QoReal pos[3] = {0.5 + k, 0.01 * k, 0};
            p.bodies.push_back(s.addBody(1, inertia, pos));
            QodsBody& b = s.bodies.back();
            b.force[0] = -SolverScene::kGravity;
            b.force[2] = 0;
            b.vel[0] = k >= boxes / 2 ? 5 : 0;
            b.vel[1] = 0.2 * (k % 2 ? 1 : -1);
            for (int corner = 0; corner < 4; ++corner) {
                p.joints.push_back({k, k - 1, {(QoReal)k, corner & 1 ? 0.5 : -0.5, corner & 2 ? 0.5 : -0.5}});
            }
        }
        s.pack({p}, 0);
        StepperData* sd = s.frames->mSteppers[0];
        QodsConstraints* c = sd->c;
        ASSERT_EQ(c->n_constraint_rows, rows);
        c->use_scaled_box_friction = 1;
        for (int row = 0; row < rows; row += 3) {
            c->lower[row] = 0;
            c->reference_normal[row] = 0xFFFFFFFFu;
            for (int f = 1; f < 3; ++f) {
                c->reference_normal[row + f] = (unsigned int)f;
                c->friction_coefficient[row + f] = 0.5;
                c->soil_cohesion_coefficient[row + f] = 0;
                c->lower[row + f] = -0.0;
                c->upper[row + f] = 0.0;
            }
        }
        WorldStepper* model = sd->model();
        model->setup(sd->nb, c, &sd->kp, sd->b, sd->lcp_solver(), sd->linear_solver().mat, sd->ct_solver());
        model->initialize();
        if (run == 1) {
            sd->ct_solver()->lcp_solver = kellerElsewhere;
        }
        model->pre_sync_forces();
        model->get_forces();
        memcpy(lambda[run], c->lambda, sizeof lambda[run]);
        memcpy(index[run], c->index_set, sizeof index[run]);
        model->cleanup();
    }
    int unloaded = 0, loaded = 0;
    for (int row = 0; row < rows; row += 3) {
        (lambda[0][row] == 0 ? unloaded : loaded) += 1;
    }
    EXPECT_GT(unloaded, 0);
    EXPECT_GT(loaded, 0);
    int rubbing = 0;
    for (int row = 1; row < rows; row += 3) {
        rubbing += lambda[0][row] != 0;
    }
    EXPECT_GT(rubbing, 0);
    EXPECT_EQ(memcmp(lambda[0], lambda[1], sizeof lambda[0]), 0);
    EXPECT_EQ(memcmp(index[0], index[1], sizeof index[0]), 0);
}

} // namespace
