/*
 * Builds the rows of one joint at a time between two bodies a metre apart and checks the counts,
 * bounds, errors and softness that land in the row store. A case creates a joint, changes its
 * limits, friction or attachments, builds it, and then reads the store by row index. The indices
 * rely on the row order: the kind's own rows, then limit rows with a stop's row before the lock's,
 * then friction rows. Joints of one test share the bodies and the store, so the loops that create
 * joints disable each one before the next. The last two tests call the joint's builder function
 * directly, to plant marks between the store's reset and the build.
 */
#include "QodcJointBuilders.h"

#include "QoMemoryAPI.h"
#include "QodBody.h"
#include "QodJoints.h"
#include "QodWorld.h"
#include "QodcEndConstraint.h"
#include "QodcRowFactors.h"

#include "TwoBodyRowFixture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <functional>
#include <vector>

namespace {

// Also passed to QodsConstraintsReset in the last two tests, so it must leave room for a joint's
// full row capacity plus the four marked rows after it.
const int kStoreRows = 48;

// Two dynamic bodies a metre apart on x, a row store over them, and 60 Hz row parameters.
// A joint is attached at the midpoint with its axis along z unless a case says otherwise.
class PlainJointRows : public TwoBodyRows {
protected:
    PlainJointRows() : TwoBodyRows(1, 0, 0, kStoreRows, 32) {}

    // Sets one point and one axis for both attachments, so the joint starts without error. Cases
    // that need separate points or axes move a single attachment afterwards.
    QodBaseConstraint* joint(QodBaseConstraint* (*create)(QodWorld*))
    {
        QodBaseConstraint* c = create(w);
        QodConstraintSetBodies(c, b0, b1);
        QodConstraintSetPosition(c, 0.5, 0, 0);
        QodConstraintSetAxis(c, 0, 0, 1);
        QodConstraintEnable(c);
        return c;
    }
};

// Adds stops without a lock or motor, so a coordinate between them costs no row: a hinge at angle
// 0 with stops -1 and 1 still has 5.
void stopsAround(QodcLimit* l, QoReal lo, QoReal hi)
{
    QodcSingleLimit s;
    QodSingleLimitReset(&s);
    QodSingleLimitSetStop(&s, hi);
    QodLimitSetUpperLimit(l, &s);
    // The same record serves both ends, so hi must be handed over as the upper limit before lo
    // overwrites the stop.
    QodSingleLimitSetStop(&s, lo);
    QodLimitSetLowerLimit(l, &s);
    QodLimitActivateLimits(l, 1);
}

// One line of the count table. The setup runs on a joint that is already attached and enabled, and
// rows is the total expected, limit and friction rows included.
struct RowCase {
    const char* name;
    QodBaseConstraint* (*create)(QodWorld*);
    std::function<void(QodBaseConstraint*)> setup;
    int rows;
};

// Separate attachment points 1 m apart, at the two body centres.
void apart(QodBaseConstraint* c)
{
    // The cases that use this gap of 1 m measure it against rest lengths of 2.0 (slack), 0.9
    // (stretched by 0.1) and 0.5 (stretched by 0.5).
    QodConstraintBodySetPosition(c, 0, 0, 0, 0);
    QodConstraintBodySetPosition(c, 1, 1, 0, 0);
}

TEST_F(PlainJointRows, RowCountsOverTheKinds)
{
    // Each count is the kind's own rows plus limit and friction rows. A lock or a motor adds one
    // row, and a coordinate both locked and beyond a stop adds two, except on the motor joint,
    // which gets one. Friction that is enabled without a force bound adds none.
    const std::vector<RowCase> cases = {
        {"ball and socket", QodBSJointCreate, none, 3},
        {"ball and socket with friction", QodBSJointCreate,
         [](QodBaseConstraint* c) {
             enableFriction(c, {0, 4});
         },
         5},
        {"free hinge", QodHingeCreate, none, 5},
        {"free hinge inside its stops", QodHingeCreate,
         [](QodBaseConstraint* c) { stopsAround(QodConstraintGetLimit(c), -1.0, 1.0); }, 5},
        {"free hinge with friction", QodHingeCreate,
         [](QodBaseConstraint* c) {
             enableFriction(c, {0, 3});
         },
         7},
        {"friction without a force bound", QodHingeCreate,
         [](QodBaseConstraint* c) { c->bclH.friction[3].setEnabled(true); }, 5},
        {"hinge locked inside its stops", QodHingeCreate,
         [](QodBaseConstraint* c) {
             // The angle 0 lies between the stops, so only the lock at 0.2 adds a row: 5 + 1 = 6.
             stopsAround(QodConstraintGetLimit(c), -1.0, 1.0);
             QodLimitSetLock(QodConstraintGetLimit(c), 0.2, -DBL_MAX, DBL_MAX);
         },
         6},
        {"hinge beyond a stop", QodHingeCreate, [](QodBaseConstraint* c) { stopsOutOfReach(QodConstraintGetLimit(c)); },
         6},
        {"hinge locked and beyond a stop", QodHingeCreate,
         [](QodBaseConstraint* c) { lockedBeyondStops(QodConstraintGetLimit(c)); }, 7},
        {"hinge motor", QodHingeCreate,
         [](QodBaseConstraint* c) { QodLimitSetMotor(QodConstraintGetLimit(c), 1.0, -10, 10); }, 6},
        {"prismatic", QodPrismaticCreate, none, 5},
        {"prismatic locked and beyond a stop", QodPrismaticCreate,
         [](QodBaseConstraint* c) { lockedBeyondStops(QodConstraintGetLimit(c)); }, 7},
        {"universal", QodUniversalCreate, none, 4},
        {"universal, both angles motorised", QodUniversalCreate,
         [](QodBaseConstraint* c) {
             QodLimitSetMotor(QodConstraintGetIndexedLimit(c, 0), 1.0, -1, 1);
             QodLimitSetMotor(QodConstraintGetIndexedLimit(c, 1), 1.0, -1, 1);
         },
         6},
        {"homokinetic", QodHomokineticCreate, none, 4},
        {"homokinetic with friction", QodHomokineticCreate, [](QodBaseConstraint* c) { enableFriction(c, {1}); }, 5},
        {"linear 1", QodLinear1Create, none, 1},
        {"linear 2", QodLinear2Create, none, 2},
        {"linear 3", QodLinear3Create, none, 3},
        {"angular 3", QodAngular3Create, none, 3},
        {"angular 3 free to turn", QodAngular3Create, [](QodBaseConstraint* c) { QodAngular3EnableRotation(c, 1); }, 2},
        {"spring", QodSpringCreate, none, 1},
        {"cone of half angle pi", QodConeLimitCreate, none, 0},
        {"cone closed around diverging axes", QodConeLimitCreate,
         [](QodBaseConstraint* c) {
             // Body 1's axis (1, 0, 1) stands 45 degrees, about 0.785 rad, from z and so outside
             // the half angle of 0.1. The default half angle of pi can't be exceeded and gives no
             // row.
             QodConeLimitSetConeHalfAngle(c, 0.1);
             QodConstraintBodySetAxis(c, 1, 1, 0, 1);
         },
         1},
        {"cylindrical", QodCylindricalCreate, none, 4},
        {"cylindrical, both coordinates locked and beyond", QodCylindricalCreate,
         [](QodBaseConstraint* c) {
             // Each of the two coordinates adds a stop row and a lock row: 4 + 2 + 2 = 8.
             lockedBeyondStops(QodConstraintGetIndexedLimit(c, 0));
             lockedBeyondStops(QodConstraintGetIndexedLimit(c, 1));
         },
         8},
        {"distance shorter than its rest length", QodDistanceCreate,
         [](QodBaseConstraint* c) {
             apart(c);
             QodDistanceSetDistance(c, 2.0);
         },
         0},
        {"distance shorter, with friction", QodDistanceCreate,
         [](QodBaseConstraint* c) {
             // A slack distance drops its own row but not its friction, so the two friction rows
             // are all that is left.
             apart(c);
             QodDistanceSetDistance(c, 2.0);
             enableFriction(c, {0, 1});
         },
         2},
        {"distance stretched", QodDistanceCreate,
         [](QodBaseConstraint* c) {
             apart(c);
             QodDistanceSetDistance(c, 0.9);
         },
         1},
        {"double hinge", QodDoubleHingeCreate, apart, 4},
        {"one angular, three linear", QodA1P3JointCreate, none, 2},
        {"two angular, three linear", QodA2P3JointCreate, none, 1},
        {"inactive motor", QodMotorJointCreate, none, 0},
        {"inactive motor forced to measure", QodMotorJointCreate,
         [](QodBaseConstraint* c) { QodLimitSetForceCalculatePosition(QodConstraintGetLimit(c), 1); }, 0},
        {"running motor", QodMotorJointCreate,
         [](QodBaseConstraint* c) { QodLimitSetMotor(QodConstraintGetLimit(c), 2.0, -5, 5); }, 1},
        {"locked motor beyond a stop", QodMotorJointCreate,
         [](QodBaseConstraint* c) { lockedBeyondStops(QodConstraintGetLimit(c)); }, 1},
    };
    for (const RowCase& k : cases) {
        SCOPED_TRACE(k.name);
        QodBaseConstraint* c = joint(k.create);
        k.setup(c);
        EXPECT_EQ(build(c), k.rows);
        EXPECT_EQ(store->n_constraint_rows, k.rows);
        // Keeps the table itself honest: an expected count above the kind's capacity could not be
        // built.
        EXPECT_LE(k.rows, c->bclH.max_rows);
        QodConstraintDisable(c);
    }
}

TEST_F(PlainJointRows, LimitRowsCarryTheirDrivers)
{
    QodBaseConstraint* h = joint(QodHingeCreate);
    QodcLimit* l = QodConstraintGetLimit(h);
    QodLimitSetMotor(l, 1.5, -10, 10);
    ASSERT_EQ(build(h), 6);
    // The hinge's own rows take indices 0 to 4, so the motor's row is 5. Its speed becomes the
    // target velocity and its force range the row's bounds.
    EXPECT_EQ(l->lastStepRow, 5);
    EXPECT_EQ(store->v0[5], 1.5);
    EXPECT_EQ(store->lower[5], -10.0);
    EXPECT_EQ(store->upper[5], 10.0);

    // Locked beyond a stop: the stop's row pushes one way only, the lock's row after it holds both.
    lockedBeyondStops(l);
    ASSERT_EQ(build(h), 7);
    EXPECT_EQ(store->lower[5], 0.0);
    EXPECT_GT(store->upper[5], 0.0);
    // The lock takes over from the motor: this row is unbounded both ways instead of keeping the
    // motor's -10 and 10.
    EXPECT_EQ(store->lower[6], -DBL_MAX);
    EXPECT_EQ(store->upper[6], DBL_MAX);
    EXPECT_NEAR(store->phi[6], -5.5, 1e-9); // the angle 0 against the lock at 5.5
    // With two rows for one limit, the later one is recorded: the lock's row 6, not the stop's row
    // 5.
    EXPECT_EQ(l->lastStepRow, 6);
    EXPECT_EQ(l->currentLimitState, kQodLimitExceeded);
}

TEST_F(PlainJointRows, DistanceRowPullsOnly)
{
    QodBaseConstraint* d = joint(QodDistanceCreate);
    apart(d);
    QodDistanceSetDistance(d, 0.9);
    ASSERT_EQ(build(d), 1);
    // The error is length minus rest length, 1 - 0.9, so it is positive when stretched. An upper
    // bound of 0 leaves only forces that shorten the distance.
    EXPECT_NEAR(store->phi[0], 0.1, 1e-12);
    EXPECT_EQ(store->upper[0], 0.0);
    EXPECT_EQ(store->lower[0], -DBL_MAX);
}

// Outside its cone the row only pushes body 1's axis x1 back in: towards x0 = z, or for a
// negative half angle towards -z. The force the bounds allow must turn x1 that way, along the
// rotation u = x1 x toward, whatever the row's own sign convention; and the error it corrects
// changes at the rate its Jacobian gives, which turning body 1 a little about u shows.
TEST_F(PlainJointRows, ConeRowPushesTheAxesBackOnly)
{
    const QoReal r = M_SQRT1_2;
    struct Case {
        QoReal halfAngle, x1[3], toward[3];
    } cases[] = {
        {0.1, {r, 0, r}, {0, 0, 1}},    // 45 degrees from z
        {-0.1, {r, 0, -r}, {0, 0, -1}}, // 45 degrees from -z
        {0.02, {0.05, 0, 1}, {0, 0, 1}},
    };
    // The third case has its axis atan(0.05), about 0.05 rad, from z, just outside a narrow cone.
    // Its axis is not of unit length, which is why u is normalised below.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.halfAngle);
        QodBaseConstraint* c = joint(QodConeLimitCreate);
        QodConeLimitSetConeHalfAngle(c, k.halfAngle);
        QodConstraintBodySetAxis(c, 1, k.x1[0], k.x1[1], k.x1[2]);
        ASSERT_EQ(build(c), 1);
        // For the first case x1 = (r, 0, r) and toward = (0, 0, 1) give u = (0, -r, 0), normalised
        // to (0, -1, 0); turning about -y carries x1 from x towards z.
        QoReal u[3] = {k.x1[1] * k.toward[2] - k.x1[2] * k.toward[1], k.x1[2] * k.toward[0] - k.x1[0] * k.toward[2],
                       k.x1[0] * k.toward[1] - k.x1[1] * k.toward[0]};
        const QoReal n = sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        for (QoReal& x : u) {
            x /= n;
        }
        // Block 1 belongs to body 1, and entries 3 to 5 are the angular part, so rate is the
        // change of the row's error per radian turned about u.
        const QoReal* j1 = store->G[1][0];
        const QoReal rate = j1[3] * u[0] + j1[4] * u[1] + j1[5] * u[2];
        ASSERT_NE(rate, 0.0);
        // With a positive rate a positive force turns x1 inwards, so only forces from 0 up are
        // allowed; with a negative rate the range is mirrored.
        EXPECT_EQ(store->lower[0], rate > 0 ? 0.0 : -DBL_MAX);
        EXPECT_EQ(store->upper[0], rate > 0 ? DBL_MAX : 0.0);
        // The old error is saved first because the next build writes row 0 again. The body starts
        // unrotated, so the quaternion set below, w first with half angles, is exactly the small
        // turn.
        const QoReal phi = store->phi[0], turn = 1e-6;
        QodBodySetQuaternion(b1, cos(turn / 2), u[0] * sin(turn / 2), u[1] * sin(turn / 2), u[2] * sin(turn / 2));
        ASSERT_EQ(build(c), 1);
        EXPECT_NEAR((store->phi[0] - phi) / turn, rate, 1e-4 * fabs(rate));
        // Undoes the turn, since the next case's axis and finite difference assume an unrotated
        // body 1.
        QodBodySetQuaternion(b1, 1, 0, 0, 0);
        QodConstraintDisable(c);
    }
}

TEST_F(PlainJointRows, SpringWithoutStiffnessIsFreeAndItsRowStaysFinite)
{
    QodBaseConstraint* s = joint(QodSpringCreate);
    apart(s);
    QodcLimit* l = QodConstraintGetLimit(s);
    QodSpringSetNaturalLength(s, 0.5);
    QodSpringSetStiffness(s, 100.0);
    ASSERT_EQ(build(s), 1);
    EXPECT_EQ(l->currentControlState, kQodConstraintControlLockActive);
    EXPECT_NEAR(store->phi[0], 0.5, 1e-12); // stretched from 0.5 to 1
    EXPECT_NEAR(QodSpringGetLength(s), 1.0, 1e-12);

    // Epsilon is the softness expected for the row, the inverse step over the damping, so 60 / 4 =
    // 15 for a damping of 4. Bound is the expected upper force limit.
    struct Case {
        QoReal compliance, damping, epsilon, bound;
    };
    const QoReal h_inv = 60.0;
    const Case cases[] = {
        {DBL_MAX, 0.0, 0.0, 0.0},             // neither stiffness nor damping: no force at all
        {DBL_MAX, 4.0, h_inv / 4.0, DBL_MAX}, // a pure damper
        {DBL_MAX, DBL_MAX, 0.0, DBL_MAX},     // infinitely damped: a rigid velocity row
        {INFINITY, 4.0, h_inv / 4.0, DBL_MAX},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.damping);
        l->lock_compliance = k.compliance;
        l->lock_damping = k.damping;
        ASSERT_EQ(build(s), 1);
        if (k.compliance == DBL_MAX) {
            EXPECT_EQ(l->currentControlState, kQodConstraintControlFree);
        }
        // The step's smallest softness may still raise a rigid row.
        EXPECT_TRUE(std::isfinite(store->xepsilon[0]));
        EXPECT_TRUE(std::isfinite(store->xgamma[0]));
        // Only a lower bound, because a row expected at 0 may have been raised; the damped cases
        // are then compared exactly.
        EXPECT_GE(store->xepsilon[0], k.epsilon);
        if (k.epsilon > 0.0) {
            EXPECT_NEAR(store->xepsilon[0], k.epsilon, 1e-12);
        }
        // Without stiffness there is no length to return to, so the error is 0 although the spring
        // is still stretched by 0.5.
        EXPECT_EQ(store->phi[0], 0.0);
        EXPECT_EQ(store->upper[0], k.bound);
    }
}

TEST_F(PlainJointRows, LockBuilderHoldsAllSixDegreesOfFreedom)
{
    QodBaseConstraint* h = joint(QodHingeCreate);
    ASSERT_TRUE(QodConstraintLockConstraint(h));
    enableFriction(h, {0, 3});
    // Friction adds nothing while the joint is locked. After unlocking, the hinge's 5 rows return
    // together with the 2 friction rows, which makes the 7 at the end.
    ASSERT_EQ(build(h), 6);
    for (int r = 0; r < 6; ++r) {
        EXPECT_NEAR(store->phi[r], 0.0, 1e-12) << r;
    }
    // Moving body 1 by 0.2 shows up in the three position rows, which span all directions,
    // and not in the orientation rows.
    QodBodySetPosition(b1, 1, 0.2, 0);
    ASSERT_EQ(build(h), 6);
    // Position rows are 0, 2 and 4, interleaved with orientation rows 1, 3 and 5. Taking the
    // length of the three errors avoids depending on which direction each row holds.
    EXPECT_NEAR(hypot(hypot(store->phi[0], store->phi[2]), store->phi[4]), 0.2, 1e-12);
    EXPECT_NEAR(store->phi[1], 0.0, 1e-12);
    EXPECT_NEAR(store->phi[3], 0.0, 1e-12);
    EXPECT_NEAR(store->phi[5], 0.0, 1e-12);
    QodConstraintUnlockConstraint(h);
    EXPECT_EQ(build(h), 7);
}

// Sentinels just past a constraint's row capacity in the store show whether the builder
// wrote there.
struct Sentinel {
    QodsConstraints* store;
    int row;
    static constexpr QoReal kMark = 12345.0;
    Sentinel(QodsConstraints* s, int r) : store(s), row(r) {}
    // Call after the store's reset and before the builder. Marks rows row to row + 3, which must
    // lie inside the store.
    void set()
    {
        for (int i = row; i < row + 4; ++i) {
            store->phi[i] = store->v0[i] = store->lower[i] = store->upper[i] = kMark;
            store->flags[i] = 77;
        }
    }
    bool intact() const
    {
        // Exact comparison is right here, as the marks are stored constants and any difference
        // means a write.
        for (int i = row; i < row + 4; ++i) {
            if (store->phi[i] != kMark || store->v0[i] != kMark || store->lower[i] != kMark ||
                store->upper[i] != kMark || store->flags[i] != 77) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(PlainJointRows, FullyEngagedKindsDropFrictionRowsToStayWithinTheirRows)
{
    struct Case {
        const char* name;
        QodBaseConstraint* (*create)(QodWorld*);
        int limits;
        int rowsBeforeFriction;
    };
    // The two-angular-three-linear kind: 1 + 5 x 2 rows before friction, 16 allowed.
    // The double hinge: 4 + 2 x 2 rows before friction, 8 allowed.
    const Case cases[] = {{"two angular, three linear", QodA2P3JointCreate, 5, 11},
                          {"double hinge", QodDoubleHingeCreate, 3, 8}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QodBaseConstraint* c = joint(k.create);
        QodConstraintBodySetPosition(c, 0, 0.2, 0.1, 0.3); // a generic separation for the double hinge's angles
        // The double hinge starts at limit 1, leaving limit 0 without stops or lock, so its limits
        // add 2 x 2 rows and not 3 x 2.
        for (int i = (k.create == QodDoubleHingeCreate ? 1 : 0); i < k.limits; ++i) {
            lockedBeyondStops(QodConstraintGetIndexedLimit(c, i));
        }
        enableFriction(c, {0, 1, 2, 3, 4, 5});
        const int maxRows = c->bclH.max_rows;

        QodsConstraintsReset(store, kStoreRows, 4, 2);
        Sentinel sentinel(store, maxRows);
        sentinel.set();
        const int rows = c->head.bclFunction(store, &c->bclH, &params);
        EXPECT_EQ(rows, maxRows);
        EXPECT_TRUE(sentinel.intact());
        // The friction rows that fit come first; the rest get none this step.
        const int kept = maxRows - k.rowsBeforeFriction;
        for (int f = 0; f < 6; ++f) {
            const int last = c->bclH.friction[f].getLastStepRow();
            if (f < kept) {
                EXPECT_EQ(last, k.rowsBeforeFriction + f) << f;
            } else {
                EXPECT_EQ(last, 0) << f;
            }
        }
        // Every limit got its stop and its lock row.
        for (int i = 0; i < k.limits; ++i) {
            const QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
            // This loop starts at 0 again and so also visits the double hinge's limit 0, which was
            // not engaged; limits of the distance type are passed over.
            if (l->type != kQodLimitTypeDistance) {
                EXPECT_EQ(l->currentLimitState, kQodLimitExceeded) << i;
            }
        }
        QodConstraintDisable(c);
    }
}

TEST_F(PlainJointRows, KindRowsThatDoNotFitAreNotWritten)
{
    QodBaseConstraint* h = joint(QodHingeCreate);
    h->bclH.max_rows = 4; // fewer than the hinge's own five rows and the orientation rows' scratch row
    QodsConstraintsReset(store, kStoreRows, 4, 2);
    // The marks start at row 0 because the build is all or nothing: with room for 4 of 5 rows it
    // must return 0 and write none, not the first four.
    Sentinel sentinel(store, 0);
    sentinel.set();
    EXPECT_EQ(h->head.bclFunction(store, &h->bclH, &params), 0);
    EXPECT_TRUE(sentinel.intact());
    EXPECT_EQ(store->n_constraint_rows, 0);
}

} // namespace
