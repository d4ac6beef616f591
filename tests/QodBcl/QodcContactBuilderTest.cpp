/*
 * Checks the solver rows QodcAddContact writes for a contact: their number, flags, Jacobians,
 * bounds, softness and target speeds. The fixture owns two solver bodies and a contact whose
 * header points into them, so a test changes a velocity or a material setting, calls build() and
 * reads row 0 for the normal and the following rows for friction. build() empties the row store
 * but not the contact, so direction, slip displacement and flags carry over from one build to the
 * next, and some tests depend on that order.
 */
#include "QodcContactBuilder.h"

#include "MessageCapture.h"
#include "QoMemoryAPI.h"
#include "QodContact.h"
#include "QodcConstraintRowFlags.h"
#include "QodcRowFactors.h"
#include "QodsConstraints.h"
#include "RowStoreFixture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <string.h>

#include <vector>

namespace {

typedef Bk::BkMaterialBase M;

// The normal row is a position row and friction rows are normally velocity rows. kLinPos also
// marks a tangent row that holds an integrated slip displacement.
const int kLinPos = kQodcLinear | kQodcPosition;
const int kLinVel = kQodcLinear | kQodcVelocity;
const int kAngVel = kQodcAngular | kQodcVelocity;

// A contact between two solver bodies, body 0 at (0, 0, 1) resting on body 1 at the
// origin with the normal +z pointing from body 1 to body 0, and a row store for its rows.
class QodcContactBuilderTest : public ::testing::Test, protected RowStore {
protected:
    // k and m are references into record, so record has to be declared before them. What a test
    // sets through m is what the builder reads through k.
    QodsBody bodies[2] = {};
    QodContact record{};
    QodcContact& k = record.bclContact;
    Bk::BkContactMaterial& m = record.bclContact.params;

    void SetUp() override
    {
        // Identity poses: the translation sits in row 3 of tm, and the scalar part of the
        // quaternion comes first.
        for (int b = 0; b < 2; ++b) {
            for (int i = 0; i < 4; ++i) {
                bodies[b].tm[i][i] = 1;
            }
            bodies[b].qrot[0] = 1;
        }
        bodies[0].tm[3][2] = 1;
        QodsBody* const solver[2] = {&bodies[0], &bodies[1]};
        openStore(solver, 2, 24);

        // The inverses have to agree with stepsize: 1 / 0.01 = 100, and 100 squared is 1e4. The
        // 0.2 is the share of a position error corrected in a step; the restitution test meets it
        // again in xgamma.
        params.stepsize = 0.01;
        params.h_inv = 100;
        params.h_inv_2 = 1e4;
        params.rhs[0] = params.rhs[1] = 0.2;

        QodcConstraintHeader& h = k.head;
        h.tag = QodcCONTACT;
        h.n_bodies = 2;
        h.max_rows = 6;
        // The header holds pointers into the bodies, so a velocity set later is seen by the next
        // build without touching the header again.
        for (int b = 0; b < 2; ++b) {
            h.b[b] = &bodies[b];
            h.r[b] = bodies[b].tm;
            h.velocity[b] = bodies[b].vel;
            h.q[b] = bodies[b].qrot;
        }
        // The point lies off both centres, with arms (0.5, 0, -0.5) from body 0 and (0.5, 0, 0.5)
        // from body 1, so that rotation matters to the linear rows.
        const QoReal cpos[3] = {0.5, 0, 0.5};
        memcpy(k.cpos, cpos, sizeof cpos);
        k.normal[2] = 1;
        k.direction[0] = 1;
        k.surface = 1;
    }
    void TearDown() override { closeStore(); }
    // Returns the number of rows added. Resetting first puts the normal row back at index 0, which
    // the fixed row indices in the tests rely on.
    int build()
    {
        resetStore();
        return QodcAddContact(store, &k.head, &params);
    }
    // Replaces the linear velocity only; velrot stays as the test left it.
    void setVelocity(int b, QoReal x, QoReal y, QoReal z)
    {
        bodies[b].vel[0] = x;
        bodies[b].vel[1] = y;
        bodies[b].vel[2] = z;
    }
    // The combined linear axis covers primary and secondary, so build() then gives three rows:
    // normal, primary, secondary.
    void boxFrictionOnBothLinearAxes(QoReal force)
    {
        m.setFrictionModel(M::kFrictionAxisLinear, M::kFrictionModelBox);
        m.setBoxFrictionForce(M::kFrictionAxisLinear, force);
    }
    // J v of a row over both bodies, from the Jacobian the builder writes.
    QoReal rowRate(int row)
    {
        // Uses a Jacobian of its own rather than the store's, so it also works before build().
        // Entries 0 to 2 of a row multiply the linear velocity, 3 to 5 the angular one.
        QodsGRow g[2][6] = {};
        QodsGBlock G[2] = {g[0], g[1]};
        QodcGetContactJacobian(&k, G, nullptr);
        QoReal s = 0;
        for (int b = 0; b < 2; ++b) {
            for (int i = 0; i < 3; ++i) {
                s += G[b][row][i] * bodies[b].vel[i] + G[b][row][3 + i] * bodies[b].velrot[i];
            }
        }
        return s;
    }
};

} // namespace

TEST_F(QodcContactBuilderTest, RowsFollowTheAxesWithAFrictionModel)
{
    // Axes 0 and 1 are linear, 2 to 4 angular. The rows of the enabled axes follow the normal row
    // without gaps, so {1, 3} gives three rows: normal, linear, angular.
    struct Case {
        std::vector<int> axes;
        std::vector<int> flags;
    } cases[] = {
        {{}, {kLinPos}},
        {{0, 1, 2, 3, 4}, {kLinPos, kLinVel, kLinVel, kAngVel, kAngVel, kAngVel}},
        {{1, 3}, {kLinPos, kLinVel, kAngVel}},
        {{2}, {kLinPos, kAngVel}},
    };
    for (const Case& c : cases) {
        // Drops the friction models of the previous case, which would otherwise add rows to this
        // one.
        m.reset();
        for (int a : c.axes) {
            m.setFrictionModel(static_cast<M::FrictionAxis>(a), M::kFrictionModelBox);
        }
        ASSERT_EQ(build(), (int)c.flags.size()) << c.axes.size();
        EXPECT_EQ(store->n_constraint_rows, (int)c.flags.size());
        for (size_t i = 0; i < c.flags.size(); ++i) {
            // kQodcControlled is about the row's softness, not its kind, so it is masked out of
            // the comparison.
            EXPECT_EQ(store->flags[i] & ~kQodcControlled, c.flags[i]) << "row " << i;
        }
    }
}

TEST_F(QodcContactBuilderTest, JacobianRowsAreTheNormalThenTheTangentsThenTheAxes)
{
    // With all axes on there are six rows: 0 for the normal, 1 and 2 for the tangents, 3 to 5 for
    // the rotations about normal, primary and secondary.
    for (int a = 0; a < M::kFrictionAxisCount; ++a) {
        m.setFrictionModel(static_cast<M::FrictionAxis>(a), M::kFrictionModelBox);
    }
    QodsGRow g[2][6] = {};
    QodsGBlock G[2] = {g[0], g[1]};
    QoVector3 dirs[3];
    QodcGetContactJacobian(&k, G, dirs);
    const QoReal* n = dirs[0];
    const QoReal* t1 = dirs[1];
    const QoReal* t2 = dirs[2];
    EXPECT_EQ(n[2], 1);
    // The tangents form a right-handed orthonormal frame with the normal.
    EXPECT_NEAR(t1[0] * t1[0] + t1[1] * t1[1] + t1[2] * t1[2], 1, 1e-14);
    EXPECT_NEAR(t1[0] * n[0] + t1[1] * n[1] + t1[2] * n[2], 0, 1e-14);
    EXPECT_NEAR(t2[0] - (n[1] * t1[2] - n[2] * t1[1]), 0, 1e-14);
    EXPECT_NEAR(t2[1] - (n[2] * t1[0] - n[0] * t1[2]), 0, 1e-14);
    EXPECT_EQ(memcmp(k.direction, t1, sizeof(QoVector3)), 0) << "the built direction is stored back";

    const QoReal* lin[3] = {n, t1, t2};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(G[0][row][i], lin[row][i]) << row;
            EXPECT_EQ(G[1][row][i], -lin[row][i]) << row;
        }
        // Body 0's lever arm is (0.5, 0, -0.5): its angular part is r x direction.
        const QoReal r[3] = {0.5, 0, -0.5};
        const QoReal* d = lin[row];
        EXPECT_NEAR(G[0][row][3], r[1] * d[2] - r[2] * d[1], 1e-14);
        EXPECT_NEAR(G[0][row][5], r[0] * d[1] - r[1] * d[0], 1e-14);
    }
    // A rotation row has no lever arm: its linear part is zero and the two bodies get opposite
    // axes, row 3 about n, row 4 about t1 and row 5 about t2.
    for (int row = 3; row < 6; ++row) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(G[0][row][i], 0);
            EXPECT_EQ(G[0][row][3 + i], lin[row - 3][i]);
            EXPECT_EQ(G[1][row][3 + i], -lin[row - 3][i]);
        }
    }

    // A given direction: the secondary is direction x n, the primary n x secondary.
    QodcContact given = k;
    // d x n = (0, 1, 0) x (0, 0, 1) = (1, 0, 0) is the secondary, and n x (1, 0, 0) = (0, 1, 0)
    // gives the primary back.
    const QoReal d[3] = {0, 1, 0};
    memcpy(given.direction, d, sizeof d);
    given.params.addOptions(M::kContactOptionUseDirection);
    QodcGetContactJacobian(&given, G, dirs);
    EXPECT_NEAR(dirs[1][1], 1, 1e-14);
    EXPECT_NEAR(dirs[2][0], 1, 1e-14);
}

TEST_F(QodcContactBuilderTest, PrimaryOnlyProjectsTheDirectionOnTheTangentPlane)
{
    m.setFrictionModel(M::kFrictionAxisLinearPrimary, M::kFrictionModelBox);
    // Taking away the normal part (0, 0, 4) leaves (3, 0, 0), which normalises to (1, 0, 0).
    const QoReal d[3] = {3, 0, 4};
    memcpy(k.direction, d, sizeof d);
    QodsGRow g[2][6] = {};
    QodsGBlock G[2] = {g[0], g[1]};
    QoVector3 dirs[3];
    QodcGetContactJacobian(&k, G, dirs);
    EXPECT_NEAR(dirs[1][0], 1, 1e-14);
    EXPECT_NEAR(dirs[1][2], 0, 1e-14);
    // All of this direction lies along the normal, so the projection leaves no length to normalise
    // by and a fixed axis has to stand in.
    const QoReal along[3] = {0, 0, 2};
    memcpy(k.direction, along, sizeof along);
    QodcGetContactJacobian(&k, G, dirs);
    EXPECT_EQ(dirs[1][0], 1) << "a direction along the normal gives (1, 0, 0)";
}

TEST_F(QodcContactBuilderTest, NormalRowFromPenetrationAndAdhesion)
{
    // phi is the gap, so a penetration of 0.01 is stored as -0.01. Adhesion lets the row pull with
    // up to 5, while its push has no limit.
    k.penetration = 0.01;
    m.setAdhesiveForce(5);
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(store->phi[0], -0.01);
    EXPECT_EQ(store->lower[0], -5);
    EXPECT_EQ(store->upper[0], DBL_MAX);
    EXPECT_EQ(store->v0[0], 0);
    EXPECT_EQ(store->flags[0], kLinPos) << "a rigid contact takes the step's defaults";
}

// The normal row asks the solver for the separating speed v0 - gamma phi / h. An impact
// faster than the threshold leaves at e times its approach speed however deep the step
// carried it; slower contacts have their depth corrected.
TEST_F(QodcContactBuilderTest, RestitutionAboveItsThreshold)
{
    setVelocity(0, 0, 0, -2);
    m.setRestitution(0.5);
    // The approach speed is 2. With threshold 1 the contact bounces at 0.5 * 2 = 1, and the target
    // stays 1 even at depth 0.3, where a depth correction would add 0.2 * 0.3 * 100 = 6. With
    // threshold 3 there is no bounce, and only the depth term 0.2 * 0.01 * 100 = 0.2 remains.
    struct Case {
        QoReal threshold, penetration, v0, target;
    } cases[] = {{1, 0, 1, 1}, {1, 0.01, 1, 1}, {1, 0.3, 1, 1}, {3, 0.01, 0, 0.2 * 0.01 * 100}};
    for (const Case& c : cases) {
        k.penetration = c.penetration;
        m.setRestitutionThreshold(c.threshold);
        ASSERT_EQ(build(), 1);
        EXPECT_DOUBLE_EQ(store->v0[0], c.v0) << c.threshold;
        EXPECT_NEAR(store->v0[0] - store->xgamma[0] * store->phi[0] * params.h_inv, c.target, 1e-12)
            << c.threshold << " " << c.penetration;
        EXPECT_EQ(store->phi[0], -c.penetration);
    }
    // The speed is again 2 but now separating. A threshold of 0 makes sure that the direction, not
    // the threshold, is what prevents the bounce.
    setVelocity(0, 0, 0, 2);
    m.setRestitutionThreshold(0);
    build();
    EXPECT_EQ(store->v0[0], 0) << "separating bodies do not bounce";
}

TEST_F(QodcContactBuilderTest, CompliantContactWithoutSurfaceWarnsOnceAndUsesSurfaceOne)
{
    // Compliance gives the normal row its own softness. With integrated slip the sticking tangent
    // rows share it, which is why row 1 is compared with row 0 below.
    m.setCompliance(1e-3);
    m.setDamping(0.05);
    m.setFrictionModel(M::kFrictionAxisLinear, M::kFrictionModelBox);
    m.mIntegratedSlipDisplacementActivated = true;
    k.surface = 1;
    build();
    const QoReal epsilon = store->xepsilon[0];
    const QoReal gamma = store->xgamma[0];
    EXPECT_GT(epsilon, 0);
    EXPECT_TRUE(store->flags[0] & kQodcControlled);
    for (QoReal surface : {0.0, -2.0}) {
        k.surface = surface;
        // Declared inside the loop, so the count of one warning holds for a single build.
        MessageCapture capture;
        build();
        ASSERT_EQ(capture.warnings.size(), 1u) << surface;
        EXPECT_EQ(capture.warnings[0].level, 0);
        EXPECT_EQ(capture.warnings[0].text,
                  "QodBclAddContact: invalid contact surface, the contact surface is reset to 1.\n");
        EXPECT_EQ(store->xepsilon[0], epsilon);
        EXPECT_EQ(store->xgamma[0], gamma);
        EXPECT_EQ(store->xepsilon[1], epsilon) << "the sticking rows use the same surface";
    }
    k.surface = 4;
    build();
    EXPECT_LT(store->xepsilon[0], epsilon) << "a larger surface stiffens the contact";
}

TEST_F(QodcContactBuilderTest, BoxBoundsWidenByTheStaticScaleOnlyWhileSticking)
{
    boxFrictionOnBothLinearAxes(10);
    m.setStaticFrictionScale(M::kFrictionAxisLinear, 1.2);
    // At rest the sliding speed is below this threshold, so both rows hold with 1.2 * 10 = 12.
    k.slidingVelocityThreshold = 0.1;
    ASSERT_EQ(build(), 3);
    EXPECT_EQ(k.flags & 1, 1) << "both linear rows mark the friction plane";
    for (int row = 1; row <= 2; ++row) {
        EXPECT_DOUBLE_EQ(store->lower[row], -12);
        EXPECT_DOUBLE_EQ(store->upper[row], 12);
    }
    // 0.5 is above the threshold of 0.1. Both linear rows lose the scale together and fall back to
    // the plain limit of 10.
    setVelocity(0, 0.5, 0, 0);
    build();
    for (int row = 1; row <= 2; ++row) {
        EXPECT_DOUBLE_EQ(store->lower[row], -10) << row;
        EXPECT_DOUBLE_EQ(store->upper[row], 10) << row;
    }

    // A single linear axis never sticks with the static scale.
    m.setFrictionModel(M::kFrictionAxisLinearSecondary, M::kFrictionModelNone);
    setVelocity(0, 0, 0, 0);
    ASSERT_EQ(build(), 2);
    EXPECT_DOUBLE_EQ(store->upper[1], 10);

    // A force limit too large for the scale leaves the row unbounded.
    boxFrictionOnBothLinearAxes(DBL_MAX);
    build();
    // 1.2 * DBL_MAX would overflow to infinity, so the bounds must come out as exactly DBL_MAX in
    // size.
    EXPECT_EQ(store->upper[1], DBL_MAX);
    EXPECT_EQ(store->lower[1], -DBL_MAX);
}

TEST_F(QodcContactBuilderTest, ScaledBoxRowsAreHandedToTheSolver)
{
    m.setFrictionModel(M::kFrictionAxisLinear, M::kFrictionModelScaledBox);
    m.setFrictionCoefficient(M::kFrictionAxisLinear, 0.4);
    m.setStaticFrictionScale(M::kFrictionAxisLinear, 1.5);
    m.setFrictionModel(M::kFrictionAxisAngularNormal, M::kFrictionModelScaledBoxFast);
    ASSERT_EQ(build(), 4);
    // Only the two linear rows are counted. The fast model on the angular axis adds a row but does
    // not raise the count.
    EXPECT_EQ(store->use_scaled_box_friction, 2);
    // In place of force bounds these rows store a coefficient, 1.5 * 0.4 = 0.6, and the distance
    // back to their normal row.
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(store->lower[row], 0);
        EXPECT_EQ(store->upper[row], 0);
        EXPECT_EQ(store->reference_normal[row], (uint32_t)row) << "rows back to the normal row";
        EXPECT_DOUBLE_EQ(store->friction_coefficient[row], 0.6) << "sticking: scale times coefficient";
    }
    EXPECT_EQ(store->lower[3], 0) << "other models get no bounds";
    EXPECT_EQ(store->upper[3], 0);

    // The rows of a second contact refer to their own normal row.
    const int first = store->n_constraint_rows;
    // Adds straight to the store, since build() would empty it. The second contact has its normal
    // in row 4 and its tangents in rows 5 and 6; row 6 refers back by 2, to row 4 and not to row
    // 0.
    QodcAddContact(store, &k.head, &params);
    EXPECT_EQ(store->use_scaled_box_friction, 4);
    EXPECT_EQ(store->reference_normal[first + 2], 2u);
    EXPECT_DOUBLE_EQ(store->friction_coefficient[first + 1], 0.6);
}

TEST_F(QodcContactBuilderTest, FastSlidingSoftensTheSlipRows)
{
    boxFrictionOnBothLinearAxes(10);
    m.setSlip(M::kFrictionAxisLinear, 0.01);
    k.slidingVelocityThreshold = 0.5;
    k.slip_displacement[0] = k.slip_displacement[1] = 0.3;
    build();
    // Slip divided by the step: 0.01 * 100 = 1.
    const QoReal slipEpsilon = 0.01 * params.h_inv;
    EXPECT_DOUBLE_EQ(store->xepsilon[1], slipEpsilon);
    EXPECT_EQ(store->flags[1], kLinVel | kQodcControlled);

    setVelocity(0, 0, 0, 0);
    bodies[0].vel[0] = 0;
    // The tangent the builder picks is read first, so that the slide can be laid exactly along row
    // 1.
    QoVector3 dirs[3];
    QodsGRow g[2][6] = {};
    QodsGBlock G[2] = {g[0], g[1]};
    QodcGetContactJacobian(&k, G, dirs);
    // Slide at twice the threshold along the primary direction.
    setVelocity(0, 2 * 0.5 * dirs[1][0], 2 * 0.5 * dirs[1][1], 2 * 0.5 * dirs[1][2]);
    // Computes the Jacobian again with the new velocity, which confirms that the primary direction
    // did not move and that the slide along it is 1.0.
    ASSERT_NEAR(rowRate(1), 1.0, 1e-12);
    build();
    // At twice the threshold epsilon drops to a quarter, from 1 to 0.25.
    EXPECT_DOUBLE_EQ(store->xepsilon[1], slipEpsilon / 4);
    EXPECT_DOUBLE_EQ(store->xepsilon[2], slipEpsilon) << "the row below the threshold keeps its slip";
    EXPECT_EQ(k.slip_displacement[0], 0) << "sliding forgets the slip displacement";
    EXPECT_EQ(k.slip_displacement[1], 0);

    // With one linear axis the same slide is measured against its slide velocity.
    m.setFrictionModel(M::kFrictionAxisLinearSecondary, M::kFrictionModelNone);
    // The speed of 1.0 less the slide velocity of 1.0 leaves 0, below the threshold of 0.5, so
    // epsilon is 1 again. The slide velocity becomes the row's target speed.
    m.setSlide(M::kFrictionAxisLinearPrimary, 1.0);
    build();
    EXPECT_DOUBLE_EQ(store->xepsilon[1], slipEpsilon) << "moving at the slide velocity is not sliding";
    EXPECT_EQ(store->v0[1], 1.0);
}

TEST_F(QodcContactBuilderTest, StickingContactIntegratesItsSlipDisplacement)
{
    boxFrictionOnBothLinearAxes(10);
    m.mIntegratedSlipDisplacementActivated = true;
    // The slide of 0.2 stays below this threshold, so the contact sticks, and the positive
    // penetration below means that the bodies touch. The displacement builds up under these two
    // conditions.
    k.slidingVelocityThreshold = 1.0;
    k.penetration = 0.001;
    QoVector3 dirs[3];
    QodsGRow g[2][6] = {};
    QodsGBlock G[2] = {g[0], g[1]};
    QodcGetContactJacobian(&k, G, dirs);
    setVelocity(0, 0.2 * dirs[1][0], 0.2 * dirs[1][1], 0.2 * dirs[1][2]);

    build();
    EXPECT_NEAR(k.slip_displacement[0], 0.2 * params.stepsize, 1e-15) << "a new contact starts from this step";
    EXPECT_NEAR(k.slip_displacement[1], 0, 1e-15);
    EXPECT_EQ(store->flags[1], kLinPos) << "a rigid contact holds the displacement with the default softness";
    EXPECT_EQ(store->phi[1], k.slip_displacement[0]);

    // The flag of value 4 marks a contact continued from the previous step. The builder then adds
    // to the displacement the last build left in k: 0.002 + 0.2 * 0.01 = 0.004.
    k.flags |= 4;
    build();
    EXPECT_NEAR(k.slip_displacement[0], 0.4 * params.stepsize, 1e-15) << "a continuing contact accumulates";
    EXPECT_EQ(store->phi[1], k.slip_displacement[0]);

    // A negative penetration is a gap. The contact is still marked as continuing, yet the 0.004 is
    // dropped and only this step's 0.002 counts.
    k.penetration = -0.01;
    build();
    EXPECT_NEAR(k.slip_displacement[0], 0.2 * params.stepsize, 1e-15) << "apart bodies restart the displacement";

    m.mIntegratedSlipDisplacementActivated = false;
    build();
    EXPECT_EQ(k.slip_displacement[0], 0);
    EXPECT_EQ(store->flags[1], kLinVel);
}

TEST_F(QodcContactBuilderTest, StaticScaleOfAngularRowsFollowsTheirLastStep)
{
    boxFrictionOnBothLinearAxes(10);
    m.setFrictionModel(M::kFrictionAxisAngularNormal, M::kFrictionModelBox);
    m.setFrictionModel(M::kFrictionAxisAngularPrimary, M::kFrictionModelBox);
    m.setBoxFrictionForce(M::kFrictionAxisAngularNormal, 2);
    m.setBoxFrictionForce(M::kFrictionAxisAngularPrimary, 2);
    m.setStaticFrictionScale(M::kFrictionAxisAngularNormal, 2);
    m.setStaticFrictionScale(M::kFrictionAxisAngularPrimary, 2);
    k.slidingVelocityThreshold = 1;
    build();
    // Nothing moves, yet the scale is withheld: these angular rows are judged by the last step's
    // flags, not by speed.
    EXPECT_EQ(store->upper[3], 2) << "a new contact has no last step";
    k.flags |= 4;
    // dynamic_flags is indexed by row: 3 turns about the normal, 4 about the primary. Only row 4
    // is marked as having reached its limit, so row 3 widens to 2 * 2 = 4 while row 4 stays at 2.
    k.head.dynamic_flags[4] = kQodsConstraintForceLimitReached;
    build();
    EXPECT_EQ(store->upper[3], 4) << "the row about the normal held";
    EXPECT_EQ(store->upper[4], 2) << "the row about the primary reached its limit";
}

TEST_F(QodcContactBuilderTest, SlipVelocityAndRelativePositions)
{
    m.setFrictionModel(M::kFrictionAxisLinear, M::kFrictionModelBox);
    setVelocity(0, 0.3, -0.2, -1.5);
    // The spin moves body 1's contact point at (0, 0, 2) x (0.5, 0, 0.5) = (0, 1, 0), so the
    // relative velocity is (0.3, -1.2, -1.5) and the angular terms are covered too.
    bodies[1].velrot[2] = 2;
    QoReal v[3];
    // The components come back in row order: normal, primary, secondary.
    QodcContactGetSlipVelocity(&k.head, v);
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(v[row], rowRate(row), 1e-14);
    }
    EXPECT_NEAR(v[0], -1.5, 1e-14) << "approach along the normal";
    // v still holds the result above, so the zeros show that a header of another kind has its
    // output cleared rather than left alone.
    QodcConstraintHeader other = k.head;
    other.tag = QodcHINGE;
    QodcContactGetSlipVelocity(&other, v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[2], 0);

    // Body 0 turned a quarter about z and moved to (1, 2, 3).
    QoMatrix4 tm = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    k.tm0 = &tm;
    // Without a transform the position is kept in world coordinates, so posRel1 equals cpos byte
    // for byte.
    k.tm1 = nullptr;
    const QoReal cpos[3] = {1, 3, 3};
    memcpy(k.cpos, cpos, sizeof cpos);
    // The world offset (1, 3, 3) - (1, 2, 3) = (0, 1, 0) is projected on the body's axes, the rows
    // of tm. It equals the first row, hence (1, 0, 0).
    computeContactRelativePosition(&k);
    EXPECT_NEAR(k.posRel0[0], 1, 1e-14) << "one along the body's x axis, which points along world y";
    EXPECT_NEAR(k.posRel0[1], 0, 1e-14);
    EXPECT_NEAR(k.posRel0[2], 0, 1e-14);
    EXPECT_EQ(memcmp(k.posRel1, cpos, sizeof cpos), 0);
}

TEST_F(QodcContactBuilderTest, ContactsFillAStoreToItsLastRow)
{
    // Twelve one-row contacts in a store of exactly twelve rows: the last one must not
    // touch the rows past the store's end.
    QodsConstraints* full = QodsConstraintsCreate(&QoMemoryAPI);
    // No friction model is set, so the contact takes one row and twelve of them fill this separate
    // store exactly. Only the index map is borrowed from the fixture.
    QodsConstraintsResize(full, 12, 2, 12, &QoMemoryAPI);
    QodsConstraintsSetIndices(full, &map);
    QodsConstraintsReset(full, 12, 12, 2);
    // If the capacity were rounded up, the last contact would not sit at the end of the store and
    // the test would prove nothing.
    ASSERT_EQ(full->max_constraint_rows, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(QodcAddContact(full, &k.head, &params), 1);
    }
    EXPECT_EQ(full->n_constraint_rows, 12);
    QodsConstraintsDestroy(full, &QoMemoryAPI);
    // The struct itself is given back last, because QodsConstraintsDestroy still works through the
    // pointer.
    QoMemoryAPI.destroy(full);
}
