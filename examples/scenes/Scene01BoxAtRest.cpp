/*
 * Checks a single box in two stages on one world: one step to count and measure the first
 * contacts, then 599 more before its final pose is compared with its starting one.
 */
#include "Scene01BoxAtRest.h"

#include <math.h>

#include "Bk/BkBox.h"
#include "Bk/BkDynamicsContact.h"

namespace Scene {

Report boxAtRest(const Options& options)
{
    Report report("scene 1, box at rest");
    World world(options);
    ground(world.universe);
    const Bk::BkVector3 rest(0, 0, 0.5);
    Bk::BkPart* box = body(world.universe, 1, new Bk::BkBox(1, 1, 1), rest);
    // Held by value, so it still gives the starting pose after the box has moved.
    const Bk::BkTransform start = box->getTransform();

    world.steps(1);
    int contacts = 0;
    for (auto it = world.universe->dynamicsContactBegin(); it != world.universe->dynamicsContactEnd(); ++it) {
        // Disabled contacts stay in the list but do not count towards the four.
        if ((*it)->isEnabled())
            ++contacts;
    }
    report.within("contacts with the ground after step 1 (one per bottom corner)", contacts, 4, 0);
    report.below("deepest contact after step 1 (m)", deepestContact(world.universe), 0.002 + 1e-12);

    world.steps(599);
    report.below("drift after 600 steps (m)", drift(box, rest), 1e-3);
    report.below("turn after 600 steps (rad)", turn(start, box->getTransform()), 1e-4);
    report.holds("asleep after 600 steps", !box->isDynamicsAwake());
    return report;
}

} // namespace Scene
