#include "QodcEndConstraint.h"

#include "QoMemoryAPI.h"
#include "QodBody.h"
#include "QodcBuilderFrame.h"
#include "QodcRowFactors.h"
#include "QodcRowPrimitives.h"
#include "RowStoreFixture.h"
#include "RowTestSupport.h"

#include <gtest/gtest.h>

#include <float.h>

namespace {

// A row store over two solver bodies, and step parameters whose smallest softness is
// non-zero in every row class.
class QodcEndConstraintTest : public ::testing::Test, protected RowStore {
protected:
    QodsBody bodies[2] = {};

    void SetUp() override
    {
        QodsBody* const solver[2] = {&bodies[0], &bodies[1]};
        openStore(solver, 2, 24);
        QodcSetCriticalConstraintParameters(&params, 1e-8, 2e-8, 0.01, 2.0);
        QodcUpdateConstraintParameters(&params, 0, 0.0, 0.0, 0.0, 0.01);
    }
    void TearDown() override { closeStore(); }
};

TEST_F(QodcEndConstraintTest, RowsGetRelaxationDefaultsAndMinimumSoftness)
{
    TwoBodyPose pose = randomPose(1);
    PoseConstraint pc(pose);
    QodcConstraintHeader* h = pc.head();
    h->b[0] = &bodies[0];
    h->b[1] = &bodies[1];
    h->tag = 1;
    // Rows 0 and 1: relaxed position rows without position correction.
    for (int i = 0; i < 2; ++i) {
        h->bRelaxConstraint[i] = 1;
        h->compliance[i] = 1e-4;
        h->damping[i] = DBL_MAX;
        h->lower[i] = -5.0;
        h->upper[i] = 7.0;
    }
    // Row 3: a relaxed velocity row.
    h->bRelaxConstraint[3] = 1;
    h->loss[3] = 0.5;
    h->friction[0].setEnabled(true);
    h->friction[0].setMaxForce(1.0);
    h->friction[0].setLoss(1e-12); // far below the smallest softness of velocity rows

    QodcBuilderFrame fr;
    QodcBuilderFrameBegin(&fr, store, h, &params);
    QodsInputRowFactors* f = &fr.cursor;
    int rows = 0;
    rows += QodcSetDot2Constraint(f, fr.G, rows, fr.d01, fr.W[0][0], fr.p, 0, 1);
    rows += QodcSetDot1Constraint(f, fr.G, rows, fr.W[0][0], fr.W[1][1], 1);
    rows += QodcSetDot2Constraint(f, fr.G, rows, fr.d01, fr.W[0][1], fr.p, 0, 1); // a default row
    rows += QodcSetAxialConstraint(f, fr.G, rows, fr.W[0][2], 1);
    f->flags[3] = kQodcAngular | kQodcVelocity;
    rows += QodcAddFriction(h, f, fr.G, rows, fr.W, fr.p, &params);
    ASSERT_EQ(rows, 5);
    EXPECT_EQ(QodcEndConstraint(store, h, f, rows, &params), 5);

    // Relaxed without correction (epsilon and gamma 0), then raised to the smallest softness.
    EXPECT_EQ(store->xepsilon[0], params.diag[0]);
    EXPECT_EQ(store->xgamma[0], params.rhs[0]);
    EXPECT_EQ(store->xepsilon[1], params.diag[1]);
    EXPECT_EQ(store->xgamma[1], params.rhs[1]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(store->lower[i], -5.0);
        EXPECT_EQ(store->upper[i], 7.0);
        EXPECT_EQ(QodConstraintComplianceOverride(pc.base(), i), 1) << i;
    }
    // A default row takes the step's softness, which is no override.
    EXPECT_EQ(store->xepsilon[2], params.diag[0]);
    EXPECT_EQ(store->xgamma[2], params.rhs[0]);
    EXPECT_EQ(h->dynamic_flags[2], 0);
    // The relaxed velocity row's loss is above the minimum and stays.
    EXPECT_DOUBLE_EQ(store->xepsilon[3], 0.5 / 0.01);
    EXPECT_EQ(store->xgamma[3], 0.0);
    EXPECT_EQ(h->dynamic_flags[3], 0);
    // The friction row is raised to the smallest softness of linear velocity rows.
    EXPECT_EQ(store->xepsilon[4], params.diag[2]);
    EXPECT_EQ(store->xgamma[4], 0.0);
    EXPECT_EQ(h->dynamic_flags[4], kQodsConstraintOverride);

    EXPECT_EQ(store->n_constraints, 1);
    EXPECT_EQ(store->n_constraint_rows, 5);
    EXPECT_EQ(store->n_g_blocks, 2);
    EXPECT_EQ(store->Jtype[0], 1);
}

TEST_F(QodcEndConstraintTest, KinematicBodyMotionBecomesTheTargetVelocity)
{
    TwoBodyPose pose = randomPose(2);
    PoseConstraint pc(pose);
    QodcConstraintHeader* h = pc.head();
    h->b[0] = &bodies[0]; // body 1 is kinematic: a transform and a velocity, no solver body

    QodcBuilderFrame fr;
    QodcBuilderFrameBegin(&fr, store, h, &params);
    const int rows = QodcSetSphericalConstraint(&fr.cursor, fr.G, 0, fr.W, fr.p, -1, 1);
    // Body 1's share of each row's rate, with body 0 held still.
    TwoBodyPose only1 = pose;
    for (int i = 0; i < 3; ++i) {
        only1.v[0][i] = only1.w[0][i] = 0.0;
    }
    QoReal kinematicRate[3];
    for (int r = 0; r < rows; ++r) {
        kinematicRate[r] = only1.rate(fr.G, r);
    }
    EXPECT_EQ(QodcEndConstraint(store, h, &fr.cursor, rows, &params), 3);
    for (int r = 0; r < rows; ++r) {
        // Body 0 following the kinematic body satisfies J0 v0 = v0 target, so J v = 0.
        EXPECT_NEAR(store->v0[r], -kinematicRate[r], 1e-12) << r;
    }
    EXPECT_EQ(store->n_constraints, 1);
    EXPECT_EQ(store->n_g_blocks, 1);
    EXPECT_EQ(store->g_bodies[0], &bodies[0]);
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(store->G[0][r][i], fr.G[0][r][i]);
        }
    }
}

TEST_F(QodcEndConstraintTest, StrongestBodyIsTreatedAsKinematic)
{
    TwoBodyPose pose = randomPose(4);
    PoseConstraint pc(pose);
    QodcConstraintHeader* h = pc.head();
    QodBody strong{};
    strong.rootParent = &strong;
    h->b[0] = &strong.zorBody;
    h->b[1] = nullptr;
    h->r[1] = nullptr; // body 1 is the fixed world
    h->strongestBody = &strong;

    QodcBuilderFrame fr;
    QodcBuilderFrameBegin(&fr, store, h, &params);
    const int rows = QodcSetDistanceConstraint(&fr.cursor, fr.G, 0, fr.d01, fr.p, 0.5, 1);
    TwoBodyPose only0 = pose;
    for (int i = 0; i < 3; ++i) {
        only0.v[1][i] = only0.w[1][i] = 0.0;
    }
    const QoReal expected = -only0.rate(fr.G, 0);
    // Every body is kinematic or missing: the store counts no constraint, the rows still count.
    EXPECT_EQ(QodcEndConstraint(store, h, &fr.cursor, rows, &params), 1);
    EXPECT_NEAR(store->v0[0], expected, 1e-12);
    EXPECT_EQ(store->n_constraints, 0);
    EXPECT_EQ(store->n_g_blocks, 0);
}

TEST_F(QodcEndConstraintTest, NothingIsPushedWithoutRowsOrWhenMarked)
{
    TwoBodyPose pose = randomPose(6);
    PoseConstraint pc(pose);
    QodcConstraintHeader* h = pc.head();
    h->b[0] = &bodies[0];
    h->dynamic_flags[0] = kQodsConstraintForceLimitReached;
    QodcBuilderFrame fr;
    QodcBuilderFrameBegin(&fr, store, h, &params);
    EXPECT_EQ(QodcEndConstraint(store, h, &fr.cursor, 0, &params), 0);
    EXPECT_EQ(h->dynamic_flags[0], kQodsConstraintForceLimitReached); // untouched

    h->gflag = 1;
    const int rows = QodcSetDot1Constraint(&fr.cursor, fr.G, 0, fr.W[0][0], fr.W[1][1], 1);
    EXPECT_EQ(QodcEndConstraint(store, h, &fr.cursor, rows, &params), 0);
    EXPECT_EQ(store->n_constraints, 0);
    EXPECT_EQ(store->n_constraint_rows, 0);
}

} // namespace
