#include "Bk/BkHinge.h"
#include "BkHingeScene.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

using namespace Bk;
using namespace BkHingeScene;

namespace {

class BkHingeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        frame = BkFrame::instance();
        universe = &frame->getUniverse();
        g = -universe->getGravity()[2];
        h = frame->getTimeStep();
        anchor = new BkPart();
        anchor->setControl(BkPart::kControlStatic);
        universe->addPart(anchor);
    }
    void TearDown() override { BkFrame::release(); }

    // The times at which the sampled signal crosses zero upwards, interpolated between steps.
    static std::vector<double> upwardCrossings(const std::vector<double>& signal, double step)
    {
        std::vector<double> times;
        for (size_t i = 1; i < signal.size(); ++i)
            if (signal[i - 1] < 0 && signal[i] >= 0)
                times.push_back(step * ((i - 1) + signal[i - 1] / (signal[i - 1] - signal[i])));
        return times;
    }
    static double meanPeriod(const std::vector<double>& crossings)
    {
        return (crossings.back() - crossings.front()) / (crossings.size() - 1);
    }

    // A bar hanging from the anchor at its top end, swung by angle about the y axis.
    BkHinge* pendulum(double angle)
    {
        const BkVector3 pivot(0, 0, 2), axis(0, 1, 0);
        bar = newBar(*universe, hangingCentre(pivot, angle), axis, angle);
        BkHinge* hinge = new BkHinge(anchor, bar, pivot.v, axis.v);
        universe->addConstraint(hinge);
        return hinge;
    }

    BkFrame* frame = nullptr;
    BkUniverse* universe = nullptr;
    BkPart* anchor = nullptr;
    BkPart* bar = nullptr;
    double g = 0, h = 0;
};

} // namespace

TEST_F(BkHingeTest, PendulumSwingsWithThePhysicalPendulumPeriod)
{
    const double theta0 = 0.1;
    BkHinge* hinge = pendulum(theta0);
    std::vector<double> angle;
    double drift = 0, sign = 0, worstCoordinate = 0;
    for (int step = 0; step < 600; ++step) {
        frame->step();
        const double theta = swingAngle(bar);
        angle.push_back(theta);
        BkVector3 p0, p1;
        hinge->getPartAttachmentPosition(0, p0.v);
        hinge->getPartAttachmentPosition(1, p1.v);
        drift = fmax(drift, (p0 - p1).length());
        // The coordinate measures the same turn as the bar's angle, with one sign throughout.
        const double coordinate = hinge->getCoordinateCurrentPosition(BkHinge::kAngularCoordinate);
        const double turned = theta - theta0;
        worstCoordinate = fmax(worstCoordinate, fabs(fabs(coordinate) - fabs(turned)));
        if (fabs(turned) > 1e-3) {
            const double s = coordinate * turned > 0 ? 1 : -1;
            if (sign == 0)
                sign = s;
            EXPECT_EQ(s, sign) << "step " << step;
        }
    }
    // T = 2 pi sqrt(I / (m g d)) for a physical pendulum of small amplitude.
    const double expected = 2 * M_PI * sqrt(kEndMoment / (kMass * g * kArm));
    const std::vector<double> crossings = upwardCrossings(angle, h);
    ASSERT_GE(crossings.size(), 4u);
    EXPECT_NEAR(meanPeriod(crossings), expected, 0.01 * expected);
    EXPECT_LT(drift, 1e-3) << "the attachment points stay together";
    EXPECT_LT(worstCoordinate, 1e-4);
}

// The bar laid along x on a vertical hinge at its end: gravity acts along the axis, so only
// the coordinate's lock or motor turns it.
TEST_F(BkHingeTest, LockSpringAndMotor)
{
    const BkVector3 pivot(0, 0, 0), axis(0, 0, 1);
    struct Case {
        const char* name;
        bool motor;
    } cases[] = {{"lock spring", false}, {"motor", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Long axis along x: the bar's local z turned onto x.
        bar = newBar(*universe, BkVector3(kArm, 0, 0), BkVector3(0, 1, 0), M_PI / 2);
        BkHinge* hinge = new BkHinge(anchor, bar, pivot.v, axis.v);
        universe->addConstraint(hinge);
        const int c = BkHinge::kAngularCoordinate;
        std::vector<double> offLock, rate;
        if (k.motor) {
            hinge->setMotorParameters(c, 2, 1e6, 0);
            EXPECT_TRUE(hinge->setControl(c, BkConstraint::kControlMotorized));
        } else {
            // Locked 0.1 rad away from where the bar is, with a spring of 10 N m / rad and no damping.
            const double stiffness = 10;
            hinge->setLockParameters(c, hinge->getCoordinateCurrentPosition(c) + 0.1, 1e6, stiffness, 0, 0);
            EXPECT_TRUE(hinge->setControl(c, BkConstraint::kControlLocked));
        }
        for (int step = 0; step < 600; ++step) {
            frame->step();
            offLock.push_back(hinge->getCoordinateCurrentPosition(c) - hinge->getLockPosition(c));
            rate.push_back(bar->getAngularVelocity()[2]);
        }
        if (k.motor) {
            for (size_t i = 60; i < rate.size(); ++i)
                ASSERT_NEAR(fabs(rate[i]), 2, 1e-6) << "step " << i;
        } else {
            // A torsion pendulum: T = 2 pi sqrt(I / k).
            const double expected = 2 * M_PI * sqrt(kEndMoment / 10);
            const std::vector<double> crossings = upwardCrossings(offLock, h);
            ASSERT_GE(crossings.size(), 4u);
            EXPECT_NEAR(meanPeriod(crossings), expected, 0.01 * expected);
        }
        delete hinge;
        delete bar;
    }
}

TEST_F(BkHingeTest, StopsHoldTheSwing)
{
    BkHinge* hinge = pendulum(0);
    const int c = BkHinge::kAngularCoordinate;
    const double stop = 0.05;
    hinge->setLowerLimit(c, -stop, 0, 0, BkConstraint::sDefaultStiffness, 0);
    hinge->setUpperLimit(c, stop, 0, 0, BkConstraint::sDefaultStiffness, 0);
    hinge->setLimitsActive(c, true);
    // Without stops this push swings the bar to 0.2 rad: (1/2) I w0^2 = m g d (1 - cos 0.2).
    const double w0 = 0.2 * sqrt(kMass * g * kArm / kEndMoment);
    bar->setAngularVelocity(0, w0, 0);
    bar->setLinearVelocity(BkVector3(0, w0, 0).cross(BkVector3(0, 0, -kArm)));
    double widest = 0;
    for (int step = 0; step < 600; ++step) {
        frame->step();
        widest = fmax(widest, fabs(hinge->getCoordinateCurrentPosition(c)));
    }
    EXPECT_GT(widest, 0.049);
    // A stop acts once passed: at most one step of overshoot at the push's speed.
    EXPECT_LT(widest, stop + w0 * h);
}
