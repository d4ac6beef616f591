#include <gtest/gtest.h>

#include <math.h>

#include "Bk/BkFrame.h"
#include "Qod/QodPendulumScene.h"
#include "QodBody.h"
#include "QodCoupled.h"
#include "QodJoints.h"
#include "QodWorld.h"
#include "QodcLimit.h"

// Coupled kinds in a stepping world without gravity: shafts turning on hinges and a
// slider on a prismatic joint, driven by hinge motors and coupled by the kinds' rows.

namespace {

struct Scene {
    QodWorld* w;
    Scene()
    {
        Bk::BkFrame::instance();
        w = QodWorldCreate(16, 16);
        QodWorldSetGravity(w, 0, 0, 0);
    }
    ~Scene() { QodWorldDestroy(w); }

    QodBody* body(double x, double y, double z)
    {
        QodBody* b = QodBodyCreate(w);
        QodBodySetPosition(b, x, y, z);
        QodBodySetMass(b, 1.0);
        QodBodySetSphericalInertiaTensor(b, 0.5);
        QodBodyEnable(b);
        return b;
    }

    // Joins b to the world at its centre with the axis along z.
    QodBaseConstraint* join(QodBaseConstraint* (*create)(QodWorld*), QodBody* b)
    {
        QodBaseConstraint* c = create(w);
        QoReal p[3];
        QodBodyGetPosition(b, p);
        QodConstraintSetBodies(c, b, nullptr);
        QodConstraintSetPosition(c, p[0], p[1], p[2]);
        QodConstraintSetAxis(c, 0, 0, 1);
        QodConstraintEnable(c);
        return c;
    }
    QodBaseConstraint* shaft(QodBody* b, double speed = 0.0)
    {
        QodBaseConstraint* h = join(QodHingeCreate, b);
        if (speed != 0.0)
            QodLimitSetMotor(QodConstraintGetLimit(h), speed, -1e3, 1e3);
        return h;
    }

    // A coupling of the given bodies in their slots, every frame about z at the body.
    QodBaseConstraint* couple(QodBaseConstraint* (*create)(QodWorld*), std::initializer_list<QodBody*> slots)
    {
        QodBaseConstraint* c = create(w);
        int i = 0;
        for (QodBody* b : slots) {
            QodConstraintSetBody(c, (unsigned)i, b);
            QoReal p[3];
            QodBodyGetPosition(b, p);
            QodConstraintBodySetPosition(c, i++, p[0], p[1], p[2]);
        }
        QodConstraintSetAxis(c, 0, 0, 1);
        QodConstraintEnable(c);
        return c;
    }

    void run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            stepWorld(w);
    }
};

double spin(QodBody* b)
{
    QoReal om[3];
    QodBodyGetAngularVelocity(b, om);
    return om[2];
}

} // namespace

TEST(QodCoupledSimulation, GearRatioOfTwoTurnsTheWheelsAtHalfSpeedBackwards)
{
    Scene s;
    QodBody* w0 = s.body(0, 0, 0);
    QodBody* w1 = s.body(3, 0, 0);
    s.shaft(w0, 2.0);
    s.shaft(w1);
    QodBaseConstraint* g = s.couple(QodGearRatioCreate, {w0, w1});
    QodGearRatioSetRatio(g, 2.0);
    for (int i = 0; i < 10; ++i) {
        s.run(12);
        // The row's equation: w0 + 2 w1 = 0.
        EXPECT_NEAR(spin(w0), 2.0, 0.02) << i;
        EXPECT_NEAR(spin(w0), -2.0 * spin(w1), 0.01 * fabs(spin(w0))) << i;
    }
}

TEST(QodCoupledSimulation, ScrewAdvancesByTwoPiOverItsRatioPerTurn)
{
    Scene s;
    QodBody* nut = s.body(0, 0, 0);
    QodBody* slider = s.body(0, 0, 0);
    s.shaft(nut, 2 * M_PI);
    s.join(QodPrismaticCreate, slider);
    const double ratio = 4.0;
    QodBaseConstraint* screw = s.couple(QodScrewJointCreate, {nut, slider});
    QodScrewJointSetRatio(screw, ratio);
    const double h = QodWorldGetTimeStep(s.w);
    double turned = 0.0;
    QoReal start[3], end[3];
    QodBodyGetPosition(slider, start);
    for (int i = 0; i < 60; ++i) {
        stepWorld(s.w);
        turned += spin(nut) * h;
    }
    QodBodyGetPosition(slider, end);
    EXPECT_NEAR(turned, 2 * M_PI, 0.05) << "one turn in a second";
    EXPECT_NEAR((end[2] - start[2]) / turned, 1.0 / ratio, 0.01 / ratio);
    EXPECT_NEAR(end[0] - start[0], 0.0, 1e-6) << "the slider stays on its axis";
}

TEST(QodCoupledSimulation, DifferentialSplitsTheSpeedsAsItsEquationSays)
{
    Scene s;
    QodBody* left = s.body(-2, 0, 0);
    QodBody* right = s.body(2, 0, 0);
    QodBody* input = s.body(0, 2, 0);
    s.shaft(left, 1.0);
    s.shaft(right);
    s.shaft(input, 2.0);
    QodBaseConstraint* d = s.couple(QodDifferentialJointCreate, {left, right, input});
    QodDifferentialJointSetRatios(d, 1.0, 1.0, -2.0);
    s.run(60);
    // left + right = 2 input: the free side turns at 2 x 2 - 1.
    EXPECT_NEAR(spin(input), 2.0, 0.02);
    EXPECT_NEAR(spin(right), 2.0 * spin(input) - spin(left), 0.03);
    EXPECT_NEAR(spin(right), 3.0, 0.03);
}

namespace {

// A unit mass hanging on a winch cable from the world point at the origin, starting `depth`
// below it; the drum, when given, turns on a hinge at (5, 0, 0) driven at `drumSpeed`.
struct HangingMass {
    Scene s;
    QodBody* mass;
    QodBody* drum = nullptr;
    QodBaseConstraint* winch;

    HangingMass(double depth, double restLength, double ratio, double drumSpeed)
    {
        QodWorldSetGravity(s.w, 0, 0, -9.80665);
        mass = s.body(0, 0, -depth);
        winch = QodWinchJointCreate(s.w);
        if (ratio != 0.0) {
            drum = s.body(5, 0, 0);
            s.shaft(drum, drumSpeed);
            QodConstraintSetBody(winch, 0, drum);
            QodConstraintBodySetPosition(winch, 0, 5, 0, 0);
        }
        QodConstraintSetBody(winch, 1, mass);
        QodConstraintBodySetPosition(winch, 1, 0, 0, -depth);
        QodConstraintBodySetPosition(winch, 2, 0, 0, 0);
        QodConstraintSetAxis(winch, 0, 0, 1);
        QodWinchJointSetRatio(winch, ratio);
        QodWinchJointSetDistance(winch, restLength);
        QodConstraintEnable(winch);
        QodWinchJointUpdateDifferentialPosition(winch);
    }
    double depth() const
    {
        QoReal p[3];
        QodBodyGetPosition(mass, p);
        return -p[2];
    }
    double sinkRate() const
    {
        QoReal v[3];
        QodBodyGetLinearVelocity(mass, v);
        return -v[2];
    }
};

} // namespace

TEST(QodCoupledSimulation, WinchCableHoldsItsLoadAndOnlyPulls)
{
    HangingMass taut(1.0, 1.0, 0.0, 0.0);
    taut.s.run(120);
    EXPECT_NEAR(taut.depth(), 1.0, 1e-3);
    EXPECT_NEAR(taut.sinkRate(), 0.0, 1e-3);

    // A slack cable lets the mass fall freely until it is taut.
    HangingMass slack(0.5, 1.0, 0.0, 0.0);
    slack.s.run(10);
    const double t = 10 * QodWorldGetTimeStep(slack.s.w);
    EXPECT_NEAR(slack.sinkRate(), 9.80665 * t, 1e-6);
}

TEST(QodCoupledSimulation, TurningDrumLowersTheLoadAtTheCableRate)
{
    // The drum turns backwards at 1 rad/s and pays out 0.5 of cable per radian.
    HangingMass load(1.0, 1.0, 0.5, -1.0);
    load.s.run(60);
    EXPECT_NEAR(load.sinkRate(), 0.5, 0.01);
    EXPECT_NEAR(load.depth(), 1.5, 0.02);
    EXPECT_NEAR(spin(load.drum), -1.0, 0.01) << "the drum's motor keeps its speed under the load";
}

TEST(QodCoupledSimulation, MeshingWheelsTurnAtTheInverseRatioOfTheirRadii)
{
    for (int teeth : {0, 24}) {
        Scene s;
        QodBody* big = s.body(0, 0, 0);
        QodBody* small = s.body(1.5, 0, 0);
        s.shaft(big, 2.0);
        s.shaft(small);
        QodBaseConstraint* g = QodContactGearCreate(s.w);
        QodConstraintSetBodies(g, big, small);
        QodConstraintBodySetPosition(g, 0, 0, 0, 0);
        QodConstraintBodySetPosition(g, 1, 1.5, 0, 0);
        QodConstraintSetAxis(g, 0, 0, 1);
        QodcContactGear& k = ((QodContactGear*)g)->bclContactGear;
        k.radius[0] = 1.0;
        k.radius[1] = 0.5;
        k.teethCount[0] = teeth;
        k.teethCount[1] = teeth / 2;
        QodConstraintSetNeedKinematicUpdate(g, 1);
        QodConstraintEnable(g);
        s.run(60);
        ASSERT_TRUE(k.inContact) << teeth;
        // The pitch circles roll on each other: the small wheel turns twice as fast, backwards.
        EXPECT_NEAR(spin(small), -2.0 * spin(big), 0.01 * fabs(spin(big))) << teeth;
        EXPECT_NEAR(spin(big), 2.0, 0.02) << teeth;
    }
}
