/*
 * Checks the rows built for gears, screws, differentials, contact gears and summed or coupled
 * distances. A test makes a record, adjusts it by setters or directly through the accessors below,
 * calls build() and reads row 0 of the store. The first test compares Jacobians with a numeric
 * rate of the coordinate they couple; the others check row counts, bounds, target speeds, warnings
 * and which bodies carry the reactions. A record can be built again after its fields change, but
 * replacing a body of an enabled record goes through rebody().
 */
#include "QodcCouplingBuilders.h"

#include "CouplingRowFixture.h"
#include "MessageCapture.h"
#include "QodcConstraintRowFlags.h"

#include <float.h>
#include <math.h>

#include <string>
#include <vector>

namespace {

// The casts are unchecked: c must come from the matching Create function. The accessors return the
// live builder data, so a write takes effect at the next build.
QodcGearRatio& gearOf(QodBaseConstraint* c) { return ((QodGearRatio*)c)->bclGearRatio; }
QodcContactGear& contactGearOf(QodBaseConstraint* c) { return ((QodContactGear*)c)->bclContactGear; }
QodcSumDistance& sumOf(QodBaseConstraint* c) { return ((QodSumDistance*)c)->bclSumDistance; }

QoReal distance(const QoReal* a, const QoReal* b)
{
    return sqrt(pow(a[0] - b[0], 2) + pow(a[1] - b[1], 2) + pow(a[2] - b[2], 2));
}

} // namespace

// Each coupling row's J.v is the rate of the coordinate combination it couples, with
// every body, reaction bodies included, moving.
TEST_F(CouplingRows, JacobianIsTheRateOfTheCoupledCoordinates)
{
    // make sets up a record on the fixture's bodies. coordinate measures the coupled quantity from
    // the poses at the time of the call, so it can be called again after the bodies have moved.
    struct Case {
        const char* name;
        std::function<QodBaseConstraint*()> make;
        std::function<QoReal(QodBaseConstraint*)> coordinate;
    };
    auto onePoint = [this](QodBaseConstraint* c, int slots) {
        // All attachment origins at one point, so that the linear coordinates' axes
        // turning adds nothing at this instant.
        for (int i = 0; i < slots; ++i)
            QodConstraintBodySetPosition(c, i, 0.3, -0.2, 0.4);
    };
    const std::vector<Case> cases = {
        {"angular gear ratio",
         [&] {
             QodBaseConstraint* c = coupled(QodGearRatioCreate, 4);
             gearOf(c).ratio = -2.5;
             return c;
         },
         [](QodBaseConstraint* c) {
             // pos is stored in the record and has to be refreshed from the moved bodies before it
             // is read.
             QodcUpdateGearPositions(&c->bclH);
             return gearOf(c).pos[0] + gearOf(c).ratio * gearOf(c).pos[1];
         }},
        {"linear gear ratio",
         [&] {
             QodBaseConstraint* c = coupled(QodGearRatioCreate, 4);
             onePoint(c, 4);
             gearOf(c).ratio = 1.5;
             // Index 0 couples the linear coordinates instead of the rotations of the case above.
             gearOf(c).velocityIndex[0] = gearOf(c).velocityIndex[1] = 0;
             return c;
         },
         [](QodBaseConstraint* c) {
             QodcUpdateGearPositions(&c->bclH);
             return gearOf(c).pos[0] + gearOf(c).ratio * gearOf(c).pos[1];
         }},
        {"screw",
         [&] {
             QodBaseConstraint* c = coupled(QodScrewJointCreate, 4);
             onePoint(c, 4);
             QodScrewJointSetRatio(c, 3.0);
             return c;
         },
         [](QodBaseConstraint* c) {
             QoMatrix4 W[6];
             frames(c, W);
             // The screw is measured into locals: slot 0 against slot 2 with index 3 for the turn,
             // slot 1 against slot 3 with index 0 for the advance.
             double turn = 0, advance = 0;
             UpdateGearPos(W, &turn, 0, 2, 3);
             UpdateGearPos(W, &advance, 1, 3, 0);
             return turn - QodScrewJointGetRatio(c) * advance;
         }},
        {"differential",
         [&] {
             QodBaseConstraint* c = coupled(QodDifferentialJointCreate, 6);
             // Unequal ratios, one of them negative, would show up terms that are swapped or have
             // the wrong sign.
             QodDifferentialJointSetRatios(c, 1.0, 0.5, -2.0);
             return c;
         },
         [](QodBaseConstraint* c) {
             QodcUpdateDifferentialGearPositions(&c->bclH);
             const QodcDifferential& d = ((QodDifferentialJoint*)c)->bclDifferential;
             return d.ratio[0] * d.pos[0] + d.ratio[1] * d.pos[1] + d.ratio[2] * d.pos[2];
         }},
        {"sum of distances through a mid point",
         [&] {
             QodBaseConstraint* c = coupled(QodSumDistanceCreate, 4);
             QodcSumDistance& s = sumOf(c);
             // Weights of the segments between slots 1 and 2 and slots 2 and 3. The zero leaves
             // out the last segment, so the measured length below has three, the first with weight
             // 1.
             s.line_count[1] = 2.0;
             s.line_count[2] = 0.5;
             s.line_count[3] = 0.0;
             // This segment runs through a fixed world point, well off the straight line between
             // the bodies at (1, 0.5) and (2, 1), so its two legs pull in different directions.
             s.mid_point_enabled[1] = 1;
             s.mid_point_position[1][0] = 1.5;
             s.mid_point_position[1][1] = 2.0;
             return c;
         },
         [](QodBaseConstraint* c) {
             // The row holds the line at its length: J.v is minus the length's rate.
             QoReal o[4][3];
             for (int i = 0; i < 4; ++i)
                 QodConstraintBodyGetPosition(c, i, o[i]);
             const QodcSumDistance& s = sumOf(c);
             return -(distance(o[0], o[1]) +
                      2.0 * (distance(o[1], s.mid_point_position[1]) + distance(s.mid_point_position[1], o[2])) +
                      0.5 * distance(o[2], o[3]));
         }},
        {"coupled distance",
         [&] {
             QodBaseConstraint* c = coupled(QodCoupledDistanceCreate, 3);
             // The axis turns with body 0, so that body's rotation changes the coordinate too.
             // (0.6, 0.8, 0) already has unit length.
             QodConstraintBodySetAxis(c, 0, 0.6, 0.8, 0);
             return c;
         },
         [](QodBaseConstraint* c) {
             QoMatrix4 W[6];
             frames(c, W);
             // Row 3 of a frame is its origin and row 0 its first axis: the offset from slot 2 to
             // slot 1 is projected on the axis of slot 0.
             QoReal d[3] = {W[1][3][0] - W[2][3][0], W[1][3][1] - W[2][3][1], W[1][3][2] - W[2][3][2]};
             return W[0][0][0] * d[0] + W[0][0][1] * d[1] + W[0][0][2] * d[2];
         }},
    };
    for (const Case& k : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            QodBaseConstraint* c = k.make();
            randomVelocities(seed);
            ASSERT_EQ(build(c), 1) << k.name;
            // coordinateRate puts the poses back and leaves the velocities alone, so the order in
            // which the two arguments are evaluated does not matter and the next seed starts from
            // the same place. The central difference errs by roughly h squared, 1e-12, plus
            // rounding, well inside 1e-6.
            EXPECT_NEAR(rate(0), coordinateRate([&] { return k.coordinate(c); }), 1e-6) << k.name << " " << seed;
            QodConstraintDestroy(c);
        }
    }
}

TEST_F(CouplingRows, GearRatioRowHoldsTheRatioWithinItsTorques)
{
    QodBaseConstraint* c = coupled(QodGearRatioCreate, 4);
    QodGearRatioSetRatio(c, 2.0);
    QodGearRatioSetDifferential(c, 0.5);
    // Limits of different size show that the minimum is not just the maximum mirrored.
    QodGearRatioSetMaxTorque(c, 10);
    QodGearRatioSetMinTorque(c, -4);
    ASSERT_EQ(build(c), 1);
    EXPECT_EQ(store->v0[0], 0.5);
    EXPECT_EQ(store->lower[0], -4.0);
    EXPECT_EQ(store->upper[0], 10.0);
    EXPECT_EQ(store->flags[0] & (kQodcAngular | kQodcVelocity), kQodcAngular | kQodcVelocity);
    EXPECT_EQ(nonZeroBlocks(0), 4);

    // Gear 1's reference is gear 0's: its reaction shares that block.
    rebody(c, 3, body[2]);
    ASSERT_EQ(build(c), 1);
    EXPECT_EQ(nonZeroBlocks(0), 3);
    // Both reactions about the common axis: -(1 + ratio).
    EXPECT_NEAR(jacobian(2, 0)[5], -3.0, 1e-12);

    // Engaged gears carry the coupling between themselves: no reaction blocks.
    gearOf(c).engageMode = 1;
    ASSERT_EQ(build(c), 1);
    EXPECT_EQ(nonZeroBlocks(0), 2);
    EXPECT_EQ(store->v0[0], 0.5) << "centres at rest roll nothing";
    // A ratio of -1 gives the rolling no lever: moving centres add nothing, and nothing undefined.
    QodBodySetLinearVelocity(body[0], 0, 1, 0);
    QodGearRatioSetRatio(c, -1.0);
    ASSERT_EQ(build(c), 1);
    // An undefined lever, as from dividing by 1 + ratio = 0, would fail here, since NaN compares
    // unequal to any number.
    EXPECT_EQ(store->v0[0], 0.5);
}

TEST_F(CouplingRows, PositionalGearRatioCorrectsItsErrorOutsideTheBacklash)
{
    QodBaseConstraint* c = coupled(QodGearRatioCreate, 4);
    QodcGearRatio& g = gearOf(c);
    g.positional = 1;
    g.ratio = 1.0;
    g.backLash = 0.1;
    // The bodies are not turned, so the error is the offset alone. backLash is the free play on
    // one side: 0.3 leaves 0.3 - 0.1 = 0.2, and 0.2 * 6 = 1.2 is the speed against the error's
    // sign. The bounds let the torque act only in that direction.
    struct Case {
        double offset;
        int rows;
        double lower, upper, v0;
    } cases[] = {
        // e = offset inside the band: the teeth are apart.
        {0.05, 0, 0, 0, 0},
        {-0.05, 0, 0, 0, 0},
        // Beyond it, the error past the band is corrected over the lifetime, pushing one way only.
        {0.3, 1, -DBL_MAX, 0.0, -(0.3 - 0.1) * 6},
        {-0.3, 1, 0.0, DBL_MAX, (0.3 - 0.1) * 6},
    };
    for (const Case& k : cases) {
        g.differentialposition = k.offset;
        ASSERT_EQ(build(c), k.rows) << k.offset;
        // No row was added, so the store has nothing of this case to compare.
        if (!k.rows)
            continue;
        EXPECT_EQ(store->lower[0], k.lower) << k.offset;
        EXPECT_EQ(store->upper[0], k.upper) << k.offset;
        EXPECT_NEAR(store->v0[0], k.v0, 1e-12) << k.offset;
    }
}

TEST_F(CouplingRows, CorrectionTimesOfZeroWarnAndCorrectNothing)
{
    // expectedV0 is what remains when the position correction is left out: the record's
    // differential, 0.25 or -0.5, and 0 for the case that sets none.
    struct Case {
        const char* name;
        std::function<QodBaseConstraint*()> make;
        QoReal expectedV0;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"gear ratio",
         [&] {
             QodBaseConstraint* c = coupled(QodGearRatioCreate, 4);
             gearOf(c).positional = 1;
             // A real error, so that a correction which still took place would change v0; divided
             // by a lifetime of 0 it would be infinite.
             gearOf(c).differentialposition = 0.4;
             gearOf(c).differential = 0.25;
             gearOf(c).positionOffsetMeanLifetime = 0;
             return c;
         },
         0.25, "QodcAddGearRatio: positionOffsetMeanLifetime is not positive"},
        {"differential",
         [&] {
             QodBaseConstraint* c = coupled(QodDifferentialJointCreate, 6);
             QodcDifferential& d = ((QodDifferentialJoint*)c)->bclDifferential;
             d.positional = 1;
             d.differentialposition = 0.4;
             d.positionOffsetMeanLifetime = 0;
             return c;
         },
         0.0, "QodcAddDifferential: positionOffsetMeanLifetime is not positive"},
        {"sum of distances",
         [&] {
             QodBaseConstraint* c = coupled(QodSumDistanceCreate, 2);
             sumOf(c).differential = -0.5;
             sumOf(c).responseTime = 0;
             return c;
         },
         -0.5, "QodcAddSumDistance: responseTime is not positive"},
    };
    for (const Case& k : cases) {
        QodBaseConstraint* c = k.make();
        // Opened after the record is made, so messages from its creation are not in the text
        // searched below.
        MessageCapture capture;
        ASSERT_EQ(build(c), 1) << k.name;
        EXPECT_EQ(store->v0[0], k.expectedV0) << k.name;
        EXPECT_NE(capture.text().find(k.message), std::string::npos) << k.name << ": " << capture.text();
        QodConstraintDestroy(c);
    }
}

TEST_F(CouplingRows, ContactGearPushesTheTeethOnlyInMesh)
{
    QodBaseConstraint* c = coupled(QodContactGearCreate, 2);
    QodcContactGear& g = contactGearOf(c);
    g.fdir[1] = 1.0;
    g.max_force_forward = 7;
    g.max_force_reverse = 3;
    // backLash is the whole free play here, half on either side, unlike the gear ratio's: with
    // 0.2, an offset of 0.15 leaves 0.15 - 0.1 = 0.05. A positive offset allows force down to
    // -max_force_forward = -7, a negative one up to max_force_reverse = 3.
    struct Case {
        QoBool inContact;
        double backLash, offset;
        int rows;
        double lower, upper, phi;
    } cases[] = {
        {0, 0.0, 0.05, 0, 0, 0, 0},      {1, 0.2, 0.05, 0, 0, 0, 0}, // inside the free play
        {1, 0.2, 0.15, 1, -7, 0, 0.05},                              // touching on the forward side
        {1, 0.2, -0.15, 1, 0, 3, -0.05},                             // and on the reverse side
        {1, 0.0, 0.05, 1, -7, 3, 0.05},                              // without free play both ways
    };
    for (const auto& k : cases) {
        g.inContact = k.inContact;
        g.backLash = k.backLash;
        g.offsetPosition = k.offset;
        // The contact points lie on either side of the offset along the force direction.
        const double m[3] = {0.5, 0.25, 0};
        // Half the offset on either side of m makes pos[0] - pos[1] equal to the offset times
        // fdir, so the points agree with offsetPosition.
        for (int i = 0; i < 3; ++i) {
            g.pos[0][i] = m[i] + 0.5 * k.offset * g.fdir[i];
            g.pos[1][i] = m[i] - 0.5 * k.offset * g.fdir[i];
        }
        ASSERT_EQ(build(c), k.rows) << k.backLash << " " << k.offset;
        if (!k.rows)
            continue;
        EXPECT_EQ(store->lower[0], k.lower) << k.offset;
        EXPECT_EQ(store->upper[0], k.upper) << k.offset;
        EXPECT_NEAR(store->phi[0], k.phi, 1e-12) << k.offset;
        // The error is handed over in phi alone, with no target speed on top.
        EXPECT_EQ(store->v0[0], 0.0);
        // Rigid teeth take the step's softness.
        EXPECT_FALSE(store->flags[0] & kQodcControlled);
    }
}

TEST_F(CouplingRows, ContactGearTeethSoftnessStaysFinite)
{
    QodBaseConstraint* c = coupled(QodContactGearCreate, 2);
    QodcContactGear& g = contactGearOf(c);
    g.inContact = 1;
    g.fdir[1] = 1.0;
    // The later pairs are the edges of turning a spring and damper into row softness: both zero
    // can give a zero divisor, zero stiffness leaves a damper without a spring, and DBL_MAX can
    // overflow once it is multiplied.
    struct Case {
        double stiffness, damping;
    } cases[] = {{1e4, 10}, {0, 0}, {0, 10}, {1e4, DBL_MAX}};
    for (const auto& k : cases) {
        g.stiffness = k.stiffness;
        g.damping = k.damping;
        ASSERT_EQ(build(c), 1);
        EXPECT_TRUE(isfinite(store->xepsilon[0])) << k.stiffness << " " << k.damping;
        EXPECT_TRUE(isfinite(store->xgamma[0])) << k.stiffness << " " << k.damping;
        // Set when the row carries its own softness instead of the step's; the rigid teeth of the
        // test above leave it clear.
        EXPECT_TRUE(store->flags[0] & kQodcControlled);
    }
    // A soft tooth is softer than the step's rigid rows.
    g.stiffness = 1e4;
    g.damping = 10;
    build(c);
    EXPECT_GT(store->xepsilon[0], params.diag[0]);
}

TEST_F(CouplingRows, ScrewWithOneReferenceBodyHasOneReactionBlock)
{
    QodBaseConstraint* c = coupled(QodScrewJointCreate, 4);
    ASSERT_EQ(build(c), 1);
    EXPECT_EQ(nonZeroBlocks(0), 4);
    EXPECT_EQ(store->flags[0], kQodcAngular | kQodcVelocity);
    rebody(c, 3, body[2]);
    ASSERT_EQ(build(c), 1);
    EXPECT_EQ(nonZeroBlocks(0), 3);
    // The housing takes the turn's reaction torque and the advance's reaction force.
    EXPECT_NEAR(jacobian(2, 0)[5], -1.0, 1e-12);
    // The row is turn - ratio * advance and the reference takes the opposite of both terms: -1
    // about z, and + ratio, here 1, along z.
    EXPECT_NEAR(jacobian(2, 0)[2], 1.0, 1e-12);
}

TEST_F(CouplingRows, DifferentialSharedHousingCarriesAllReactions)
{
    QodBaseConstraint* c = coupled(QodDifferentialJointCreate, 6);
    // Slots 3 to 5 are the references of gears 0 to 2. Pointing slots 4 and 5 at body 3 leaves one
    // housing, and with the three gears four non-empty blocks.
    rebody(c, 4, body[3]);
    rebody(c, 5, body[3]);
    ASSERT_EQ(build(c), 1);
    EXPECT_EQ(nonZeroBlocks(0), 4);
    // With ratios 1, 1, 1 about one axis, the housing takes minus their sum.
    const QoReal* housing = jacobian(3, 0);
    // jacobian() returns null for a body without a block, so the test has to stop here before the
    // reads below. Otherwise it returns the body's first block, the one in which the shared
    // reactions are gathered.
    ASSERT_NE(housing, nullptr);
    EXPECT_NEAR(housing[5], -3.0, 1e-12);
    EXPECT_EQ(housing[0], 0.0);
}

TEST_F(CouplingRows, SumDistanceNeedsBodiesOnItsFirstSegment)
{
    // Bodies whose record is not enabled still give the builder their frames.
    QodBaseConstraint* c = QodSumDistanceCreate(w);
    // Slots 0 and 1 stay empty, so these two bodies alone do not give a row.
    QodConstraintSetBody(c, 2, body[2]);
    QodConstraintSetBody(c, 3, body[3]);
    EXPECT_EQ(build(c), 0);
    // One body on the first segment is enough; slot 0 is still empty.
    QodConstraintSetBody(c, 1, body[1]);
    EXPECT_EQ(build(c), 1);
    // A first segment of weight 0 gives no row either, although its body is still there.
    sumOf(c).line_count[0] = 0.0;
    EXPECT_EQ(build(c), 0);
}

TEST_F(CouplingRows, SumDistanceRowPullsTowardsItsRestLength)
{
    // One segment of length 1 (bodies 0 and 1) and a rest length of 0.8: the row
    // shortens the line at (L - distance) / responseTime and only pulls.
    QodBaseConstraint* c = coupled(QodSumDistanceCreate, 2);
    // The attachment points replace the body centres, which are sqrt(1.25) apart, so that the
    // length is exactly 1.
    QodConstraintBodySetPosition(c, 0, 0, 0, 0);
    QodConstraintBodySetPosition(c, 1, 1, 0, 0);
    sumOf(c).distance = 0.8;
    sumOf(c).line_count[1] = 0.0;
    ASSERT_EQ(build(c), 1);
    // J.v is minus the rate of the length, so the positive speed (1 - 0.8) * 6 = 1.2 shortens the
    // line. A lower bound of 0 keeps the row from pushing the ends apart.
    EXPECT_NEAR(store->v0[0], 0.2 * 6, 1e-12);
    EXPECT_EQ(store->lower[0], 0.0);
    EXPECT_EQ(store->upper[0], DBL_MAX);
    EXPECT_EQ(store->flags[0], kQodcLinear | kQodcVelocity);
}
