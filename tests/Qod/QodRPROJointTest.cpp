#include "QodRPROJoint.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include "Bk/BkFrame.h"
#include "QoVectorKernel.h"
#include "Qod/QodTestSupport.h"

namespace {

void expectQuat(const QoReal* q, const QoReal* e, double tol = 1e-12)
{
    // q and -q are the same orientation.
    const double s = q[0] * e[0] + q[1] * e[1] + q[2] * e[2] + q[3] * e[3] < 0 ? -1.0 : 1.0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q[i], s * e[i], tol) << i;
    }
}

} // namespace

TEST(QodRPROJoint, NewJointHoldsItsPoseWithoutMotion)
{
    TestWorld tw;
    QodBaseConstraint* c = QodRPROJointCreate(tw.w);
    EXPECT_EQ(c->bclH.tag, QodcRPROJOINT);
    EXPECT_EQ(c->bclH.max_rows, 12);
    EXPECT_EQ(c->head.updateKinematicFunction, QodRPROJointUpdateKinematic);
    const QodcRPROJoint& j = reinterpret_cast<QodRPROJoint*>(c)->bclRPROJoint;
    const QoReal identity[4] = {1, 0, 0, 0};
    expectQuat(j.q[0], identity);
    expectQuat(j.q_rel, identity);
    EXPECT_EQ(j.use_q[0] + j.use_q[1], 0);
    EXPECT_EQ(j.v_rel[0], 0.0);
    EXPECT_EQ(QodRPROJointGetPlasticDeformationEnable(c), 0);
}

TEST(QodRPROJoint, KinematicUpdateMovesTheTargetPointInBodyZerosFrame)
{
    TestWorld tw;
    const double h = 0.01;
    // Body 0 turned a quarter turn about z; slot 1 is the world with an identity frame.
    QodBody* b = makeBody(tw.w, 0, 0, 0, M_PI / 2);
    QodBaseConstraint* c = QodRPROJointCreate(tw.w);
    QodConstraintSetBodies(c, b, nullptr);
    QodConstraintBodyCOMSetPositionRel(c, 0, 0, 0, 0);
    QodRPROJointSetRelativeVelocity(c, 1, 0, 0);
    for (int step = 1; step <= 3; ++step) {
        QodRPROJointUpdateKinematic(c, h);
        EXPECT_NEAR(c->bclH.ref[0][3][0], 0.0, 1e-12);
        EXPECT_NEAR(c->bclH.ref[0][3][1], -h * step, 1e-12);
        EXPECT_NEAR(c->bclH.ref[0][3][2], 0.0, 1e-12);
    }
    // A squared velocity at or below 1e-7 does not move it.
    QodRPROJointSetRelativeVelocity(c, 0.9 * sqrt(1e-7), 0, 0);
    QodRPROJointUpdateKinematic(c, h);
    EXPECT_NEAR(c->bclH.ref[0][3][1], -3 * h, 1e-12);
}

TEST(QodRPROJoint, KinematicUpdateTurnsTheTargetOrientationOnTheLeft)
{
    TestWorld tw;
    QodBaseConstraint* c = QodRPROJointCreate(tw.w);
    const QoReal w[3] = {0, 0, 1};
    const QoReal start[4] = {cos(0.2), sin(0.2), 0, 0};
    QodRPROJointSetRelativeAngularVelocity(c, w);
    QodRPROJointSetRelativeQuaternion(c, start);
    const double h = 0.1;
    QodRPROJointUpdateKinematic(c, h);
    // The turn of -h about z, then the previous target.
    const QoReal turn[4] = {cos(-h / 2), 0, 0, sin(-h / 2)};
    QoReal expected[4], q[4];
    QoQuatMultiply(expected, turn, start);
    QodRPROJointGetRelativeQuaternion(c, q);
    expectQuat(q, expected);
}

TEST(QodRPROJoint, StrengthRelaxesOnlyTheBoundedRows)
{
    TestWorld tw;
    QodBaseConstraint* c = QodRPROJointCreate(tw.w);
    QodRPROJointSetLinearStrength(c, DBL_MAX, 5, DBL_MAX);
    const int* relax = c->bclH.bRelaxConstraint;
    EXPECT_EQ(relax[0] + relax[2], 0);
    EXPECT_EQ(relax[1], 1);
    QoReal lo[3], up[3];
    QodRPROJointGetLinearStrengthLower(c, lo);
    QodRPROJointGetLinearStrengthUpper(c, up);
    EXPECT_EQ(lo[1], -5.0);
    EXPECT_EQ(up[1], 5.0);
    EXPECT_EQ(up[0], DBL_MAX);

    // Bounds are kept as given; a row bounded on one side only is relaxed too.
    QodRPROJointSetAngularStrengthBounds(c, -DBL_MAX, -3, 2, DBL_MAX, DBL_MAX, 1);
    EXPECT_EQ(relax[3], 0);
    EXPECT_EQ(relax[4], 1);
    EXPECT_EQ(relax[5], 1);
    QodRPROJointGetAngularStrengthLower(c, lo);
    QodRPROJointGetAngularStrengthUpper(c, up);
    EXPECT_EQ(lo[2], 2.0);
    EXPECT_EQ(up[2], 1.0);
    EXPECT_EQ(relax[0] + relax[1] + relax[2], 1);
}

TEST(QodRPROJoint, RelativeOrientationFromBodiesAndAttachmentQuaternions)
{
    TestWorld tw;
    QodBody* b0 = makeBody(tw.w, 0, 0, 0, 0.7);
    QodBody* b1 = makeBody(tw.w, 1, 0, 0, -0.4);
    QodBaseConstraint* c = QodRPROJointCreate(tw.w);
    QodConstraintSetBodies(c, b0, b1);
    QodRPROJointSetRelativeQuaternionFromBodies(c);
    QoReal q[4];
    QodRPROJointGetRelativeQuaternion(c, q);
    // conj(qb1) qb0: a turn of 0.7 + 0.4 about z.
    const QoReal expected[4] = {cos(0.55), 0, 0, sin(0.55)};
    expectQuat(q, expected);

    // With the attachment of slot 0 turned by 0.1 more about z, so is the target.
    QodRPROJointSetAttachmentQuaternion(c, cos(0.05), 0, 0, sin(0.05), 0);
    QodRPROJointSetRelativeQuaternionFromBodies(c);
    QodRPROJointGetRelativeQuaternion(c, q);
    const QoReal turned[4] = {cos(0.6), 0, 0, sin(0.6)};
    expectQuat(q, turned);
}

TEST(QodRPROJoint, SettingABodyConvertsOnlyQuaternionsInUse)
{
    TestWorld tw;
    QodBody* turned = makeBody(tw.w, 0, 0, 0, M_PI / 2);
    QodBaseConstraint* c = QodRPROJointCreate(tw.w);
    const QodcRPROJoint& j = reinterpret_cast<QodRPROJoint*>(c)->bclRPROJoint;
    QodRPROJointSetAttachmentQuaternion(c, 0.5, 0.5, 0.5, 0.5, 0);
    reinterpret_cast<QodRPROJoint*>(c)->bclRPROJoint.use_q[0] = 0;
    QodConstraintSetBody(c, 0, turned);
    EXPECT_EQ(j.q[0][0], 0.5);
    EXPECT_EQ(j.q[0][3], 0.5);

    // In use, the quaternion follows the frame, which keeps its place in the world.
    QodRPROJointSetAttachmentQuaternion(c, 1, 0, 0, 0, 1);
    QodConstraintSetBody(c, 1, turned);
    const QoReal back[4] = {cos(-M_PI / 4), 0, 0, sin(-M_PI / 4)};
    expectQuat(j.q[1], back);
    QoReal got[4];
    QodRPROJointGetAttachmentQuaternion(c, 7, got);
    expectQuat(got, back);
}

TEST(QodRPROJoint, PlasticDeformationNeedsBothFlags)
{
    TestWorld tw;
    QodBaseConstraint* c = QodRPROJointCreate(tw.w);
    QodRPROJointSetLinearPlasticDeformationEnable(c, 1);
    EXPECT_EQ(QodRPROJointGetPlasticDeformationEnable(c), 0);
    QodRPROJointSetAngularPlasticDeformationEnable(c, 1);
    EXPECT_EQ(QodRPROJointGetPlasticDeformationEnable(c), 1);
    QodRPROJointSetPlasticDeformationEnable(c, 0);
    EXPECT_EQ(QodRPROJointGetLinearPlasticDeformationEnable(c) + QodRPROJointGetAngularPlasticDeformationEnable(c), 0);
}

TEST(QodFixedPath, AnyNonZeroIndexNamesTheSecondVelocity)
{
    TestWorld tw;
    QodBaseConstraint* c = QodFixedPathCreate(tw.w);
    EXPECT_EQ(c->bclH.tag, QodcFIXEDPATH);
    EXPECT_EQ(c->bclH.max_rows, 9);
    QodFixedPathSetVelocity(c, 2, 1, 2, 3);
    QodFixedPathSetVelocity(c, 0, 4, 5, 6);
    QoReal v[3];
    QodFixedPathGetVelocity(c, 1, v);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[2], 3.0);
    QodFixedPathGetVelocity(c, 0, v);
    EXPECT_EQ(v[1], 5.0);
    QodFixedPathReset(c);
    QodFixedPathGetVelocity(c, 1, v);
    EXPECT_EQ(v[0], 0.0);
}

// A free body held by the joint to a world frame turned a quarter turn about z, with a
// relative velocity along that frame's x axis (the world's y axis): the target slides
// along the body each step and the body follows at the velocity, its attachment point
// staying on the world frame's origin.
TEST(QodRPROJointSimulation, BodyFollowsTheMovingTargetInARotatedFrame)
{
    Bk::BkFrame::instance();
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    QodBodySetMass(b, 2.0);
    QodBodySetSphericalInertiaTensor(b, 0.5);
    QodBaseConstraint* c = QodRPROJointCreate(tw.w);
    QodConstraintSetBodies(c, b, nullptr);
    QodConstraintSetPosition(c, 0, 0, 0);
    QodConstraintBodySetAxes(c, 1, 0, 1, 0, -1, 0, 0);
    QodRPROJointSetRelativeVelocity(c, 1, 0, 0);
    QodConstraintSetNeedKinematicUpdate(c, 1);
    QodConstraintEnable(c);
    QodBodyEnable(b);
    double worst = 0.0;
    for (int i = 0; i < 120; ++i) {
        QodWorldUpdateKinematicConstraint(tw.w, QodWorldGetTimeStep(tw.w));
        QodWorldStep(tw.w, QodWorldGetTimeStep(tw.w));
        QodWorldIntegrate(tw.w);
        QoReal p0[3], p1[3];
        QodConstraintBodyGetPosition(c, 0, p0);
        QodConstraintBodyGetPosition(c, 1, p1);
        if (i > 10) {
            worst = fmax(worst, sqrt((p0[0] - p1[0]) * (p0[0] - p1[0]) + (p0[1] - p1[1]) * (p0[1] - p1[1]) +
                                     (p0[2] - p1[2]) * (p0[2] - p1[2])));
        }
    }
    QoReal v[3], w[3];
    QodBodyGetLinearVelocity(b, v);
    QodBodyGetAngularVelocity(b, w);
    EXPECT_NEAR(v[1], -1.0, 1e-6);
    EXPECT_NEAR(v[0], 0.0, 1e-6);
    EXPECT_NEAR(w[2], 0.0, 1e-6);
    // The velocity is fed forward along the frame's own axes: the point lags by at most one step.
    EXPECT_LT(worst, QodWorldGetTimeStep(tw.w) * 1.0 + 1e-6);
}
