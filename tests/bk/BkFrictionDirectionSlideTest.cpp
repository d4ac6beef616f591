// A box sliding on the ground whose contacts take their primary friction direction from a
// subscriber: the friction of each contact axis acts along the direction it was given.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkFrictionDirectionPerpendicularToAxisSub.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPlane.h"
#include "BkPartTestSupport.h"

#include <math.h>

using namespace Bk;

namespace {

class FrictionDirectionSlide : public PartInUniverse {};

// Perpendicular to the box's x axis on the ground is y: the primary axis, frictionless here,
// lies along y, and the secondary axis, with mu = 0.5, along x. The sideways speed stays
// while the speed along x falls at mu g.
TEST_F(FrictionDirectionSlide, FrictionActsAlongTheSubscribersDirection)
{
    const double mu = 0.5;
    BkPart* ground = add<BkPart>(0);
    ground->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
    ground->setControl(BkPart::kControlStatic);
    BkMaterial* m = universe->getMaterialTable()->getDefaultMaterial();
    BkContactMaterial* cm = universe->getContactMaterial(m, m);
    cm->setFrictionModel(BkMaterialBase::kFrictionAxisLinear, BkMaterialBase::kFrictionModelScaledBox);
    cm->setFrictionCoefficient(BkMaterialBase::kFrictionAxisLinearPrimary, 0);
    cm->setFrictionCoefficient(BkMaterialBase::kFrictionAxisLinearSecondary, mu);
    universe->setAutoSleep(false);

    BkPart* box = add<BkPart>(1);
    box->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
    box->setPosition(0, 0, 0.5);
    box->setFrictionDirectionSubscriber(new BkFrictionDirectionPerpendicularToAxisSub(0));
    step();
    const double vx = 6, vy = 2;
    box->setLinearVelocity(vx, vy, 0);
    const int n = static_cast<int>(1 / h);
    step(n);
    const double g = -universe->getGravity()[2];
    const BkVector3 v = box->getLinearVelocity();
    EXPECT_NEAR(v[1], vy, 0.01 * vy);
    EXPECT_NEAR((vx - v[0]) / (n * h), mu * g, 0.02 * mu * g);
}

} // namespace
