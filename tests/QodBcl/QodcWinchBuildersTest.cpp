/*
 * Builds the constraint rows of winch and double-winch joints and compares phi, v0, the force
 * bounds and the Jacobian with values worked out by hand or from the body poses. A test creates a
 * joint, writes settings straight into the record the builder reads, then calls build, which
 * returns the row count and leaves the rows in the store. The builder also writes to the winch
 * record, so the cable length and drum position are checked there afterwards.
 */
#include "QodcWinchBuilders.h"

#include "CouplingRowFixture.h"
#include "MessageCapture.h"
#include "QodcCouplingBuilders.h"
#include "QodcConstraintRowFlags.h"

#include <float.h>
#include <math.h>

#include <string>

namespace {

// The cast is unchecked, so c has to come from QodWinchJointCreate. The reference reaches into the
// joint itself, so fields set through it are the ones build uses.
QodcWinchJoint& winchOf(QodBaseConstraint* c) { return ((QodWinchJoint*)c)->bclWinchJoint; }
QodcDoubleWinchJoint& doubleWinchOf(QodBaseConstraint* c) { return ((QodDoubleWinchJoint*)c)->bclDoubleWinchJoint; }

// The cable's length between the attachment points of slots 1 and 2.
QoReal cableLength(QodBaseConstraint* c)
{
    QoReal a[3], b[3];
    QodConstraintBodyGetPosition(c, 1, a);
    QodConstraintBodyGetPosition(c, 2, b);
    return sqrt(pow(a[0] - b[0], 2) + pow(a[1] - b[1], 2) + pow(a[2] - b[2], 2));
}

} // namespace

TEST_F(CouplingRows, WinchCableRowCouplesTheCableToTheDrum)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        QodBaseConstraint* c = coupled(QodWinchJointCreate, 4);
        QodcWinchJoint& k = winchOf(c);
        k.ratio = 0.75;
        k.positional = 0;
        k.distance = 1.0;
        randomVelocities(seed);
        ASSERT_EQ(build(c), 1);
        // J.v = the cable's lengthening plus ratio times the drum's turning against its reference.
        const QoReal expected = coordinateRate([&] {
            QoMatrix4 W[6];
            frames(c, W);
            double drum = 0;
            // Slots 0 and 3 are the drum and its reference, while slots 1 and 2 carry the cable.
            UpdateGearPos(W, &drum, 0, 3, 3);
            return cableLength(c) + k.ratio * drum;
        });
        EXPECT_NEAR(rate(0), expected, 1e-6) << seed;
        QodConstraintDestroy(c);
    }
}

TEST_F(CouplingRows, WinchWithoutRatioIsAPlainCable)
{
    QodBaseConstraint* c = coupled(QodWinchJointCreate, 4);
    QodcWinchJoint& k = winchOf(c);
    k.ratio = 0;
    k.distance = 0.5;
    QodWinchJointSetMaxTorque(c, 40);
    ASSERT_EQ(build(c), 1);
    EXPECT_NEAR(store->phi[0], cableLength(c) - 0.5, 1e-12);
    // phi grows as the cable lengthens, so a negative force shortens it; hence the range [-40, 0].
    EXPECT_EQ(store->lower[0], -40.0);
    EXPECT_EQ(store->upper[0], 0.0) << "a cable only pulls";
    // With a ratio of 0 the builder leaves the set length alone.
    EXPECT_EQ(k.distance, 0.5);
    EXPECT_EQ(jacobian(0, 0)[5], 0.0) << "the drum takes no part";
}

TEST_F(CouplingRows, WinchStopsTheDrumAtTheEndsOfTheCable)
{
    struct Case {
        const char* name;
        double spin, distance, expected;
        bool maximum;
    } cases[] = {
        // Turning backwards pays out 6 h = 0.1 past the longest cable.
        {"paying out", -6.0, 1.95, 2.0, true},
        // Turning forwards reels in past the shortest.
        {"reeling in", 6.0, 0.55, 0.5, false},
    };
    for (const auto& t : cases) {
        QodBaseConstraint* c = coupled(QodWinchJointCreate, 4);
        QodcWinchJoint& k = winchOf(c);
        k.positional = 0;
        k.distance = t.distance;
        k.mindistance = 0.5;
        k.maxdistance = 2.0;
        QodWinchJointSetMaxTorque(c, 30);
        QodWinchJointSetMinTorque(c, 5);
        QodBodySetAngularVelocity(body[0], 0, 0, t.spin);
        ASSERT_EQ(build(c), 2) << t.name;
        // One step would bring the length to 1.95 + 0.1 = 2.05 or 0.55 - 0.1 = 0.45; the builder
        // stores it cut back to the limit.
        EXPECT_DOUBLE_EQ(k.distance, t.expected) << t.name;
        EXPECT_EQ(store->v0[1], 0.0) << t.name;
        // The stop acts one way only, with up to the maximum torque of 30; the minimum torque of 5
        // does not enter its bounds.
        EXPECT_EQ(store->lower[1], t.maximum ? 0.0 : -30.0) << t.name;
        EXPECT_EQ(store->upper[1], t.maximum ? 30.0 : 0.0) << t.name;
        // The stop row acts on the drum against its reference only.
        EXPECT_EQ(jacobian(0, 1)[5], 1.0) << t.name;
        EXPECT_EQ(jacobian(3, 1)[5], -1.0) << t.name;
        EXPECT_EQ(jacobian(1, 1)[0], 0.0) << t.name;
        QodConstraintDestroy(c);
    }
}

TEST_F(CouplingRows, PositionalWinchLengthFollowsTheDrum)
{
    QodBaseConstraint* c = coupled(QodWinchJointCreate, 4);
    QodcWinchJoint& k = winchOf(c);
    k.ratio = 2;
    k.differentialposition = 0.5;
    // The drum turned by -0.3 about its axis has drum coordinate 0.3.
    QodBodySetQuaternion(body[0], cos(-0.15), 0, 0, sin(-0.15));
    ASSERT_EQ(build(c), 1);
    EXPECT_NEAR(k.position, 0.3, 1e-12);
    // The offset is added before the ratio is applied, which gives 1.6.
    EXPECT_NEAR(k.distance, (0.5 + 0.3) * 2, 1e-12);
    EXPECT_NEAR(store->phi[0], cableLength(c) - k.distance, 1e-12);
}

TEST_F(CouplingRows, DoubleWinchHoldsTheLineAtItsShare)
{
    QodBaseConstraint* c = coupled(QodDoubleWinchJointCreate, 2);
    QodcDoubleWinchJoint& k = doubleWinchOf(c);
    const double P0[3] = {0, 0.5, 0}, P1[3] = {3, 0.5, 4};
    for (int i = 0; i < 3; ++i) {
        k.line_attachment_pos[0][i] = P0[i];
        k.line_attachment_pos[1][i] = P1[i];
    }
    k.line_count = 2;
    k.distance = 6;
    k.differential = 0.25;
    k.max_force = 100;
    k.min_force = 1;
    ASSERT_EQ(build(c), 1);
    // The points lie 3 and 4 apart along x and z, so 5 in all, and each of the 2 lines gets 6 / 2
    // = 3 of the length.
    EXPECT_NEAR(store->phi[0], 5.0 - 3.0, 1e-12);
    EXPECT_EQ(store->lower[0], -100.0);
    // The negated minimum force as upper bound keeps a tension of at least 1 on the line.
    EXPECT_EQ(store->upper[0], -1.0);
    EXPECT_EQ(store->v0[0], 0.25);
    // Body 0 is pulled along the line towards P1.
    const QoReal* j0 = jacobian(0, 0);
    // The entries are (0 - 3) / 5 and (0 - 4) / 5; multiplied by a force that is negative
    // throughout its range, they pull towards P1.
    EXPECT_NEAR(j0[0], -0.6, 1e-12);
    EXPECT_NEAR(j0[2], -0.8, 1e-12);

    k.line_count = 0;
    MessageCapture capture;
    // A count of 0 gives no share to divide out, yet the row is still made, with phi 0 and a
    // message.
    ASSERT_EQ(build(c), 1);
    EXPECT_EQ(store->phi[0], 0.0);
    EXPECT_NE(capture.text().find("QodcAddDoubleWinchJoint: the line count is 0"), std::string::npos);
}
