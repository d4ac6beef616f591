#include "QodsBody.h"

#include "MessageCapture.h"
#include "QoMath.h"
#include "QoMemoryPool.h"
#include "QodsParameters.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

namespace {

// A body of mass m with body-frame principal inertia (a, b, c), at rest at the origin.
QodsBody makeBody(QoReal mass, QoReal a, QoReal b, QoReal c)
{
    QodsBody body;
    memset(&body, 0, sizeof body);
    body.tag = 100;
    body.len = sizeof body;
    body.invmass = 1 / mass;
    const QoReal d[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        body._i0[i][i] = d[i];
        body._i0[3 + i][i] = 1 / d[i];
        body.tm[i][i] = 1;
    }
    body._i0[0][3] = body.invmass;
    body._i0[3][3] = mass;
    body.tm[3][3] = 1;
    body.qrot[0] = 1;
    return body;
}

void setRotation(QodsBody& b, const QoVector4 q)
{
    memcpy(b.qrot, q, sizeof(QoVector4));
    QodsBody* list[1] = {&b};
    body_update_rotation(list, 1);
}

QoReal dot3(const QoReal* a, const QoReal* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Parameters with a scratch pool over a chunk of this object, as a solver frame hands them out.
struct Scratch {
    alignas(64) unsigned char chunk[4096];
    QoMemoryPool pool;
    QodsParameters p;
    explicit Scratch(QoReal h)
    {
        pool.init(chunk, sizeof chunk);
        p.memory_pool = chunk;
        p.memory_pool_size = sizeof chunk;
        p.memory_pool_handler = &pool;
        p.stepsize = h;
    }
};

TEST(QodsBody, WorldInertiaFollowsTheRotation)
{
    QodsBody b = makeBody(2, 1, 2, 3);
    const QoVector4 quarterTurnZ = {cos(M_PI / 4), 0, 0, sin(M_PI / 4)};
    setRotation(b, quarterTurnZ);
    QodsBody* list[1] = {&b};
    body_update_inertia_tensor(list, 1, false);
    const QoReal I[3] = {2, 1, 3};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(b._I[i][j], i == j ? I[i] : 0, 1e-12) << i << j;
            EXPECT_NEAR(b._invI[i][j], i == j ? 1 / I[i] : 0, 1e-12) << i << j;
        }
    }
    EXPECT_EQ(b._I[0][3], 2.0);
    EXPECT_EQ(b._invI[0][3], 0.5);

    // A general rotation: _I maps the world image of a body axis to I0 times it.
    const QoVector4 q = {0.8, 0.2, -0.4, 0.4};
    setRotation(b, q);
    body_update_inertia_tensor(list, 1, false);
    for (int axis = 0; axis < 3; ++axis) {
        const QoReal* e = b.tm[axis];
        QoReal image[3];
        for (int i = 0; i < 3; ++i) {
            image[i] = dot3(b._I[i], e);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(image[i], (axis + 1) * e[i], 1e-12) << axis << i;
        }
    }

    // Spherical inertia, by argument or by flag: the mean principal value whatever the rotation.
    for (int byFlag = 0; byFlag < 2; ++byFlag) {
        b.flags = byFlag ? kQodsBodyFlagIsSphericalInertia : 0;
        body_update_inertia_tensor(list, 1, !byFlag);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(b._I[i][j], i == j ? 2.0 : 0.0);
                EXPECT_EQ(b._invI[i][j], i == j ? 0.5 : 0.0);
            }
        }
        EXPECT_EQ(b._I[0][3], 2.0);
    }
}

TEST(QodsBody, EffectiveInverseMassWithDamping)
{
    Scratch s(0.5);
    QodsBody a = makeBody(2, 1, 2, 3);
    QodsBody b = makeBody(2, 1, 2, 3);
    b.linear_damping = 1;
    b.angular_damping = 4;
    QodsBody* list[2] = {&a, &b};
    body_update_inertia_tensor(list, 2, false);
    body_update_momentum(list, 2);
    MassMatrix* m = mass_matrix_build_stabilized_inverse(list, 2, &s.p, 1.0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(s.pool.heap_count, 0) << "the records come from the scratch chunk";
    EXPECT_EQ(m[0].invmass, 0.5) << "no damping: the plain inverse mass";
    EXPECT_DOUBLE_EQ(m[1].invmass, 1 / 2.5) << "1 / (m + h c)";
    EXPECT_EQ(b.inverse_massmatrix[0][3], m[1].invmass);
    // Zero angular momentum: the inverse of I + h c_ang.
    const QoReal I[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const QoReal* rowA = i == 0 ? m[0].invI0 : i == 1 ? m[0].invI1 : m[0].invI2;
        const QoReal* rowB = i == 0 ? m[1].invI0 : i == 1 ? m[1].invI1 : m[1].invI2;
        EXPECT_NEAR(rowA[i], 1 / I[i], 1e-15);
        EXPECT_NEAR(rowB[i], 1 / (I[i] + 2), 1e-15);
        EXPECT_NEAR(b.inverse_massmatrix[i][i], 1 / (I[i] + 2), 1e-15);
    }

    // The plain builder: without spin it agrees with the stabilised one; spherical
    // uses the mean inertia plus damping.
    MassMatrix* plain = mass_matrix_build_inverse(&s.p, list, 2, 0);
    for (int k = 0; k < 2; ++k) { // the stabilised records' spares are not cleared
        EXPECT_EQ(memcmp(plain[k].invI0, m[k].invI0, sizeof m[k].invI0), 0) << k;
        EXPECT_EQ(memcmp(plain[k].invI1, m[k].invI1, sizeof m[k].invI1), 0) << k;
        EXPECT_EQ(memcmp(plain[k].invI2, m[k].invI2, sizeof m[k].invI2), 0) << k;
        EXPECT_EQ(plain[k].invmass, m[k].invmass) << k;
    }
    plain = mass_matrix_build_inverse(&s.p, list, 2, 1);
    EXPECT_NEAR(plain[1].invI1[1], 1 / (2.0 + 2), 1e-15);
    EXPECT_EQ(plain[1].invI1[0], 0.0);
    EXPECT_DOUBLE_EQ(plain[1].invmass, 1 / 2.5);

    // Spin makes the step's inertia grow: the stabilised inverse is smaller along
    // directions across the angular momentum, unchanged along it.
    b.velrot[2] = 10;
    body_update_momentum(list, 2);
    mass_matrix_build_stabilized_inverse(list + 1, 1, &s.p, 1.0);
    EXPECT_LT(b.inverse_massmatrix[0][0], 1 / (I[0] + 2));
    EXPECT_NEAR(b.inverse_massmatrix[2][2], 1 / (I[2] + 2), 1e-15);
}

TEST(QodsBody, MassMatrixProductAppliesTheInverseBodyByBody)
{
    MassMatrix m[2];
    memset(m, 0, sizeof m);
    for (int k = 0; k < 2; ++k) {
        m[k].invmass = k + 1;
        m[k].invI0[0] = 1;
        m[k].invI0[1] = 2;
        m[k].invI1[1] = 3;
        m[k].invI2[2] = 4;
    }
    const QoReal X[16] = {1, 2, 3, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 2, 0};
    QoReal Y[16];
    for (QoReal& y : Y) {
        y = NAN;
    }
    Y[3] = Y[7] = 9;
    mass_matrix_mv(2, 2.0, m, X, 0.0, Y);
    const QoReal expected[16] = {2, 4, 6, 9, 6, 6, 8, 9, 4, 0, 0, NAN, 0, 0, 16, NAN};
    for (int i = 0; i < 16; ++i) {
        if (isnan(expected[i])) {
            EXPECT_TRUE(isnan(Y[i])) << "spare " << i << " untouched";
        } else {
            EXPECT_EQ(Y[i], expected[i]) << i;
        }
    }
}

TEST(QodsBody, RotationMethodsKeepAUnitQuaternionAndIgnoreZeroSpin)
{
    for (int method : {kQodsRotationExplicit, kQodsRotationFinite, kQodsRotationSemiImplicit}) {
        QodsBody b = makeBody(1, 1, 1, 1);
        const QoVector4 q = {2, 0, 0, 0};
        memcpy(b.qrot, q, sizeof q);
        QodsBody* list[1] = {&b};
        body_update_quaternion(list, 1, 0.1, method);
        EXPECT_NEAR(b.qrot[0], method == kQodsRotationFinite ? 2.0 : 1.0, 1e-15) << method;
        EXPECT_EQ(b.qrot[1], 0.0);

        // A turn about z at 1 rad/s for 0.1 s: close to the exact half angle 0.05.
        const QoVector4 unit = {1, 0, 0, 0};
        memcpy(b.qrot, unit, sizeof unit);
        b.velrot[2] = 1;
        body_update_quaternion(list, 1, 0.1, method);
        EXPECT_NEAR(sqrt(dot3(b.qrot + 1, b.qrot + 1) + b.qrot[0] * b.qrot[0]), 1.0, 1e-12) << method;
        EXPECT_NEAR(atan2(b.qrot[3], b.qrot[0]), 0.05, method == kQodsRotationFinite ? 1e-14 : 1e-3) << method;
    }
}

TEST(QodsBody, FastSpinTurnsTheAxisPartExactly)
{
    QodsBody b = makeBody(1, 1, 1, 1);
    b.flags = kQodsBodyFlagUseFastSpin;
    const QoVector4 quarterTurnZ = {cos(M_PI / 4), 0, 0, sin(M_PI / 4)};
    setRotation(b, quarterTurnZ);
    b.fastSpinAxis[0] = 2; // body x, world y after the turn; not of unit length
    b.velrot[1] = 300;
    QodsBody* list[1] = {&b};
    for (int method : {kQodsRotationExplicit, kQodsRotationSemiImplicit}) {
        setRotation(b, quarterTurnZ);
        body_update_quaternion(list, 1, 0.01, method);
        // The whole 3 rad turn about world y is exact, so the explicit step saw no spin.
        QoVector4 expected = {quarterTurnZ[0], quarterTurnZ[1], quarterTurnZ[2], quarterTurnZ[3]};
        const QoVector3 wy = {0, 300, 0};
        QoQuaternionFiniteRotation(expected, wy, 0.01);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(b.qrot[i], expected[i], 1e-12) << method << i;
        }
        EXPECT_EQ(b.velrot[1], 300.0) << "the velocity itself is kept";
    }
}

TEST(QodsBody, NonUnitQuaternionStillGivesOrthonormalAxes)
{
    QodsBody b = makeBody(1, 1, 2, 3);
    b.qrot[0] = 3;
    b.qrot[1] = -1;
    b.qrot[2] = 2;
    b.qrot[3] = 0.5;
    b.velrot[0] = 0.3;
    b.velrot[1] = -2;
    b.linearMomentum[2] = 1;
    b.angularMomentum[1] = 1;
    QodsBody* list[1] = {&b};
    body_update_inertia_tensor(list, 1, false);
    b.inverse_massmatrix[0][3] = 1;
    QodsBodyIntegrate(&b, 0.1);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(dot3(b.tm[i], b.tm[j]), i == j ? 1.0 : 0.0, 1e-12) << i << j;
        }
    }
    QoMatrix3 r;
    for (int i = 0; i < 3; ++i) {
        memcpy(r[i], b.tm[i], sizeof r[i]);
    }
    EXPECT_TRUE(QoMatrix3IsValidOrientationMatrix(r, 1e-12));
    EXPECT_NEAR(b.tm[3][2], 0.1, 1e-15) << "the position moved with the new velocity";
    EXPECT_EQ(b.tm[3][3], 1.0);
}

TEST(QodsBody, ListStepsMatchTheOneBodyIntegration)
{
    QodsBody a = makeBody(2, 1, 2, 3);
    const QoVector4 q = {0.8, 0.2, -0.4, 0.4};
    setRotation(a, q);
    for (int i = 0; i < 3; ++i) {
        a.linearMomentum[i] = 1 + i;
        a.angularMomentum[i] = 0.5 - i;
        a.accel[i] = -i;
        a.accelrot[i] = 0.25 * i;
        a.tm[3][i] = 10 * i;
    }
    QodsBody* list[1] = {&a};
    body_update_inertia_tensor(list, 1, false);
    Scratch s(0.02);
    mass_matrix_build_inverse(&s.p, list, 1, 0);
    QodsBody b = a;
    QodsBodyIntegrate(&a, 0.02);
    QodsBody* other[1] = {&b};
    body_update_velocity(other, 1, 0.02);
    body_update_position(other, 1, 0.02);
    body_update_quaternion(other, 1, 0.02, kQodsRotationFinite);
    body_update_rotation(other, 1);
    EXPECT_EQ(memcmp(a.vel, b.vel, sizeof a.vel), 0);
    EXPECT_EQ(memcmp(a.velrot, b.velrot, sizeof a.velrot), 0);
    EXPECT_EQ(memcmp(a.qrot, b.qrot, sizeof a.qrot), 0);
    EXPECT_EQ(memcmp(a.tm, b.tm, sizeof a.tm), 0);
    // v = W (p + h F): the momentum through the inverse mass plus the acceleration's share.
    EXPECT_DOUBLE_EQ(a.vel[1], 2.0 / 2 - 0.02);
    EXPECT_DOUBLE_EQ(a.tm[3][1], 10 + 0.02 * a.vel[1]);
}

TEST(QodsBody, UnknownRotationMethodIsReportedAndChangesNothing)
{
    QodsBody b = makeBody(1, 1, 1, 1);
    b.velrot[0] = 1;
    QodsBody* list[1] = {&b};
    {
        MessageCapture capture;
        body_update_quaternion(list, 1, 0.1, 4);
        ASSERT_EQ(capture.fatals.size(), 1u);
        EXPECT_EQ(capture.fatals[0].level, 12);
        EXPECT_EQ(capture.fatals[0].text, "\n ++ Qods:: body_update_quaternion:: No such method : 4 \n++");
    }
    EXPECT_EQ(b.qrot[0], 1.0);
    EXPECT_EQ(b.qrot[1], 0.0);
}

TEST(QodsBodyDeathTest, UnknownRotationMethodIsFatal)
{
    QodsBody b = makeBody(1, 1, 1, 1);
    QodsBody* list[1] = {&b};
    EXPECT_EXIT(body_update_quaternion(list, 1, 0.1, 0), ::testing::ExitedWithCode(1), "");
}

// One step of the stable model for a free body: inertia, momenta, stabilised
// inverse, non-inertial torque, accelerations, then the integration.
// gyroscopicSign -1 adds w x L instead of L x w.
void stableStep(QodsBody& b, Scratch& s, QoReal h, QoReal gyroscopicSign)
{
    QodsBody* list[1] = {&b};
    s.pool.init(s.chunk, sizeof s.chunk);
    body_update_inertia_tensor(list, 1, false);
    body_update_momentum(list, 1);
    mass_matrix_build_stabilized_inverse(list, 1, &s.p, 1.0);
    add_non_inertial_forces(list, 1, gyroscopicSign);
    body_update_accelerations(list, 1);
    QodsBodyIntegrate(&b, h);
    s.pool.cleanup();
    memset(b.torque, 0, sizeof b.torque);
}

QoReal kineticEnergy(const QodsBody& b) // of the last step's world inertia
{
    QoReal Iw[3];
    for (int i = 0; i < 3; ++i) {
        Iw[i] = dot3(b._I[i], b.velrot);
    }
    return 0.5 * dot3(b.velrot, Iw);
}

struct SpinDrift {
    QoReal worstAngle;  // of the world angular momentum from its start, degrees
    QoReal worstEnergy; // relative growth of the kinetic energy
    size_t heapBytes;   // taken from the heap by the steps
};

// A torque-free body with I = diag(1, 2, 3) spinning at (1, 0.1, 3), 600 steps of 1/60 s.
SpinDrift spinFreely(QoReal gyroscopicSign)
{
    const QoReal h = 1.0 / 60;
    Scratch s(h);
    QodsBody b = makeBody(1, 1, 2, 3);
    b.velrot[0] = 1;
    b.velrot[1] = 0.1;
    b.velrot[2] = 3;
    QodsBody* list[1] = {&b};
    body_update_inertia_tensor(list, 1, false);
    body_update_momentum(list, 1);
    QoReal L0[3];
    memcpy(L0, b.angularMomentum, sizeof L0);
    const QoReal energy0 = kineticEnergy(b);

    SpinDrift d = {0, 0, 0};
    for (int step = 0; step < 600; ++step) {
        stableStep(b, s, h, gyroscopicSign);
        body_update_inertia_tensor(list, 1, false);
        body_update_momentum(list, 1);
        const QoReal* L = b.angularMomentum;
        const QoReal c = dot3(L, L0) / sqrt(dot3(L, L) * dot3(L0, L0));
        d.worstAngle = fmax(d.worstAngle, acos(fmin(1.0, c)) * 180 / M_PI);
        d.worstEnergy = fmax(d.worstEnergy, kineticEnergy(b) / energy0 - 1);
        d.heapBytes += s.pool.extra_bytes_needed();
    }
    return d;
}

TEST(QodsBody, TorqueFreeSpinningBodyKeepsItsAngularMomentum)
{
    const SpinDrift d = spinFreely(1.0);
    EXPECT_LT(d.worstAngle, 2.0);
    EXPECT_LT(d.worstEnergy, 0.01);
    EXPECT_EQ(d.heapBytes, 0u) << "the steps allocated nothing from the heap";

    // The opposite sign of the term, w x L, is not Euler's equations: the momentum swings away.
    EXPECT_GT(spinFreely(-1.0).worstAngle, 100.0);
}

} // namespace
