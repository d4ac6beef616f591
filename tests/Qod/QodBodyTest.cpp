/*
 * Tests bodies through their whole life: defaults and reset, pose and centre of mass, enabling,
 * freezing and kinematic state, forces, inertia, and the walks over attached constraints. Poses go
 * in through the setters and are checked in world, body and centre-of-mass frames, where a null
 * body in a conversion stands for the world. State changes are followed along two routes: to the
 * geometries of the body's part, and to the slots of the constraints in its list. A constraint
 * joins that list when it is enabled, so the tests enable constraints before expecting a body
 * change to reach them.
 */
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <new>

#include "QoMath.h"
#include "QoVectorKernel.h"
#include "QodContact.h"
#include "QodTestSupport.h"
#include "QodVectorOps.h"
#include "MessageCapture.h"

namespace {

// Transforms are stored by rows, axes in rows 0 to 2 and position in row 3, so this also demands a
// position at the origin.
void expectIdentity(const QoVector4* m, double tol = 1e-12)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(m[i][j], i == j ? 1.0 : 0.0, tol) << i << "," << j;
}

TEST(QodBody, FreshBodyHasTheDocumentedDefaults)
{
    TestWorld tw;
    // A pool alone supplies the memory and the body is given no world, which is why
    // QodBodyGetWorld returns null and the body goes back through the same pool at the end.
    QodBody* b = QodBodyCreateInPool(&tw.w->bodyPool);
    ASSERT_NE(b, nullptr);
    expectIdentity(b->bodyTM);
    expectIdentity(b->comToBodyTM);
    expectIdentity(b->zorBody.tm);
    EXPECT_EQ(QodBodyGetMass(b), 1.0);
    EXPECT_EQ(b->zorBody.invmass, 1.0);
    QoMatrix3 I;
    QodBodyGetInertiaTensor(b, I);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(I[i][j], i == j ? 0.4 : 0.0);
    EXPECT_NEAR(b->zorBody._invI[1][1], 2.5, 1e-12);
    QoVector3 axis;
    // The axis has a default direction even while no fast spin axis is set, so a reader must ask
    // QodBodyIsFastSpinAxisSet to tell the two cases apart.
    QodBodyGetFastSpinAxis(b, axis);
    EXPECT_EQ(axis[0], 0.0);
    EXPECT_EQ(axis[1], 1.0);
    EXPECT_EQ(axis[2], 0.0);
    EXPECT_FALSE(QodBodyIsFastSpinAxisSet(b));
    EXPECT_EQ(QodBodyGetAutoDisableVelocityThreshold(b), 0.14);
    EXPECT_EQ(QodBodyGetAutoDisableAngularVelocityThreshold(b), 0.03);
    EXPECT_EQ(QodBodyGetAutoDisableAccelerationThreshold(b), 0.045);
    EXPECT_EQ(QodBodyGetAutoDisableAngularAccelerationThreshold(b), 0.045);
    EXPECT_EQ(QodBodyGetAutoDisableAliveWindow(b), 10);
    EXPECT_EQ(QodBodyGetEnabledTime(b), -1);
    EXPECT_EQ(QodBodyGetUserGroup(b), -1);
    EXPECT_EQ(QodBodyGetSafeTime(b), DBL_MAX);
    EXPECT_TRUE(QodBodyIsDynamic(b));
    EXPECT_EQ(b->zorBody.tag, 100);
    EXPECT_EQ(b->zorBody.len, (int)sizeof(QodsBody));
    EXPECT_EQ(b->rootParent, b);
    EXPECT_EQ(QodBodyGetWorld(b), nullptr);
    QodBodyDestroyInPool(b, &tw.w->bodyPool);
}

TEST(QodBody, ResetTakesTheModuleDefaultsAndDisables)
{
    TestWorld tw;
    QodBody* old = makeBody(tw.w, 0, 0, 0);
    // The defaults belong to the module and outlive this world, so they are saved here and put
    // back below; otherwise later tests would see 5 instead of 10 for the alive window.
    QodAutoDisableParams saved, changed = {1, 2, 3, 4, 5};
    QodBodyGetDefaultAutoDisableParams(&saved);
    QodBodySetDefaultAutoDisableParams(changed);
    QodBody* fresh = makeBody(tw.w, 0, 0, 0);
    EXPECT_EQ(QodBodyGetAutoDisableAliveWindow(fresh), 5);
    EXPECT_EQ(QodBodyGetAutoDisableVelocityThreshold(old), 0.14); // already reset: keeps its own
    QodBodySetDefaultAutoDisableParams(saved);
    QodBodyEnable(fresh);
    QodBodySetMass(fresh, 3);
    QodBodySetUserGroup(fresh, 2);
    QodBodyReset(fresh);
    EXPECT_FALSE(QodBodyIsEnabled(fresh));
    EXPECT_EQ(QodWorldGetEnabledBodies(tw.w), 0);
    EXPECT_EQ(QodBodyGetMass(fresh), 1.0);
    EXPECT_EQ(QodBodyGetUserGroup(fresh), 2); // the group is not the reset's
    EXPECT_EQ(QodBodyGetWorld(fresh), tw.w);
}

TEST(QodBody, QuaternionSetterGivesAnOrthonormalRotation)
{
    TestWorld tw;
    QodBody* b = QodBodyCreate(tw.w);
    struct Case {
        double w, x, y, z;
    } cases[] = {{2, 0, 0, 0}, {0, 3, 4, 0}, {1, 1, 1, 1}, {sqrt(1 + 5e-8), 0, 0, 0}, {0, 0, 0, 0}, {1e-5, 0, 0, 0}};
    // The first three inputs have lengths 2, 5 and 2, one is a hair off 1, and two are zero or
    // nearly so. The setter accepts all of them and the stored rotation must still be orthonormal,
    // so no input may lead to a division by a vanishing length.
    for (const Case& c : cases) {
        QodBodySetQuaternion(b, c.w, c.x, c.y, c.z);
        QoMatrix3 R;
        QodBodyGetOrientation(b, R);
        EXPECT_TRUE(QoMatrix3IsValidOrientationMatrix(R, 1e-9)) << c.w << " " << c.x << " " << c.y << " " << c.z;
        QoVector4 q;
        QodBodyGetQuaternion(b, q);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-12);
    }
    // A (near) zero quaternion and a positive real one both give the identity.
    QodBodySetQuaternion(b, 0, 0, 0, 0);
    expectIdentity(b->bodyTM);
    QodBodySetQuaternion(b, 2, 0, 0, 0);
    expectIdentity(b->bodyTM);
    // A quarter turn about z takes the x axis to y.
    QodBodySetQuaternion(b, cos(M_PI / 4) * 3, 0, 0, sin(M_PI / 4) * 3);
    // The real part is cos 45° and the z part sin 45°, both times 3. Normalised, that half angle
    // of 45° gives a turn of 90°, so row 0, the body's x axis, becomes (0, 1, 0).
    EXPECT_NEAR(b->bodyTM[0][1], 1.0, 1e-12);
    EXPECT_NEAR(b->bodyTM[0][0], 0.0, 1e-12);
}

TEST(QodBody, CenterOfMassTransformKeepsAttachmentsFixedInTheBody)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 1, 2, 3, 0.7);
    QodBody* other = makeBody(tw.w, -1, 0, 0);
    QodBaseConstraint* c = makeRecord(tw.w, QodcBSJOINT, 9);
    QodConstraintSetBodies(c, b, other);
    QodConstraintEnable(c);
    QodConstraintBodySetPositionRel(c, 0, 0.5, -0.25, 1.0);
    QoVector3 relBefore, worldBefore;
    QodConstraintBodyGetPositionRel(c, 0, relBefore);
    QodConstraintBodyGetPosition(c, 0, worldBefore);

    // A quarter turn about x with the centre of mass at (0.3, 0.1, -0.2) in the body. The turn
    // matters, since a pure shift would not show a mistake in rotating the attachment.
    QoMatrix4 t = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0.3, 0.1, -0.2, 1}};
    QodBodySetCenterOfMassRelativeTransform(b, t);
    QoVector3 com;
    QodBodyGetCenterOfMassPosition(b, com);
    QoVector3 comInBody = {0.3, 0.1, -0.2}, expectedCom;
    QodConvertPositionVector(b, comInBody, nullptr, expectedCom);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(com[k], expectedCom[k], 1e-12);

    QoVector3 relAfter, worldAfter;
    QodConstraintBodyGetPositionRel(c, 0, relAfter);
    QodConstraintBodyGetPosition(c, 0, worldAfter);
    // Attachments are stored relative to the centre of mass, so moving it means converting them.
    // Seen from the body and from the world, the point must stay where it was.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(relAfter[k], relBefore[k], 1e-12);
        EXPECT_NEAR(worldAfter[k], worldBefore[k], 1e-12);
    }
    EXPECT_EQ(c->head.flag, 0);

    // The same transform again changes nothing, not even the stored attachment.
    QoVector3 stored, storedAgain;
    QodConstraintBodyCOMGetPositionRel(c, 0, stored);
    QodBodySetCenterOfMassRelativeTransform(b, t);
    QodConstraintBodyCOMGetPositionRel(c, 0, storedAgain);
    // Compared exactly: converting again with the same transform could change the last digits, so
    // equal transforms have to be recognised and skipped.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(stored[k], storedAgain[k]);
    QoMatrix4 back;
    QodBodyGetCenterOfMassRelativeTransform(b, back);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(back[i][j], t[i][j], 1e-12);
}

TEST(QodBody, RestingTestFollowsThresholdsAndAliveWindow)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    QodBodyEnable(b);
    struct Case {
        int enabledTime;
        double v, w, a, alpha;
        int moving;
    } cases[] = {
        {3, 0, 0, 0, 0, 1},     // inside the alive window
        {10, 0, 0, 0, 0, 0},    // window over, at rest
        {10, 0.14, 0, 0, 0, 0}, // exactly at the threshold is not moving
        {10, 0.15, 0, 0, 0, 1}, {10, 0, 0.031, 0, 0, 1}, {10, 0, 0, 0.05, 0, 1}, {10, 0, 0, 0, 0.05, 1},
    };
    // The last four rows each exceed one threshold (0.14, 0.03, 0.045, 0.045) and leave the rest
    // at zero, so any single quantity must be enough to keep the body moving.
    for (const Case& c : cases) {
        QodBodySetEnabledTime(b, c.enabledTime);
        QodBodySetLinearVelocity(b, c.v, 0, 0);
        QodBodySetAngularVelocity(b, 0, c.w, 0);
        QodBodyGetLinearAccelerationPtr(b)[2] = c.a;
        QodBodyGetAngularAccelerationPtr(b)[0] = c.alpha;
        EXPECT_EQ(QodBodyIsMovingTest(b), c.moving) << c.enabledTime << " " << c.v << " " << c.w;
    }
    // A disabled body keeps its enabled time at -1.
    QodBodyDisable(b);
    QodBodySetEnabledTime(b, 5);
    EXPECT_EQ(QodBodyGetEnabledTime(b), -1);
}

TEST(QodBody, EnablingTwiceKeepsOneListEntryAndRestartsTheWindow)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    QodBodyEnable(b);
    QodBodySetEnabledTime(b, 7);
    QodBodyEnable(b);
    EXPECT_EQ(QodBodyGetEnabledTime(b), 0);
    EXPECT_EQ(QodWorldGetEnabledBodies(tw.w), 1);
    EXPECT_EQ(tw.w->enabledBodyHead, b);
    // Linking the same body in twice would make it its own successor and a walk over the list
    // endless; the null shows that this did not happen.
    EXPECT_EQ(b->enabledNext, nullptr);
}

TEST(QodBody, StateTransitionsTellThePartGeometries)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    TestPart part;
    CountingGeometry g1, g2;
    part.add(&g1);
    part.add(&g2);
    // The part is a local declared after the world, so it is destroyed first. The pointer is
    // cleared at the end of the test so that the world's teardown doesn't find a part that is
    // gone.
    b->mPart = &part;
    // Each entry is one notification: false when the body is enabled, true when it is disabled.
    // The whole history is compared, so an extra call fails just as a missing one does.
    auto calls = [&]() { return g1.calls; };

    QodBodyEnable(b);
    EXPECT_EQ(calls(), std::vector<bool>({false}));
    QodBodyFreeze(b); // freezing tells no geometry
    EXPECT_EQ(calls(), std::vector<bool>({false}));
    EXPECT_FALSE(QodBodyIsEnabled(b));
    // The value 16 in the flags marks the frozen state and 32, checked below, the kinematic one.
    EXPECT_TRUE(b->zorBody.flags & 16);
    QodBodyUnFreeze(b); // neither does unfreezing
    EXPECT_EQ(calls(), std::vector<bool>({false}));
    EXPECT_TRUE(QodBodyIsEnabled(b));
    QodBodyDisable(b);
    EXPECT_EQ(calls(), std::vector<bool>({false, true}));
    // A dynamic body is woken (geometries told) before it becomes kinematic.
    QodBodyMakeKinematic(b);
    EXPECT_EQ(calls(), std::vector<bool>({false, true, false}));
    EXPECT_TRUE(QodBodyIsKinematic(b));
    EXPECT_FALSE(QodBodyIsEnabled(b));
    EXPECT_TRUE(b->zorBody.flags & 32);
    QodBodyMakeDynamic(b);
    EXPECT_EQ(calls(), std::vector<bool>({false, true, false, false}));
    EXPECT_TRUE(QodBodyIsEnabled(b));
    EXPECT_FALSE(b->zorBody.flags & 32);
    EXPECT_EQ(g2.calls, g1.calls);
    // A kinematic body is never enabled.
    QodBodyMakeKinematic(b);
    QodBodyEnable(b);
    EXPECT_FALSE(QodBodyIsEnabled(b));
    EXPECT_EQ(QodWorldGetEnabledBodies(tw.w), 0);
    b->mPart = nullptr;
}

TEST(QodBody, StateChangesRefreshTheConstraintSlots)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    QodBody* o = makeBody(tw.w, 1, 0, 0);
    QodBodyEnable(b);
    QodBaseConstraint* c = makeRecord(tw.w, QodcBSJOINT, 9);
    QodConstraintSetBodies(c, b, o);
    QodConstraintEnable(c);
    EXPECT_EQ(c->bclH.b[0], &b->zorBody);
    EXPECT_EQ(c->bclH.velocity[0], b->zorBody.vel);
    QodBodyFreeze(b);
    // The slot follows the body's state with no further SetBody call, so a pointer read from it
    // earlier goes stale at the next freeze or unfreeze.
    EXPECT_EQ(c->bclH.b[0], nullptr);
    EXPECT_EQ(c->bclH.velocity[0], nullptr);
    QodBodyUnFreeze(b);
    EXPECT_EQ(c->bclH.b[0], &b->zorBody);
    EXPECT_EQ(c->bclH.velocity[0], b->zorBody.vel);
}

TEST(QodBody, MoveToSetsTheVelocitiesThatReachThePose)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 1, 2, 3, 0.3);
    QoMatrix4 same;
    QodBodyGetTransform(b, same);
    QodBodyMoveTo(b, same, 0.01);
    QoVector3 v, w;
    QodBodyGetLinearVelocity(b, v);
    QodBodyGetAngularVelocity(b, w);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(v[k], 0.0);
        EXPECT_NEAR(w[k], 0.0, 1e-12);
    }
    EXPECT_FALSE(QodBodyIsEnabled(b)); // nothing moved, nothing woken

    // A translation of (0.1, 0, -0.2) and a turn of 0.05 rad about z within 0.1 s.
    QodBody* target = makeBody(tw.w, 1.1, 2, 2.8, 0.35);
    QoMatrix4 goal;
    QodBodyGetTransform(target, goal);
    QodBodyMoveTo(b, goal, 0.1);
    QodBodyGetLinearVelocity(b, v);
    QodBodyGetAngularVelocity(b, w);
    // Displacement over time: 0.1 / 0.1 = 1 and -0.2 / 0.1 = -2. The turn gives 0.05 / 0.1 = 0.5,
    // with a wider tolerance that admits a small-angle form such as 2 · sin(0.025) / 0.1 =
    // 0.49995.
    EXPECT_NEAR(v[0], 1.0, 1e-9);
    EXPECT_NEAR(v[1], 0.0, 1e-9);
    EXPECT_NEAR(v[2], -2.0, 1e-9);
    EXPECT_NEAR(w[2], 0.5, 1e-4);
    EXPECT_NEAR(w[0], 0.0, 1e-9);
    EXPECT_TRUE(QodBodyIsEnabled(b));
}

TEST(QodBody, MovingAKinematicBodyWakesWhatItIsJoinedTo)
{
    TestWorld tw;
    QodBody* driver = makeBody(tw.w, 0, 0, 0);
    QodBody* follower = makeBody(tw.w, 1, 0, 0);
    QodBodyMakeKinematic(driver);
    QodBaseConstraint* c = makeRecord(tw.w, QodcBSJOINT, 9);
    QodConstraintSetBodies(c, driver, follower);
    QodConstraintEnable(c);
    QoMatrix4 goal = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0.5, 0, 1}};
    QodBodyMoveTo(driver, goal, 0.5);
    QoVector3 v;
    QodBodyGetLinearVelocity(driver, v);
    EXPECT_EQ(v[1], 1.0);
    // The driver got its velocity, 0.5 / 0.5 = 1, but a kinematic body never enters the enabled
    // list. Its movement reaches the follower through the constraint instead, and a follower left
    // disabled would not react to it.
    EXPECT_FALSE(QodBodyIsEnabled(driver));
    EXPECT_TRUE(QodBodyIsEnabled(follower));
}

TEST(QodBody, JumpingWithConstraintAttachmentsKeepsThemInTheWorld)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    QodBaseConstraint* c = makeRecord(tw.w, QodcHINGE, 13);
    QodConstraintSetBodies(c, b, nullptr);
    QodConstraintSetPosition(c, 1, 2, 3);
    QodConstraintSetAxes(c, 0, 0, 1, 1, 0, 0);
    QodConstraintEnable(c);
    QodBody* moved = makeBody(tw.w, 5, -1, 2, 1.2);
    QoMatrix4 m;
    QodBodyGetTransform(moved, m);
    QodBodySetTransformAndUpdateConstraintAttachments(b, m);
    QoVector3 p, axis, ortho;
    // Slot 0 is read because its values are stored in b's frame and had to be rewritten for the
    // jump. Slot 1 belongs to the world and would agree in any case.
    QodConstraintBodyGetPosition(c, 0, p);
    QodConstraintBodyGetAxes(c, 0, axis, ortho);
    EXPECT_NEAR(p[0], 1, 1e-12);
    EXPECT_NEAR(p[1], 2, 1e-12);
    EXPECT_NEAR(p[2], 3, 1e-12);
    EXPECT_NEAR(axis[2], 1, 1e-12);
    EXPECT_NEAR(ortho[0], 1, 1e-12);
    QoVector3 position;
    QodBodyGetPosition(b, position);
    EXPECT_EQ(position[0], 5.0);
    // A plain transform change carries the attachment with the body instead.
    QodBodySetPosition(b, 6, -1, 2);
    QodConstraintBodyGetPosition(c, 0, p);
    EXPECT_NEAR(p[0], 2, 1e-12);
}

TEST(QodBody, MoveToRefusesFrozenBodiesAndNonPositiveSteps)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    QoMatrix4 goal = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}};
    {
        MessageCapture capture;
        // A velocity can't be formed by dividing by 0, so after the warning the pose is set at
        // once: x is 1 and the velocity stays 0.
        QodBodyMoveTo(b, goal, 0.0);
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text, "QodBodyMoveTo: time step must be larger than 0.\n");
        EXPECT_EQ(capture.warnings[0].level, 12);
    }
    QoVector3 p, v;
    QodBodyGetPosition(b, p);
    QodBodyGetLinearVelocity(b, v);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(v[0], 0.0);
    QodBodyFreeze(b);
    goal[3][0] = 5;
    {
        MessageCapture capture;
        QodBodyMoveTo(b, goal, 0.1);
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text, "QodBodyMoveTo: Can't move a frozen body. Unfreeze the body first.\n");
    }
    QodBodyGetPosition(b, p);
    EXPECT_EQ(p[0], 1.0);
}

TEST(QodBody, CopyIsReportedAsNotProvided)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    MessageCapture capture;
    QodBody* copy = QodBodyCopy(b, tw.w);
    ASSERT_EQ(capture.fatals.size(), 1u);
    EXPECT_EQ(capture.fatals[0].text, "QodBodyCopy: NOT YET IMPLEMENTED.\n");
    // The body made before the report is a fresh one of the world, not a copy.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(QodBodyGetWorld(copy), tw.w);
    EXPECT_EQ(QodWorldGetTotalBodies(tw.w), 2);
}

TEST(QodBody, ForcesAndImpulsesAccumulateAboutTheCentreOfMass)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 1, 0, 0);
    QoVector3 f = {0, 2, 0}, p = {2, 0, 0};
    QodBodyAddForceAtPosition(b, f, p);
    QodBodyAddForce(b, 1, 0, 0);
    QoVector3 force, torque;
    QodBodyGetForce(b, force);
    QodBodyGetTorque(b, torque);
    EXPECT_EQ(force[0], 1.0);
    EXPECT_EQ(force[1], 2.0);
    EXPECT_EQ(torque[2], 2.0); // lever (1, 0, 0) across (0, 2, 0)
    QoVector3 lp = {1, 0, 0};  // the same point in body coordinates
    QodBodyAddForceAtLocalPosition(b, f, lp);
    QodBodyGetTorque(b, torque);
    // The body isn't turned, so (1, 0, 0) in the body is the world point (2, 0, 0) and the same
    // torque is added again: 2 + 2.
    EXPECT_EQ(torque[2], 4.0);
    QodBodyAddImpulseAtPosition(b, f, p);
    EXPECT_TRUE(b->impulseAdded);
    EXPECT_EQ(b->impulseAngular[2], 2.0);

    b->zorBody.cf[1] = 3.0;
    b->zorBody.ct[0] = -1.0;
    // Moves the accumulated sums into the last-force values and clears them. cf and ct are
    // included: 2 + 2 + 3 = 7 in y for the force, and -1 from ct in x for the torque.
    QodBodyResetForces(b);
    QoVector3 last, lastT;
    QodBodyGetLastForce(b, last);
    QodBodyGetLastTorque(b, lastT);
    EXPECT_EQ(last[1], 7.0);
    EXPECT_EQ(lastT[0], -1.0);
    EXPECT_EQ(lastT[2], 4.0);
    QodBodyGetForce(b, force);
    EXPECT_EQ(force[1], 0.0);
    EXPECT_EQ(b->zorBody.cf[1], 0.0);
    QodBodyResetForces(nullptr);
    QodBodyGetLastForce(nullptr, last);
}

TEST(QodBody, VelocityAtAPointIsRigidMotion)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 1, 0, 0);
    QodBodySetLinearVelocity(b, 0, 0, 1);
    QodBodySetAngularVelocity(b, 0, 0, 2);
    QoVector3 p = {1, 1, 0}, v, a;
    QodBodyGetVelocityAtPoint(b, p, v);
    // v + ω × r with r = (0, 1, 0): (0, 0, 2) × (0, 1, 0) = (-2, 0, 0), plus the linear (0, 0, 1).
    EXPECT_EQ(v[0], -2.0);
    EXPECT_EQ(v[2], 1.0);
    // Centripetal acceleration of a point 1 m from the axis at 2 rad/s is 4 m/s² inward.
    QodBodyGetAccelerationAtPoint(b, p, a);
    EXPECT_EQ(a[1], -4.0);
    QodBodyGetVelocityAtPoint(nullptr, p, v);
    EXPECT_EQ(v[0], 0.0);
    // Kinetic energy: ½mv² + ½ω·Iω with I = 0.4.
    EXPECT_NEAR(QodBodyGetKineticEnergy(b), 0.5 * 1 + 0.5 * 0.4 * 4, 1e-12);
}

TEST(QodBody, FastSpinAxisIsStoredAsAUnitVectorInTheBody)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0, M_PI / 2);
    // A zero vector has no direction, so x is taken instead, and the axis still counts as set.
    QodBodySetFastSpinAxisRel(b, 0, 0, 0);
    QoVector3 a;
    QodBodyGetFastSpinAxis(b, a);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_TRUE(QodBodyIsFastSpinAxisSet(b));
    // The world y axis is the body's x axis after a quarter turn about z.
    QodBodySetFastSpinAxis(b, 0, 3, 0);
    QodBodyGetFastSpinAxis(b, a);
    EXPECT_NEAR(a[0], 1.0, 1e-12);
    EXPECT_NEAR(a[1], 0.0, 1e-12);
    QodBodySetNoFastSpinAxis(b);
    EXPECT_FALSE(QodBodyIsFastSpinAxisSet(b));
}

TEST(QodBody, MassAndInertiaSetters)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    QoMatrix3 I;
    // Mass 12 and sides 1, 2, 3: 12 / 12 · (2² + 3²) = 13 about x, 1² + 3² = 10 about y and 1² +
    // 2² = 5 about z.
    QodMakeInertiaTensorBox(12, 1, 2, 3, I);
    EXPECT_EQ(I[0][0], 13.0);
    EXPECT_EQ(I[1][1], 10.0);
    EXPECT_EQ(I[2][2], 5.0);
    QodBodySetInertiaTensor(b, I);
    EXPECT_NEAR(b->zorBody._invI[0][0], 1.0 / 13, 1e-15);
    // _i0 repeats derived values, the inverse inertia here and the mass at [3][3] below, so a
    // setter that missed it would leave the copies out of step.
    EXPECT_NEAR(b->zorBody._i0[5][2], 1.0 / 5, 1e-15);
    QodBodySetMass(b, 4);
    EXPECT_EQ(b->zorBody.invmass, 0.25);
    EXPECT_EQ(b->zorBody._i0[3][3], 4.0);
    QodBodySetMassAndScaleInertiaTensor(b, 8);
    QodBodyGetInertiaTensor(b, I);
    // 13 · 8 / 4 = 26. It also shows that the plain mass setter left the tensor at 13.
    EXPECT_EQ(I[0][0], 26.0);
    QodMakeInertiaTensorSphere(2, 3, I);
    EXPECT_NEAR(I[1][1], 7.2, 1e-12);
}

TEST(QodBody, SoftnessConversions)
{
    double e, g;
    // DBL_MAX stands for rigid: epsilon is 0 and gamma 1 in spite of the damping of 3.
    QodConvertStiffnessDampingToEpsilonGamma(DBL_MAX, 3, &e, &g, 0.01);
    EXPECT_EQ(e, 0.0);
    EXPECT_EQ(g, 1.0);
    // gamma = 1 / (1 + c·d/h), epsilon = c·gamma/h².
    QodConvertStiffnessDampingToEpsilonGamma(100, 0.5, &e, &g, 0.01);
    // c is 1 / 100 = 0.01, so c·d/h = 0.01 · 0.5 / 0.01 = 0.5 and gamma = 1 / 1.5; epsilon = 0.01
    // · 0.6667 / 0.0001, about 66.7.
    EXPECT_NEAR(g, 1.0 / 1.5, 1e-12);
    EXPECT_NEAR(e, 0.01 * g / 1e-4, 1e-9);
}

TEST(QodBody, FrameConversionsRoundTrip)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 1, 2, 3, 0.4);
    QodBody* b = makeBody(tw.w, -2, 0, 1, -1.1);
    QoVector3 p = {0.3, -0.7, 2}, q, r;
    QodConvertPositionVector(a, p, b, q);
    QodConvertPositionVector(b, q, a, r);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(r[k], p[k], 1e-12);
    QodConvertCOMVector(a, p, nullptr, q);
    QodConvertCOMVector(nullptr, q, a, r);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(r[k], p[k], 1e-12);
    // A direction keeps its length; a point in the world frame moves by the translation.
    QodConvertVector(a, p, nullptr, q);
    // Directions are turned but not shifted, so the squared length is unchanged even though a is
    // away from the origin.
    EXPECT_NEAR(QoDot3(q, q), QoDot3(p, p), 1e-12);
    QoVector3 origin = {0, 0, 0};
    QodConvertPositionVector(a, origin, nullptr, q);
    EXPECT_NEAR(q[0], 1.0, 1e-12);
    EXPECT_NEAR(q[2], 3.0, 1e-12);
}

void countConstraint(QodBaseConstraint*, void* data) { ++*(int*)data; }

TEST(QodBody, ForAllConstraintsVisitsEachConstraintOnce)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    QodBody* o = makeBody(tw.w, 1, 0, 0);
    QodBaseConstraint* both = makeRecord(tw.w, QodcBSJOINT, 9);
    // The same body in both slots puts the constraint in its list twice; counting list nodes would
    // give 3 below and not 2.
    QodConstraintSetBodies(both, b, b);
    QodConstraintEnable(both);
    QodBaseConstraint* single = makeRecord(tw.w, QodcBSJOINT, 9);
    QodConstraintSetBodies(single, o, b);
    QodConstraintEnable(single);
    int count = 0;
    QodBodyForAllConstraints(b, countConstraint, &count);
    EXPECT_EQ(count, 2);
    // Must be back at 0 after the walk, so that the next one starts with unmarked constraints.
    EXPECT_EQ(both->head.flag, 0);
    QodBodyDestroyConstraints(b);
    EXPECT_EQ(b->constraintList, nullptr);
    EXPECT_EQ(o->constraintList, nullptr);
    EXPECT_EQ(QodWorldGetTotalConstraints(tw.w), 0);
}

// A contact record with its contact material, as the contact kind's create leaves it.
QodBaseConstraint* makeContact(QodWorld* w, double nx, double ny, double nz)
{
    QodBaseConstraint* c = makeRecord(w, QodcCONTACT, 6);
    QodContact* contact = (QodContact*)c;
    new (&contact->bclContact.params) Bk::BkContactMaterial();
    contact->nextContact = nullptr;
    QodContactSetNormal(c, nx, ny, nz);
    QodContactSetDirection(c, 1, 0, 0);
    contact->bclContact.params.options = 0;
    return c;
}

TEST(QodBody, FrictionDirectionCallbacksFollowTheBodyAxis)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0, M_PI / 2); // body x axis is world y
    QoVector3 axis = {1, 0, 0};
    QodBodySetFrictionDirectionCB(b, QodBodyFrictionDirectionPerpendicularToAxisCB, axis);
    QodBaseConstraint* first = makeContact(tw.w, 0, 0, 1);
    QodBaseConstraint* second = makeContact(tw.w, 0, 1, 0); // normal along the axis
    // The callback is given just the first contact and has to follow the chain to reach the
    // second.
    QodContactSetNext(first, second);
    b->frictionDirectionCB(b, first);
    QoVector3 d;
    QodContactGetDirection(first, d);
    EXPECT_NEAR(d[0], -1.0, 1e-12); // (0, 0, 1) x (0, 1, 0)
    EXPECT_NEAR(d[1], 0.0, 1e-12);
    EXPECT_TRUE(((QodContact*)first)->bclContact.params.options & 1);
    QodContactGetDirection(second, d);
    // Normal and axis are parallel, so their cross product is zero; the (1, 0, 0) from makeContact
    // stays and option bit 1 remains clear.
    EXPECT_EQ(d[0], 1.0); // no usable direction: kept
    EXPECT_FALSE(((QodContact*)second)->bclContact.params.options & 1);

    QodBodyFrictionDirectionParallelToAxisCB(b, first);
    QodContactGetDirection(first, d);
    EXPECT_NEAR(d[1], -1.0, 1e-12); // the axis in the contact plane, reversed
    for (QodBaseConstraint* c : {first, second})
        QodContactDestroy(c);
}

} // namespace
