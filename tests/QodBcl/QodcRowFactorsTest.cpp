#include "QodcRowFactors.h"

#include "QodcBuilderFrame.h"
#include "QodcLimit.h"
#include "RowTestSupport.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

namespace {

QodcConstraintParameters stepParameters(QoReal h)
{
    QodcConstraintParameters p{};
    QodcUpdateConstraintParameters(&p, 0, 0.0, 0.0, 0.0, h);
    return p;
}

// A limit with stops at lo and hi, enforced, its coordinate at x.
QodcLimit enforcedLimit(QoReal lo, QoReal hi, QoReal x)
{
    QodcLimit l;
    QodLimitReset(&l);
    l.limit[0].stop = lo;
    l.limit[1].stop = hi;
    l.position = x;
    QodLimitActivateLimits(&l, 1);
    return l;
}

TEST(QodcRowFactors, SoftnessFromComplianceDampingAndStep)
{
    struct Case {
        QoReal c, d, h;
    } cases[] = {
        {0.0, 5.0, 0.01},      // rigid: no softness, full correction
        {1e-3, 2.0, 0.01},     // soft spring
        {1e-3, 0.0, 0.02},     // undamped spring
        {1e-3, DBL_MAX, 0.01}, // no position correction at all
        {0.0, DBL_MAX, 0.01},
    };
    for (const Case& k : cases) {
        const QodcConstraintParameters p = stepParameters(k.h);
        const QoReal gamma = k.d == DBL_MAX ? 0.0 : 1.0 / (1.0 + k.c * k.d / k.h);
        const QoReal epsilon = k.c * gamma / (k.h * k.h);
        RowBuffer b;
        QodcSetRowFactorsToSpring(&b.f, &p, 3, k.c, k.d, 0.25, -7.0, 9.0);
        EXPECT_DOUBLE_EQ(b.xgamma[3], gamma) << k.c << " " << k.d << " " << k.h;
        EXPECT_DOUBLE_EQ(b.xepsilon[3], epsilon) << k.c << " " << k.d << " " << k.h;
        EXPECT_EQ(b.phi[3], 0.25);
        EXPECT_EQ(b.lower[3], -7.0);
        EXPECT_EQ(b.upper[3], 9.0);
        EXPECT_EQ(b.flags[3], kQodcControlled);
    }
}

TEST(QodcRowFactors, SpringWithoutStiffnessIsAPureDamper)
{
    // A compliance of DBL_MAX stands for no stiffness: the row keeps only its damping,
    // softness 1 / (h d), and never turns into a NaN.
    const QoReal h = 0.01;
    const QodcConstraintParameters p = stepParameters(h);
    RowBuffer b;
    QodcSetRowFactorsToSpring(&b.f, &p, 0, DBL_MAX, 4.0, 0.5, -DBL_MAX, DBL_MAX);
    EXPECT_DOUBLE_EQ(b.xepsilon[0], 1.0 / (h * 4.0));
    EXPECT_NEAR(b.xgamma[0], 0.0, 1e-300);
    QodcSetRowFactorsToSpring(&b.f, &p, 1, DBL_MAX, 0.0, 0.5, -DBL_MAX, DBL_MAX);
    EXPECT_TRUE(isfinite(b.xepsilon[1]));
    EXPECT_GT(b.xepsilon[1], 1e300);
    EXPECT_TRUE(isfinite(b.xgamma[1]));
}

// Without stiffness the softness stays finite whatever the step, even one so short that
// the step over the compliance is below the smallest double, and a following damper is
// still the damper alone.
TEST(QodcRowFactors, SoftnessWithoutStiffnessIsFiniteForEveryStep)
{
    for (QoReal h : {1.0 / 60.0, 1e-3, 1e-12, 1e-17}) {
        const QodcConstraintParameters p = stepParameters(h);
        for (QoReal d : {0.0, 4.0}) {
            QoReal eps = -1, gamma = -1;
            QodcComputeSoftness(&p, DBL_MAX, d, &eps, &gamma);
            EXPECT_TRUE(isfinite(eps)) << h << " " << d;
            EXPECT_GE(gamma, 0.0) << h << " " << d;
            EXPECT_LE(gamma, 1.0) << h << " " << d;
            if (d > 0) {
                EXPECT_DOUBLE_EQ(eps, 1.0 / (h * d)) << h;
            } else {
                EXPECT_GT(eps, 1e300) << h; // as soft as a double allows
                EXPECT_EQ(gamma, 1.0) << h;
            }
        }
    }
}

TEST(QodcRowFactors, StopIsPassedOnlyBeyondItsTolerance)
{
    struct Case {
        QoReal x;
        QoBool exceeded;
        QoReal overshoot;
    } cases[] = {
        {1e-14, 0, 0.0}, {2e-14, 1, 2e-14}, {-1e-14 - 1.0, 0, 0.0}, {-2e-14 - 1.0, 1, -2e-14}, {-0.5, 0, 0.0},
    };
    for (const Case& k : cases) {
        QodcLimit l = enforcedLimit(-1.0, 0.0, k.x);
        EXPECT_EQ(QodcGetAxisOvershoot(&l), k.exceeded) << k.x;
        EXPECT_NEAR(l.overshoot, k.overshoot, 1e-16) << k.x;
        EXPECT_EQ(QodcLimitUpdateControlState(&l), k.exceeded) << k.x;
        EXPECT_EQ(l.currentLimitState, k.exceeded ? kQodLimitExceeded : kQodLimitActive) << k.x;
    }
    // Stops are not looked at while the limit is not enforced.
    QodcLimit off = enforcedLimit(-1.0, 0.0, 3.0);
    QodLimitActivateLimits(&off, 0);
    EXPECT_EQ(QodcGetAxisOvershoot(&off), 0);
    EXPECT_EQ(off.overshoot, 0.0);
}

TEST(QodcRowFactors, MotorNeedsAStopRowOnlyWhenDrivingFurtherOut)
{
    QodcLimit l = enforcedLimit(-1.0, 1.0, 1.5);
    QodLimitSetMotor(&l, -2.0, -10.0, 10.0); // pulls back inside
    EXPECT_EQ(QodcGetAxisOvershoot(&l), 0);
    EXPECT_EQ(l.overshoot, 0.5);
    l.motor_desired_vel = 2.0;
    EXPECT_EQ(QodcGetAxisOvershoot(&l), 1);
}

TEST(QodcRowFactors, StopRowPushesOnlyAwayFromTheStop)
{
    const QodcConstraintParameters p = stepParameters(0.01);
    for (int side = 0; side < 2; ++side) {
        QodcLimit l = enforcedLimit(-1.0, 1.0, side ? 1.2 : -1.2);
        l.limit[side].maxForce = 50.0;
        QodcGetAxisOvershoot(&l);
        RowBuffer b;
        QodcSetRowFactorsToLimitBounce(&b.f, &p, 0, &l);
        EXPECT_NEAR(b.phi[0], side ? 0.2 : -0.2, 1e-12);
        EXPECT_EQ(b.lower[0], side ? -50.0 : 0.0);
        EXPECT_EQ(b.upper[0], side ? 0.0 : 50.0);
        EXPECT_EQ(b.flags[0], kQodcControlled);

        // A negative compliance disables the stop: whatever the row held, no force.
        l.limit[side].compliance = -1.0;
        RowBuffer c;
        c.lower[0] = -DBL_MAX;
        c.upper[0] = DBL_MAX;
        c.phi[0] = 3.0;
        QodcSetRowFactorsToLimitBounce(&c.f, &p, 0, &l);
        QodcSetRowFactorsToLimitBounce2(&c.f, &p, 1, &l);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(c.lower[r], 0.0);
            EXPECT_EQ(c.upper[r], 0.0);
            EXPECT_EQ(c.phi[r], 0.0);
            EXPECT_EQ(c.flags[r], kQodcControlled);
        }
    }
}

// A coordinate 0.1 past its upper stop. The row asks for the velocity v0 - gamma phi / h:
// moving out, it comes back at the restituted speed, and a rigid stop does not also push it
// out of the overshoot, which would give the bounce energy; moving in, or without
// restitution, the overshoot is corrected; a compliant stop keeps its spring's push.
TEST(QodcRowFactors, StopRowBouncesACoordinateMovingOut)
{
    const QodcConstraintParameters p = stepParameters(0.01);
    struct Case {
        QoReal restitution, velocity, compliance, v0, target;
    } cases[] = {
        {0.5, 4.0, 0.0, -2.0, -2.0},  // comes back at half its speed
        {0.5, -4.0, 0.0, 0.0, -10.0}, // already moving back in: no bounce
        {0.0, 4.0, 0.0, 0.0, -10.0},  // no restitution: stopped, and the overshoot corrected
        {0.5, 4.0, 1e-3, -2.0, -2.0}, // a spring: faster than the bounce (target is a bound)
    };
    for (const Case& k : cases) {
        for (bool withLock : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << k.restitution << " " << k.velocity << " " << k.compliance << " " << withLock);
            QodcLimit l = enforcedLimit(-1.0, 1.0, 1.1);
            l.limit[1].restitution = k.restitution;
            l.limit[1].compliance = k.compliance;
            l.velocity = k.velocity;
            QodcGetAxisOvershoot(&l);
            RowBuffer b;
            if (withLock) {
                l.lock_compliance = 1.0; // a soft lock at 0, in parallel with the stop
                QodcSetRowFactorsToLimitBounce2(&b.f, &p, 0, &l);
            } else {
                QodcSetRowFactorsToLimitBounce(&b.f, &p, 0, &l);
            }
            EXPECT_DOUBLE_EQ(b.v0[0], k.v0);
            const QoReal target = b.v0[0] - b.xgamma[0] * b.phi[0] * p.h_inv;
            if (k.compliance > 0) {
                EXPECT_LT(target, k.target);
            } else {
                EXPECT_NEAR(target, k.target, 1e-12);
            }
        }
    }
}

TEST(QodcRowFactors, MotorAtAnExceededStopGetsTheStopBoundOnItsSide)
{
    const QodcConstraintParameters p = stepParameters(0.01);
    struct Case {
        QoReal x, motor;
        QoReal lower, upper, v0;
    } cases[] = {
        // Below the lower stop, driving further down: stop holds up to 50, motor resists down to -10.
        {-1.2, -3.0, -10.0, 50.0, 0.0},
        // Above the upper stop, driving further up.
        {1.2, 3.0, -50.0, 20.0, 0.0},
        // Above the upper stop, driving back in: the motor drives with the wider bounds.
        {1.2, -3.0, -50.0, 50.0, -3.0},
    };
    for (const Case& k : cases) {
        QodcLimit l = enforcedLimit(-1.0, 1.0, k.x);
        l.limit[0].maxForce = l.limit[1].maxForce = 50.0;
        QodLimitSetMotor(&l, k.motor, -10.0, 20.0);
        QodcGetAxisOvershoot(&l);
        l.currentLimitState = kQodLimitExceeded;
        RowBuffer b;
        EXPECT_EQ(QodcLimitSetDriver(&b.f, &p, 4, &l), 0);
        EXPECT_EQ(l.lastStepRow, 4);
        EXPECT_EQ(b.lower[4], k.lower) << k.x << " " << k.motor;
        EXPECT_EQ(b.upper[4], k.upper) << k.x << " " << k.motor;
        EXPECT_EQ(b.v0[4], k.v0) << k.x << " " << k.motor;
    }
}

TEST(QodcRowFactors, DriverFollowsTheControlState)
{
    // Inside the stops (or with the stops off) the control decides the row.
    const QodcConstraintParameters p = stepParameters(0.01);
    struct Case {
        int control;
        QoBool limitsOn;
        QoBool needsRow;
        int flags;
        QoReal v0;
    } cases[] = {
        {kQodConstraintControlFree, 1, 0, 0, 0.0},
        {kQodConstraintControlFree, 0, 0, 0, 0.0},
        {kQodConstraintControlLockActive, 0, 1, kQodcControlled, 0.25},
        {kQodConstraintControlMotorActive, 1, 1, kQodcVelocity | kQodcControlled, -2.0},
    };
    for (const Case& k : cases) {
        QodcLimit l = enforcedLimit(-1.0, 1.0, 0.0);
        QodLimitActivateLimits(&l, k.limitsOn);
        QodLimitSetLockParameters(&l, 0.5, -1.0, 1.0);
        l.lock_velocity = 0.25;
        QodLimitSetMotorParameters(&l, -2.0, -1.0, 1.0);
        l.currentControlState = static_cast<QodConstraintControlStateEnum>(k.control);
        QodcGetAxisOvershoot(&l);
        EXPECT_EQ(QodcLimitUpdateControlState(&l), k.needsRow) << k.control;
        RowBuffer b;
        QodcLimitSetDriver(&b.f, &p, 2, &l);
        EXPECT_EQ(l.lastStepRow, 2);
        EXPECT_EQ(b.flags[2], k.flags) << k.control;
        EXPECT_EQ(b.v0[2], k.v0) << k.control;
    }
}

TEST(QodcRowFactors, MotorIsSlowedBeforeAStop)
{
    const QodcConstraintParameters p = stepParameters(0.01);
    QodcLimit l = enforcedLimit(-1.0, 1.0, 0.95);
    QodLimitSetMotor(&l, 10.0, -5.0, 5.0);
    l.motor_loss = 0.2;
    RowBuffer b;
    b.flags[0] = kQodcPosition | kQodcAngular;
    QodcSetRowFactorsToMotor(&b.f, &p, 0, &l);
    // One step at the slowed speed covers nine tenths of the way left, not past the stop.
    const QoReal position = 0.95, stop = 1.0;
    EXPECT_NEAR(position + b.v0[0] * 0.01, position + 0.9 * (stop - position), 1e-12);
    EXPECT_EQ(b.flags[0], kQodcAngular | kQodcVelocity | kQodcControlled);
    EXPECT_DOUBLE_EQ(b.xepsilon[0], 0.2 / 0.01);
    EXPECT_EQ(b.lower[0], -5.0);
    EXPECT_EQ(b.upper[0], 5.0);

    // Already past the stop, the motor does not keep pushing; without enforced stops it runs free.
    l.position = 1.1;
    QodcSetRowFactorsToMotor(&b.f, &p, 0, &l);
    EXPECT_EQ(b.v0[0], 0.0);
    QodLimitActivateLimits(&l, 0);
    QodcSetRowFactorsToMotor(&b.f, &p, 0, &l);
    EXPECT_EQ(b.v0[0], 10.0);
}

TEST(QodcRowFactors, LockRowAndMotorStoppingAtTheLock)
{
    const QodcConstraintParameters p = stepParameters(0.01);
    QodcLimit l = enforcedLimit(-1.0, 1.0, 0.3);
    l.m_offset = 0.1;
    QodLimitSetLock(&l, 0.25, -4.0, 6.0);
    l.lock_velocity = 0.5;
    RowBuffer b;
    QodcSetRowFactorsToLock(&b.f, &p, 0, &l);
    EXPECT_NEAR(b.phi[0], 0.15, 1e-15);
    EXPECT_EQ(b.v0[0], 0.5);
    EXPECT_EQ(b.lower[0], -4.0);
    EXPECT_EQ(b.upper[0], 6.0);
    EXPECT_EQ(b.xepsilon[0], 0.0);
    EXPECT_EQ(b.xgamma[0], 1.0);

    // A motor that crossed its lock position during the step becomes a lock.
    QodLimitSetMotor(&l, 1.0, -1.0, 1.0);
    QodLimitSetMotorStopAtLock(&l, 1);
    l.previous_position = 0.0;
    l.position = 0.1; // 0.1 -> 0.2 with the offset: not yet at 0.25
    QodcLimitUpdateControlState(&l);
    EXPECT_EQ(l.currentControlState, kQodConstraintControlMotorActive);
    l.previous_position = 0.1;
    l.position = 0.2; // 0.2 -> 0.3 crosses 0.25
    EXPECT_EQ(QodcLimitUpdateControlState(&l), 1);
    EXPECT_EQ(l.currentControlState, kQodConstraintControlLockActive);
}

TEST(QodcRowFactors, StopInParallelWithARigidLockStaysFinite)
{
    const QodcConstraintParameters p = stepParameters(0.01);
    QodcLimit l = enforcedLimit(-1.0, 1.0, 1.2);
    l.limit[1].compliance = 1e-3;
    QodLimitSetLock(&l, 1.2, -DBL_MAX, DBL_MAX); // rigid lock exactly at the coordinate
    QodcGetAxisOvershoot(&l);
    RowBuffer b;
    QodcSetRowFactorsToLimitBounce2(&b.f, &p, 0, &l);
    EXPECT_TRUE(isfinite(b.xepsilon[0]));
    EXPECT_EQ(b.xepsilon[0], 0.0);
    EXPECT_NEAR(b.phi[0], 0.2, 1e-12);

    // A soft lock pulling the other way, harder than the stop, takes over the row.
    l.lock_compliance = 1e-2;
    l.lock_position = 3.1;
    QodcSetRowFactorsToLimitBounce2(&b.f, &p, 0, &l);
    EXPECT_NEAR(b.phi[0], -1.9, 1e-12);
}

TEST(QodcRowFactors, AnglesUnwrapAgainstThePreviousValue)
{
    struct Case {
        QoReal previous, angle, expected;
    } cases[] = {
        {3.1, -3.1, 2.0 * M_PI - 3.1},
        {-3.1, 3.1, 3.1 - 2.0 * M_PI},
        {3.1 + 4.0 * M_PI, -3.1, 2.0 * M_PI - 3.1 + 4.0 * M_PI},
        {-0.2, 0.3, 0.3},
    };
    const QoReal u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    for (const Case& k : cases) {
        const QoReal x[3] = {cos(k.angle), sin(k.angle), 0.0};
        EXPECT_NEAR(QodcUpdateRotationalPosition(k.previous, x, u, v), k.expected, 1e-12) << k.previous;
    }
}

TEST(QodcRowFactors, MeasuredVelocitiesAreTheRatesOfTheCoordinates)
{
    // A hinge-like pose: both bodies turn about the world z axis only, so the limit
    // axis z is shared and the measured rates are exact.
    TwoBodyPose pose = randomPose(3);
    for (int k = 0; k < 2; ++k) {
        const QoReal t = 0.4 + k;
        const QoVector4 qz = {cos(t), 0.0, 0.0, sin(t)};
        memcpy(pose.qb[k], qz, sizeof qz);
        const QoVector4 identity = {1, 0, 0, 0};
        memcpy(pose.qa[k], identity, sizeof identity);
        pose.w[k][0] = pose.w[k][1] = 0.0;
    }
    const QodcConstraintParameters params = stepParameters(0.01);
    const QoReal h = 1e-6;
    for (int bodyRef = 0; bodyRef < 2; ++bodyRef) {
        QodcLimit lin, ang;
        QodLimitReset(&lin);
        QodLimitReset(&ang);
        lin.coord = ang.coord = 2;
        lin.bodyRef = ang.bodyRef = bodyRef;
        PoseConstraint pc(pose);
        QoMatrix4 W[6];
        QoVector3 p[6];
        QoReal d01[3];
        QodcComputeWorldFrames(pc.head(), W, p, d01);
        QodcUpdateLinearLimit(pc.head(), &params, &lin, W, p, d01);
        QodcUpdateRotationalPosition(pc.head(), &ang, W);
        QodcUpdateRotationalLimit(pc.head(), &params, &ang, W);
        QoReal at[2][2];
        for (int s = 0; s < 2; ++s) {
            PoseConstraint moved(pose.advanced(s ? h : -h));
            QodcLimit l = lin, a = ang;
            at[s][0] = QodcConstraintGetLimitLinearPosition(moved.head(), &l);
            at[s][1] = QodcConstraintGetLimitRotationalPosition(moved.head(), &a);
        }
        EXPECT_NEAR(lin.velocity, (at[1][0] - at[0][0]) / (2 * h), 1e-7) << bodyRef;
        EXPECT_NEAR(ang.velocity, (at[1][1] - at[0][1]) / (2 * h), 1e-7) << bodyRef;
        EXPECT_NEAR(ang.velocity, pose.w[0][2] - pose.w[1][2], 1e-12);
        // The readers of the constraint API give the builder's measurement.
        QodcLimit l = lin, a = ang;
        EXPECT_NEAR(QodcConstraintGetLimitLinearPosition(pc.head(), &l), lin.position, 1e-12);
        EXPECT_NEAR(QodcConstraintGetLimitRotationalPosition(pc.head(), &a), ang.position, 1e-12);
        QodcLimit* own = pc.limit();
        own->coord = 2;
        own->bodyRef = bodyRef;
        EXPECT_NEAR(QodcConstraintLimitGetCurrentVelocity(pc.base(), 0), ang.velocity, 1e-12);
        own->type = kQodLimitTypeLinear;
        EXPECT_NEAR(QodcConstraintLimitGetCurrentVelocity(pc.base(), 0), lin.velocity, 1e-12);
        EXPECT_EQ(QodcConstraintLimitGetCurrentVelocity(pc.base(), 1), 0.0) << "no such limit";
    }
}

TEST(QodcRowFactors, OrbitalVelocityIsTheRateOfTheOrbitalAngle)
{
    // Frame 0 is the world frame of a translating body; the separation stays in its
    // y-z plane, where the orbital angle atan2(n.z0, n.y0) is measured.
    TwoBodyPose pose = randomPose(8);
    for (int k = 0; k < 2; ++k) {
        pose.w[k][0] = pose.w[k][1] = pose.w[k][2] = 0.0;
    }
    const QoVector4 identity = {1, 0, 0, 0};
    memcpy(pose.qb[0], identity, sizeof identity);
    memcpy(pose.qa[0], identity, sizeof identity);
    QoMatrix4 W[2];
    QoVector3 p[2];
    QoReal d01[3];
    pose.frames(W, p, d01);
    pose.c[0][0] -= d01[0];
    pose.v[0][0] = pose.v[1][0];

    auto angle = [](const TwoBodyPose& at) {
        QoMatrix4 Wa[2];
        QoVector3 pa[2];
        QoReal d[3];
        at.frames(Wa, pa, d);
        const QoReal L = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const QoReal n[3] = {d[0] / L, d[1] / L, d[2] / L};
        return QodcUpdateRotationalPosition(0.0, n, Wa[0][1], Wa[0][2]);
    };
    PoseConstraint pc(pose);
    pose.frames(W, p, d01);
    const QoReal L = sqrt(d01[0] * d01[0] + d01[1] * d01[1] + d01[2] * d01[2]);
    const QoReal n[3] = {d01[0] / L, d01[1] / L, d01[2] / L};
    const QoReal h = 1e-6;
    const QoReal rate = (angle(pose.advanced(h)) - angle(pose.advanced(-h))) / (2 * h);
    EXPECT_NEAR(QodcGetBodiesRelOrbitalVelocityAbout(pc.head(), W[0][0], L, n), rate, 1e-7);
    EXPECT_EQ(QodcGetBodiesRelOrbitalVelocityAbout(pc.head(), W[0][0], 1e-8, n), 0.0);
}

TEST(QodcRowFactors, StaticFrictionScaleAppliesOnlyAfterAStepThatHeld)
{
    const QodcConstraintParameters p = stepParameters(0.01);
    QodBaseConstraint c{};
    Bk::BkConstraintFriction& fr = c.bclH.friction[0];
    fr.setEnabled(true);
    fr.setMaxForce(10.0);
    fr.setStaticFrictionScale(1.5);
    fr.setLoss(0.02);
    struct Case {
        int lastRow, dynamicFlags;
        QoReal bound;
    } cases[] = {
        {0, 0, 10.0},                                  // no row last step
        {2, 0, 15.0},                                  // the row held: static friction
        {2, kQodsConstraintForceLimitReachedUp, 10.0}, // the row slid
        {2, kQodsConstraintForceLimitReachedDown, 10.0},
    };
    for (const Case& k : cases) {
        fr.setLastStepRow(k.lastRow);
        c.bclH.dynamic_flags[2] = k.dynamicFlags;
        RowBuffer b;
        b.flags[1] = kQodcLinear | kQodcPosition;
        b.phi[1] = 4.0;
        setFrictionRow(&c.bclH, &fr, &b.f, &p, 1);
        EXPECT_EQ(b.lower[1], -k.bound) << k.lastRow << " " << k.dynamicFlags;
        EXPECT_EQ(b.upper[1], k.bound) << k.lastRow << " " << k.dynamicFlags;
        EXPECT_EQ(b.phi[1], 0.0);
        EXPECT_EQ(b.flags[1], kQodcLinear | kQodcVelocity | kQodcControlled);
        EXPECT_DOUBLE_EQ(b.xepsilon[1], 0.02 / 0.01);
        EXPECT_EQ(fr.getLastStepRow(), 1);
    }
}

TEST(QodcRowFactors, FrictionRowsForActiveRecordsOnly)
{
    TwoBodyPose pose = randomPose(9);
    PoseConstraint pc(pose);
    QodcConstraintHeader* h = pc.head();
    h->friction[1].setEnabled(true);
    h->friction[1].setMaxForce(3.0);
    h->friction[1].setPartReferenceIndex(1);
    h->friction[2].setEnabled(true); // no force bound: no row
    h->friction[2].setLastStepRow(6);
    h->friction[3].setMaxForce(2.0); // not enabled: no row
    h->friction[3].setLastStepRow(5);
    h->friction[4].setEnabled(true);
    h->friction[4].setMaxForce(1.0);
    QoMatrix4 W[6];
    QoVector3 p[6];
    QoReal d01[3];
    QodcComputeWorldFrames(h, W, p, d01);
    const QodcConstraintParameters params = stepParameters(0.01);
    RowBuffer b;
    EXPECT_EQ(QodcAddFriction(h, &b.f, b.blocks, 3, W, p, &params), 2);
    EXPECT_EQ(b.flags[3], kQodcLinear | kQodcVelocity | kQodcControlled);
    EXPECT_EQ(b.flags[4], kQodcAngular | kQodcVelocity | kQodcControlled);
    EXPECT_EQ(b.upper[3], 3.0);
    EXPECT_EQ(b.upper[4], 1.0);
    EXPECT_EQ(h->friction[1].getLastStepRow(), 3);
    EXPECT_EQ(h->friction[4].getLastStepRow(), 4);
    EXPECT_EQ(h->friction[2].getLastStepRow(), 0);
    EXPECT_EQ(h->friction[3].getLastStepRow(), 0);
    // The linear row holds the separation along y of frame 1 (turning with body 1); the
    // angular one the turning about y of frame 0.
    const QoReal* n = W[1][1];
    const QoReal* w1 = pose.w[1];
    const QoReal w1xn[3] = {w1[1] * n[2] - w1[2] * n[1], w1[2] * n[0] - w1[0] * n[2], w1[0] * n[1] - w1[1] * n[0]};
    EXPECT_NEAR(pose.rate(b.blocks, 3),
                QodcGetBodiesRelLinearVelocityAlong(h, n, p) + d01[0] * w1xn[0] + d01[1] * w1xn[1] + d01[2] * w1xn[2],
                1e-12);
    EXPECT_NEAR(pose.rate(b.blocks, 4), QodcGetBodiesRelAngularVelocityAbout(h, W[0][1]), 1e-12);
}

TEST(QodcRowFactors, CriticalParametersWithoutAStepUseASixtieth)
{
    QodcConstraintParameters p{};
    QodcSetCriticalConstraintParameters(&p, 1e-6, 0.0, 0.0, 4.0);
    const QoReal h = 1.0 / 60.0;
    EXPECT_DOUBLE_EQ(p.linear_damping, h * 4.0 / 1e-6);
    EXPECT_EQ(p.angular_damping, 0.0);
    EXPECT_DOUBLE_EQ(p.linear_kinetic_loss, 1e-6 / h);
    EXPECT_EQ(p.angular_kinetic_loss, 0.0);
    QodcSetCriticalConstraintParameters(&p, 1e-6, 2e-6, 0.01, 4.0);
    EXPECT_DOUBLE_EQ(p.angular_damping, 0.01 * 4.0 / 2e-6);

    // The smallest softness of position rows is the default rows' softness for the step.
    QodcUpdateConstraintParameters(&p, 0, 0.0, 0.0, 0.0, 0.01);
    QoReal eps, gamma;
    QodcComputeSoftness(&p, p.linear_compliance, p.linear_damping, &eps, &gamma);
    EXPECT_DOUBLE_EQ(p.diag[0], eps);
    EXPECT_DOUBLE_EQ(p.rhs[0], gamma);
    EXPECT_DOUBLE_EQ(p.diag[3], p.angular_kinetic_loss / 0.01);
}

} // namespace
