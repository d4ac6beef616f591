// A convex mesh with a margin against a plane: the grown surface, not the polyhedron inside
// it, is what meets the plane.

#include "QocConvexPairsFixture.h"

namespace {

using namespace cvxpair;

class QocConvexMeshPlaneMargin : public ConvexPairs {};

// The plane test lifts the lowest point by a single-precision 0.001.
const double kLift = (double)0.001f;

// A unit cube grown by f = 0.01 whose grown bottom face lies `gap` above the plane z = 0 (the
// cube's own bottom face f higher): the separation is gap plus the lift, and the contacts lie
// on the grown face's corners where they meet the plane.
TEST_F(QocConvexMeshPlaneMargin, TheGrownFaceMeetsThePlane)
{
    const double f = 0.01;
    for (double gap : {-0.004, -0.0005, 0.0005, 0.004}) {
        SCOPED_TRACE(gap);
        Rig rig(hull(box(0.5), f), QocPlaneCreate(), 8);
        place(rig.tm1, 0.1, 0.2, 0.5 + f + gap);
        const int touch = rig.run();
        if (gap > 0) {
            EXPECT_EQ(touch, 0);
            continue;
        }
        ASSERT_EQ(touch, 1);
        ASSERT_GE(rig.count(), 4);
        for (int i = 0; i < rig.count(); ++i) {
            EXPECT_NEAR(rig.at(i).separation, gap + kLift, 1e-9) << i;
            EXPECT_NEAR(rig.position(i)[2], 0.0, 1e-9) << i;
            EXPECT_NEAR(fabs(rig.position(i)[0] - 0.1), 0.5, 1e-9) << i;
            EXPECT_NEAR(fabs(rig.position(i)[1] - 0.2), 0.5, 1e-9) << i;
        }
    }
}

} // namespace
