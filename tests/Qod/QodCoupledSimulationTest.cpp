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
        if (speed != 0.0) QodLimitSetMotor(QodConstraintGetLimit(h), speed, -1e3, 1e3);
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
        for (int i = 0; i < steps; ++i) stepWorld(w);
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
