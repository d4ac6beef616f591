#include "Scene04ChainOverBox.h"

#include <math.h>

#include "Bk/BkBallAndSocket.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionRule.h"
#include "Bk/BkConstraintFriction.h"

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
    const int links = 6, steps = 600, lastSecond = 60;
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

    double gap = 0, deepest = 0, inside = -1e300, fastest = 0;
    bool resting = false;
    for (int step = 1; step <= steps; ++step) {
        world.steps(1);
        deepest = fmax(deepest, deepestContact(world.universe));
        for (int i = 0; i < links; ++i) {
            gap = fmax(gap, jointGap(joints[i]));
            inside = fmax(inside, cornerDepth(chain[i], half, box, 0.5));
            if (step > steps - lastSecond) {
                const Bk::BkVector3 v = chain[i]->getLinearVelocity();
                fastest = fmax(fastest, sqrt(v.dot(v)));
            }
        }
    }
    // A link rests on the box's top when it touches the box with its centre above the top.
    for (int i = 0; i < links; ++i) {
        if (contactsBetween(world.universe, chain[i], box) > 0 && chain[i]->getPosition()[2] > 1.9)
            resting = true;
    }
    report.below("largest joint gap (m)", gap, 1e-3);
    report.below("deepest contact (m)", deepest, 0.005);
    report.below("deepest link corner inside the box (m)", inside, 0.005);
    report.below("fastest link over the last second (m/s)", fastest, 0.01);
    report.holds("a link rests on the box's top", resting);
    report.knownFault(
        "the direct stepper holds a joint still in velocity only and takes back a sixth of a gap per step (the "
        "default half life of 5 steps), so a link turning by w h in a step leaves its joint off by the chord "
        "r (1 - cos w h): the whipping free end (up to 10 rad/s) opens its joint by 17 mm where those chords add "
        "up to 18 mm, and even full correction leaves 10 mm; that end reaches the box's side at some 5 m/s, 8.6 cm a "
        "step, so without continuous collision it is first seen 3.8 cm inside the box (a contact 4.2 cm deep) and "
        "pushed out at a sixth of the depth per step; and the joints' angular friction, while it sticks, holds all "
        "three turns of every joint, so the draped chain is rigid from the anchor and the contacts of the links "
        "lying across the box's edges are redundant rows: the pivoting solver does not converge within its 35 "
        "iterations on most of these partitions (over 800 solves in 600 steps, some 20 with the friction off), and the "
        "sweeps that stand in for it leave a link's two edge contacts pushing sideways against each other (4.4 N "
        "each) while it rolls slowly about its length until one end leaves the box's face; held at one end it is "
        "kicked into a roll (up to 3 rad/s, 0.19 m/s)");
    return report;
}

} // namespace Scene
