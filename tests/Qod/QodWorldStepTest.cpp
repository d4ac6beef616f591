#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "Bk/BkFrame.h"
#include "Qod/QodPendulumScene.h"
#include "QodWorld.h"

namespace {

const double kG = 9.80665;

struct StepWorld {
    QodWorld* w;
    StepWorld() {
        Bk::BkFrame::instance();
        w = QodWorldCreate(16, 16);
        QodWorldSetGravity(w, 0, 0, -kG);
    }
    ~StepWorld() { QodWorldDestroy(w); }
};

double angleOf(QodBody* b) {
    double p[3];
    QodBodyGetPosition(b, p);
    return atan2(p[0], -p[2]);
}

} // namespace

TEST(QodWorldStep, FreeFallFollowsTheSemiImplicitIntegrator) {
    StepWorld s;
    QodBody* b = QodBodyCreate(s.w);
    QodBodySetMass(b, 2.0);
    QodBodyEnable(b);
    stepWorld(s.w);
    double v[3], p[3];
    QodBodyGetLinearVelocity(b, v);
    QodBodyGetPosition(b, p);
    // v = -g h, then x = v h: the position moves with the new velocity.
    EXPECT_NEAR(v[2], -0.1634442, 1e-7);
    EXPECT_NEAR(p[2], -0.0027241, 1e-7);
    EXPECT_DOUBLE_EQ(v[0], 0.0);
    EXPECT_DOUBLE_EQ(p[0], 0.0);
}

TEST(QodWorldStep, EmptyWorldSolvesNothing) {
    StepWorld s;
    s.w->finalSlicedStep = 1;
    QodWorldStepOne(s.w);
    EXPECT_EQ(s.w->finalSlicedStep, 0);
    EXPECT_EQ(s.w->partitionOutput.nPartitions, 0);
}

TEST(QodWorldStep, UserPendulumKeepsItsLengthAndPeriod) {
    StepWorld s;
    const double L = 1.0, theta0 = 0.1;
    double pivot[3] = {0, 0, 0}, bob[3] = {L * sin(theta0), 0, -L * cos(theta0)}, length = 0;
    QodBody* b = addPendulum(s.w, pivot, bob, &length);
    const double h = QodWorldGetTimeStep(s.w);

    double maxDrift = 0, lastAngle = angleOf(b), firstCrossing = -1, lastCrossing = -1;
    int crossings = 0;
    for (int i = 1; i <= 1000; ++i) {
        stepWorld(s.w);
        double p[3];
        QodBodyGetPosition(b, p);
        maxDrift = fmax(maxDrift, fabs(sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - L));
        const double a = angleOf(b);
        if ((lastAngle > 0) != (a > 0)) {
            // Linear interpolation of the crossing time between the two steps.
            const double t = (i - 1 + lastAngle / (lastAngle - a)) * h;
            if (firstCrossing < 0) firstCrossing = t;
            lastCrossing = t;
            ++crossings;
        }
        lastAngle = a;
    }
    EXPECT_LT(maxDrift, 1e-3);
    ASSERT_GE(crossings, 3);
    const double period = 2 * (lastCrossing - firstCrossing) / (crossings - 1);
    const double expected = 2 * M_PI * sqrt(L / kG);
    EXPECT_NEAR(period, expected, 0.01 * expected);
    EXPECT_TRUE(QodBodyIsEnabled(b));
}

namespace {

// 100 independent pendulums of different lengths, stepped with the solver threaded or not.
struct PendulumField {
    StepWorld s;
    double lengths[100];
    QodBody* bobs[100];
    explicit PendulumField(int threaded) {
        QodWorldSetSolverThreaded(s.w, threaded);
        for (int i = 0; i < 100; ++i) {
            double pivot[3] = {2.0 * i, 0, 0}, bob[3] = {2.0 * i + 0.3 + 0.01 * i, 0.1, -1.0};
            bobs[i] = addPendulum(s.w, pivot, bob, &lengths[i]);
        }
    }
};

} // namespace

TEST(QodWorldStep, SerialAndThreadedStepsAgreeBitForBit) {
    PendulumField serial(0), threaded(1);
    for (int i = 0; i < 60; ++i) {
        stepWorld(serial.s.w);
        stepWorld(threaded.s.w);
    }
    for (int i = 0; i < 100; ++i) {
        const QodsBody& a = serial.bobs[i]->zorBody;
        const QodsBody& b = threaded.bobs[i]->zorBody;
        EXPECT_EQ(memcmp(a.tm, b.tm, sizeof a.tm), 0) << i;
        EXPECT_EQ(memcmp(a.vel, b.vel, sizeof a.vel), 0) << i;
        EXPECT_EQ(memcmp(a.velrot, b.velrot, sizeof a.velrot), 0) << i;
    }
    EXPECT_EQ(threaded.s.w->partitionOutput.nPartitions, 100);
}
