/*
 * Checks how an axis-aligned box grows and how it follows a rigid transform, first against values
 * worked out by hand, then by a round trip and by testing each corner at an oblique angle.
 */
#include "Bk/BkBoundingBox.h"

#include "Bk/BkBoundingSphere.h"
#include "Bk/BkTransform.h"
#include "bk/BkGeometryTestUtil.h"

#include <gtest/gtest.h>

using Bk::BkBoundingBox;
using Bk::BkBoundingSphere;
using Bk::BkTransform;
using Bk::BkVector3;
using namespace BkGeometryTest;

TEST(BkBoundingBox, GrowingByBoxesAndSpheres)
{
    BkBoundingBox b;
    EXPECT_FALSE(b.isValid());
    // Growing an invalid box has to yield exactly the argument, with nothing left of the default
    // bounds.
    b.expandBy(BkBoundingBox(BkVector3(0, 0, 0), BkVector3(1, 2, 3)));
    EXPECT_EQ(b.mMin, BkVector3(0, 0, 0));
    EXPECT_EQ(b.mMax, BkVector3(1, 2, 3));
    b.expandBy(BkBoundingBox(BkVector3(-1, 1, 1), BkVector3(0, 5, 2)));
    EXPECT_EQ(b.mMin, BkVector3(-1, 0, 0));
    EXPECT_EQ(b.mMax, BkVector3(1, 5, 3));
    // The sphere spans 0.5 to 3.5 in x and -1.5 to 1.5 in y and z, so only the upper x and the
    // lower y and z move.
    b.expandBy(BkBoundingSphere(BkVector3(2, 0, 0), 1.5));
    EXPECT_EQ(b.mMin, BkVector3(-1, -1.5, -1.5));
    EXPECT_EQ(b.mMax, BkVector3(3.5, 5, 3));
    EXPECT_EQ(b.getBBSize(), BkVector3(4.5, 6.5, 4.5));
    EXPECT_TRUE(b.isValid());
}

TEST(BkBoundingBox, QuarterTurnAboutZSwapsXAndY)
{
    BkBoundingBox b(BkVector3(1, 0, 0), BkVector3(3, 1, 4));
    const BkTransform tm = turn(BkVector3(0, 0, 1), kPi / 2, BkVector3(10, 0, 0));
    b.transform(tm);
    expectVectorNear(b.getBBSize(), BkVector3(1, 2, 4), 1e-12);
    // The centre (2, 0.5, 2) turns to (−0.5, 2, 2), then moves by the translation.
    expectVectorNear((b.mMin + b.mMax) * 0.5, BkVector3(9.5, 2, 2), 1e-12);
}

TEST(BkBoundingBox, InverseTransformUndoesQuarterTurns)
{
    const BkBoundingBox start(BkVector3(-1, 2, 0.5), BkVector3(3, 2.5, 4));
    const BkVector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const BkVector3& axis : axes) {
        // Quarter turns map axes onto axes, so the box stays tight and the round trip is exact up
        // to rounding; at other angles each transform would enlarge it.
        for (int quarter = 1; quarter <= 3; ++quarter) {
            const BkTransform tm = turn(axis, quarter * kPi / 2, BkVector3(1, -2, 3));
            BkBoundingBox b = start;
            b.transform(tm);
            b.inverseTransform(tm);
            expectVectorNear(b.mMin, start.mMin, 1e-12);
            expectVectorNear(b.mMax, start.mMax, 1e-12);
        }
    }
}

TEST(BkBoundingBox, TransformedBoxHoldsTheTransformedCorners)
{
    const BkBoundingBox start(BkVector3(-1, 2, 0.5), BkVector3(3, 2.5, 4));
    const BkTransform tm = turn(BkVector3(1, 2, -0.5), 0.7, BkVector3(1, -2, 3));
    BkBoundingBox b = start;
    b.transform(tm);
    // Undoing the inverse has to equal applying the transform, which ties the two methods together
    // at an angle where the box grows.
    BkBoundingBox viaInverse = start;
    BkTransform inverse;
    inverse.inverseOf(tm);
    viaInverse.inverseTransform(inverse);
    expectVectorNear(viaInverse.mMin, b.mMin, 1e-12);
    expectVectorNear(viaInverse.mMax, b.mMax, 1e-12);
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the upper or lower bound of one axis: i = 5 gives upper x, lower y,
        // upper z.
        const BkVector3 c((i & 1) ? start.mMax[0] : start.mMin[0], (i & 2) ? start.mMax[1] : start.mMin[1],
                          (i & 4) ? start.mMax[2] : start.mMin[2]);
        const BkVector3 p = tm.transform(c);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(p[k], b.mMin[k] - 1e-12);
            EXPECT_LE(p[k], b.mMax[k] + 1e-12);
        }
    }
}
