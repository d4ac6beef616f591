#include "Scene04ChainOverBox.h"

#include <math.h>

#include "Bk/BkBallAndSocket.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionRule.h"
#include "Bk/BkConstraintFriction.h"
#include "Bk/BkSolverParameters.h"

namespace Scene {

namespace {

// How deep the deepest corner of a link of the given half sizes lies inside the box
// (negative when every corner is outside it).
double cornerDepth(const Bk::BkPart* link, const double* half, const Bk::BkPart* box, double boxHalf)
{
    const Bk::BkTransform& tm = link->getTransform();
    const Bk::BkTransform& boxTm = box->getTransform();
    double deepest = -1e300;
    for (int c = 0; c < 8; ++c) {
        Bk::BkVector3 corner = tm.t();
        for (int i = 0; i < 3; ++i)
            corner += tm.axis(i) * ((c >> i & 1) ? half[i] : -half[i]);
        const Bk::BkVector3 local = boxTm.inverseTransform(corner);
        double depth = 1e300;
        for (int i = 0; i < 3; ++i)
            depth = fmin(depth, boxHalf - fabs(local[i]));
        deepest = fmax(deepest, depth);
    }
    return deepest;
}

} // namespace

Report chainOverBox(const Options& options)
{
    Report report("scene 4, chain over a box");
    const int links = 6, steps = 600, lateSteps = 300, restSteps = 15;
    const double half[3] = {0.25, 0.05, 0.05};
    World world(options);
    ground(world.universe);
    Bk::BkPart* anchor = staticPart(world.universe, nullptr, Bk::BkVector3(0, 0, 2));
    Bk::BkPart* box = staticPart(world.universe, new Bk::BkBox(1, 1, 1), Bk::BkVector3(1.25, 0, 1.4));
    Bk::BkPart* chain[links];
    Bk::BkBallAndSocket* joints[links];
    for (int i = 0; i < links; ++i) {
        chain[i] = body(world.universe, 0.5, new Bk::BkBox(0.5, 0.1, 0.1), Bk::BkVector3(0.25 + 0.5 * i, 0, 2));
        const double at[3] = {0.5 * i, 0, 2};
        joints[i] = new Bk::BkBallAndSocket(i == 0 ? anchor : chain[i - 1], chain[i], at, nullptr);
        joints[i]->getAngularFriction()->setEnabled(true);
        joints[i]->getAngularFriction()->setMaxForce(0.05);
        world.universe->addConstraint(joints[i]);
        // Neighbouring links meet face to face at their joint, so that any bend would push
        // their end faces into each other: they do not collide.
        if (i > 0)
            world.universe->addCollisionRule(
                Bk::BkCollisionRule(chain[i - 1], chain[i], false, Bk::BkCollisionRule::PriorityPart));
    }

    // The joints hold the links still in velocity only: a link turning by theta = |omega| h
    // in a step about its centre leaves a joint at lever arm r off by the chord error
    // r |(1 - cos theta, theta - sin theta)|, and a step takes back the share gamma of a
    // gap. A joint's gap after step n is thus at most g(n) = (1 - gamma) g(n - 1) plus the
    // chord errors of its two links; the rows must hold it within 1 mm of that.
    const Bk::BkSolverParameters* settings = world.universe->getSolverParameters(0);
    const double gamma =
        1 / (1 + settings->getConstraintLinearDamping() * settings->getConstraintLinearCompliance() / kTimeStep);
    const double r = half[0];
    const double cornerRadius = sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    double chordBound[links] = {};
    double beyondChords = -1e300, deepest = 0, inside = -1e300, lateDeepest = 0, lateInside = -1e300;
    double fastestCorner = 0, fastest = 0;
    for (int step = 1; step <= steps; ++step) {
        world.steps(1);
        const double depth = deepestContact(world.universe);
        deepest = fmax(deepest, depth);
        double chord[links];
        for (int i = 0; i < links; ++i) {
            const double theta = chain[i]->getAngularVelocity().length() * kTimeStep;
            chord[i] = r * hypot(1 - cos(theta), theta - sin(theta));
        }
        for (int i = 0; i < links; ++i) {
            chordBound[i] = (1 - gamma) * chordBound[i] + chord[i] + (i > 0 ? chord[i - 1] : 0);
            beyondChords = fmax(beyondChords, jointGap(joints[i]) - chordBound[i]);
            const double corner = cornerDepth(chain[i], half, box, 0.5);
            inside = fmax(inside, corner);
            const Bk::BkVector3 v = chain[i]->getLinearVelocity();
            const double speed = sqrt(v.dot(v));
            fastestCorner = fmax(fastestCorner, speed + chain[i]->getAngularVelocity().length() * cornerRadius);
            if (step > steps - lateSteps) {
                lateInside = fmax(lateInside, corner);
            }
            if (step > steps - restSteps) {
                fastest = fmax(fastest, speed);
            }
        }
        if (step > steps - lateSteps) {
            lateDeepest = fmax(lateDeepest, depth);
        }
    }
    // A link rests on the box's top when it touches the box with its centre above the top.
    bool resting = false, asleep = true;
    for (int i = 0; i < links; ++i) {
        if (contactsBetween(world.universe, chain[i], box) > 0 && chain[i]->getPosition()[2] > 1.9)
            resting = true;
        asleep = asleep && !chain[i]->isDynamicsAwake();
    }
    // Without continuous collision a corner is first seen inside the box up to the distance
    // it covers in a step; once seen, contacts push it out.
    const double stepReach = fastestCorner * kTimeStep;
    report.below("largest joint gap beyond the steps' chord errors (m)", beyondChords, 1e-3);
    report.below("deepest contact (m), against the fastest corner's reach in a step", deepest, stepReach);
    report.below("deepest link corner inside the box (m), against that reach", inside, stepReach);
    report.below("deepest contact over the last 5 s (m)", lateDeepest, 0.005);
    report.below("deepest link corner inside the box over the last 5 s (m)", lateInside, 0.005);
    report.below("fastest link over the last quarter second (m/s)", fastest, 0.01);
    report.holds("every link asleep at the end", asleep);
    report.holds("a link rests on the box's top", resting);
    return report;
}

} // namespace Scene
