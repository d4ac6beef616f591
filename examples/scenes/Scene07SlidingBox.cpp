/*
 * Slides a box over the ground once per friction coefficient and checks the motion against mu*g.
 * runSlidingBox builds its own World, lets the box fall asleep, pushes it, and samples it after
 * each step into a SlidingBoxRun. slidingBoxReport turns two such runs into checks with tolerances
 * relative to the closed forms.
 */
#include "Scene07SlidingBox.h"

#include <math.h>

#include "Bk/BkBox.h"
#include "Bk/BkContactMaterial.h"

namespace Scene {

SlidingBoxRun runSlidingBox(double mu)
{
    SlidingBoxRun run;
    run.mu = mu;
    World world;
    Bk::BkUniverse* u = world.universe;
    ground(u);
    // Replaces the 0.5 that World's constructor puts on this same default material, so it has to
    // come after the World is built.
    u->getContactMaterial(nullptr, nullptr)->setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, mu);
    Bk::BkPart* box = body(u, 1, new Bk::BkBox(1, 1, 1), Bk::BkVector3(0, 0, 0.5));

    world.steps(30);
    run.asleepBeforePush = !box->isDynamicsAwake();
    box->setLinearVelocity(run.pushSpeed, 0, 0);
    run.awakeAfterSetVelocity = box->isDynamicsAwake();
    // The velocity is set again once the box is awake, so the measured slide starts at pushSpeed
    // whatever became of the one set during sleep.
    box->wakeDynamics(true);
    box->setLinearVelocity(run.pushSpeed, 0, 0);
    const double x0 = box->getPosition()[0];

    // Least squares of v_x against t over the steps inside the window.
    double n = 0, st = 0, sv = 0, stt = 0, stv = 0;
    // One and a half times the ideal stopping time v/(mu*g), plus 30 steps, so the loop runs past
    // the stop; mu must be above zero.
    const int steps = static_cast<int>(1.5 * run.pushSpeed / (mu * kGravity) / kTimeStep) + 30;
    for (int i = 1; i <= steps; ++i) {
        world.steps(1);
        const double v = box->getLinearVelocity()[0], t = i * kTimeStep;
        if (v < 4.5 && v > 0.5) {
            n += 1;
            st += t;
            sv += v;
            stt += t * t;
            stv += t * v;
        }
        const Bk::BkVector3 z = box->getTransform().axis(2);
        // Rounding can push z[2] slightly above 1, where acos gives NaN; the clamp makes that a
        // tilt of 0.
        run.maxTilt = fmax(run.maxTilt, acos(fmin(1.0, z[2])));
        run.maxHeightError = fmax(run.maxHeightError, fabs(box->getPosition()[2] - 0.5));
    }
    // Samples (t, v) of (1, 4) and (2, 3) give (2*10 - 3*7) / (2*5 - 3*3) = -1, a deceleration of
    // 1. With no sample in the window this is 0/0, and the NaN fails the report's check.
    run.deceleration = -(n * stv - st * sv) / (n * stt - st * st);
    run.distance = box->getPosition()[0] - x0;
    run.endSpeed = box->getLinearVelocity().norm();
    return run;
}

Report slidingBoxReport()
{
    Report report("Scene 7: sliding box");
    for (double mu : {0.2, 0.5}) {
        const SlidingBoxRun run = runSlidingBox(mu);
        // The label tells just these two values apart, so a further coefficient in the loop needs
        // its own text.
        const std::string at = std::string(" (mu ") + (mu == 0.2 ? "0.2)" : "0.5)");
        const double stop = run.pushSpeed * run.pushSpeed / (2 * mu * kGravity);
        report.holds(("asleep after 30 steps, a set velocity alone does not wake it" + at).c_str(),
                     run.asleepBeforePush && !run.awakeAfterSetVelocity);
        report.within(("deceleration, m/s^2 = mu*g" + at).c_str(), run.deceleration, mu * kGravity,
                      0.02 * mu * kGravity);
        report.within(("stopping distance, m = v^2/(2*mu*g)" + at).c_str(), run.distance, stop, 0.03 * stop);
        report.below(("tilt, rad" + at).c_str(), run.maxTilt, 0.01);
        report.below(("height from 0.5, m" + at).c_str(), run.maxHeightError, 0.002);
    }
    return report;
}

} // namespace Scene
