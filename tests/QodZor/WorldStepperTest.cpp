#include "WorldStepper.h"

#include "QodsConstraintFrames.h"

#include "SolverTestScene.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

// A body spinning about an axis that is not a principal one, alone in its partition.
struct SpinningBody {
    SolverScene s;
    explicit SpinningBody(int model)
    {
        const QoReal inertia[3] = {1, 2, 3};
        const QoReal pos[3] = {0, 0, 0};
        ScenePartition p;
        p.bodies = {s.addBody(1, inertia, pos)};
        p.model = model;
        s.bodies[0].velrot[0] = 1;
        s.bodies[0].velrot[1] = 1;
        s.bodies[0].force[2] = 0;
        s.pack({p}, 0);
    }
};

TEST(WorldStepper, SetupWithoutRowsStillPreparesTheBodies)
{
    for (int model = 0; model < 2; ++model) {
        SpinningBody b(model);
        StepperData* sd = b.s.frames->mSteppers[0];
        WorldStepper* m = sd->model();
        m->setup(sd->nb, sd->c, &sd->kp, sd->b, sd->lcp_solver(), sd->linear_solver().mat, sd->ct_solver());
        m->initialize();
        const QodsBody& body = b.s.bodies[0];
        ASSERT_NE(m->invI, nullptr);
        EXPECT_EQ(m->rhs0, nullptr);
        EXPECT_DOUBLE_EQ(m->h, b.s.h);
        EXPECT_DOUBLE_EQ(m->h_inv, 1 / b.s.h);
        if (model == 0) {
            // Euler's equations: I dw/dt = -w x L, which the stable model adds as torque.
            const QoReal* L = body.angularMomentum;
            const QoReal* w = body.velrot;
            EXPECT_DOUBLE_EQ(L[0], 1);
            EXPECT_DOUBLE_EQ(L[1], 2);
            const QoReal expected[3] = {L[1] * w[2] - L[2] * w[1], L[2] * w[0] - L[0] * w[2],
                                        L[0] * w[1] - L[1] * w[0]};
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(body.torque[i], expected[i], 1e-12) << i;
            }
            EXPECT_NE(body.torque[2], 0);
        } else {
            // The older model replaces the inertia by its mean and adds no torque.
            for (int i = 0; i < 3; ++i) {
                EXPECT_DOUBLE_EQ(body._I[i][i], 2);
                EXPECT_EQ(body.torque[i], 0);
            }
        }
        // Without rows the synchronisations only count.
        m->pre_sync_forces();
        m->get_forces();
        m->post_sync_forces();
        EXPECT_EQ(m->pass, 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(body.cf[i], 0);
        }
        m->cleanup();
    }
}

// However many coupling iterations run, an isolated pendulum's body ends up with
// one copy of the joint force: each synchronisation first takes the previous one out.
TEST(WorldStepper, RepeatedSynchronisationKeepsOneCopyOfTheForces)
{
    for (int model = 0; model < 2; ++model) {
        for (int iterations : {0, 1, 4}) {
            SolverScene s;
            const QoReal inertia[3] = {0.2, 0.2, 0.2};
            const QoReal pos[3] = {0, 0, -1};
            ScenePartition p;
            p.bodies = {s.addBody(3, inertia, pos)};
            p.joints = {{0, -1, {0, 0, 0}}};
            p.model = model;
            p.couplingIterations = iterations;
            s.pack({p}, 0);
            QodsStep(s.frames, 0);
            EXPECT_EQ(s.frames->mSteppers[0]->iteration, iterations + 1);
            EXPECT_NEAR(s.bodies[0].cf[2], 3 * SolverScene::kGravity, 1e-6) << model << " " << iterations;
        }
    }
}

TEST(WorldStepper, IntegrateMovesTheBodyAndResetClearsTheAccumulators)
{
    SpinningBody b(0);
    StepperData* sd = b.s.frames->mSteppers[0];
    WorldStepper* m = sd->model();
    QodsBody& body = b.s.bodies[0];
    body.vel[0] = 2;
    body.cf[1] = 4;
    body.ct[2] = 5;
    m->setup(sd->nb, sd->c, &sd->kp, sd->b, sd->lcp_solver(), sd->linear_solver().mat, sd->ct_solver());
    m->computeAcceleration();
    m->integrate();
    EXPECT_GT(body.tm[3][0], 0);
    m->resetBodyForces();
    EXPECT_EQ(body.cf[1], 0);
    EXPECT_EQ(body.ct[2], 0);
    m->cleanup();
}

} // namespace
