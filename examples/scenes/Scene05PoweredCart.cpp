/*
 * Builds the same driven cart in two worlds, with and without the collision rules. The first world
 * runs for one step, to show that chassis and wheels do collide when nothing exempts them. The
 * second runs for 180 steps and supplies the speed, tilt and ground clearance measures. Both go
 * through buildCart, so the rules are the only difference between them.
 */
#include "Scene05PoweredCart.h"

#include <math.h>

#include "Bk/BkBox.h"
#include "Bk/BkCollisionRule.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkHinge.h"

namespace Scene {

namespace {

// One turn a second at this radius gives a rim speed of 2*pi*0.3, about 1.885 m/s.
const double kRadius = 0.3, kOmega = 2 * M_PI;

struct Cart {
    Bk::BkPart* ground = nullptr;
    Bk::BkPart* chassis = nullptr;
    Bk::BkPart* wheels[4] = {};
};

// The cart at rest on the ground, wheels driven; with rules, no chassis-wheel collisions.
Cart buildCart(Bk::BkUniverse* universe, bool rules)
{
    Cart cart;
    cart.ground = ground(universe);
    // The chassis is 0.4 m high and centred at 0.3, so its underside clears the ground by 0.1 m.
    cart.chassis = body(universe, 10, new Bk::BkBox(2, 1, 0.4), Bk::BkVector3(0, 0, 0.3));
    Bk::BkUniverse::CollisionRuleVector exemptions;
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the end and bit 1 the side: i = 2 gives (-0.7, 0.55, 0.3). A wheel 0.2
        // m wide centred at y = 0.55 reaches in to 0.45, inside the chassis' half width of 0.5.
        const double at[3] = {i & 1 ? 0.7 : -0.7, i & 2 ? 0.55 : -0.55, 0.3}, axis[3] = {0, 1, 0};
        Bk::BkPart* wheel = body(universe, 1, new Bk::BkCylinder(kRadius, 0.2), Bk::BkVector3(at[0], at[1], at[2]));
        // Its axis, local z, turned 90 degrees about x to lie along the hinge's y.
        Bk::BkTransform tm = wheel->getTransform();
        tm.setRotation(Bk::BkVector3(1, 0, 0), Bk::BkVector3(0, 0, 1), Bk::BkVector3(0, -1, 0));
        wheel->setTransform(tm);
        Bk::BkHinge* hinge = new Bk::BkHinge(cart.chassis, wheel, at, axis);
        hinge->setMotorMaximumForce(0, 50);
        hinge->setMotorDesiredVelocity(0, kOmega);
        hinge->setControl(0, Bk::BkConstraint::kControlMotorized);
        universe->addConstraint(hinge);
        exemptions.push_back(Bk::BkCollisionRule(cart.chassis, wheel, false, Bk::BkCollisionRule::PriorityPart));
        cart.wheels[i] = wheel;
        Bk::BkContactMaterial* grip = pairMaterial(universe, wheel, "wheel", cart.ground, "ground");
        grip->setFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinear, Bk::BkMaterialBase::kFrictionModelScaledBox);
        grip->setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, 1.0);
    }
    if (rules)
        universe->addCollisionRules(exemptions);
    return cart;
}

} // namespace

Report poweredCart(const Options& options)
{
    Report report("scene 5, powered cart");
    // The block ends the control world's life before the measured world is built; only the contact
    // count outlives it.
    int overlapContacts = 0;
    {
        World control(options);
        const Cart cart = buildCart(control.universe, false);
        control.steps(1);
        for (Bk::BkPart* wheel : cart.wheels)
            overlapContacts += contactsBetween(control.universe, cart.chassis, wheel);
    }
    World world(options);
    const Cart cart = buildCart(world.universe, true);
    const int steps = 180;
    int groundTouches = 0;
    for (int step = 1; step <= steps; ++step) {
        world.steps(1);
        // Summed over the whole run, so a touch at any step fails the check, even if the cart ends
        // clear of the ground.
        groundTouches += contactsBetween(world.universe, cart.chassis, cart.ground);
    }
    const Bk::BkVector3 v = cart.chassis->getLinearVelocity();
    const double rim = kOmega * kRadius;
    // The magnitude ignores direction, so the sideways component is bounded separately below.
    const double speed = sqrt(v.dot(v));
    // The angle between the chassis' up axis (its transform's third row) and the world's.
    const Bk::BkTransform& tm = cart.chassis->getTransform();
    // Zero when upright, and still correct beyond 90 degrees, where the up axis' z component turns
    // negative.
    const double tilt = atan2(hypot(tm.m[2][0], tm.m[2][1]), tm.m[2][2]);
    report.within("chassis speed after 3 s (m/s), omega*r", speed, rim, 0.05 * rim);
    report.below("chassis sideways speed (m/s)", fabs(v[1]), 0.01 * rim);
    report.below("chassis tilt (rad)", tilt, 2 * M_PI / 180);
    report.holds("the chassis never touches the ground", groundTouches == 0);
    report.above("chassis-wheel contacts after step 1 without the rules", overlapContacts, 0);
    return report;
}

} // namespace Scene
