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

#include <vector>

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

// A ball of radius 0.1 dropped from 1 m at the frame's step. A step can carry the ball up to
// its reach v h into the ground before the contact sees it, and correcting that depth must
// not push it back out faster than restitution allows. Leaving from that depth at e times
// its speed there, it rises to e^2 times the height it fell from, give or take the reach;
// the energy g z + v^2 / 2 at the apexes never grows (a stepped apex lies within a step's
// gravity term g^2 h^2 of the exact one); without restitution it does not rise past the reach.
TEST_F(ContactLaws, BallDroppedAtTheFrameStepReboundsNoHigherThanItsRestitutionAllows)
{
    const double r = 0.1, drop = 1.0;
    for (double e : {0.0, 0.5, 0.8, 1.0}) {
        SCOPED_TRACE(e);
        SetUp();
        universe->setAutoSleep(false);
        contact()->setRestitution(e);
        ground(0);
        BkPart* ball = add<BkPart>(1);
        ball->addCollisionGeometry(new BkCollisionGeometry(new BkSphere(r)));
        ball->setPosition(0, 0, r + drop);
        // The apexes' heights above the ground and energies per unit mass, from the drop on,
        // and the highest the ball gets once it has met the ground.
        std::vector<double> height{drop}, energy{g * drop};
        double top = 0, topEnergy = 0, previousVz = 0, afterImpact = -r;
        bool met = false;
        for (int s = 0; s < (int)(6 / h) && height.size() < 5; ++s) {
            step();
            const double z = ball->getPosition()[2] - r, vz = ball->getLinearVelocity()[2];
            met |= vz >= 0;
            if (met) {
                afterImpact = fmax(afterImpact, z);
            }
            if (vz > 0 && z > top) {
                top = z;
                topEnergy = g * z + vz * vz / 2;
            }
            if (previousVz > 0 && vz <= 0) {
                height.push_back(top);
                energy.push_back(topEnergy);
                top = 0;
            }
            previousVz = vz;
        }
        ASSERT_TRUE(met);
        EXPECT_LE(afterImpact, e * e * drop + sqrt(2 * g * drop) * h);
        ASSERT_GE(height.size(), e > 0 ? 5u : 1u);
        for (size_t k = 1; k < height.size(); ++k) {
            const double reach = sqrt(2 * g * height[k - 1]) * h;
            EXPECT_LE(height[k], e * e * height[k - 1] + reach) << "bounce " << k;
            EXPECT_GE(height[k], e * e * height[k - 1] - reach) << "bounce " << k;
            EXPECT_LE(energy[k], energy[k - 1] + g * g * h * h) << "bounce " << k;
        }
        TearDown();
    }
}

// Five spheres of restitution 1 in a row with 2 cm between neighbours and no gravity: the
// first, thrown at the others, hands its speed down the row. Each impact of equal masses
// swaps their velocities, so the far ball leaves with the incoming speed and no more, the
// momentum stays m v and the kinetic energy never exceeds m v^2 / 2.
TEST_F(ContactLaws, ElasticRowOfSpheresHandsOnTheIncomingSpeedAndNoMore)
{
    const double r = 0.1, gap = 0.02, v = 1.0;
    universe->setAutoSleep(false);
    universe->setGravity(0, 0, 0);
    contact()->setRestitution(1);
    std::vector<BkPart*> balls;
    for (int i = 0; i < 5; ++i) {
        BkPart* b = add<BkPart>(1);
        b->addCollisionGeometry(new BkCollisionGeometry(new BkSphere(r)));
        b->setPosition(i * (2 * r + gap), 0, 0);
        balls.push_back(b);
    }
    balls[0]->setLinearVelocity(v, 0, 0);
    const double m = balls[0]->getMass(), energy0 = m * v * v / 2;
    double worstEnergy = 0, worstMomentum = 0;
    for (int s = 0; s < (int)(2 / h); ++s) {
        step();
        double energy = 0, momentum = 0;
        for (BkPart* b : balls) {
            const BkVector3 u = b->getLinearVelocity();
            energy += b->getMass() * u.dot(u) / 2;
            momentum += b->getMass() * u[0];
        }
        worstEnergy = fmax(worstEnergy, energy);
        worstMomentum = fmax(worstMomentum, fabs(momentum - m * v));
    }
    EXPECT_LE(worstEnergy, energy0 * (1 + 1e-6));
    EXPECT_LT(worstMomentum, 1e-9);
    const double far = balls.back()->getLinearVelocity()[0];
    EXPECT_LE(far, v * (1 + 1e-6));
    EXPECT_GE(far, 0.99 * v);
    for (size_t i = 0; i + 1 < balls.size(); ++i) {
        EXPECT_LT(fabs(balls[i]->getLinearVelocity()[0]), 0.01 * v) << "ball " << i;
    }
}

} // namespace
