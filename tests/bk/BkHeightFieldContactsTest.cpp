// Bodies on a 64 × 64-cell height field in a universe: a box dropped onto a flat field comes to
// rest on it, and a solid sphere rolls down a field sloped at 10° as a rolling ball does.

#include "BkFloorFixture.h"

#include "Bk/BkBox.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkSphere.h"

using namespace Bk;

namespace {

class BkHeightFieldContacts : public BkFloorTest::BkFloorFixture {
protected:
    // A static 64 × 64-cell field of unit cells from (−32, −32) with heights h(x).
    template <class H> void field(H h)
    {
        BkArray<double> heights;
        for (int j = 0; j <= 64; ++j)
            for (int i = 0; i <= 64; ++i)
                heights.push_back(h(-32.0 + i));
        floor(new BkHeightField(64, 64, 1, 1, -32, -32, heights));
    }
};

TEST_F(BkHeightFieldContacts, DroppedBoxComesToRestOnAFlatField)
{
    field([](double) { return 0.0; });
    BkPart* box = body(new BkBox(1, 1, 1), 0.3, -0.2, 1.5);
    steps(120);
    const BkVector3 p = box->getPosition();
    // At rest on its face: centre half its height up, within the pair's contact tolerance.
    EXPECT_NEAR(0.5, p[2], 2e-3);
    const BkVector3 v = box->getLinearVelocity();
    EXPECT_LT(sqrt(v.dot(v)), 1e-3);
}

TEST_F(BkHeightFieldContacts, SolidSphereRollsDownATenDegreeSlope)
{
    const double angle = 10.0 * M_PI / 180.0, r = 0.5;
    field([&](double x) { return tan(angle) * x; });
    rollingMaterial();
    // Resting on the slope: the centre r along the surface's normal from the point under it.
    BkPart* ball = body(new BkSphere(r), -r * sin(angle), 0.0, r * cos(angle));
    steps(60);
    expectRolledOneSecond(ball, angle);
}

} // namespace
