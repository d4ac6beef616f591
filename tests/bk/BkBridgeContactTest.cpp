// Parts resting, stacking, sliding and bouncing on a static ground through the bridge's
// contacts, checked against the closed forms of rigid-body contact with Coulomb friction.

#include "Bk/BkBox.h"
#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSphere.h"
#include "BkPartTestSupport.h"

#include <math.h>

using namespace Bk;

namespace {

const double g = 9.80665;

class BridgeContact : public PartInUniverse {
protected:
    // A static ground plane z = 0.
    BkPart* ground()
    {
        BkPart* p = add<BkPart>(0);
        p->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
        p->setControl(BkPart::kControlStatic);
        return p;
    }
    BkPart* box(double mass, double dx, double dy, double dz, const BkVector3& at)
    {
        BkPart* p = add<BkPart>(mass);
        p->addCollisionGeometry(new BkCollisionGeometry(new BkBox(dx, dy, dz)));
        p->setPosition(at[0], at[1], at[2]);
        return p;
    }
    // Friction and restitution of the default material with itself.
    BkContactMaterial* defaultContact()
    {
        BkMaterial* m = universe->getMaterialTable()->getDefaultMaterial();
        return universe->getContactMaterial(m, m);
    }
    static double deepest(const BkPart* p)
    {
        double d = 0;
        for (auto it = p->dynamicsContactBegin(); it != p->dynamicsContactEnd(); ++it)
            d = fmax(d, (*it)->getPenetration());
        return d;
    }
    // Angle between the part's z axis and the world's.
    static double tilt(const BkPart* p)
    {
        const BkTransform& t = p->getTransform();
        BkVector3 z = t.rotate(BkVector3(0, 0, 1));
        return acos(fmin(1.0, fmax(-1.0, z[2])));
    }
};

TEST_F(BridgeContact, UnitBoxComesToRestOnTheGround)
{
    ground();
    BkPart* b = box(1, 1, 1, 1, BkVector3(0, 0, 0.5));
    // Box faces report their submerged corners only: the face at rest on the plane touches
    // once it has fallen for one step, by g h^2.
    step(2);
    EXPECT_EQ(b->getContactCount(), 4);
    EXPECT_LE(deepest(b), g * h * h + 1e-9);
    step(598);
    const BkVector3 p = b->getPosition();
    EXPECT_LT(sqrt(p[0] * p[0] + p[1] * p[1] + (p[2] - 0.5) * (p[2] - 0.5)), 0.001);
    EXPECT_LT(tilt(b), 1e-4);
}

// Ten unit boxes set 1 mm into each other and into the ground, so that every face touches
// from the first step: each comes to rest at 0.5 + k, the compliance leaving 1e-8 m under
// the weight of the boxes above.
TEST_F(BridgeContact, TenBoxStackHoldsItsHeights)
{
    ground();
    universe->setAutoSleep(false);
    BkPart* boxes[10];
    for (int k = 0; k < 10; ++k)
        boxes[k] = box(1, 1, 1, 1, BkVector3(0, 0, 0.499 + 0.999 * k));
    double worst = 0;
    for (int s = 0; s < 600; ++s) {
        step();
        for (BkPart* b : boxes)
            worst = fmax(worst, deepest(b));
    }
    for (int k = 0; k < 10; ++k) {
        const BkVector3 p = boxes[k]->getPosition();
        EXPECT_NEAR(p[2], 0.5 + k, 0.001) << "box " << k;
        EXPECT_NEAR(p[0], 0, 0.001) << "box " << k;
        EXPECT_NEAR(p[1], 0, 0.001) << "box " << k;
        EXPECT_LT(tilt(boxes[k]), 1e-3) << "box " << k;
    }
    EXPECT_LE(worst, 0.001 + 1e-9);
}

// A box started along x on flat ground decelerates at mu g and stops after v^2 / (2 mu g).
TEST_F(BridgeContact, SlidingBoxStopsAfterTheCoulombDistance)
{
    for (double mu : {0.2, 0.5}) {
        SetUp();
        ground();
        BkContactMaterial* cm = defaultContact();
        cm->setFrictionModel(BkMaterialBase::kFrictionAxisLinear, BkMaterialBase::kFrictionModelScaledBox);
        cm->setFrictionCoefficient(BkMaterialBase::kFrictionAxisLinear, mu);
        universe->setAutoSleep(false);
        BkPart* b = box(1, 1, 1, 1, BkVector3(0, 0, 0.5));
        step();
        const double v0 = 5;
        b->setLinearVelocity(v0, 0, 0);
        const double x0 = b->getPosition()[0];
        const int n = 30;
        step(n);
        const double v = b->getLinearVelocity()[0];
        EXPECT_NEAR((v0 - v) / (n * h), mu * g, 0.02 * mu * g) << "mu " << mu;
        step(static_cast<int>(2 * v0 / (mu * g) / h));
        EXPECT_NEAR(b->getPosition()[0] - x0, v0 * v0 / (2 * mu * g), 0.03 * v0 * v0 / (2 * mu * g)) << "mu " << mu;
        TearDown();
    }
}

} // namespace
