// Elevation under a point and of a resting box over lists of obstacle parts.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkElevation.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkPlane.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "MessageCapture.h"
#include "BkPartTestSupport.h"

#include <float.h>
#include <math.h>

using namespace Bk;

namespace {

const double kNone = -DBL_MAX;

class Elevation : public PartInUniverse {
protected:
    const BkPart* staticPart(BkGeometry* shape, const BkTransform& at = BkTransform())
    {
        BkPart* p = add<BkPart>(1);
        p->addCollisionGeometry(new BkCollisionGeometry(shape));
        p->setControl(BkPart::kControlStatic);
        p->setTransform(at);
        return p;
    }
    static BkTransform translation(double x, double y, double z)
    {
        BkTransform t;
        t.setTranslation(x, y, z);
        return t;
    }
    double pointElevation(double x, double y, double z, std::vector<const BkPart*> parts, double* n = nullptr,
                          int up = 2)
    {
        double pos[3] = {x, y, z};
        return BkElevation::getObjectListPositionElevation(pos, up, parts.data(), (int)parts.size(), n);
    }
    // The z = 0.2·x ramp over 4 × 4 cells of 0.5 from the origin.
    static BkHeightField* ramp()
    {
        BkArray<double> heights;
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 4; ++i)
                heights.push_back(0.2 * 0.5 * i);
        return new BkHeightField(4, 4, 0.5, 0.5, 0.0, 0.0, heights);
    }
};

TEST_F(Elevation, NothingBelow)
{
    double n[3] = {7, 7, 7};
    EXPECT_EQ(kNone, pointElevation(0, 0, 0, {}, n));
    EXPECT_EQ(7, n[0]);
    BkPart* off = add<BkPart>(1);
    BkCollisionGeometry* cg = new BkCollisionGeometry(new BkPlane());
    off->addCollisionGeometry(cg);
    cg->setCollisionEnabled(false);
    EXPECT_EQ(kNone, pointElevation(0, 0, 0, {off}, n));
    EXPECT_EQ(0, n[0]);
    EXPECT_EQ(0, n[2]);
    // The probe spans -1000 to 1000 only.
    const BkPart* high = staticPart(new BkBox(1, 1, 1), translation(0, 0, 1500));
    EXPECT_EQ(kNone, pointElevation(0, 0, 0, {high}));
    MessageCapture capture;
    EXPECT_EQ(kNone, pointElevation(0, 0, 0, {high}, nullptr, 3));
    EXPECT_EQ("BkElevation: the up axis must be 0, 1 or 2.\n", capture.warnings.back().text);
}

TEST_F(Elevation, PlaneAndStackedBoxes)
{
    const BkPart* ground = staticPart(new BkPlane());
    double n[3];
    EXPECT_NEAR(0.0, pointElevation(0.3, 0.4, 2, {ground}, n), 1e-12);
    EXPECT_NEAR(1.0, n[2], 1e-12);
    const BkPart* lower = staticPart(new BkBox(1, 1, 1), translation(0, 0, 0.5));
    const BkPart* upper = staticPart(new BkBox(1, 1, 1), translation(0, 0, 1.5));
    EXPECT_NEAR(2.0, pointElevation(0.1, 0.1, 0, {lower, upper}), 1e-12);
    EXPECT_NEAR(2.0, pointElevation(0.1, 0.1, 0, {upper, lower, ground}), 1e-12);
}

TEST_F(Elevation, UprightHeightFieldByItsOwnElevation)
{
    const BkPart* field = staticPart(ramp(), translation(1, 0, 0.5));
    double n[3];
    EXPECT_NEAR(0.5 + 0.2 * 0.8, pointElevation(1.8, 0.7, 0, {field}, n), 1e-12);
    const double len = sqrt(1 + 0.2 * 0.2);
    EXPECT_NEAR(-0.2 / len, n[0], 1e-12);
    EXPECT_NEAR(1 / len, n[2], 1e-12);
}

TEST_F(Elevation, HeightFieldBesideThePointAddsNothing)
{
    // Tilted 0.02 rad, inside the upright tolerance: the direct path is asked, and beside the grid
    // it has no surface to give.
    BkTransform tilt;
    tilt.rotateSelf(BkVector3(0.02, 0, 0), 1.0);
    const BkPart* field = staticPart(ramp(), tilt);
    double n[3] = {7, 7, 7};
    EXPECT_EQ(kNone, pointElevation(-3, 0.5, 0, {field}, n));
    EXPECT_EQ(0, n[0]);
    EXPECT_EQ(0, n[1]);
    EXPECT_EQ(0, n[2]);
    // With a floor below, the floor answers.
    const BkPart* ground = staticPart(new BkBox(10, 10, 1), translation(0, 0, -1.5));
    EXPECT_NEAR(-1.0, pointElevation(-3, 0.5, 0, {field, ground}, n), 1e-12);
    EXPECT_NEAR(1.0, n[2], 1e-12);
}

TEST_F(Elevation, UncreatedTerrainAddsNothing)
{
    // A terrain mesh not yet created answers its limit; that is no surface.
    MessageCapture capture;
    const BkPart* terrain = staticPart(new BkTriangleMeshUVGrid(0));
    const BkPart* ground = staticPart(new BkPlane());
    double n[3];
    EXPECT_EQ(kNone, pointElevation(0, 0, 0, {terrain}, n));
    EXPECT_NEAR(0.0, pointElevation(0, 0, 0, {terrain, ground}, n), 1e-12);
    EXPECT_NEAR(1.0, n[2], 1e-12);
    EXPECT_EQ("BkTriangleMeshUVGrid::getElevation: terrain not created.", capture.warnings.back().text);
}

TEST_F(Elevation, TiltedHeightFieldIsNotAskedDirectly)
{
    // Tilted 0.1 rad about x, beyond the tolerance: the field is probed with the ray, which gives
    // no direct elevation of the grid's own (the upright one would answer its height here).
    BkTransform tilt;
    tilt.rotateSelf(BkVector3(0.1, 0, 0), 1.0);
    const BkPart* upright = staticPart(ramp());
    const BkPart* tilted = staticPart(ramp(), tilt);
    EXPECT_NEAR(0.2 * 1.0, pointElevation(1.0, 1.0, 0, {upright}), 1e-12);
    const double h = pointElevation(1.0, 1.0, 0, {tilted});
    EXPECT_NE(0.2 * 1.0, h);
}

TEST_F(Elevation, BoxRestsOnTheFloor)
{
    const BkPart* ground = staticPart(new BkBox(10, 10, 1), translation(0, 0, -0.5));
    double lo[3] = {-0.5, -0.3, 2}, hi[3] = {0.5, 0.3, 2.4};
    const double fine = (hi[2] - lo[2]) / 200;
    const double rest = BkElevation::getObjectListBBoxElevation(lo, hi, 2, &ground, 1);
    EXPECT_NEAR(0.0, rest, fine + 1e-9);
    const BkPart* aside = staticPart(new BkBox(1, 1, 1), translation(50, 0, 0));
    EXPECT_EQ(kNone, BkElevation::getObjectListBBoxElevation(lo, hi, 2, &aside, 1));
    EXPECT_EQ(kNone, BkElevation::getObjectListBBoxElevation(lo, hi, 2, &aside, 0));
}

TEST_F(Elevation, BoxRestsAgainstAWallAlongX)
{
    // The wall's face is at x = 0; the box comes down along x onto it.
    const BkPart* wall = staticPart(new BkBox(1, 4, 4), translation(-0.5, 0, 0));
    double lo[3] = {3, -0.2, -0.2}, hi[3] = {3.5, 0.2, 0.2};
    const double fine = (hi[0] - lo[0]) / 200;
    EXPECT_NEAR(0.0, BkElevation::getObjectListBBoxElevation(lo, hi, 0, &wall, 1), fine + 1e-9);
}

} // namespace
