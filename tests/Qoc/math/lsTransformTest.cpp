/*
 * Checks rigid transforms and 3-vectors against independent calculations. Random transforms and
 * points come from seeded generators, and each composition is judged by where it sends a point
 * compared with applying its parts one after the other. The same composition is then compared,
 * entry by entry, with the C matrix routine on copied memory, which ties the two layouts together.
 * Vector operations are checked on small values worked out by hand.
 */
#include "math/lsTransform.h"
#include "math/lsVec3.h"

#include "QoMath.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>

namespace {

// A random rigid transform: rotation from a random unit quaternion, translation in [-5, 5]³.
lsTransform randomTransform(std::mt19937& rng)
{
    std::normal_distribution<double> n;
    std::uniform_real_distribution<double> u(-5, 5);
    // Four normal deviates scaled to unit length give a rotation with no preferred direction.
    double q[4] = {n(rng), n(rng), n(rng), n(rng)};
    const double len = sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& c : q)
        c /= len;
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    // Rows are the images of the axes under the rotation of q.
    const double R[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                            {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                            {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
    lsTransform t;
    for (int i = 0; i < 3; ++i)
        t.setAxis(i, lsVec3(R[i][0], R[i][1], R[i][2]));
    t.setTranslation(lsVec3(u(rng), u(rng), u(rng)));
    // The layout test copies and compares all 16 entries, so the fourth column has to hold proper
    // values too.
    t.resetFourthColumn();
    return t;
}

lsVec3 randomPoint(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-3, 3);
    return lsVec3(u(rng), u(rng), u(rng));
}

void expectNear(const lsVec3& a, const lsVec3& b)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-12) << i;
}

// Every composition is checked by where it sends points, against applying its parts in turn.
TEST(lsTransform, CompositionsApplyTheirPartsInTheirNamedOrder)
{
    // A fixed seed repeats the same trials in each run.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 50; ++trial) {
        const lsTransform A = randomTransform(rng), B = randomTransform(rng);
        const lsVec3 p = randomPoint(rng);
        lsTransform c;
        c.thisIsFirstThenSecond(A, B);
        expectNear(c.transform(p), B.transform(A.transform(p)));
        c.thisIsInverseFirstThenSecond(A, B);
        expectNear(c.transform(p), B.transform(A.inverseTransform(p)));
        c.thisIsFirstThenInverseSecond(A, B);
        expectNear(c.transform(p), B.inverseTransform(A.transform(p)));
        c.thisIsInverseThat(B);
        expectNear(c.transform(p), B.inverseTransform(p));
        // Also checks the inverse by a round trip, without relying on inverseTransform.
        expectNear(B.transform(c.transform(p)), p);
        // This composition reads its first operand from c itself, so c has to be A beforehand.
        c = A;
        c.thisIsThisThenInverseThat(B);
        expectNear(c.transform(p), B.inverseTransform(A.transform(p)));
        // Directions ignore the translation.
        expectNear(A.transformWithoutTranslate(p), A.transform(p) - A.t());
        expectNear(A.inverseTransformWithoutTranslate(A.transformWithoutTranslate(p)), p);

        // An operand may be the result itself.
        lsTransform self = A;
        self.thisIsFirstThenSecond(self, B);
        expectNear(self.transform(p), B.transform(A.transform(p)));
    }
}

TEST(lsTransform, SharesTheLayoutOfQoMatrix4)
{
    std::mt19937 rng(11);
    lsTransform A = randomTransform(rng), B = randomTransform(rng);
    QoMatrix4 a, b, ab;
    // A raw copy works only while both types store 4 by 4 entries of the same type in the same
    // order.
    memcpy(a, A.m, sizeof a);
    memcpy(b, B.m, sizeof b);
    QoMatrix4TMCompound(ab, a, b);
    lsTransform c;
    c.thisIsFirstThenSecond(lsTransformFrom(a), lsTransformFrom(b));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(c.m[i][j], ab[i][j], 1e-12) << i << j;
}

TEST(lsVec3, Operations)
{
    const lsVec3 a(1, 2, 3), b(-2, 0.5, 4);
    // Exact comparison is fine, as these values and their products have exact binary forms; the
    // sum is 11.
    EXPECT_EQ(a.dot(b), -2 + 1 + 12);
    const lsVec3 c = a.cross(b);
    EXPECT_NEAR(c.dot(a), 0.0, 1e-12);
    EXPECT_NEAR(c.dot(b), 0.0, 1e-12);
    // The components come to 6.5, -10 and 4.5.
    expectNear(c, lsVec3(2 * 4 - 3 * 0.5, 3 * -2 - 1 * 4, 1 * 0.5 - 2 * -2));
    lsVec3 d = a;
    // normalize returns the length before scaling.
    EXPECT_NEAR(d.normalize(), sqrt(14.0), 1e-12);
    EXPECT_NEAR(d.norm(), 1.0, 1e-12);
    lsVec3 zero(0, 0, 0);
    // A zero vector returns 0 and stays as it is, so no division by zero spreads NaNs.
    EXPECT_EQ(zero.normalize(), 0.0);
    EXPECT_EQ(zero, lsVec3(0, 0, 0));
    expectNear(2.0 * a - b / 2.0, lsVec3(3, 3.75, 4));
}

} // namespace
