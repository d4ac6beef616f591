/*
 * Pins down the conventions of the 4x4 transform: rows 0 to 2 hold the axes, row 3 holds the
 * translation, and a product applies its left operand first. Two general poses serve as shared
 * inputs, so a wrong order or sign shows in the result. Results that pass through trigonometry or
 * products are compared with a tolerance, while values that are merely copied are compared
 * exactly. The tests that build frames from directions, up vectors or velocities check which part
 * of the old transform survives as well as the new rotation.
 */
#include "Bk/BkTransform.h"

#include "Bk/BkQuaternion.h"
#include "bk/BkGeometryTestUtil.h"

#include <gtest/gtest.h>

#include <math.h>

using Bk::BkQuaternion;
using Bk::BkTransform;
using Bk::BkVector3;
using namespace BkGeometryTest;

namespace {

// The two poses turn about different, slanted axes and both carry a translation, so kA·kB differs
// from kB·kA and swapped operands cannot pass unnoticed.
const BkTransform kA = turn(BkVector3(0.3, -1, 0.5), 0.8, BkVector3(1, 2, -3));
const BkTransform kB = turn(BkVector3(1, 1, 0), -2.1, BkVector3(-0.5, 4, 0.25));

} // namespace

TEST(BkTransform, PointsAreRowVectors)
{
    // p·R + t: a quarter turn about z sends (1, 0, 0) to (0, 1, 0), then the translation.
    const BkTransform tm = turn(BkVector3(0, 0, 1), kPi / 2, BkVector3(10, 0, 0));
    expectVectorNear(tm.transform(BkVector3(1, 0, 0)), BkVector3(10, 1, 0), 1e-15);
    // The inverse takes the translation off before turning back: (10, 1, 0) becomes (0, 1, 0) and
    // then (1, 0, 0).
    expectVectorNear(tm.inverseTransform(BkVector3(10, 1, 0)), BkVector3(1, 0, 0), 1e-15);
    // rotate leaves the translation out: (0, 1, 0) turns to (-1, 0, 0) and the 10 in x is not
    // added.
    expectVectorNear(tm.rotate(BkVector3(0, 1, 0)), BkVector3(-1, 0, 0), 1e-15);
    expectVectorNear(tm.inverseRotate(BkVector3(-1, 0, 0)), BkVector3(0, 1, 0), 1e-15);

    // a·b applies a, then b.
    const BkVector3 p(0.7, -1.2, 2.5);
    BkTransform ab;
    ab.compound(kA, kB);
    expectVectorNear(ab.transform(p), kB.transform(kA.transform(p)), 1e-12);
    BkTransform pre = kA;
    // preCompound puts its argument on the left, so kB acts on the point before kA does.
    pre.preCompound(kB);
    expectVectorNear(pre.transform(p), kA.transform(kB.transform(p)), 1e-12);
}

TEST(BkTransform, CompoundingWithTheInverseRestores)
{
    BkTransform t = kA;
    t.postCompound(kB);
    // t is now kA·kB·kB⁻¹, which is kA up to rounding. The second pair starts from this result and
    // does the same on the left side.
    t.postCompoundWithInverse(kB);
    expectTransformNear(t, kA, 1e-12);
    t.preCompound(kB);
    t.preCompoundWithInverse(kB);
    expectTransformNear(t, kA, 1e-12);

    // a⁻¹·b takes frame a onto frame b: a followed by it is b.
    BkTransform rel;
    rel.compoundInverseFirstThenSecond(kA, kB);
    BkTransform back;
    back.compound(kA, rel);
    expectTransformNear(back, kB, 1e-12);
    BkTransform firstThenInverse;
    firstThenInverse.compoundFirstThenInverseSecond(kA, kB);
    // (a·b⁻¹)·b leaves a, which fixes which of the two operands gets inverted.
    back.compound(firstThenInverse, kB);
    expectTransformNear(back, kA, 1e-12);

    BkTransform inv;
    inv.inverseOf(kA);
    back.compound(kA, inv);
    EXPECT_TRUE(back.isIdentity(1e-12));
    // invert works in place, so the inverse of kA becomes kA again and has to be computed afresh
    // before the transpose comparison below.
    inv.invert();
    expectTransformNear(inv, kA, 1e-12);
    BkTransform transposed;
    transposed.transposeOf(kA);
    inv.inverseOf(kA);
    // For a pure rotation the transpose is the inverse, so the two rotation parts agree. The
    // translation of kA is not carried into the transpose.
    expectRotationNear(transposed, inv, 1e-15);
    EXPECT_EQ(transposed.t(), BkVector3());
}

TEST(BkTransform, IdentityAndValidity)
{
    EXPECT_TRUE(BkTransform::kIdentity.isIdentity(0));
    EXPECT_TRUE(BkTransform::createIdentity().isValid());
    for (int i = 0; i < 3; ++i) {
        BkTransform t;
        t.m[3][i] = 1e-9;
        // The bound is inclusive: an entry that is off by 1e-9 fails at tolerance 0 and passes at
        // exactly 1e-9.
        EXPECT_FALSE(t.isIdentity(0)) << i;
        EXPECT_TRUE(t.isIdentity(1e-9)) << i;
    }
    // The fourth column is not part of the identity test, but it is part of validity.
    BkTransform odd;
    odd.m[0][3] = 0.5;
    EXPECT_TRUE(odd.isIdentity(0));
    EXPECT_FALSE(odd.isValid());
    // resetUnused puts the fourth column back to what isValid expects.
    odd.resetUnused();
    EXPECT_TRUE(odd.isValid());
    EXPECT_TRUE(kA.isValid());
    EXPECT_FALSE(kA.isIdentity(1e-3));

    EXPECT_TRUE(kA == kA);
    BkTransform nudged = kA;
    nudged.m[2][1] += 1e-9;
    EXPECT_TRUE(kA != nudged);
    // The nudge of 1e-9 is enough for the exact comparison to differ and lies well within the
    // tolerance of 1e-8.
    EXPECT_TRUE(kA.isEqual(nudged, 1e-8));
    EXPECT_TRUE(nudged.isFinite());
    // Dividing zero by zero gives NaN. The transform is then unequal even to itself, so the
    // comparison has to go through the entries and may not shortcut on the address.
    nudged.m[1][1] = 0.0 / 0.0;
    EXPECT_FALSE(nudged.isFinite());
    EXPECT_FALSE(nudged == nudged);
}

TEST(BkTransform, MakeOrthonormalKeepsTheChosenAxis)
{
    // A sheared, scaled frame: each choice of axis keeps that axis's direction.
    const BkTransform sheared(2, 0.1, 0, 0, 0.3, 1.5, 0.2, 0, -0.1, 0.4, 0.9, 0, 7, 8, 9, 1);
    // The chosen row is only normalised while the other two are rebuilt around it. For axis 0 the
    // row (2, 0.1, 0) keeps its direction and is divided by its length, about 2.002. The
    // translation row (7, 8, 9) must come through unchanged.
    for (int axis = 0; axis < 3; ++axis) {
        BkTransform t = sheared;
        t.makeOrthonormal(axis);
        expectRotation(t, 1e-12);
        BkVector3 direction = sheared.axis(axis);
        direction.normalize();
        expectVectorNear(t.axis(axis), direction, 1e-12);
        EXPECT_EQ(t.t(), BkVector3(7, 8, 9));
    }
    // Rows 0 and 1 equal: the old row 2 takes row 1's place.
    BkTransform same;
    same.setRotation(BkVector3(1, 0, 0), BkVector3(1, 0, 0), BkVector3(0, 0, 1));
    same.makeOrthonormal(0);
    expectRotation(same, 1e-12);
    expectVectorNear(same.axis(0), BkVector3(1, 0, 0), 1e-15);
    expectVectorNear(same.axis(1), BkVector3(0, 0, 1), 1e-15);
    // The third axis completes a right-handed frame: (1, 0, 0) × (0, 0, 1) is (0, -1, 0).
    expectVectorNear(same.axis(2), BkVector3(0, -1, 0), 1e-15);
}

TEST(BkTransform, MakeRotationAlongADirection)
{
    BkTransform t = BkTransform::createTranslation(1, 2, 3);
    // The direction has length 2 and ends up as a unit x axis. The translation set beforehand must
    // survive.
    ASSERT_TRUE(t.makeRotation(BkVector3(0, 0, 2), 1e-6));
    expectVectorNear(t.axis(0), BkVector3(0, 0, 1), 1e-15);
    expectRotation(t, 1e-12);
    EXPECT_EQ(t.t(), BkVector3(1, 2, 3));
    // This call starts from the frame the previous one left, so the y axis it works against is no
    // longer (0, 1, 0).
    ASSERT_TRUE(t.makeRotation(BkVector3(3, 0.5, -1), 1e-6));
    expectRotation(t, 1e-12);

    // Refused: a too-short direction, or one along the current y axis.
    BkTransform r;
    EXPECT_FALSE(r.makeRotation(BkVector3(1e-9, 0, 0), 1e-6));
    EXPECT_FALSE(r.makeRotation(BkVector3(0, 5, 0), 1e-6));
    // A refused call leaves the transform as it was, so the caller can go on using it.
    EXPECT_TRUE(r.isIdentity(0));
}

TEST(BkTransform, LookAtFrames)
{
    const BkVector3 eye(1, 2, 3), center(4, 2, 3);
    struct Case {
        BkVector3 up;
    } cases[] = {{{0, 0, 1}}, {{0, 1, 0}}, {{1, 0, 0}}, {{-2, 0, 0}}};
    // The view runs along +x. The first two up vectors are perpendicular to it; the last two are
    // parallel to it and give no sideways direction, yet the result must still be a full rotation.
    for (const Case& c : cases) {
        const BkTransform t = BkTransform::createLookAt(eye, center, c.up);
        expectRotation(t, 1e-7);
        // The z axis points from the centre back to the eye.
        expectVectorNear(t.axis(2), BkVector3(-1, 0, 0), 1e-15);
        EXPECT_EQ(t.t(), eye);
    }
    const BkTransform t = BkTransform::createLookAt(eye, center, BkVector3(0, 0, 1));
    // This up vector is already perpendicular to the view, so it becomes the y axis unchanged.
    expectVectorNear(t.axis(1), BkVector3(0, 0, 1), 1e-15);
}

TEST(BkTransform, RotationsFromOtherDescriptions)
{
    const BkVector3 from(0, 0.6, 0.8), to(1, 0, 0);
    BkTransform t = BkTransform::createTranslation(5, 5, 5);
    t.makeFromRotatedVector(from, to);
    expectVectorNear(t.rotate(from), to, 1e-12);
    // Unlike makeRotation, this call clears the translation, here the (5, 5, 5) it started with.
    EXPECT_EQ(t.t(), BkVector3());
    EXPECT_TRUE(t.isValid());

    // rotateSelf turns after the current rotation, by |axis|·rad.
    BkTransform spun = kA;
    spun.rotateSelf(BkVector3(0, 0, 2), 0.25);
    BkTransform expected = kA;
    // The expected angle is the axis length times the argument: 2 · 0.25 = 0.5.
    expected.postCompound(turn(BkVector3(0, 0, 1), 0.5));
    expectRotationNear(spun, expected, 1e-12);
    EXPECT_EQ(spun.t(), kA.t());

    // Halfway between two frames: the half turn and the mean translation.
    const BkTransform a = turn(BkVector3(0, 0, 1), 0.0, BkVector3(0, 0, 0));
    const BkTransform b = turn(BkVector3(0, 0, 1), 1.0, BkVector3(2, 4, 6));
    BkTransform mid;
    mid.interpolate(a, b, 0.5);
    expectRotationNear(mid, turn(BkVector3(0, 0, 1), 0.5), 1e-12);
    expectVectorNear(mid.t(), BkVector3(1, 2, 3), 1e-15);
    BkTransform rotOnly = BkTransform::createTranslation(9, 9, 9);
    rotOnly.interpolateRotation(a, b, 0.25);
    expectRotationNear(rotOnly, turn(BkVector3(0, 0, 1), 0.25), 1e-12);
    // interpolateRotation writes the rotation part only, so the old translation stays.
    EXPECT_EQ(rotOnly.t(), BkVector3(9, 9, 9));
}

TEST(BkTransform, VelocitiesBetweenTwoPoses)
{
    const double dt = 1e-3;
    // Half turns about an axis with components of both signs: the largest diagonal entry
    // moves between x and y during the step, which flips the sign of the quaternion read.
    struct Case {
        BkTransform start;
        BkVector3 w;
    } cases[] = {{kA, {0.4, -1.0, 2.0}},
                 {turn(BkVector3(1, 0, 0), kPi), {0.4, -1.0, 2.0}},
                 {turn(BkVector3(1, -1, 0), kPi), {0.0, 0.0, 1.0}},
                 {turn(BkVector3(1, -1, 0), kPi), {0.0, 0.0, -1.0}}};
    for (const Case& c : cases) {
        const BkVector3& w = c.w;
        BkTransform end = c.start;
        // rotateSelf turns by |w|·dt after the current rotation, so w is expressed in the fixed
        // frame. For (0.4, -1, 2) the step is about 0.0023 radians.
        end.rotateSelf(w, dt);
        end.setTranslation(c.start.t() + BkVector3(1, 2, 3) * dt);
        BkVector3 v, omega;
        BkTransform::computeLinearVelocity(c.start, end, dt, v);
        BkTransform::computeAngularVelocity(c.start, end, dt, omega);
        expectVectorNear(v, BkVector3(1, 2, 3), 1e-9);
        // A sign flip left uncorrected would read as nearly a full turn within one step, thousands
        // of radians per second, far outside this tolerance.
        expectVectorNear(omega, w, 1e-3);
    }
}

TEST(BkTransform, DeterminantAndOuterProduct)
{
    EXPECT_NEAR(BkTransform::computeDeterminant3x3(kA), 1.0, 1e-12);
    const double a[3][3] = {{2, 0, 0}, {0, 3, 0}, {1, 1, 4}};
    // The matrix is lower triangular, so the determinant is the diagonal product 2 · 3 · 4 = 24.
    EXPECT_DOUBLE_EQ(BkTransform::computeDeterminant3x3(a), 24.0);
    const BkTransform o = BkTransform::outerProduct3x3(BkVector3(1, 2, 3), BkVector3(4, 5, 6));
    // The row comes from the first vector and the column from the second: 2 · 6 = 12, and below it
    // 3 · 4 = 12. With the roles swapped these entries would be 15 and 6.
    EXPECT_EQ(o.m[1][2], 12.0);
    EXPECT_EQ(o.m[2][0], 12.0);
    EXPECT_EQ(o.t(), BkVector3());
    EXPECT_EQ(o.m[3][3], 1.0);
}

TEST(BkTransform, CopyingAndAccess)
{
    float f[16];
    double d[16];
    kB.get(d);
    for (int i = 0; i < 16; ++i) {
        f[i] = static_cast<float>(d[i]);
    }
    BkTransform t;
    t.set(f);
    // The values went through float, which keeps about seven digits, so this comparison needs a
    // tolerance. The double path below is exact.
    EXPECT_TRUE(t.isEqual(kB, 1e-6));
    t.set(d);
    EXPECT_TRUE(t == kB);
    // Row 3 holds the translation, so (3, 1) is the y part of kB, 4. The next line writes through
    // the same operator.
    EXPECT_EQ(t(3, 1), 4.0);
    t(3, 1) = 5.0;
    EXPECT_EQ(t.constCast()[3][1], 5.0);
    BkVector3 x, y, z;
    kB.getRotation(x, y, z);
    BkTransform r;
    r.setRotation(x, y, z);
    expectRotationNear(r, kB, 0.0);
    EXPECT_EQ(r.t(), BkVector3());
}
