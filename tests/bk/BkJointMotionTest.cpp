// The joints in motion, each against the analytic motion it allows.

#include "Bk/BkAngular1Position3.h"
#include "Bk/BkBallAndSocket.h"
#include "Bk/BkConeConstraint.h"
#include "Bk/BkCylindrical.h"
#include "Bk/BkDoubleHinge.h"
#include "Bk/BkHinge.h"
#include "Bk/BkHomokinetic.h"
#include "Bk/BkMotorConstraint.h"
#include "Bk/BkPrismatic.h"
#include "Bk/BkRPRO.h"
#include "Bk/BkUniversal.h"
#include "BkJointScene.h"

#include <math.h>

#include <vector>

using namespace Bk;

namespace {

class BkJointMotionTest : public BkJointScene {
protected:
    // The angle between the part's local x axis and where it started, for a part that starts
    // unturned.
    static double turnedFromIdentity(const BkPart* part)
    {
        const BkTransform& tm = part->getTransform();
        double worst = 0;
        for (int k = 0; k < 3; ++k) {
            BkVector3 unit(0, 0, 0);
            unit[k] = 1;
            worst = fmax(worst, (tm.axis(k) - unit).length());
        }
        return worst;
    }
    static std::vector<double> upwardCrossings(const std::vector<double>& signal, double step)
    {
        std::vector<double> times;
        for (size_t i = 1; i < signal.size(); ++i)
            if (signal[i - 1] < 0 && signal[i] >= 0)
                times.push_back(step * ((i - 1) + signal[i - 1] / (signal[i - 1] - signal[i])));
        return times;
    }
};

const double kSlope = M_PI / 6;

} // namespace

// A slider on an axis 30 degrees from the horizontal accelerates at g sin 30 along it.
TEST_F(BkJointMotionTest, PrismaticAndCylindricalSlideDownTheirAxis)
{
    const BkVector3 axis(cos(kSlope), 0, sin(kSlope)), origin(0, 0, 0);
    for (bool cylindrical : {false, true}) {
        SCOPED_TRACE(cylindrical ? "cylindrical" : "prismatic");
        // A spherical inertia: the spin about the axis brings no gyroscopic torque.
        BkPart* slider = body(1, BkVector3(0.1, 0.1, 0.1), origin);
        BkConstraint* joint = nullptr;
        const double spin = cylindrical ? 3 : 0;
        if (cylindrical) {
            joint = new BkCylindrical(anchor, slider, origin.v, axis.v);
            slider->setAngularVelocity(axis * spin);
        } else {
            joint = new BkPrismatic(anchor, slider, origin.v, axis.v);
        }
        universe->addConstraint(joint);
        const int steps = static_cast<int>(lround(2 / h));
        double offAxis = 0, turn = 0, spinError = 0;
        for (int step = 0; step < steps; ++step) {
            frame->step();
            const BkVector3 p = slider->getPosition();
            offAxis = fmax(offAxis, (p - axis * p.dot(axis)).length());
            if (cylindrical) {
                spinError = fmax(spinError, fabs(slider->getAngularVelocity().dot(axis) - spin));
            } else {
                turn = fmax(turn, turnedFromIdentity(slider));
            }
        }
        // v = a t with a = g sin 30, downhill.
        const double t = steps * h;
        const double expected = -g * sin(kSlope) * t;
        EXPECT_NEAR(slider->getLinearVelocity().dot(axis), expected, 0.01 * fabs(expected));
        EXPECT_LT(offAxis, 1e-4);
        EXPECT_LT(turn, 1e-4);
        EXPECT_LT(spinError, 0.01 * spin + 1e-12);
        delete joint;
        delete slider;
    }
}

// A bob on a ball-and-socket joint pushed to swing to 0.6 rad meets a cone of half angle a.
// The cone stops it and only pushes: gravity swings it back through the vertical to the
// cone's far side, and from no more energy than it had at rest where the cone stopped it.
TEST_F(BkJointMotionTest, ConeStopsABallAndSocketPendulumThatSwingsBack)
{
    const double L = 1, m = 1, icm = 1e-3, reach = 0.6;
    const BkVector3 pivot(0, 0, 2), down(0, 0, -1);
    for (double halfAngle : {0.3, 0.05}) {
        SCOPED_TRACE(halfAngle);
        BkPart* bob = body(m, BkVector3(icm, icm, icm), pivot + down * L);
        BkBallAndSocket* ball = new BkBallAndSocket(anchor, bob, pivot.v, nullptr);
        BkConeConstraint* cone = new BkConeConstraint(anchor, bob, down.v, down.v);
        cone->setHalfAngle(halfAngle);
        universe->addConstraint(ball);
        universe->addConstraint(cone);
        // (1/2) I w0^2 = m g L (1 - cos reach), with I = I_cm + m L^2 about the pivot; the
        // swing turns about y, taking the bob towards -x first.
        const double I = icm + m * L * L;
        const double w0 = sqrt(2 * m * g * L * (1 - cos(reach)) / I);
        bob->setAngularVelocity(0, w0, 0);
        bob->setLinearVelocity(BkVector3(0, w0, 0).cross(down * L));
        double first = 0, far = 0, gap = 0;
        for (int step = 0; step < 600; ++step) {
            frame->step();
            const BkVector3 r = bob->getPosition() - pivot;
            const double swing = atan2(r[0], -r[2]);
            first = fmin(first, swing);
            far = fmax(far, swing);
            BkVector3 a0, a1;
            ball->getPartAttachmentPosition(0, a0.v);
            ball->getPartAttachmentPosition(1, a1.v);
            // The joint's error correction needs a few steps after the free swing.
            if (step >= 60) {
                gap = fmax(gap, (a0 - a1).length());
            }
        }
        // The cone's row is written once the angle is past the half angle: at most the turn of
        // one step at the speed the bob has on reaching the cone.
        const double wCone = sqrt(2 * m * g * L * (cos(halfAngle) - cos(reach)) / I);
        EXPECT_GT(-first, halfAngle - 0.01);
        EXPECT_LT(-first, halfAngle + wCone * h + 0.005);
        // Let go from the cone, it swings to the cone's far side and no further than it came.
        EXPECT_GT(far, halfAngle - 0.02);
        EXPECT_LT(far, -first + 0.005);
        EXPECT_LT(gap, 1e-3);
        delete cone;
        delete ball;
        delete bob;
    }
}

// A small box hinged at its own centre 1 m from a static hinge: it keeps its orientation, so
// it swings as a point mass, T = 2 pi sqrt(L / g).
TEST_F(BkJointMotionTest, DoubleHingeSwingsAsAPointPendulum)
{
    const double L = 1, amplitude = 0.1, side = 0.1, moment = side * side / 6;
    const BkVector3 top(0, 0, 2), axis(0, 1, 0), secondary(1, 0, 0);
    const BkVector3 centre = top + BkVector3(sin(amplitude), 0, -cos(amplitude)) * L;
    BkPart* box = body(1, BkVector3(moment, moment, moment), centre);
    BkDoubleHinge* joint = new BkDoubleHinge(anchor, box, top.v, centre.v, axis.v, secondary.v);
    joint->setLockParameters(BkDoubleHinge::kDistanceCoordinate, L, 1e6, BkConstraint::sDefaultStiffness,
                             BkConstraint::sDefaultDamping, 0);
    universe->addConstraint(joint);
    std::vector<double> swing;
    double worstLength = 0;
    for (int step = 0; step < 600; ++step) {
        frame->step();
        const BkVector3 r = box->getPosition() - top;
        swing.push_back(atan2(r[0], -r[2]));
        worstLength = fmax(worstLength, fabs(r.length() - L));
    }
    const double expected = 2 * M_PI * sqrt(L / g);
    const std::vector<double> crossings = upwardCrossings(swing, h);
    ASSERT_GE(crossings.size(), 3u);
    EXPECT_NEAR((crossings.back() - crossings.front()) / (crossings.size() - 1), expected, 0.01 * expected);
    EXPECT_LT(worstLength, 1e-3);
}

// A 2 kg part held by an RPRO to the static anchor: a strength above its weight holds it, a
// smaller one lets it fall at (m g - strength) / m.
TEST_F(BkJointMotionTest, RPROStrengthHoldsOrYields)
{
    const double m = 2;
    for (double strength : {100.0, 10.0}) {
        SCOPED_TRACE(strength);
        const BkVector3 start(0, 0, 1);
        BkPart* part = body(m, BkVector3(0.1, 0.1, 0.1), start);
        BkRPRO* joint = new BkRPRO(part, anchor, start.v);
        const BkReal s[3] = {strength, strength, strength};
        joint->setLinearStrength(s);
        universe->addConstraint(joint);
        const int steps = static_cast<int>(lround(1 / h));
        double worstDrop = 0;
        for (int step = 0; step < steps; ++step) {
            frame->step();
            worstDrop = fmax(worstDrop, (part->getPosition() - start).length());
        }
        if (strength > m * g) {
            EXPECT_LT(worstDrop, 1e-3);
        } else {
            const double a = (m * g - strength) / m;
            EXPECT_NEAR(part->getLinearVelocity()[2], -a * steps * h, 0.02 * a * steps * h);
        }
        delete joint;
        delete part;
    }
}

TEST_F(BkJointMotionTest, FreeMotorConstraintExertsNoForce)
{
    const BkVector3 axis(0, 0, 1), secondary(1, 0, 0), pos(0, 0, 1);
    BkPart* a = body(1, BkVector3(0.1, 0.1, 0.1), BkVector3(-0.5, 0, 1));
    BkPart* b = body(1, BkVector3(0.1, 0.1, 0.1), BkVector3(0.5, 0, 1));
    universe->addConstraint(new BkMotorConstraint(a, b, pos.v, axis.v, secondary.v));
    a->setLinearVelocity(-1, 0, 0);
    b->setLinearVelocity(1, 0, 0);
    a->setAngularVelocity(0, 0, 0.5);
    const int steps = 60;
    for (int step = 0; step < steps; ++step) {
        frame->step();
    }
    // Free flight: each part keeps its velocity, plus the fall -g t.
    const double fall = -g * steps * h;
    EXPECT_NEAR((a->getLinearVelocity() - BkVector3(-1, 0, fall)).length(), 0, 1e-9);
    EXPECT_NEAR((b->getLinearVelocity() - BkVector3(1, 0, fall)).length(), 0, 1e-9);
    EXPECT_NEAR((a->getAngularVelocity() - BkVector3(0, 0, 0.5)).length(), 0, 1e-9);
    EXPECT_NEAR(b->getAngularVelocity().length(), 0, 1e-9);
}

TEST_F(BkJointMotionTest, MotorConstraintTurnsThePartAtTheMotorSpeed)
{
    const BkVector3 axis(0, 0, 1), secondary(1, 0, 0), pos(0, 0, 1);
    BkPart* part = body(1, BkVector3(0.1, 0.2, 0.3), pos);
    BkMotorConstraint* motor = new BkMotorConstraint(anchor, part, pos.v, axis.v, secondary.v);
    motor->setMotorParameters(BkMotorConstraint::kCoordinate, 2, 1e6, 0);
    ASSERT_TRUE(motor->setControl(BkMotorConstraint::kCoordinate, BkConstraint::kControlMotorized));
    universe->addConstraint(motor);
    for (int step = 0; step < 120; ++step) {
        frame->step();
        if (step >= 2) {
            ASSERT_NEAR(fabs(part->getAngularVelocity().dot(axis)), 2, 1e-6) << "step " << step;
        }
    }
}

// An input shaft turned at 1 rad/s about x drives an output shaft whose axis d lies 30
// degrees from x: through a universal joint the output speed swings between cos 30 and
// 1 / cos 30 over a turn, through a homokinetic joint it stays 1.
TEST_F(BkJointMotionTest, UniversalAndHomokineticTransmitRotation)
{
    const double beta = M_PI / 6;
    const BkVector3 origin(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const BkVector3 d(cos(beta), sin(beta), 0), dNormal(-sin(beta), cos(beta), 0);
    for (bool homokinetic : {false, true}) {
        SCOPED_TRACE(homokinetic ? "homokinetic" : "universal");
        BkPart* input = body(1, BkVector3(0.01, 0.1, 0.1), origin);
        BkPart* output = body(1, BkVector3(0.01, 0.1, 0.1), origin, z, beta);
        BkHinge* drive = new BkHinge(anchor, input, origin.v, x.v);
        drive->setMotorParameters(BkHinge::kAngularCoordinate, 1, 1e6, 0);
        ASSERT_TRUE(drive->setControl(BkHinge::kAngularCoordinate, BkConstraint::kControlMotorized));
        // Holds the output's axis along d; its linear coordinates stay free.
        BkAngular1Position3* bearing = new BkAngular1Position3(output, anchor, origin.v, d.v, dNormal.v);
        BkConstraint* coupling = nullptr;
        if (homokinetic) {
            BkHomokinetic* joint = new BkHomokinetic();
            joint->setPartAndAttachment(0, input, origin.v, x.v, y.v);
            joint->setPartAndAttachment(1, output, origin.v, d.v, dNormal.v);
            coupling = joint;
        } else {
            // The cross: its arm in the input along z, its arm in the output across z and d.
            coupling = new BkUniversal(input, output, origin.v, z.v, z.cross(d).v);
        }
        for (BkConstraint* c : {static_cast<BkConstraint*>(drive), static_cast<BkConstraint*>(bearing), coupling}) {
            universe->addConstraint(c);
        }
        for (int step = 0; step < 30; ++step) {
            frame->step();
        }
        double slowest = 1e9, fastest = 0;
        const int turn = static_cast<int>(ceil(2 * M_PI / h));
        for (int step = 0; step < turn; ++step) {
            frame->step();
            const double w = fabs(output->getAngularVelocity().dot(d));
            slowest = fmin(slowest, w);
            fastest = fmax(fastest, w);
        }
        if (homokinetic) {
            EXPECT_NEAR(slowest, 1, 0.01);
            EXPECT_NEAR(fastest, 1, 0.01);
        } else {
            EXPECT_NEAR(slowest, cos(beta), 0.02 * cos(beta));
            EXPECT_NEAR(fastest, 1 / cos(beta), 0.02 / cos(beta));
        }
        for (BkConstraint* c : {static_cast<BkConstraint*>(drive), static_cast<BkConstraint*>(bearing), coupling}) {
            delete c;
        }
        delete input;
        delete output;
    }
}

// A bob hinged 1 m below a static pivot and pushed to swing to 0.6 rad bounces between stops
// at -0.3 and 0.3 rad of restitution e. Away from the stops nothing works on it, and each
// bounce keeps e^2 of the kinetic energy it has at the stop, so its energy
// E = m v^2 / 2 + I_cm w^2 / 2 + m g L (1 - cos angle) never grows; measured at a step's end,
// where the step's gravity term m g L sin(angle) w h can move it either way.
TEST_F(BkJointMotionTest, HingeBouncingBetweenItsStopsGainsNoEnergy)
{
    const double L = 1, m = 1, icm = 1e-3, reach = 0.6, stop = 0.3;
    const BkVector3 pivot(0, 0, 2), down(0, 0, -1), axis(0, 1, 0);
    for (double e : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(e);
        BkPart* bob = body(m, BkVector3(icm, icm, icm), pivot + down * L);
        BkHinge* hinge = new BkHinge(anchor, bob, pivot.v, axis.v);
        hinge->setLimitPositions(BkHinge::kAngularCoordinate, -stop, stop);
        hinge->setLimitRestitution(BkHinge::kAngularCoordinate, BkConstraint::kLimitLower, e);
        hinge->setLimitRestitution(BkHinge::kAngularCoordinate, BkConstraint::kLimitUpper, e);
        hinge->setLimitsActive(BkHinge::kAngularCoordinate, true);
        universe->addConstraint(hinge);
        const double I = icm + m * L * L;
        const double w0 = sqrt(2 * m * g * L * (1 - cos(reach)) / I);
        bob->setAngularVelocity(0, w0, 0);
        bob->setLinearVelocity(BkVector3(0, w0, 0).cross(down * L));
        double lowest = I * w0 * w0 / 2, growth = 0, widest = 0;
        for (int step = 0; step < 600; ++step) {
            frame->step();
            const BkVector3 r = bob->getPosition() - pivot, v = bob->getLinearVelocity();
            const double w = bob->getAngularVelocity()[1];
            const double energy = m * v.dot(v) / 2 + icm * w * w / 2 + m * g * (L + r[2]);
            growth = fmax(growth, energy - lowest);
            lowest = fmin(lowest, energy);
            widest = fmax(widest, fabs(atan2(r[0], -r[2])));
        }
        // The stop's row is written once the angle is past it: at most one step's turn beyond.
        EXPECT_LT(widest, stop + w0 * h);
        EXPECT_LT(growth, m * g * L * sin(widest) * w0 * h);
        delete hinge;
        delete bob;
    }
}
