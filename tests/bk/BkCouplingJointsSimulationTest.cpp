// The coupling and line joints in a simulated universe: each holds the relation it names.

#include "Bk/BkDifferential.h"
#include "Bk/BkDistanceJoint.h"
#include "Bk/BkFrame.h"
#include "Bk/BkGearRatio.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPart.h"
#include "Bk/BkScrewJoint.h"
#include "Bk/BkSpring.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkVector3.h"
#include "Bk/BkWinch.h"
#include "BkCouplingSimulation.h"
#include "QodBaseConstraint.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

using namespace Bk;

TEST_F(BkCouplingJointsSimulation, GearRatioSharesATorqueByTheRatio)
{
    const BkVector3 axis(0, 0, 1);
    const double inertia = 0.1, ratio = 2, torque = 1;
    BkPart* s0 = shaft(inertia, BkVector3(0, 0, 1), axis);
    BkPart* s1 = shaft(inertia, BkVector3(1, 0, 1), axis);
    universe->addConstraint(new BkGearRatio(s0, s1, ratio, axis.v));
    const int steps = 60;
    for (int step = 0; step < steps; ++step) {
        s0->addTorque(BkVector3(0, 0, torque));
        frame->step();
    }
    // w0 + r w1 = 0, so the torque drives the inertia I0 + I1 / r^2.
    const double alpha0 = torque / (inertia + inertia / (ratio * ratio));
    const double t = steps * h;
    EXPECT_NEAR(s0->getAngularVelocity()[2], alpha0 * t, 0.01 * alpha0 * t);
    EXPECT_NEAR(s1->getAngularVelocity()[2], -alpha0 / ratio * t, 0.01 * alpha0 / ratio * t);
}

TEST_F(BkCouplingJointsSimulation, DifferentialCarrierTurnsAtTheMeanOfTheShafts)
{
    const BkVector3 axis(0, 0, 1);
    BkHinge *h0 = nullptr, *h1 = nullptr;
    BkPart* s0 = shaft(0.1, BkVector3(0, 0, 1), axis, &h0);
    BkPart* s1 = shaft(0.1, BkVector3(1, 0, 1), axis, &h1);
    BkPart* s2 = shaft(0.1, BkVector3(2, 0, 1), axis);
    BkDifferential* d = new BkDifferential(s0, s1, s2, nullptr, nullptr, nullptr, axis.v, axis.v, axis.v);
    d->setGearRatios(1, 1, -2);
    universe->addConstraint(d);
    const double w0 = 1, w1 = 3;
    drive(h0, w0);
    drive(h1, w1);
    for (int step = 0; step < 120; ++step)
        frame->step();
    // w0 + w1 - 2 w2 = 0.
    const double w2 = (w0 + w1) / 2;
    EXPECT_NEAR(fabs(s0->getAngularVelocity()[2]), w0, 0.01 * w0);
    EXPECT_NEAR(fabs(s1->getAngularVelocity()[2]), w1, 0.01 * w1);
    EXPECT_NEAR(fabs(s2->getAngularVelocity()[2]), w2, 0.01 * w2);
}

TEST_F(BkCouplingJointsSimulation, ScrewAdvancesItsNutByTheRatioPerTurn)
{
    universe->setGravity(0, 0, 0);
    const BkVector3 axis(1, 0, 0);
    BkHinge* hinge = nullptr;
    BkPart* screw = shaft(0.1, BkVector3(0, 0, 1), axis, &hinge);
    BkPart* nut = body(1, 0.01, BkVector3(0, 0, 1));
    const double ratio = 20, w = 3;
    universe->addConstraint(new BkScrewJoint(screw, nut, ratio, axis.v));
    drive(hinge, w);
    const int steps = 240;
    for (int step = 0; step < steps; ++step)
        frame->step();
    const double turned = screw->getAngularVelocity()[0] * steps * h;
    ASSERT_NEAR(fabs(turned), w * steps * h, 0.01 * w * steps * h);
    // The nut moves 2 pi / ratio per turn of the screw; measure the advance over the last turns.
    const double x0 = nut->getPosition()[0];
    const int more = 120;
    for (int step = 0; step < more; ++step)
        frame->step();
    const double advance = nut->getPosition()[0] - x0;
    const double turns = w * more * h / (2 * M_PI);
    EXPECT_NEAR(fabs(advance), turns * 2 * M_PI / ratio, 0.01 * turns * 2 * M_PI / ratio);
}

TEST_F(BkCouplingJointsSimulation, TetherIsSlackUntilTautThenHolds)
{
    const double length = 1;
    BkPart* bob = body(1, 0.01, BkVector3(0, 0, 0));
    BkPart* free = body(1, 0.01, BkVector3(1, 0, 0));
    universe->addConstraint(new BkDistanceJoint(anchor, bob, length));
    double worstSlack = 0;
    int step = 0;
    for (; step < 600; ++step) {
        frame->step();
        const double z = bob->getPosition()[2];
        if (-z >= length - 1e-9)
            break;
        // While slack the tether exerts nothing: the bob falls as the free body does.
        worstSlack = fmax(worstSlack, fabs(z - free->getPosition()[2]));
    }
    EXPECT_LT(worstSlack, 1e-12);
    ASSERT_GT(step, 0);
    for (int more = 0; more < 300; ++more)
        frame->step();
    EXPECT_NEAR(bob->getPosition()[2], -length, 1e-3);
}

TEST_F(BkCouplingJointsSimulation, SpringOscillatesAboutItsSagWithItsPeriod)
{
    const double mass = 1, k = 10, natural = 1;
    BkPart* bob = body(mass, 0.01, BkVector3(0, 0, -natural));
    universe->addConstraint(new BkSpring(anchor, bob, natural, k, 0));
    // Released at rest at the natural length: it swings about the sag m g / k below it.
    const double sag = mass * g / k, period = 2 * M_PI * sqrt(mass / k);
    std::vector<double> z;
    const int steps = static_cast<int>(4 * period / h);
    for (int step = 0; step < steps; ++step) {
        frame->step();
        z.push_back(bob->getPosition()[2]);
    }
    // Upward crossings of the natural length's level minus the sag, interpolated.
    const double rest = -natural - sag;
    std::vector<double> crossings;
    for (size_t i = 1; i < z.size(); ++i)
        if (z[i - 1] < rest && z[i] >= rest) {
            crossings.push_back(h * ((i - 1) + (z[i - 1] - rest) / (z[i - 1] - z[i])));
        }
    ASSERT_GE(crossings.size(), 3u);
    const double measured = (crossings.back() - crossings.front()) / (crossings.size() - 1);
    // The centre of the swing from three successive turning points, weighted so that an
    // amplitude lost at a steady rate cancels out.
    std::vector<double> turns;
    for (size_t i = 1; i + 1 < z.size(); ++i)
        if ((z[i] - z[i - 1]) * (z[i + 1] - z[i]) < 0)
            turns.push_back(z[i]);
    ASSERT_GE(turns.size(), 3u);
    const double centre = (turns[0] + 2 * turns[1] + turns[2]) / 4;
    EXPECT_NEAR(-centre - natural, sag, 0.01 * sag);
    EXPECT_NEAR(measured, period, 0.01 * period);
}

TEST_F(BkCouplingJointsSimulation, WinchHoldsThenPaysOutAtItsSpeed)
{
    // A drum held still by its hinge's lock: the line length is held at ratio x (drum
    // position + the offset), and the offset moves at the differential.
    const double hang = 2;
    const BkVector3 axis(1, 0, 0);
    BkHinge* bearing = nullptr;
    BkPart* drum = shaft(0.1, BkVector3(0, 0, 0), axis, &bearing);
    bearing->setLockParameters(BkHinge::kAngularCoordinate, 0, 1e9, BkConstraint::sDefaultStiffness, 0, 0);
    ASSERT_TRUE(bearing->setControl(BkHinge::kAngularCoordinate, BkConstraint::kControlLocked));
    BkPart* load = body(10, 0.1, BkVector3(0, 0, -hang));
    BkWinch* winch = new BkWinch(drum, anchor, load, 1, axis.v, nullptr);
    universe->addConstraint(winch);
    for (int step = 0; step < 120; ++step)
        frame->step();
    EXPECT_NEAR(load->getPosition()[2], -hang, 1e-3);
    const double speed = 0.5;
    winch->setDifferential(speed);
    // The load has come to rest and gone to sleep; a changed setting does not wake it.
    load->wakeDynamics(true);
    drum->wakeDynamics(true);
    for (int step = 0; step < 30; ++step)
        frame->step();
    const double z0 = load->getPosition()[2];
    const int steps = 120;
    for (int step = 0; step < steps; ++step)
        frame->step();
    const double lowered = z0 - load->getPosition()[2];
    EXPECT_NEAR(lowered / (steps * h), speed, 0.02 * speed);
}

TEST_F(BkCouplingJointsSimulation, PositionalGearOffsetDriftsAtItsDifferential)
{
    const BkVector3 axis(0, 0, 1);
    BkPart* s0 = shaft(0.1, BkVector3(0, 0, 1), axis);
    BkPart* s1 = shaft(0.1, BkVector3(1, 0, 1), axis);
    BkGearRatio* gear = new BkGearRatio(s0, s1, 2, axis.v);
    universe->addConstraint(gear);
    const double differential = 1.5;
    gear->setDifferential(differential);
    gear->setPositional(true);
    const double start = gear->getDifferentialReferencePosition();
    const int steps = 60;
    for (int step = 0; step < steps; ++step)
        frame->step();
    // The world's per-step update moves the offset by h x differential each step.
    EXPECT_NEAR(gear->getDifferentialReferencePosition() - start, steps * h * differential, 1e-9);
}
