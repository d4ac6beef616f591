// Distance queries between geometries and parts, and from a point to a surface.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkDistance.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSphere.h"
#include "MessageCapture.h"
#include "BkPartTestSupport.h"
#include "QocInteractions.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRGHeightField.h"
#include "QocSphere.h"

#include <float.h>
#include <math.h>

using namespace Bk;

namespace {

class Distance : public PartInUniverse {
protected:
    // The geometry sits at the part's origin, so placing the part places the centre of the sphere.
    BkPart* sphereAt(double x, double y, double z, double r = 1.0)
    {
        BkPart* p = add<BkPart>(1);
        p->addCollisionGeometry(new BkCollisionGeometry(new BkSphere(r)));
        p->setControl(BkPart::kControlStatic);
        p->setPosition(x, y, z);
        return p;
    }
    // Takes the first geometry without a check, so the part must have at least one.
    static BkCollisionGeometry* only(const BkPart* p) { return *p->getCollisionGeometries().begin(); }
};

TEST_F(Distance, PartsWithoutGeometries)
{
    BkPart* a = add<BkPart>(1);
    BkPart* b = add<BkPart>(1);
    BkDistanceResult r;
    // The tag is a marker: with nothing to measure, the lower bound is written as DBL_MAX but the
    // tag must stay 7.
    r.tag0 = 7;
    r.collisionGeometry0 = nullptr;
    EXPECT_EQ(DBL_MAX, distance(a, b, &r));
    EXPECT_EQ(DBL_MAX, r.distanceLB);
    EXPECT_EQ(7, r.tag0);
}

TEST_F(Distance, TwoUnitSpheresFiveApart)
{
    BkPart* a = sphereAt(0, 0, 0);
    BkPart* b = sphereAt(5, 0, 0);
    BkDistanceResult r;
    // Gap = centre distance − r0 − r1.
    EXPECT_NEAR(5.0 - 1 - 1, distance(a, b, &r), 1e-9);
    // Index 0 of the result belongs to the first argument. The facing points are x = 0 + 1 = 1 and
    // x = 5 - 1 = 4.
    EXPECT_EQ(only(a), r.collisionGeometry0);
    EXPECT_NEAR(1.0, r.point0[0], 1e-9);
    EXPECT_NEAR(4.0, r.point1[0], 1e-9);
    BkDistanceRequest q = {0, DBL_MAX, 0};
    // The arguments are swapped, so point 0 now lies on the sphere at x = 5, at 5 - 1 = 4.
    EXPECT_NEAR(3.0, approximateDistance(only(b), only(a), &q, &r), 1e-9);
    EXPECT_EQ(only(b), r.collisionGeometry0);
    EXPECT_NEAR(4.0, r.point0[0], 1e-9);
}

TEST_F(Distance, ResultFollowsTheArgumentOrder)
{
    // The table holds box against sphere: asking sphere first swaps the pair.
    BkPart* s = sphereAt(0, 0, 0);
    BkPart* bp = add<BkPart>(1);
    bp->addCollisionGeometry(new BkCollisionGeometry(new BkBox(2, 2, 2)));
    bp->setControl(BkPart::kControlStatic);
    bp->setPosition(5, 0, 0);
    BkDistanceResult r;
    // The box is 2 wide, so its near face is at x = 4 and the gap is 3. If the swap of the pair
    // were not undone in the result, point 0 would be that face instead of x = 1.
    EXPECT_NEAR(5.0 - 1 - 1, distance(only(s), only(bp), &r), 1e-9);
    EXPECT_EQ(only(s), r.collisionGeometry0);
    EXPECT_NEAR(1.0, r.point0[0], 1e-9);

    // Two geometries of one part: the parts are equal, the geometries still decide.
    BkPart* one = add<BkPart>(1);
    BkCollisionGeometry* ball = new BkCollisionGeometry(new BkSphere(1));
    BkCollisionGeometry* block = new BkCollisionGeometry(new BkBox(2, 2, 2));
    BkTransform t;
    t.makeTranslation(BkVector3(0, 10, 0));
    ball->setTransformRelative(t);
    t.makeTranslation(BkVector3(0, 15, 0));
    block->setTransformRelative(t);
    one->addCollisionGeometry(ball);
    one->addCollisionGeometry(block);
    // The ball's top is at y = 10 + 1 = 11 and the block's lower face at y = 15 - 1 = 14. Point 0
    // must change from one to the other with the order, while the distance stays 3.
    for (int order = 0; order < 2; ++order) {
        BkCollisionGeometry* g0 = order ? block : ball;
        BkCollisionGeometry* g1 = order ? ball : block;
        EXPECT_NEAR(5.0 - 1 - 1, distance(g0, g1, &r), 1e-9);
        EXPECT_EQ(g0, r.collisionGeometry0);
        EXPECT_EQ(g1, r.collisionGeometry1);
        EXPECT_NEAR(order ? 14.0 : 11.0, r.point0[1], 1e-9);
    }
}

// A uniformly sloped field z = a·x + b·y of 4 × 4 cells of 4: points 0.3 above and below it
// along its normal, whose foot lies well inside the triangle under them.
TEST_F(Distance, PointToHeightFieldIsSigned)
{
    const double a = 0.2, b = -0.1, size = 4, x0 = -8, y0 = -8;
    BkArray<double> heights;
    // Four cells a side need five heights a side, stored with x running fastest. The field then
    // covers -8 to 8 in both directions.
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i)
            heights.push_back(a * (x0 + i * size) + b * (y0 + j * size));
    BkCollisionGeometry field(new BkHeightField(4, 4, size, size, x0, y0, heights));
    const double len = sqrt(1 + a * a + b * b);
    const BkVector3 n(-a / len, -b / len, 1 / len);
    // This is the point (-3, 1.2) with height 0.2 · (-3) - 0.1 · 1.2 = -0.72, which is 1 and 1.2
    // into a cell of side 4.
    const BkVector3 foot(x0 + size + 1.0, y0 + 2 * size + 1.2, a * (x0 + size + 1.0) + b * (y0 + 2 * size + 1.2));
    // The preset lies far from the foot, so a closest point that was not written fails the
    // comparison.
    BkVector3 closest(9, 9, 9);
    EXPECT_NEAR(0.3, distancePointSurface(&field, foot + n * 0.3, &closest), 1e-6);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(foot[k], closest[k], 1e-6);
    // Below the surface the distance turns negative, and the closest point is optional, so null is
    // accepted.
    EXPECT_NEAR(-0.3, distancePointSurface(&field, foot - n * 0.3, nullptr), 1e-6);
}

TEST_F(Distance, UnsupportedPointQueriesAnswerTheLargestDouble)
{
    MessageCapture capture;
    BkCollisionGeometry plane(new BkPlane());
    EXPECT_EQ(DBL_MAX, distancePointSurface(&plane, BkVector3(0, 0, 1)));
    EXPECT_FALSE(capture.warnings.empty());
    // The composite is given no geometry, and its name is set because the warning quotes it. The
    // plane has already warned, hence the look at the last message.
    BkCompositeCollisionGeometry composite;
    composite.setName("hollow");
    EXPECT_EQ(DBL_MAX, distancePointSurface(&composite, BkVector3(0, 0, 1)));
    EXPECT_EQ("Bk::distancePointSurface: cg with name 'hollow' does not have a geometry.\n",
              capture.warnings.back().text);
    // A supported shape follows the two refusals: a unit sphere seen from z = 2 is 1 away, with
    // its closest point at z = 1.
    BkCollisionGeometry ball(new BkSphere(1));
    BkVector3 c;
    EXPECT_NEAR(2.0 - 1.0, distancePointSurface(&ball, BkVector3(0, 0, 2), &c), 1e-12);
    EXPECT_NEAR(1.0, c[2], 1e-12);
}

} // namespace
