#include "Scene06Bounce.h"

#include <math.h>

#include "Bk/BkContactMaterial.h"
#include "Bk/BkSphere.h"

namespace Scene {

namespace {

const double kBallRadius = 0.5, kDropHeight = 1.0;

// The height of the ball's bottom at the apex of its first rebound (0 when it never rises
// again after touching down), over 1500 steps of 1 ms; and how deep its contact was when it
// first appeared.
double firstRebound(const Options& options, double restitution, double* landingDepth)
{
    World world(options);
    world.frame->setTimeStep(0.001);
    Bk::BkPart* floor = ground(world.universe);
    Bk::BkPart* ball =
        body(world.universe, 1, new Bk::BkSphere(kBallRadius), Bk::BkVector3(0, 0, kBallRadius + kDropHeight));
    Bk::BkContactMaterial* material = pairMaterial(world.universe, ball, "ball", floor, "ground");
    material->setRestitution(restitution);
    material->setRestitutionThreshold(0.1);

    bool landed = false, rising = false;
    double apex = 0;
    for (int step = 1; step <= 1500; ++step) {
        world.steps(1);
        const double bottom = ball->getPosition()[2] - kBallRadius;
        const double vz = ball->getLinearVelocity()[2];
        if (!landed) {
            landed = contactsBetween(world.universe, ball, nullptr) > 0;
            *landingDepth = deepestContact(world.universe);
            continue;
        }
        if (vz > 0)
            rising = true;
        apex = fmax(apex, bottom);
        if (rising && vz <= 0)
            break;
    }
    return apex;
}

} // namespace

Report bounce(const Options& options)
{
    Report report("scene 6, bounce");
    const double e = 0.5, h = 0.001;
    double depth = 0, depthInelastic = 0;
    report.within("first rebound's apex with restitution 0.5 (m), e^2*h", firstRebound(options, e, &depth),
                  e * e * kDropHeight, 0.05 * e * e * kDropHeight);
    // Falling at sqrt(2*g*h) it moves at most that much times a step into the ground before
    // the contact shows.
    report.below("contact depth when it appears (m), sqrt(2*g*h)*dt", depth, sqrt(2 * kGravity * kDropHeight) * h);
    report.below("first rebound's apex with restitution 0 (m)", firstRebound(options, 0, &depthInelastic), 0.005);
    return report;
}

} // namespace Scene
