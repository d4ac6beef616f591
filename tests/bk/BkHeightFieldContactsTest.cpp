// Bodies on a 64 × 64-cell height field in a universe: a box dropped onto a flat field comes to
// rest on it, and a solid sphere rolls down a field sloped at 10° as a rolling ball does.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkUniverse.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace Bk;

namespace {

const double kG = 9.80665, kStep = 1.0 / 60.0;

class BkHeightFieldContacts : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        frame = BkFrame::instance();
        universe = &frame->getUniverse();
        frame->setTimeStep(kStep);
        universe->setGravity(0, 0, -kG);
    }
    void TearDown() override { BkFrame::release(); }

    // A static 64 × 64-cell field of unit cells from (−32, −32) with heights h(x).
    template <class H> void field(H h)
    {
        BkArray<double> heights;
        for (int j = 0; j <= 64; ++j)
            for (int i = 0; i <= 64; ++i)
                heights.push_back(h(-32.0 + i));
        BkPart* part = new BkPart();
        part->setControl(BkPart::kControlStatic);
        part->addCollisionGeometry(new BkCollisionGeometry(new BkHeightField(64, 64, 1, 1, -32, -32, heights)));
        universe->addPart(part);
    }
    BkPart* body(BkGeometry* shape, double x, double y, double z)
    {
        BkPart* part = new BkPart(1.0);
        part->addCollisionGeometry(new BkCollisionGeometry(shape));
        part->setPosition(x, y, z);
        universe->addPart(part);
        return part;
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            frame->step();
    }

    BkFrame* frame = nullptr;
    BkUniverse* universe = nullptr;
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
    BkContactMaterial* material = universe->getContactMaterial(nullptr, nullptr);
    material->setFrictionModel(BkMaterialBase::kFrictionAxisLinear, BkMaterialBase::kFrictionModelScaledBox);
    material->setFrictionCoefficient(BkMaterialBase::kFrictionAxisLinear, 1.0);
    material->setRestitution(0);
    // Resting on the slope: the centre r along the surface's normal from the point under it.
    BkPart* ball = body(new BkSphere(r), -r * sin(angle), 0.0, r * cos(angle));
    steps(60);
    // Rolling without slipping: a = (5/7)·g·sin θ down the slope (−x); after 1 s, v = a·t.
    const double a = 5.0 / 7.0 * kG * sin(angle);
    const BkVector3 v = ball->getLinearVelocity();
    EXPECT_NEAR(a * 1.0, -(v[0] * cos(angle) + v[2] * sin(angle)), 0.03 * a);
    // And it stays on the surface: no speed along the normal.
    EXPECT_NEAR(0.0, -v[0] * sin(angle) + v[2] * cos(angle), 0.01 * a);
}

} // namespace
