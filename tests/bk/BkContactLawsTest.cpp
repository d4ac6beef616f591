// Coulomb friction on a slope and restitution of a bouncing ball through the bridge's
// contacts, checked against their closed forms.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSphere.h"
#include "BkPartTestSupport.h"

#include <math.h>

using namespace Bk;

namespace {

typedef BkMaterialBase M;
const double g = 9.80665;
const double kPi = 3.14159265358979323846;

class ContactLaws : public PartInUniverse {
protected:
    // The contact material of the default material with itself.
    BkContactMaterial* contact()
    {
        BkMaterial* m = universe->getMaterialTable()->getDefaultMaterial();
        return universe->getContactMaterial(m, m);
    }
    // A static ground plane through the origin turned by theta about y.
    void ground(double theta)
    {
        BkPart* p = add<BkPart>(0);
        p->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
        p->setOrientationQuaternion(cos(theta / 2), 0, sin(theta / 2), 0);
        p->setControl(BkPart::kControlStatic);
    }
};

// A 1 x 1 x 0.2 box on the ground turned by theta, the slope running along the first
// friction direction: below atan(mu) it stays put, above it slides down at
// g (sin theta - mu cos theta) without tipping; without friction it slides at g sin theta.
TEST_F(ContactLaws, BoxOnASlopeFollowsCoulomb)
{
    const double mu = 0.5;
    struct Case {
        double degrees;
        M::FrictionModel model;
    };
    const Case cases[] = {{20, M::kFrictionModelScaledBox}, {24, M::kFrictionModelScaledBox},
                          {30, M::kFrictionModelScaledBox}, {35, M::kFrictionModelScaledBox},
                          {45, M::kFrictionModelScaledBox}, {30, M::kFrictionModelNone}};
    for (const Case& c : cases) {
        SetUp();
        const double theta = c.degrees * kPi / 180;
        universe->setAutoSleep(false);
        BkContactMaterial* cm = contact();
        cm->setFrictionModel(M::kFrictionAxisLinear, c.model);
        cm->setFrictionCoefficient(M::kFrictionAxisLinear, mu);
        ground(theta);
        // Downhill along the slope and its normal.
        const BkVector3 down(cos(theta), 0, -sin(theta));
        const BkVector3 normal(sin(theta), 0, cos(theta));
        BkPart* b = add<BkPart>(1);
        b->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 0.2)));
        b->setOrientationQuaternion(cos(theta / 2), 0, sin(theta / 2), 0);
        b->setPosition(0.1 * normal[0], 0, 0.1 * normal[2]);
        const int settle = (int)(0.1 / h + 0.5), run = (int)(2.0 / h + 0.5);
        step(settle);
        const BkVector3 p0 = b->getPosition();
        const double v0 = b->getLinearVelocity().dot(down);
        step(run);
        const BkVector3 p1 = b->getPosition();
        const double v1 = b->getLinearVelocity().dot(down);
        const double slid = (p1 - p0).dot(down);
        const double mus = c.model == M::kFrictionModelNone ? 0 : mu;
        const double a = g * (sin(theta) - mus * cos(theta));
        if (a < 0) {
            EXPECT_LT(fabs(slid), 0.001) << c.degrees << " degrees";
        } else {
            EXPECT_NEAR((v1 - v0) / (run * h), a, 0.03 * a) << c.degrees << " degrees, model " << c.model;
        }
        // Not tipped: the box's z axis stays on the slope's normal.
        const BkVector3 z = b->getTransform().rotate(BkVector3(0, 0, 1));
        EXPECT_GT(z.dot(normal), cos(1e-2)) << c.degrees << " degrees";
        TearDown();
    }
}

// A ball of radius 0.5 dropped from 1 m above the ground at a step of 1 ms rises again to
// e^2 times that height; without restitution it does not rise.
TEST_F(ContactLaws, BallBouncesToESquaredTheHeight)
{
    for (double e : {0.0, 0.5, 0.8}) {
        SetUp();
        frame->setTimeStep(0.001);
        h = frame->getTimeStep();
        universe->setAutoSleep(false);
        BkContactMaterial* cm = contact();
        cm->setRestitution(e);
        cm->setRestitutionThreshold(0.1);
        ground(0);
        BkPart* ball = add<BkPart>(1);
        ball->addCollisionGeometry(new BkCollisionGeometry(new BkSphere(0.5)));
        const double drop = 1.0;
        ball->setPosition(0, 0, 0.5 + drop);
        // Fall, bounce and rise: the apex after the first contact.
        bool bounced = false;
        double apex = 0;
        for (int s = 0; s < 2000; ++s) {
            step();
            const double vz = ball->getLinearVelocity()[2];
            bounced |= vz > 0;
            if (bounced)
                apex = fmax(apex, ball->getPosition()[2] - 0.5);
            if (bounced && vz < 0 && e > 0)
                break;
        }
        if (e == 0)
            EXPECT_LT(apex, 0.001);
        else
            EXPECT_NEAR(apex, e * e * drop, 0.05 * e * e * drop) << "e " << e;
        TearDown();
    }
}

} // namespace
