#include "QodcJointBuilders.h"

#include "QoMemoryAPI.h"
#include "QodBody.h"
#include "QodRPROJoint.h"
#include "QodWheels.h"
#include "QodWorld.h"
#include "QodcRowFactors.h"

#include "TwoBodyRowFixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <float.h>
#include <math.h>

#include <functional>
#include <vector>

namespace {

const int kStoreRows = 48;

// A chassis at the origin and a wheel 0.3 below it, a row store over both, and 60 Hz row
// parameters. Wheels steer about z and spin about y; the wheel centre is the wheel body's.
class KindRows : public TwoBodyRows {
protected:
    KindRows() : TwoBodyRows(0, 0, -0.3, kStoreRows, 32) {}

    QodBaseConstraint* wheel(QodBaseConstraint* (*create)(QodWorld*))
    {
        QodBaseConstraint* c = create(w);
        QodConstraintSetBodies(c, b0, b1);
        QodCarWheel2SetSteeringAxis(c, 0, 0, 1);
        QodCarWheel2SetHingeAxis(c, 0, 1, 0);
        QodCarWheel2SetPosition(c, 0, 0, -0.3);
        QodConstraintEnable(c);
        return c;
    }
};

} // namespace

TEST_F(KindRows, WheelRowCounts)
{
    struct Case {
        const char* name;
        QodBaseConstraint* (*create)(QodWorld*);
        std::function<void(QodBaseConstraint*)> setup;
        int rows;
    };
    const std::vector<Case> cases = {
        {"free car wheel", QodCarWheel2Create, none, 3},
        {"car wheel, suspension and steering locked", QodCarWheel2Create,
         [](QodBaseConstraint* c) {
             QodCarWheel2SetSuspension(c, DBL_MAX, 0, 0);
             QodCarWheel2SetSteeringAngle(c, 0.1);
         },
         5},
        {"car wheel, spin locked beyond a stop: single", QodCarWheel2Create,
         [](QodBaseConstraint* c) { lockedBeyondStops(QodConstraintGetIndexedLimit(c, kQodCarWheel2Hinge)); }, 4},
        {"car wheel, everything at once", QodCarWheel2Create,
         [](QodBaseConstraint* c) {
             for (int i = 0; i < 3; ++i) {
                 lockedBeyondStops(QodConstraintGetIndexedLimit(c, i));
             }
             enableFriction(c, {0, 1, 2, 3, 4, 5});
         },
         14},
        {"free wheel constraint", QodWheelConstraintCreate, none, 2},
        {"wheel constraint, driven", QodWheelConstraintCreate,
         [](QodBaseConstraint* c) { QodWheelConstraintSetHingeLimitedForceMotor(c, 3, -1, 1); }, 3},
        {"wheel constraint, steering beyond a stop and locked: single", QodWheelConstraintCreate,
         [](QodBaseConstraint* c) { lockedBeyondStops(QodConstraintGetIndexedLimit(c, kQodWheelConstraintSteering)); },
         3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QodBaseConstraint* c = wheel(k.create);
        k.setup(c);
        EXPECT_EQ(build(c), k.rows);
        EXPECT_EQ(store->n_constraint_rows, k.rows);
        QodConstraintDisable(c);
    }
}

// Every coordinate of the wheel constraint locked beyond a stop (except the single
// steering) and all six friction records would make 15 rows against its 14: the last
// friction record gives way.
TEST_F(KindRows, FullWheelConstraintDropsAFrictionRow)
{
    QodBaseConstraint* c = wheel(QodWheelConstraintCreate);
    for (int i = 0; i < 4; ++i) {
        lockedBeyondStops(QodConstraintGetIndexedLimit(c, i));
    }
    enableFriction(c, {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(build(c), 14);
    // 2 geometric rows, 2 + 2 + 1 + 2 limit rows, then friction from row 9.
    EXPECT_EQ(c->bclH.friction[0].getLastStepRow(), 9);
    EXPECT_EQ(c->bclH.friction[4].getLastStepRow(), 13);
    EXPECT_EQ(c->bclH.friction[5].getLastStepRow(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(QodLimitIsLocked(QodConstraintGetIndexedLimit(c, i))) << i;
    }
}

// Keys 0 and 1 with corrections 0 and 0.1 of the wheel centre's third coordinate (the
// direction the wheel constraint's point-on-plane row holds): the correction grows with
// the travel along the steering axis and is extrapolated beyond the keys.
TEST_F(KindRows, WheelTableShiftsTheWheelFrameAlongItsTravel)
{
    QodBaseConstraint* c = wheel(QodWheelConstraintCreate);
    QoReal keys[2] = {0.0, 1.0}, corr[2] = {0.0, 0.1}, zero[2] = {0.0, 0.0};
    struct Case {
        double travel, shift;
    } cases[] = {{0.5, 0.05}, {2.0, 0.2}, {-1.0, -0.1}, {0.0, 0.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.travel);
        // The wheel frame's origin k.travel along the steering axis from the chassis frame's.
        QodConstraintBodySetPosition(c, 1, 0, 0, -0.3 + k.travel);
        QoReal* none[6] = {keys, zero, zero, zero, zero, zero};
        QodWheelConstraintSetWheelTable(c, 0, none);
        ASSERT_EQ(build(c), 2);
        const double plain = store->phi[0];
        QoReal* table[6] = {keys, zero, corr, zero, zero, zero};
        QodWheelConstraintSetWheelTable(c, 2, table);
        ASSERT_EQ(build(c), 2);
        // The row holds the wheel frame's origin minus the correction along the third axis.
        EXPECT_NEAR(store->phi[0] - plain, -k.shift, 1e-12);
        // One row is not a table.
        QodWheelConstraintSetWheelTable(c, 1, table);
        ASSERT_EQ(build(c), 2);
        EXPECT_EQ(store->phi[0], plain);
    }
}

// Keys 0 and 1 with corrections 0 and 0.1 of the wheel centre's second coordinate: the
// lateral coordinate the wheel constraint measures moves by 0.05 at travel 0.5 and, beyond
// the last key, by 0.2 at travel 2.
TEST_F(KindRows, WheelTableMovesTheLateralCoordinateAndExtrapolates)
{
    QodBaseConstraint* c = wheel(QodWheelConstraintCreate);
    QodcLimit* lateral = QodConstraintGetIndexedLimit(c, 1);
    QodLimitSetForceCalculatePosition(lateral, 1); // measured although free
    QoReal keys[2] = {0.0, 1.0}, corr[2] = {0.0, 0.1}, zero[2] = {0.0, 0.0};
    struct Case {
        double travel, shift;
    } cases[] = {{0.5, 0.05}, {2.0, 0.2}, {-1.0, -0.1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.travel);
        QodConstraintBodySetPosition(c, 1, 0, 0, -0.3 + k.travel);
        QoReal* none[6] = {keys, zero, zero, zero, zero, zero};
        QodWheelConstraintSetWheelTable(c, 2, none);
        build(c);
        const double plain = lateral->position;
        QoReal* table[6] = {keys, corr, zero, zero, zero, zero};
        QodWheelConstraintSetWheelTable(c, 2, table);
        build(c);
        // Linear coordinates run from the wheel frame to the chassis frame: the wheel
        // centre moved by the correction moves the coordinate by minus it.
        EXPECT_NEAR(lateral->position - plain, -k.shift, 1e-12);
    }
}

// Euler-angle corrections turn the wheel frame about the chassis frame's axes: about the
// steering axis the hinge axis stays across it, about the third axis it tilts towards it,
// which the perpendicular row (row 1) sees as its error.
TEST_F(KindRows, WheelTableTurnsTheWheelFrame)
{
    QodBaseConstraint* c = wheel(QodWheelConstraintCreate);
    QoReal keys[2] = {0.0, 1.0}, turn[2] = {0.2, 0.2}, zero[2] = {0.0, 0.0};
    struct Case {
        int column;
        double error;
    } cases[] = {{3, 0.0}, {4, 0.0}, {5, sin(0.2)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.column);
        QoReal* table[6] = {keys, zero, zero, zero, zero, zero};
        table[k.column] = turn;
        QodWheelConstraintSetWheelTable(c, 2, table);
        ASSERT_EQ(build(c), 2);
        EXPECT_NEAR(fabs(store->phi[1]), k.error, 1e-12);
        EXPECT_NEAR(store->phi[0], 0.0, 1e-12);
    }
}

// A table whose keys repeat (a step in the correction) gives the value at the step's
// lower end instead of dividing by the zero key span, so no NaN reaches the rows.
TEST_F(KindRows, WheelTableWithRepeatedKeysStaysFinite)
{
    QodBaseConstraint* c = wheel(QodWheelConstraintCreate);
    QoReal keys[3] = {0.0, 0.0, 1.0}, corr[3] = {0.0, 0.1, 0.1}, zero[3] = {0.0, 0.0, 0.0};
    QoReal* table[6] = {keys, zero, corr, zero, zero, zero};
    for (double travel : {-0.5, 0.0, 0.5}) {
        SCOPED_TRACE(travel);
        QodConstraintBodySetPosition(c, 1, 0, 0, -0.3 + travel);
        QodWheelConstraintSetWheelTable(c, 3, table);
        ASSERT_EQ(build(c), 2);
        EXPECT_TRUE(std::isfinite(store->phi[0]));
        EXPECT_TRUE(std::isfinite(store->phi[1]));
    }
}

TEST_F(KindRows, RelativePositionAndOrientationRows)
{
    QodBaseConstraint* c = QodRPROJointCreate(w);
    QodConstraintSetBodies(c, b0, b1);
    QodConstraintSetPosition(c, 0, 0, -0.3);
    QodConstraintEnable(c);
    ASSERT_EQ(build(c), 6);
    const QodcRPROJoint& j = reinterpret_cast<QodRPROJoint*>(c)->bclRPROJoint;
    EXPECT_EQ(j.use_q[0] + j.use_q[1], 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(store->phi[i], 0.0, 1e-12) << i;
    }
    // The bodies' points separate against the relative velocity given in attachment 1's frame.
    QodRPROJointSetRelativeVelocity(c, 1, 2, 3);
    const QoReal omega[3] = {0, 0, 0.5};
    QodRPROJointSetRelativeAngularVelocity(c, omega);
    enableFriction(c, {4});
    ASSERT_EQ(build(c), 7);
    EXPECT_EQ(store->v0[0], -1.0);
    EXPECT_EQ(store->v0[2], -3.0);
    EXPECT_EQ(c->bclH.friction[4].getLastStepRow(), 6);

    // Displaced and turned away from its target, the joint pulls back unless it is plastic.
    QodBodySetPosition(b1, 0.1, 0, -0.3);
    QodBodySetQuaternion(b1, cos(0.1), 0, 0, sin(0.1));
    build(c);
    EXPECT_NEAR(store->phi[0], -0.1 * cos(0.2), 1e-12);
    EXPECT_GT(fabs(store->phi[5]), 0.1);
    QodRPROJointSetPlasticDeformationEnable(c, 1);
    build(c);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(store->phi[i], 0.0, 1e-12) << i;
    }
    // The new pose is the target from now on.
    QodRPROJointSetPlasticDeformationEnable(c, 0);
    build(c);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(store->phi[i], 0.0, 1e-12) << i;
    }
}

// The joint's target slides along attachment 1's axes at v_rel, also when attachment 1
// is turned on its body: the rows ask for the separation that keeps up with the target,
// so the position error the kinematic update opens is the one the target rates close.
TEST_F(KindRows, RelativeVelocityRowsFollowTheTurnedAttachmentFrame)
{
    QodBaseConstraint* c = QodRPROJointCreate(w);
    QodConstraintSetBodies(c, b0, b1);
    QodConstraintSetPosition(c, 0, 0, -0.3);
    // Attachment 1 turned a quarter turn about z on body 1.
    QoVector4* ref1 = c->bclH.ref[1];
    const QoReal turned[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            ref1[r][k] = turned[r][k];
        }
    }
    QodConstraintEnable(c);
    QodRPROJointSetRelativeVelocity(c, 1, 2, 3);
    ASSERT_EQ(build(c), 6);
    double before[3], rate[3];
    for (int k = 0; k < 3; ++k) {
        before[k] = store->phi[k];
        rate[k] = store->v0[k];
    }
    const double h = 0.01;
    QodRPROJointUpdateKinematic(c, h);
    ASSERT_EQ(build(c), 6);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Moving the bodies at the rate asked undoes what the target drift opened.
        EXPECT_NEAR(store->phi[k] - before[k] + rate[k] * h, 0.0, 1e-12);
        EXPECT_NEAR(rate[k], -(k + 1.0), 1e-12);
    }
}

TEST_F(KindRows, FixedPathDrivesTheAttachmentPointsApart)
{
    QodBaseConstraint* c = QodFixedPathCreate(w);
    QodConstraintSetBodies(c, b0, nullptr);
    // The body turns its attachment frame with it.
    QodBodySetQuaternion(b0, cos(M_PI / 4), 0, 0, sin(M_PI / 4));
    QodConstraintBodyCOMSetPositionRel(c, 0, 0, 0, 0);
    QodConstraintEnable(c);
    QodFixedPathSetVelocity(c, 0, 1, 0, 0);
    QodFixedPathSetVelocity(c, 1, 0, 0, 2);
    enableFriction(c, {0, 3});
    // No friction rows; attachment 0's velocity is turned with body 0 (x becomes y), the
    // world's is taken as it is.
    ASSERT_EQ(build(c), 3);
    EXPECT_NEAR(store->v0[0], 0.0, 1e-12);
    EXPECT_NEAR(store->v0[1], -1.0, 1e-12);
    EXPECT_NEAR(store->v0[2], 2.0, 1e-12);
}
