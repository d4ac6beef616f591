#include "QodWheels.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include "Bk/BkFrame.h"
#include "QoVectorKernel.h"
#include "Qod/QodTestSupport.h"
#include "QodVectorOps.h"

namespace {

const double kG = 9.80665;

} // namespace

// The coordinates of both kinds as created: type, axis row and reference slot of each
// limit, the steering motor stopping at its lock, travel stops that do not bounce, and
// the friction records' reference bodies.
TEST(QodWheels, NewWheelsHaveTheirCoordinates)
{
    struct Limit {
        QodLimitTypeEnum type;
        int coord, bodyRef;
        bool bounceless;
    };
    struct Case {
        const char* name;
        QodBaseConstraint* (*create)(QodWorld*);
        int tag;
        std::vector<Limit> limits;
        int steering;
        std::vector<int> frictionRef;
    } cases[] = {
        {"car wheel",
         QodCarWheel2Create,
         QodcCARWHEEL2,
         {{kQodLimitTypeLinear, 0, 0, true}, {kQodLimitTypeAngular, 1, 1, false}, {kQodLimitTypeAngular, 0, 0, false}},
         2,
         {0, 0, 0, 0, 1, 0}},
        {"wheel constraint",
         QodWheelConstraintCreate,
         QodcWHEELCONSTRAINT,
         {{kQodLimitTypeLinear, 0, 0, true},
          {kQodLimitTypeLinear, 1, 0, true},
          {kQodLimitTypeAngular, 0, 0, false},
          {kQodLimitTypeAngular, 1, 1, false}},
         2,
         {0, 0, 0, 0, 1, 0}},
    };
    TestWorld tw;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QodBaseConstraint* c = k.create(tw.w);
        EXPECT_EQ(c->bclH.tag, k.tag);
        EXPECT_EQ(c->bclH.max_rows, 14);
        EXPECT_EQ(c->bclH.n_bodies, 2);
        ASSERT_EQ(QodConstraintGetLimitCount(c), (int)k.limits.size());
        for (int i = 0; i < (int)k.limits.size(); ++i) {
            const QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
            EXPECT_EQ(l->type, k.limits[i].type) << i;
            EXPECT_EQ(l->coord, k.limits[i].coord) << i;
            EXPECT_EQ(l->bodyRef, k.limits[i].bodyRef) << i;
            EXPECT_EQ(l->bMotorStopAtLock, i == k.steering ? 1 : 0) << i;
            if (k.limits[i].bounceless) {
                EXPECT_EQ(l->limit[0].restitution, 0.0) << i;
                EXPECT_EQ(l->limit[1].restitution, 0.0) << i;
            }
        }
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(c->bclH.friction[f].getPartReferenceIndex(), k.frictionRef[f]) << f;
        }
    }
}

TEST(QodWheels, ResetClearsTheSteeringStopAtLockAndKeepsTheWheelTable)
{
    TestWorld tw;
    QodBaseConstraint* car = QodCarWheel2Create(tw.w);
    QodcCarWheel2& k = reinterpret_cast<QodCarWheel2*>(car)->bclCarWheel2;
    k.mTransversalOffset = 0.3;
    QodCarWheel2Reset(car);
    EXPECT_EQ(QodConstraintGetIndexedLimit(car, kQodCarWheel2Steering)->bMotorStopAtLock, 0);
    EXPECT_EQ(k.mTransversalOffset, 0.0);

    QodBaseConstraint* wheel = QodWheelConstraintCreate(tw.w);
    EXPECT_EQ(reinterpret_cast<QodWheelConstraint*>(wheel)->bclWheelConstraint.nWheelTable, 0);
    QoReal keys[2] = {0, 1}, zero[2] = {0, 0};
    QoReal* columns[6] = {keys, zero, zero, zero, zero, zero};
    QodWheelConstraintSetWheelTable(wheel, 2, columns);
    QodWheelConstraintSetWheelTable(nullptr, 2, columns);
    QodWheelConstraintReset(wheel);
    EXPECT_EQ(reinterpret_cast<QodWheelConstraint*>(wheel)->bclWheelConstraint.nWheelTable, 2);
    EXPECT_EQ(reinterpret_cast<QodWheelConstraint*>(wheel)->bclWheelConstraint.wheelTable[0], keys);
}

TEST(QodWheels, SuspensionSteeringAndHingeDrivers)
{
    TestWorld tw;
    QodBaseConstraint* c = QodCarWheel2Create(tw.w);
    const QodcLimit* travel = QodConstraintGetIndexedLimit(c, kQodCarWheel2Suspension);
    const QodcLimit* steer = QodConstraintGetIndexedLimit(c, kQodCarWheel2Steering);
    const QodcLimit* spin = QodConstraintGetIndexedLimit(c, kQodCarWheel2Hinge);

    // A spring without stiffness leaves the travel free around its reference.
    QodCarWheel2SetSuspension(c, 0.0, 3.0, 0.25);
    EXPECT_TRUE(QodLimitIsFree(travel));
    EXPECT_EQ(QodCarWheel2GetSuspensionReference(c), 0.25);
    EXPECT_EQ(travel->lock_compliance, DBL_MAX);
    QodCarWheel2SetSuspension(c, 200.0, 3.0, -0.1);
    EXPECT_TRUE(QodLimitIsLocked(travel));
    EXPECT_DOUBLE_EQ(QodCarWheel2GetSuspensionKp(c), 200.0);
    EXPECT_EQ(QodCarWheel2GetSuspensionKd(c), 3.0);
    EXPECT_EQ(travel->lock_fmin, -DBL_MAX);
    EXPECT_EQ(travel->lock_fmax, DBL_MAX);
    QodCarWheel2SetSuspension(c, DBL_MAX, 0.0, 0.0);
    EXPECT_EQ(QodCarWheel2GetSuspensionKp(c), DBL_MAX);

    // Stops are stored as given, a rigid one with compliance 0 and Kp 0 as no stiffness.
    QodCarWheel2SetSuspensionHiLimit(c, 0.2, DBL_MAX, 1.0);
    QodCarWheel2SetSuspensionLoLimit(c, -0.3, 0.0, 2.0);
    EXPECT_EQ(QodCarWheel2GetSuspensionHighLimit(c), 0.2);
    EXPECT_EQ(QodCarWheel2GetSuspensionLowLimit(c), -0.3);
    EXPECT_EQ(travel->limit[1].compliance, 0.0);
    EXPECT_EQ(travel->limit[0].compliance, INFINITY);
    EXPECT_EQ(travel->limit[0].damping, 2.0);
    QodCarWheel2SetSteeringHiLimit(c, 0.5, 50.0, 0.0);
    EXPECT_DOUBLE_EQ(steer->limit[1].compliance, 0.02);
    QodCarWheel2ActivateSuspensionLimit(c, 1);
    EXPECT_TRUE(QodCarWheel2SuspensionLimitIsActive(c));
    EXPECT_FALSE(QodCarWheel2SteeringLimitIsActive(c));

    QodCarWheel2SetSteeringAngle(c, 0.4);
    EXPECT_TRUE(QodCarWheel2IsSteeringLocked(c));
    EXPECT_EQ(QodCarWheel2GetDesiredSteeringAngle(c), 0.4);
    QodCarWheel2SetSteeringLimitedForceMotor(c, 1.5, -20, 30);
    EXPECT_FALSE(QodCarWheel2IsSteeringLocked(c));
    EXPECT_EQ(QodCarWheel2GetSteeringMotorDesiredVelocity(c), 1.5);
    EXPECT_EQ(QodCarWheel2GetSteeringMotorMaxForce(c), 30.0);
    // The steering lock holds the stored position whatever the flag says.
    QodCarWheel2SetSteeringLock(c, 0);
    EXPECT_TRUE(QodCarWheel2IsSteeringLocked(c));
    EXPECT_EQ(steer->lock_position, steer->position);

    QodCarWheel2SetHingeLimitedForceMotor(c, -4.0, -7, 8);
    EXPECT_TRUE(QodLimitIsMotorized(spin));
    EXPECT_EQ(QodCarWheel2GetHingeMotorDesiredVelocity(c), -4.0);
    EXPECT_EQ(QodCarWheel2GetHingeMotorMaxForce(c), 8.0);
}

TEST(QodWheels, WheelConstraintLateralAndYawSprings)
{
    TestWorld tw;
    QodBaseConstraint* c = QodWheelConstraintCreate(tw.w);
    QodWheelConstraintSetLateral(c, 100.0, 2.0, 0.05);
    QodWheelConstraintSetYaw(c, 400.0, 4.0, 0.1);
    QodWheelConstraintSetVertical(c, 0.0, 1.0, 0.3);
    EXPECT_DOUBLE_EQ(QodWheelConstraintGetLateralKp(c), 100.0);
    EXPECT_EQ(QodWheelConstraintGetLateralKd(c), 2.0);
    EXPECT_EQ(QodWheelConstraintGetLateralReference(c), 0.05);
    EXPECT_DOUBLE_EQ(QodWheelConstraintGetYawKp(c), 400.0);
    EXPECT_EQ(QodWheelConstraintGetYawKd(c), 4.0);
    EXPECT_TRUE(QodWheelConstraintIsSteeringLocked(c));
    EXPECT_TRUE(QodLimitIsFree(QodConstraintGetIndexedLimit(c, kQodWheelConstraintVertical)));
    QodWheelConstraintSetLateralLoLimit(c, -0.1, DBL_MAX, 0.0);
    QodWheelConstraintActivateLateralLimit(c, 1);
    EXPECT_TRUE(QodWheelConstraintLateralLimitIsActive(c));
    EXPECT_FALSE(QodWheelConstraintVerticalLimitIsActive(c));
    EXPECT_EQ(QodConstraintGetIndexedLimit(c, kQodWheelConstraintLateral)->limit[0].stop, -0.1);
    // The spin motor sits on the wheel constraint's fourth limit.
    QodWheelConstraintSetHingeLimitedForceMotor(c, 2.0, -1, 1);
    EXPECT_TRUE(QodLimitIsMotorized(QodConstraintGetIndexedLimit(c, kQodWheelConstraintHinge)));
}

TEST(QodWheels, AxesAreStoredInBothFramesInTheBodiesFrames)
{
    TestWorld tw;
    QodBody* chassis = makeBody(tw.w, 1, 2, 3, M_PI / 2);
    QodBody* wheel = makeBody(tw.w, 1, 3, 3);
    QodBaseConstraint* c = QodCarWheel2Create(tw.w);
    QodCarWheel2SetBodies(c, chassis, wheel);
    QodCarWheel2SetSteeringAxis(c, 0, 0, 2);
    QodCarWheel2SetHingeAxis(c, 0, 3, 0);
    QodCarWheel2SetPosition(c, 1, 3, 3);

    QoReal s[3], h[3];
    QodCarWheel2GetSteeringAxis(c, s);
    QodCarWheel2GetHingeAxis(c, h);
    EXPECT_NEAR(s[2], 1.0, 1e-12);
    EXPECT_NEAR(h[1], 1.0, 1e-12);
    // The chassis is turned a quarter turn about z: the world y axis is its -x axis.
    EXPECT_NEAR(c->bclH.ref[0][1][0], 1.0, 1e-12);
    EXPECT_NEAR(c->bclH.ref[1][1][1], 1.0, 1e-12);
    for (int i = 0; i < 2; ++i) {
        const QoReal* r = c->bclH.ref[i][2];
        QoReal x[3];
        QoCross3(x, c->bclH.ref[i][0], c->bclH.ref[i][1]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(r[k], x[k], 1e-12) << i;
        }
        EXPECT_EQ(c->bclH.ref[i][3][3], 1.0);
    }
    EXPECT_NEAR(c->bclH.ref[1][3][0], 0.0, 1e-12);
    // The wheel spins fast about the hinge axis as given.
    QoReal spinAxis[3];
    QodBodyGetFastSpinAxis(wheel, spinAxis);
    EXPECT_NEAR(spinAxis[1] / sqrt(spinAxis[0] * spinAxis[0] + spinAxis[1] * spinAxis[1] + spinAxis[2] * spinAxis[2]),
                1.0, 1e-12);

    // A zero axis is the x axis in both frames.
    QodBaseConstraint* free = QodCarWheel2Create(tw.w);
    QodCarWheel2SetHingeAxis(free, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(free->bclH.ref[i][1][0], 1.0);
        EXPECT_EQ(free->bclH.ref[i][1][1], 0.0);
        EXPECT_EQ(free->bclH.ref[i][1][2], 0.0);
    }
}

TEST(QodWheels, SettingTheBodiesTwiceMovesTheFrictionDirectionCallback)
{
    TestWorld tw;
    QodBody* chassis = makeBody(tw.w, 0, 0, 0);
    QodBody* first = makeBody(tw.w, 1, 0, 0);
    QodBody* second = makeBody(tw.w, 2, 0, 0);
    QodBaseConstraint* c = QodWheelConstraintCreate(tw.w);
    QodConstraintSetBodies(c, chassis, first);
    EXPECT_EQ(first->frictionDirectionCB, QodBodyFrictionDirectionPerpendicularToAxisCB);
    EXPECT_EQ(first->frictionDirectionCBData, (void*)c->bclH.ref[1][1]);
    EXPECT_EQ(chassis->frictionDirectionCB, nullptr);
    QodConstraintSetBodies(c, chassis, second);
    EXPECT_EQ(first->frictionDirectionCB, nullptr);
    EXPECT_EQ(first->frictionDirectionCBData, nullptr);
    EXPECT_EQ(second->frictionDirectionCB, QodBodyFrictionDirectionPerpendicularToAxisCB);
    QodConstraintSetBodies(c, chassis, nullptr);
    EXPECT_EQ(second->frictionDirectionCB, nullptr);

    // Emptying the slot alone, as the owning object does before giving the record back,
    // or resetting the record, leaves no body reading the record's frame.
    QodConstraintSetBody(c, 1, first);
    EXPECT_EQ(first->frictionDirectionCB, QodBodyFrictionDirectionPerpendicularToAxisCB);
    QodConstraintSetBody(c, 1, nullptr);
    EXPECT_EQ(first->frictionDirectionCB, nullptr);
    QodConstraintSetBodies(c, chassis, second);
    QodWheelConstraintReset(c);
    EXPECT_EQ(second->frictionDirectionCB, nullptr);
}

// A wheel record destroyed while it still holds its wheel body must not leave the body
// reading the record's frame from the pool; a callback of another wheel record stays.
TEST(QodWheels, DestroyingTheRecordClearsOnlyItsOwnFrictionDirectionCallback)
{
    TestWorld tw;
    QodBody* chassis = makeBody(tw.w, 0, 0, 0);
    QodBody* wheel = makeBody(tw.w, 1, 0, 0);
    QodBaseConstraint* (*const kinds[2])(QodWorld*) = {QodCarWheel2Create, QodWheelConstraintCreate};
    for (auto create : kinds) {
        QodBaseConstraint* c = create(tw.w);
        QodConstraintSetBodies(c, chassis, wheel);
        QodConstraintDestroy(c);
        EXPECT_EQ(wheel->frictionDirectionCB, nullptr);
        EXPECT_EQ(wheel->frictionDirectionCBData, nullptr);

        QodBaseConstraint* older = create(tw.w);
        QodBaseConstraint* newer = create(tw.w);
        QodConstraintSetBodies(older, chassis, wheel);
        QodConstraintSetBodies(newer, chassis, wheel);
        QodConstraintDestroy(older);
        EXPECT_EQ(wheel->frictionDirectionCB, QodBodyFrictionDirectionPerpendicularToAxisCB);
        EXPECT_EQ(wheel->frictionDirectionCBData, (void*)newer->bclH.ref[1][1]);
        QodConstraintDestroy(newer);
        EXPECT_EQ(wheel->frictionDirectionCB, nullptr);
    }
}

TEST(QodWheels, RatesAreRelativeVelocitiesAboutAndAlongTheAxes)
{
    TestWorld tw;
    QodBody* chassis = makeBody(tw.w, 0, 0, 0);
    QodBody* wheel = makeBody(tw.w, 0, 1, 0);
    QodBaseConstraint* c = QodCarWheel2Create(tw.w);
    QodCarWheel2SetBodies(c, chassis, wheel);
    QodCarWheel2SetSteeringAxis(c, 0, 0, 1);
    QodCarWheel2SetHingeAxis(c, 0, 1, 0);
    QodCarWheel2SetPosition(c, 0, 1, 0);
    QodBodySetAngularVelocity(chassis, 0.0, 0.5, 2.0);
    QodBodySetAngularVelocity(wheel, 0.0, 3.0, 0.5);
    QodBodySetLinearVelocity(chassis, 0.0, 0.0, 1.0);
    QodBodySetLinearVelocity(wheel, 0.0, 0.0, 0.25);

    // The steering and travel rates read the solver bodies, which a disabled record lacks.
    EXPECT_EQ(QodCarWheel2GetSteeringAngleRate(c), 0.0);
    EXPECT_EQ(QodCarWheel2GetSuspensionRate(c), 0.0);
    EXPECT_DOUBLE_EQ(QodCarWheel2GetHingeAngleRate(c), 2.5);

    QodBodyEnable(chassis);
    QodBodyEnable(wheel);
    QodConstraintEnable(c);
    EXPECT_DOUBLE_EQ(QodCarWheel2GetSteeringAngleRate(c), -1.5);
    // The chassis attachment point, 1 m along y from its centre, moves at v + w x r, and
    // w x r = (0, 0.5, 2) x (0, 1, 0) = (-2, 0, 0) has nothing along the steering axis.
    EXPECT_DOUBLE_EQ(QodCarWheel2GetSuspensionRate(c), 1.0 - 0.25);
    QodBodySetAngularVelocity(chassis, 1.0, 0.0, 0.0);
    // Now w x r = (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
    EXPECT_DOUBLE_EQ(QodCarWheel2GetSuspensionRate(c), 1.0 + 1.0 - 0.25);
}

// --- simulation -------------------------------------------------------------------------

namespace {

// A wheel of 10 kg hung below a kinematic chassis on a car wheel, steering about z and
// spinning about y, stepped with gravity along -z.
struct WheelScene {
    QodWorld* w;
    QodBody* chassis;
    QodBody* wheel;
    QodBaseConstraint* c;

    WheelScene()
    {
        Bk::BkFrame::instance();
        w = QodWorldCreate(16, 16);
        QodWorldSetGravity(w, 0, 0, -kG);
        chassis = QodBodyCreate(w);
        QodBodySetPosition(chassis, 0, 0, 1);
        QodBodyMakeKinematic(chassis);
        wheel = QodBodyCreate(w);
        QodBodySetPosition(wheel, 0, 0.8, 0.5);
        QodBodySetMass(wheel, 10.0);
        QodBodySetSphericalInertiaTensor(wheel, 0.2);
        c = QodCarWheel2Create(w);
        QodCarWheel2SetBodies(c, chassis, wheel);
        QodCarWheel2SetSteeringAxis(c, 0, 0, 1);
        QodCarWheel2SetHingeAxis(c, 0, 1, 0);
        QodCarWheel2SetPosition(c, 0, 0.8, 0.5);
        QodConstraintEnable(c);
        QodBodyEnable(wheel);
    }
    ~WheelScene() { QodWorldDestroy(w); }

    void step(int n)
    {
        for (int i = 0; i < n; ++i) {
            QodWorldUpdateKinematicConstraint(w, QodWorldGetTimeStep(w));
            QodWorldStep(w, QodWorldGetTimeStep(w));
            QodWorldIntegrate(w);
        }
    }
    double spin() const
    {
        QoReal wv[3];
        QodBodyGetAngularVelocity(wheel, wv);
        return wv[1];
    }
    double yaw() const
    {
        QoReal q[4];
        QodBodyGetQuaternion(wheel, q);
        return 2.0 * atan2(q[3], q[0]);
    }
};

} // namespace

TEST(QodWheelsSimulation, LockedSuspensionHoldsTheWheelUnderGravity)
{
    WheelScene s;
    QodCarWheel2SetSuspension(s.c, DBL_MAX, 0.0, 0.0);
    QodCarWheel2SetSteeringAngle(s.c, 0.0);
    s.step(120);
    QoReal p[3];
    QodBodyGetPosition(s.wheel, p);
    EXPECT_NEAR(p[2], 0.5, 1e-3);
    EXPECT_NEAR(p[1], 0.8, 1e-3);
    EXPECT_NEAR(p[0], 0.0, 1e-3);
    EXPECT_NEAR(QodCarWheel2GetSuspensionHeight(s.c), 0.0, 1e-3);
    // Without the lock the wheel, woken, falls along its free travel.
    QodCarWheel2SetSuspension(s.c, 0.0, 0.0, 0.0);
    QodConstraintEnableBodies(s.c);
    s.step(30);
    QodBodyGetPosition(s.wheel, p);
    EXPECT_LT(p[2], 0.3);
    EXPECT_NEAR(p[1], 0.8, 1e-3);
}

TEST(QodWheelsSimulation, SteeringMotorTurnsTheWheelToTheCommandedAngleWithinItsForce)
{
    WheelScene s;
    QodCarWheel2SetSuspension(s.c, DBL_MAX, 0.0, 0.0);
    const double target = 0.3, fmax = 50.0;
    // The motor runs towards the lock position and turns into the lock on reaching it.
    QodLimitSetLockPosition(QodConstraintGetIndexedLimit(s.c, kQodCarWheel2Steering), target);
    QodCarWheel2SetSteeringLimitedForceMotor(s.c, 1.0, -fmax, fmax);
    s.step(60);
    EXPECT_TRUE(QodCarWheel2IsSteeringLocked(s.c));
    s.step(30);
    // The coordinate measures the chassis turning against the wheel: the wheel turns the other way.
    EXPECT_NEAR(QodCarWheel2GetSteeringAngle(s.c), target, 5e-3);
    EXPECT_NEAR(s.yaw(), -target, 5e-3);

    // A motor too weak for the inertia it turns is held to its force bound.
    WheelScene weak;
    QodCarWheel2SetSuspension(weak.c, DBL_MAX, 0.0, 0.0);
    QodLimitSetLockPosition(QodConstraintGetIndexedLimit(weak.c, kQodCarWheel2Steering), 1.0);
    QodCarWheel2SetSteeringLimitedForceMotor(weak.c, 10.0, -0.01, 0.01);
    weak.step(10);
    // |torque| <= 0.01 over 10 steps of 1/60 s on an inertia of 0.2 gives at most 0.0083 rad/s.
    QoReal wv[3];
    QodBodyGetAngularVelocity(weak.wheel, wv);
    EXPECT_LE(fabs(wv[2]), 0.01 * 10 / 60.0 / 0.2 + 1e-9);
    EXPECT_GT(fabs(wv[2]), 0.0);
}

TEST(QodWheelsSimulation, DrivenWheelSpinFollowsItsMotor)
{
    WheelScene s;
    QodCarWheel2SetSuspension(s.c, DBL_MAX, 0.0, 0.0);
    QodCarWheel2SetSteeringAngle(s.c, 0.0);
    QodCarWheel2SetHingeLimitedForceMotor(s.c, 12.0, -1000, 1000);
    s.step(30);
    // The spin coordinate, like the steering, is the chassis's turn against the wheel, and
    // the hinge rate the wheel's turn against the chassis.
    EXPECT_NEAR(QodCarWheel2GetHingeAngleRate(s.c), -12.0, 1e-2);
    EXPECT_NEAR(s.spin(), -12.0, 1e-2);
    EXPECT_NEAR(QodConstraintLimitGetVelocity(s.c, kQodCarWheel2Hinge), 12.0, 1e-2);
    QodCarWheel2SetHingeLimitedForceMotor(s.c, -5.0, -1000, 1000);
    s.step(30);
    EXPECT_NEAR(s.spin(), 5.0, 1e-2);
    EXPECT_NEAR(QodCarWheel2GetSteeringAngle(s.c), 0.0, 1e-3);
}
