// The box fitter: fixed-axes, principal-axes and searched boxes against boxes known in
// advance, and the search's guarantees on seeded clouds.

#include "../../bk/src/BkPrimitiveFit.h"

#include "Bk/BkRandomNumberGenerator.h"

#include "BkPrimitiveFitTestUtil.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>
#include <vector>

using namespace Bk;
using namespace Bk::PrimitiveFit;
using namespace BkFitTest;

namespace {

Points view(const std::vector<BkVector3>& p) { return Points(p.data(), p.size()); }

bool sameBox(const OrientedBox& a, const OrientedBox& b)
{
    return a.mTM == b.mTM && a.mDim[0] == b.mDim[0] && a.mDim[1] == b.mDim[1] && a.mDim[2] == b.mDim[2];
}

} // namespace

// A box's own corners in lexicographic order: on each axis the first extremal corners face
// each other, the torque vanishes, and phase 1 turns about random axes; under one seed the
// search repeats itself exactly.
TEST(BkOrientedBoxFit, VanishingTorqueTurnsAboutARandomAxis)
{
    const std::vector<BkVector3> corners = boxCorners(BkVector3(1, 2, 3));
    OrientedBox box(1, 2, 3, BkTransform::kIdentity);
    BkVector3 vMax[3], vMin[3];
    box.computeSmallestEnclosingFixedAxes(view(corners), false, vMax, vMin);
    double torque = -1.0;
    const BkVector3 axis = box.determineVolumeMinimizingRotation(vMin, vMax, &torque);
    EXPECT_EQ(torque, 0.0);
    EXPECT_EQ(axis.norm(), 0.0);

    BkRandomStaticSeed(17);
    const BkVector3 r1 = OrientedBox::_computeRandomAxis();
    BkRandomStaticSeed(17);
    EXPECT_EQ(OrientedBox::_computeRandomAxis(), r1);
    EXPECT_NEAR(r1.norm(), 1.0, 1e-15);

    OrientedBox first(box), second(box);
    BkRandomStaticSeed(4);
    first.computeSmallestEnclosingIterative(view(corners), BkGeometry::kNoAxis, false);
    BkRandomStaticSeed(4);
    second.computeSmallestEnclosingIterative(view(corners), BkGeometry::kNoAxis, false);
    EXPECT_TRUE(sameBox(first, second));
    EXPECT_NEAR(first.getHalfSurfaceArea(), 11.0, 1e-12) << "the corners' own box is the smallest";
}

TEST(BkOrientedBoxFit, FixedAxesExtentsAndTies)
{
    // Ties: the earlier point stays extremal.
    const std::vector<BkVector3> tied = {BkVector3(1, 0, 0), BkVector3(1, 5, 0), BkVector3(-1, 0, 2),
                                         BkVector3(-1, 5, 2)};
    OrientedBox box(1, 1, 1, BkTransform::kIdentity);
    BkVector3 vMax[3], vMin[3];
    box.computeSmallestEnclosingFixedAxes(view(tied), false, vMax, vMin);
    EXPECT_EQ(vMax[0], tied[0]);
    EXPECT_EQ(vMin[0], tied[2]);
    EXPECT_EQ(vMax[1], tied[1]);
    EXPECT_EQ(vMin[1], tied[0]);
    EXPECT_EQ(box.mDim[0], 2.0);
    EXPECT_EQ(box.mDim[1], 5.0);
    EXPECT_EQ(box.mDim[2], 2.0);
    EXPECT_EQ(box.center(), BkVector3(0, 2.5, 1));

    // A locked centre: twice the larger distance from it, also with every point on one side.
    OrientedBox locked(1, 1, 1, BkTransform::createTranslation(3, 0, 0));
    locked.computeSmallestEnclosingFixedAxes(view(tied), true, vMax, vMin);
    EXPECT_EQ(locked.mDim[0], 8.0);
    EXPECT_EQ(locked.mDim[1], 10.0);
    EXPECT_EQ(locked.mDim[2], 4.0);
    EXPECT_EQ(locked.center(), BkVector3(3, 0, 0));
}

// Equal points give a zero box and coplanar ones a flat box; the search then returns at once.
// (The plane is z = 1, whose normal the principal axes find exactly.)
TEST(BkOrientedBoxFit, DegenerateCloudsSkipTheSearch)
{
    std::mt19937 rng(2);
    const std::vector<BkVector3> equal(5, BkVector3(1, -1, 2));
    const std::vector<BkVector3> flat = placed(cloud(kDisc, 50, 1.0, rng), BkTransform::createTranslation(0, 0, 1));
    for (const std::vector<BkVector3>* points : {&equal, &flat}) {
        OrientedBox box(1, 1, 1, BkTransform::kIdentity);
        box.computeSmallestEnclosingPCA(view(*points), false);
        const OrientedBox before(box);
        box.computeSmallestEnclosingIterative(view(*points), BkGeometry::kNoAxis, false);
        EXPECT_TRUE(sameBox(box, before));
        EXPECT_LT(box.getVolume(), 1e-14);
    }
    OrientedBox same(1, 1, 1, BkTransform::kIdentity);
    same.computeSmallestEnclosingPCA(view(equal), false);
    EXPECT_EQ(same.mDim[0] + same.mDim[1] + same.mDim[2], 0.0);
}

// The corners of a turned 1 × 2 × 3 box: the search finds that box, as closely as the
// principal axes (a Jacobi solver stopping at off-diagonal norm 0.001) and the walk's
// shrinking turns allow; a locked y axis stays.
TEST(BkOrientedBoxFit, TurnedBoxCornersGiveTheirBox)
{
    std::mt19937 rng(9);
    for (int trial = 0; trial < 5; ++trial) {
        const BkTransform R = randomTurn(rng, BkVector3(1, -2, 4));
        const std::vector<BkVector3> corners = placed(boxCorners(BkVector3(1, 2, 3)), R);
        BkRandomStaticSeed(trial);
        OrientedBox box(1, 1, 1, BkTransform::kIdentity);
        box.computeSmallestEnclosingPCA(view(corners), false);
        box.computeSmallestEnclosingIterative(view(corners), BkGeometry::kNoAxis, false);
        EXPECT_NEAR(box.getVolume(), 6.0, 6e-3);
        expectRigid(box.mTM, 1e-12);
        for (int i = 0; i < 3; ++i) {
            // The axis of extent d is ± R's axis of that extent.
            const int k = box.mDim[i] < 1.5 ? 0 : box.mDim[i] < 2.5 ? 1 : 2;
            EXPECT_NEAR(fabs(box.axis(i).dot(R.axis(k))), 1.0, 1e-5);
        }
        EXPECT_EQ(outsideBox(corners, box.mTM, box.mDim), 0);

        OrientedBox turning(1, 1, 1, R);
        turning.setAxis(0, BkQuaternion(R.axis(1), 0.4).rotate(R.axis(0)));
        turning.setAxis(2, BkQuaternion(R.axis(1), 0.4).rotate(R.axis(2)));
        const BkVector3 y = turning.axis(1);
        BkVector3 vMax[3], vMin[3];
        turning.computeSmallestEnclosingFixedAxes(view(corners), false, vMax, vMin);
        turning.computeSmallestEnclosingIterative(view(corners), BkGeometry::kYAxis, false);
        EXPECT_LT((turning.axis(1) - y).norm(), 1e-12);
        EXPECT_NEAR(turning.getHalfSurfaceArea(), 11.0, 1e-2) << "the search about y finds the box";
        EXPECT_EQ(outsideBox(corners, turning.mTM, turning.mDim), 0);
    }
}

// Seeded clouds: every point inside, a rigid frame, and never a larger area than the
// principal-axes box the search starts from.
TEST(BkOrientedBoxFit, SearchedBoxesHoldTheirClouds)
{
    for (CloudKind kind : {kBall, kBlock}) {
        for (int count : {10, 100, 1000, 10000}) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << ", " << count << " points");
            std::mt19937 rng(count * 3 + kind);
            const BkTransform R = randomTurn(rng, BkVector3(-2, 5, 1));
            const std::vector<BkVector3> points = placed(cloud(kind, count, 1.5, rng), R);
            for (bool locked : {false, true}) {
                OrientedBox box(1, 1, 1, BkTransform::createTranslation(R.t()));
                box.computeSmallestEnclosingPCA(view(points), locked);
                const double startArea = box.getHalfSurfaceArea();
                BkRandomStaticSeed(count);
                box.computeSmallestEnclosingIterative(view(points), BkGeometry::kNoAxis, locked);
                EXPECT_LE(box.getHalfSurfaceArea(), startArea);
                expectRigid(box.mTM, 1e-12);
                EXPECT_EQ(outsideBox(points, box.mTM, box.mDim), 0);
                if (locked) {
                    EXPECT_EQ(box.center(), R.t());
                }
            }
        }
    }
}

TEST(BkOrientedBoxFit, AllAxesLockedSearchIsRefused)
{
    const std::vector<BkVector3> corners = boxCorners(BkVector3(1, 2, 3));
    OrientedBox box(1, 2, 3, BkTransform::kIdentity);
    const OrientedBox before(box);
    MessageCapture messages;
    box.computeSmallestEnclosingIterative(view(corners), BkGeometry::kAllAxes, false);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0].text,
              "OrientedBox::computeSmallestEnclosingIterative: locking all axes is not supported.\n");
    EXPECT_TRUE(sameBox(box, before));
}
