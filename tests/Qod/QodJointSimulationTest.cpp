#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include "Bk/BkFrame.h"
#include "QodJoints.h"
#include "QodPendulumScene.h"
#include "QodWorld.h"

#include <random>

// Mechanisms of plain joints stepped through the world, checked against physics.

namespace {

const double kG = 9.80665;

struct JointWorld {
    QodWorld* w;
    JointWorld()
    {
        Bk::BkFrame::instance();
        w = QodWorldCreate(32, 32);
        QodWorldSetGravity(w, 0, 0, -kG);
    }
    ~JointWorld() { QodWorldDestroy(w); }
};

// A body of mass m whose inertia about its centre of mass is i on every axis.
QodBody* makeBody(QodWorld* w, double x, double y, double z, double m, double i)
{
    QodBody* b = QodBodyCreate(w);
    QodBodySetPosition(b, x, y, z);
    QodBodySetMass(b, m);
    QodBodySetSphericalInertiaTensor(b, i);
    QodBodyEnable(b);
    return b;
}

double distance(const double* a, const double* b)
{
    return sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The world position of a point given in the body's frame.
void bodyPoint(QodBody* b, const double* local, double* world)
{
    QoVector4 tm[4];
    QodBodyGetTransform(b, tm);
    for (int k = 0; k < 3; ++k) {
        world[k] = tm[3][k] + local[0] * tm[0][k] + local[1] * tm[1][k] + local[2] * tm[2][k];
    }
}

TEST(QodJointSimulation, HingePendulumHasThePeriodOfAPhysicalPendulum)
{
    JointWorld s;
    const double m = 2.0, icm = 0.08, d = 0.5, theta0 = 0.05;
    QodBody* bob = makeBody(s.w, d * sin(theta0), 0, -d * cos(theta0), m, icm);
    QodBaseConstraint* hinge = QodHingeCreate(s.w);
    QodConstraintSetBodies(hinge, bob, nullptr);
    QodConstraintSetPosition(hinge, 0, 0, 0);
    QodConstraintSetAxis(hinge, 0, 1, 0);
    QodConstraintEnable(hinge);

    const double h = QodWorldGetTimeStep(s.w);
    const double expected = 2 * M_PI * sqrt((icm + m * d * d) / (m * kG * d));
    double last = theta0, firstCrossing = -1, lastCrossing = -1;
    int crossings = 0;
    const int steps = (int)(4.2 * expected / h);
    for (int i = 1; i <= steps; ++i) {
        stepWorld(s.w);
        double p[3];
        QodBodyGetPosition(bob, p);
        EXPECT_LT(fabs(p[1]), 1e-6); // the hinge keeps the swing in its plane
        const double a = atan2(p[0], -p[2]);
        if ((last > 0) != (a > 0)) {
            const double t = (i - 1 + last / (last - a)) * h;
            if (firstCrossing < 0)
                firstCrossing = t;
            lastCrossing = t;
            ++crossings;
        }
        last = a;
    }
    ASSERT_GE(crossings, 7);
    const double period = 2 * (lastCrossing - firstCrossing) / (crossings - 1);
    EXPECT_NEAR(period, expected, 0.01 * expected);
}

TEST(QodJointSimulation, HingeStopsHoldTheSwingAndItsMotorTurnsAtItsSpeed)
{
    JointWorld s;
    // Pushed hard enough to swing past 0.5 rad, held by stops at +-0.2 rad.
    QodBody* bob = makeBody(s.w, 0, 0, -0.5, 1.0, 0.02);
    QodBodySetLinearVelocity(bob, 1.2, 0, 0);
    QodBaseConstraint* hinge = QodHingeCreate(s.w);
    QodConstraintSetBodies(hinge, bob, nullptr);
    QodConstraintSetPosition(hinge, 0, 0, 0);
    QodConstraintSetAxis(hinge, 0, 1, 0);
    QodcLimit* angle = QodConstraintGetLimit(hinge);
    QodcSingleLimit stop;
    QodSingleLimitReset(&stop);
    QodSingleLimitSetStop(&stop, 0.2);
    QodLimitSetUpperLimit(angle, &stop);
    QodSingleLimitSetStop(&stop, -0.2);
    QodLimitSetLowerLimit(angle, &stop);
    QodLimitActivateLimits(angle, 1);
    QodConstraintEnable(hinge);
    double widest = 0;
    for (int i = 0; i < 240; ++i) {
        stepWorld(s.w);
        double p[3];
        QodBodyGetPosition(bob, p);
        widest = fmax(widest, fabs(atan2(p[0], -p[2])));
    }
    // A stop acts once it is passed: the swing reaches past it by at most one step's turn.
    EXPECT_GT(widest, 0.19);
    EXPECT_LT(widest, 0.2 + 2.4 * QodWorldGetTimeStep(s.w));

    // A wheel on a vertical axis driven at 2 rad/s by the hinge motor.
    QodBody* wheel = makeBody(s.w, 5, 0, 0, 1.0, 0.1);
    QodBaseConstraint* axle = QodHingeCreate(s.w);
    QodConstraintSetBodies(axle, wheel, nullptr);
    QodConstraintSetPosition(axle, 5, 0, 0);
    QodConstraintSetAxis(axle, 0, 0, 1);
    QodLimitSetMotor(QodConstraintGetLimit(axle), 2.0, -100, 100);
    QodConstraintEnable(axle);
    for (int i = 0; i < 10; ++i) {
        stepWorld(s.w);
    }
    double w[3];
    QodBodyGetAngularVelocity(wheel, w);
    EXPECT_NEAR(fabs(w[2]), 2.0, 1e-6);
    EXPECT_NEAR(QodConstraintLimitGetVelocity(axle, 0), 2.0, 1e-6);
}

TEST(QodJointSimulation, PrismaticMotorReachesItsSpeedWithinItsForceBound)
{
    JointWorld s;
    const double m = 2.0, force = 1.0, target = 0.5;
    QodBody* slider = makeBody(s.w, 0, 0, 0, m, 0.1);
    QodBaseConstraint* p = QodPrismaticCreate(s.w);
    QodConstraintSetBodies(p, slider, nullptr);
    QodConstraintSetPosition(p, 0, 0, 0);
    QodConstraintSetAxis(p, 1, 0, 0);
    QodLimitSetMotor(QodConstraintGetLimit(p), target, -force, force);
    QodConstraintEnable(p);

    const double h = QodWorldGetTimeStep(s.w);
    double v[3] = {0, 0, 0};
    for (int i = 1; i <= (int)(2.0 / h); ++i) {
        stepWorld(s.w);
        QodBodyGetLinearVelocity(slider, v);
        // No faster than the force bound allows, and never past the target.
        EXPECT_LE(v[0], force / m * i * h * (1 + 1e-6)) << i;
        EXPECT_LE(v[0], target * (1 + 1e-6)) << i;
        EXPECT_NEAR(v[2], 0.0, 1e-6) << i; // gravity is taken by the joint
    }
    // The force bound gives the target after 1 s; by 2 s the slider runs at it.
    EXPECT_NEAR(v[0], target, 1e-6);
    EXPECT_NEAR(v[1], 0.0, 1e-9);
}

TEST(QodJointSimulation, LockedJointKeepsTwoBodiesRigid)
{
    JointWorld s;
    // Two bodies locked together at a point between them, falling, while a force on b
    // along the line through both centres drags the pair: the lock carries the force.
    QodBody* a = makeBody(s.w, 0, 0, 0, 1.0, 0.05);
    QodBody* b = makeBody(s.w, 0.3, 0.4, 0, 0.5, 0.02);
    QodBaseConstraint* lock = QodHingeCreate(s.w);
    QodConstraintSetBodies(lock, a, b);
    QodConstraintSetPosition(lock, 0.1, 0.3, 0.05);
    QodConstraintSetAxis(lock, 0, 0, 1);
    ASSERT_TRUE(QodConstraintLockConstraint(lock));
    QodConstraintEnable(lock);

    // Points of b (its centre and one off it) in a's frame.
    const double probe[2][3] = {{0, 0, 0}, {0.2, -0.1, 0.3}};
    auto seenFromA = [&](int k, double* r) {
        QoVector4 ta[4];
        QodBodyGetTransform(a, ta);
        double wpt[3];
        bodyPoint(b, probe[k], wpt);
        const double d[3] = {wpt[0] - ta[3][0], wpt[1] - ta[3][1], wpt[2] - ta[3][2]};
        for (int j = 0; j < 3; ++j) {
            r[j] = d[0] * ta[j][0] + d[1] * ta[j][1] + d[2] * ta[j][2];
        }
    };
    double start[2][3];
    seenFromA(0, start[0]);
    seenFromA(1, start[1]);
    double worst = 0;
    for (int i = 0; i < 600; ++i) {
        QodBodyAddForce(b, 3.0, 4.0, 0.0);
        stepWorld(s.w);
        for (int k = 0; k < 2; ++k) {
            double now[3];
            seenFromA(k, now);
            worst = fmax(worst, distance(now, start[k]));
        }
    }
    EXPECT_LT(worst, 1e-6);
    // The pair moved as one: a, never touched by the force, was dragged along it.
    double va[3];
    QodBodyGetLinearVelocity(a, va);
    EXPECT_NEAR(va[0], 3.0 / 1.5 * 10.0, 1e-3);
    EXPECT_NEAR(va[1], 4.0 / 1.5 * 10.0, 1e-3);
}

TEST(QodJointSimulation, BallJointChainHoldsTogetherUnderGravity)
{
    JointWorld s;
    const int n = 10;
    const double len = 0.2;
    QodBody* links[n];
    QodBaseConstraint* joints[n];
    // Links hanging from the world at the origin, the chain tilted 0.15 rad from the
    // vertical so that it swings; each link joined to the previous one at their common end.
    const double tilt = 0.15, dir[3] = {sin(tilt), 0, -cos(tilt)};
    for (int i = 0; i < n; ++i) {
        links[i] = makeBody(s.w, (i + 0.5) * len * dir[0], 0, (i + 0.5) * len * dir[2], 0.5, 0.5 * len * len / 12);
        joints[i] = QodBSJointCreate(s.w);
        QodConstraintSetBodies(joints[i], links[i], i ? links[i - 1] : nullptr);
        QodConstraintSetPosition(joints[i], i * len * dir[0], 0, i * len * dir[2]);
        QodConstraintEnable(joints[i]);
    }
    // Each link's ends in its own frame.
    const double upper[3] = {-0.5 * len * dir[0], 0, -0.5 * len * dir[2]};
    const double lower[3] = {0.5 * len * dir[0], 0, 0.5 * len * dir[2]};
    double worst = 0, swing = 0;
    for (int step = 0; step < 600; ++step) {
        stepWorld(s.w);
        for (int i = 0; i < n; ++i) {
            double here[3], there[3] = {0, 0, 0};
            bodyPoint(links[i], upper, here);
            if (i)
                bodyPoint(links[i - 1], lower, there);
            worst = fmax(worst, distance(here, there));
        }
        double p[3];
        QodBodyGetPosition(links[n - 1], p);
        swing = fmax(swing, fabs(p[0]));
    }
    EXPECT_LT(worst, 1e-3);
    EXPECT_GT(swing, 0.25); // the chain really swung
}

// Every kind's own rows, measured after two seconds of two bodies tumbling against the
// joint without gravity: rows whose Jacobian did not match their error would let the
// error grow instead of holding it near zero.
TEST(QodJointSimulation, EveryKindHoldsItsJointWhileTheBodiesTumble)
{
    struct Case {
        const char* name;
        QodBaseConstraint* (*create)(QodWorld*);
        int rows; // the kind's own rows, before limit and friction rows
    };
    const Case cases[] = {
        {"ball and socket", QodBSJointCreate, 3},
        {"hinge", QodHingeCreate, 5},
        {"prismatic", QodPrismaticCreate, 5},
        {"universal", QodUniversalCreate, 4},
        {"homokinetic", QodHomokineticCreate, 4},
        {"linear 1", QodLinear1Create, 1},
        {"linear 2", QodLinear2Create, 2},
        {"linear 3", QodLinear3Create, 3},
        {"angular 3", QodAngular3Create, 3},
        {"cylindrical", QodCylindricalCreate, 4},
        {"one angular, three linear", QodA1P3JointCreate, 2},
        {"two angular, three linear", QodA2P3JointCreate, 1},
        {"double hinge", QodDoubleHingeCreate, 4},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        JointWorld s;
        QodWorldSetGravity(s.w, 0, 0, 0);
        QodBody* a = makeBody(s.w, 0, 0, 0, 1.0, 0.1);
        QodBody* b = makeBody(s.w, 0.4, 0.3, -0.2, 0.7, 0.05);
        QodBaseConstraint* c = k.create(s.w);
        QodConstraintSetBodies(c, a, b);
        QodConstraintSetPosition(c, 0.2, 0.1, 0.0);
        QodConstraintSetAxis(c, 0.3, -0.5, 0.8);
        if (k.create == QodDoubleHingeCreate) {
            // Two hinge centres 0.3 apart across the axis, held at that distance.
            const double n = 0.3 / sqrt(0.8 * 0.8 + 0.3 * 0.3);
            QodConstraintBodySetPosition(c, 1, 0.2 + 0.8 * n, 0.1, -0.3 * n);
            QodLimitSetLockPosition(QodConstraintGetIndexedLimit(c, 0), 0.3);
        }
        QodConstraintEnable(c);
        // The joint is satisfied at the start; the tumbling comes from velocities alone,
        // which the first step projects onto what the joint allows.
        QodBodySetLinearVelocity(a, 0.5 * u(rng), 0.5 * u(rng), 0.5 * u(rng));
        QodBodySetAngularVelocity(a, u(rng), u(rng), u(rng));
        QodBodySetLinearVelocity(b, 0.5 * u(rng), 0.5 * u(rng), 0.5 * u(rng));
        QodBodySetAngularVelocity(b, u(rng), u(rng), u(rng));
        double worst = 0;
        for (int i = 0; i < 120; ++i) {
            stepWorld(s.w);
            for (int r = 0; r < k.rows; ++r) {
                worst = fmax(worst, fabs(QodConstraintGetPhi(c, r)));
            }
        }
        EXPECT_LT(worst, 2e-3);
        double wa[3];
        QodBodyGetAngularVelocity(a, wa);
        EXPECT_GT(fabs(wa[0]) + fabs(wa[1]) + fabs(wa[2]), 0.05); // still tumbling
    }
}

} // namespace
