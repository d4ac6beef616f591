/*
 * Fires a sphere at a static one and looks at how the engine handles the impact within a step.
 * runContinuousCollision sets the reader's step index before each step, the universe calls the
 * reader back during it, and the loop then samples distance and velocity. The report runs it with
 * continuous collision and once more without, as a control.
 */
#include "Scene10ContinuousCollision.h"

#include <math.h>

#include "Bk/BkContactMaterial.h"
#include "Bk/BkSphere.h"

namespace Scene {

namespace {

// Also the length of SafeTimeReader::first, whose list of NAN must grow with it: entries left out
// become 0 and would pass for readings.
const int kSteps = 10;

// Keeps the collision-safe time of the first update of each step.
class SafeTimeReader : public Bk::BkUniverse::UpdateSubscriber {
public:
    void update(Bk::BkUniverse* u) override
    {
        // A step may update more than once when it is cut at an impact; NaN marks an empty slot,
        // so later updates do not overwrite the first.
        if (isnan(first[step]))
            first[step] = u->getCollisionSafeTime();
    }
    int step = 0;
    double first[kSteps] = {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN};
};

} // namespace

ContinuousCollisionRun runContinuousCollision(bool continuous)
{
    ContinuousCollisionRun run;
    World world;
    Bk::BkUniverse* u = world.universe;
    u->setGravity(0, 0, 0);
    u->getContactMaterial(nullptr, nullptr)->setRestitution(run.restitution);
    world.frame->setContinuousCollisionDetection(continuous);
    Bk::BkPart* target = staticPart(u, new Bk::BkSphere(0.2), Bk::BkVector3(0, 0, 0));
    Bk::BkPart* shot = body(u, 0.1, new Bk::BkSphere(0.05), Bk::BkVector3(-2, 0, 0));
    shot->setFastMoving(continuous);
    shot->setLinearVelocity(run.shotSpeed, 0, 0);

    SafeTimeReader reader;
    u->addUpdateSubscriber(&reader);
    for (int i = 1; i <= kSteps; ++i) {
        reader.step = i - 1;
        world.steps(1);
        const double d = (shot->getPosition() - target->getPosition()).norm();
        run.minDistance = fmin(run.minDistance, d);
        if (i == 2)
            run.distanceAfterStep2 = d;
        // Holds on to the first reversal, since impactStep is no longer negative afterwards.
        if (run.impactStep < 0 && shot->getLinearVelocity()[0] < 0) {
            run.impactStep = i;
            run.safeTimeAtImpact = reader.first[i - 1];
        }
    }
    run.endSpeed = shot->getLinearVelocity()[0];
    // The reader is a local declared after world and is destroyed before it, so it is unsubscribed
    // first.
    u->removeUpdateSubscriber(&reader);
    return run;
}

Report continuousCollisionReport()
{
    const ContinuousCollisionRun run = runContinuousCollision(true);
    Report report("Scene 10: continuous collision");
    const double v = run.shotSpeed, e = run.restitution;
    report.within("v_x after the impact, m/s = -e*v", run.endSpeed, -e * v, 0.1 * e * v);
    report.above("smallest distance of the centres at a step's end, m (radii 0.2 + 0.05)", run.minDistance, 0.24);
    // Without an impact the time is NaN, which fails this check and the next. The expected value
    // is 0.75 / 60 = 0.0125 s, against a step of 1/60 s.
    report.below("collision-safe time in the impact step's first update, s", run.safeTimeAtImpact, kTimeStep);
    // From x = -1 after step 1 the surfaces meet after (1 - 0.25) / v.
    report.within("that safe time, s = (1 - 0.25) / v", run.safeTimeAtImpact, 0.75 / v, 0.075 / v);
    // 0.25 is the sum of the radii. Unhindered, the shot would be at x = 0 after two steps, a full
    // overlap of 0.25.
    const ContinuousCollisionRun control = runContinuousCollision(false);
    report.above("without continuous collision: overlap after step 2, m", 0.25 - control.distanceAfterStep2, 0.05);
    return report;
}

} // namespace Scene
