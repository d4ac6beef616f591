/*
 * Compares quaternion operations with a second route to the same result: a transform's rotation, a
 * vector turned in steps, or values worked out by hand. Components are stored w first, so index 0
 * is the scalar part and index 3 is z. The shared kSamples are read both by loop and by fixed
 * index, so reordering the table changes which rotations the product and slerp tests use.
 */
#include "Bk/BkQuaternion.h"

#include "Bk/BkTransform.h"
#include "MessageCapture.h"
#include "bk/BkGeometryTestUtil.h"

#include <gtest/gtest.h>

#include <math.h>

using Bk::BkQuaternion;
using Bk::BkTransform;
using Bk::BkVector3;
using namespace BkGeometryTest;

namespace {

BkQuaternion unit(double w, double x, double y, double z)
{
    BkQuaternion q(w, x, y, z);
    q.normalize();
    return q;
}

// Unit quaternions including half turns, whose matrices have a trace of at most zero.
const BkQuaternion kSamples[] = {unit(1, 0, 0, 0),         unit(0, 1, 0, 0),          unit(0, 0, 1, 0),
                                 unit(0, 0, 0, 1),         unit(0.1, 0.7, -0.5, 0.3), unit(-0.3, 0.1, 0.9, 0.2),
                                 unit(0.9, 0.1, 0.2, -0.3)};

} // namespace

TEST(BkQuaternion, TransformRoundTripGivesPlusOrMinusQ)
{
    for (const BkQuaternion& q : kSamples) {
        BkTransform tm;
        q.toTransform(tm);
        expectRotation(tm, 1e-12);
        const BkQuaternion back(tm);
        // q and -q describe the same rotation, so the matrix cannot tell which one it came from. A
        // negative dot product means the opposite one came back, and the sign undoes that before
        // components are compared.
        const double sign = back.mQuat[0] * q.mQuat[0] + back.mQuat[1] * q.mQuat[1] + back.mQuat[2] * q.mQuat[2] +
                                        back.mQuat[3] * q.mQuat[3] <
                                    0
                                ? -1.0
                                : 1.0;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(sign * back[i], q[i], 1e-12) << i;
        }
    }
}

TEST(BkQuaternion, RotationMatchesTheRowVectorTransform)
{
    // A quarter turn about z takes x to y, in the quaternion and in its transform (p·R).
    const BkQuaternion quarter(BkVector3(0, 0, 1), kPi / 2);
    expectVectorNear(quarter * BkVector3(1, 0, 0), BkVector3(0, 1, 0), 1e-15);
    BkTransform tm;
    tm.setTranslation(5, 6, 7);
    quarter.toTransform(tm);
    expectVectorNear(tm.rotate(BkVector3(1, 0, 0)), BkVector3(0, 1, 0), 1e-15);
    // toTransform keeps the translation.
    EXPECT_EQ(tm.t(), BkVector3(5, 6, 7));
    EXPECT_EQ(tm.m[3][3], 1.0);

    const BkVector3 p(0.3, -2, 1.1);
    for (const BkQuaternion& q : kSamples) {
        BkTransform r;
        q.toTransform(r);
        expectVectorNear(q.rotate(p), r.rotate(p), 1e-12);
    }
}

TEST(BkQuaternion, ProductAppliesTheRightFactorFirst)
{
    // These two axes are not parallel, so a * b and b * a differ and a swapped order would show.
    const BkQuaternion a = kSamples[4], b = kSamples[6];
    const BkVector3 p(1, 2, 3);
    expectVectorNear((a * b).rotate(p), a.rotate(b.rotate(p)), 1e-12);
    // In transforms (row vectors) the same turn is b's matrix followed by a's.
    BkTransform ta, tb, tab;
    a.toTransform(ta);
    b.toTransform(tb);
    (a * b).toTransform(tab);
    BkTransform product;
    product.compound(tb, ta);
    expectRotationNear(tab, product, 1e-12);

    BkQuaternion c = a;
    c *= a.getInverse();
    EXPECT_NEAR(c[0], 1.0, 1e-12);
    EXPECT_NEAR(fabs(c[1]) + fabs(c[2]) + fabs(c[3]), 0.0, 1e-12);
}

TEST(BkQuaternion, AxisAngle)
{
    double x, y, z, angle;
    BkQuaternion().toAxisAngle(&x, &y, &z, &angle);
    // A zero turn has no axis of its own; the y axis is the fixed answer for it.
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 1.0);
    EXPECT_EQ(z, 0.0);

    const BkVector3 axis(0, 0.6, -0.8);
    BkQuaternion q(axis, 2.5);
    BkVector3 backAxis;
    q.toAxisAngle(&backAxis, &angle);
    EXPECT_NEAR(angle, 2.5, 1e-12);
    expectVectorNear(backAxis, axis, 1e-12);

    // w a rounding step below −1 still gives a whole turn, not NaN.
    BkQuaternion over(-1.0 - 2e-16, 1e-9, 0, 0);
    over.toAxisAngle(&backAxis, &angle);
    // w is cos(angle / 2), so -1 stands for 2π. Near there a tiny change in w moves the angle a
    // lot, hence the wider tolerance.
    EXPECT_NEAR(angle, 2 * kPi, 1e-6);
}

TEST(BkQuaternion, EulerXYZ)
{
    // x and z stay within ±π and y within ±π/2, where the angles are unique; beyond that another
    // triple could describe the same rotation.
    struct Case {
        double x, y, z;
    } cases[] = {{0.3, -0.7, 1.2}, {-2.5, 1.4, 0.1}, {0, 0, 0}, {3.0, 0.2, -3.0}};
    for (const Case& c : cases) {
        BkQuaternion q;
        q.fromEulerXYZ(c.x, c.y, c.z);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-12);
        BkVector3 e;
        q.toEulerXYZ(&e);
        expectVectorNear(e, BkVector3(c.x, c.y, c.z), 1e-10);
        // About x first, then y, then z, in fixed axes.
        BkTransform expected, step;
        expected = turn(BkVector3(1, 0, 0), c.x);
        expected.postCompound(turn(BkVector3(0, 1, 0), c.y));
        expected.postCompound(turn(BkVector3(0, 0, 1), c.z));
        BkTransform tm;
        q.toTransform(tm);
        expectRotationNear(tm, expected, 1e-12);
    }
    // A quarter turn about y sits where the asin argument can round past 1.
    for (double y : {kPi / 2, -kPi / 2}) {
        BkQuaternion q;
        q.fromEulerXYZ(0.3, y, 0.2);
        // The sine of y comes from products of two components, so this scaling raises it by about
        // 2e-15.
        q *= 1.0 + 1e-15;
        double ex, ey, ez;
        q.toEulerXYZ(&ex, &ey, &ez);
        EXPECT_FALSE(isnan(ey));
        // An excess of 1e-15 in the sine corresponds to an angle of about sqrt(2e-15) ≈ 4.5e-8. x
        // and z go unchecked because here they turn about the same line and only their combination
        // is defined.
        EXPECT_NEAR(ey, y, 1e-6);
    }
}

TEST(BkQuaternion, SlerpTakesTheShorterArc)
{
    const BkQuaternion q = kSamples[4];
    const BkQuaternion minusQ = q * -1.0;
    for (double t : {0.0, 0.3, 1.0}) {
        // The ends have dot product -1 yet are one rotation, so the result stays at q even for t =
        // 1, where the given end is -q.
        const BkQuaternion r = q.slerp(minusQ, t);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(r[i], q[i], 1e-12) << t;
        }
    }
    // Halfway along a quarter turn is an eighth turn, at unit length.
    const BkQuaternion half = BkQuaternion().slerp(BkQuaternion(BkVector3(0, 0, 1), kPi / 2), 0.5);
    // A quaternion holds half the turn, so π/4 appears as π/8. Plain averaging would give w = (1 +
    // 0.7071) / 2 ≈ 0.854 instead of 0.924.
    EXPECT_NEAR(half[0], cos(kPi / 8), 1e-12);
    EXPECT_NEAR(half[3], sin(kPi / 8), 1e-12);
    // Closer than 1e-7 in dot product: the linear blend.
    const BkQuaternion near(cos(1e-8), sin(1e-8), 0, 0);
    // cos(1e-8) rounds to 1, where weights divided by the sine of the arc break down; the expected
    // weights are simply 1 - t and t.
    const BkQuaternion lin = BkQuaternion().slerp(near, 0.25);
    EXPECT_DOUBLE_EQ(lin[0], 0.75 + 0.25 * cos(1e-8));
    EXPECT_DOUBLE_EQ(lin[1], 0.25 * sin(1e-8));
}

TEST(BkQuaternion, NormalizeAndDivide)
{
    BkQuaternion q(2, 0, 0, 0);
    q.normalize();
    EXPECT_EQ(q, BkQuaternion());
    BkQuaternion tiny(1e-8, 0, 0, 0);
    tiny.normalize();
    EXPECT_EQ(tiny, BkQuaternion());
    BkQuaternion general(1, 2, 2, 4);
    general.normalize();
    EXPECT_DOUBLE_EQ(general[3], 0.8);

    BkQuaternion s = BkQuaternion(2, 4, 6, 8) / 2.0;
    EXPECT_EQ(s, BkQuaternion(1, 2, 3, 4));
    BkQuaternion sum = s;
    EXPECT_EQ(sum += BkQuaternion(1, 1, 1, 1), BkQuaternion(2, 3, 4, 5));

    MessageCapture capture;
    const BkQuaternion byZero = BkQuaternion(2, 4, 6, 8) / 0.0;
    BkQuaternion inPlace(2, 4, 6, 8);
    // 1e-15 counts as zero too. The two forms then differ: / returns the identity, while /= leaves
    // its operand unchanged.
    inPlace /= 1e-15;
    EXPECT_EQ(byZero, BkQuaternion());
    EXPECT_EQ(inPlace, BkQuaternion(2, 4, 6, 8));
    EXPECT_EQ(capture.text(), "BkWarning{0}: BkQuaternion::attempt to divide by zero."
                              "BkWarning{0}: BkQuaternion::attempt to divide by zero.");
}
