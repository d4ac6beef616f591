/*
 * Makes the heavier part of a dynamic pair respond as kinematic when the mass ratio passes a
 * threshold, for contacts and for constraints.
 */
#include "Bk/BkCheckForceKinematicPart.h"

#include "Bk/BkDynamicsContact.h"
#include "BkStepCheckWalks.h"

namespace Bk {

bool BkCheckForceKinematicPart::preUpdateForceCheck()
{
    bkForEachUniverse([this](BkUniverse& universe) {
        for (BkUniverse::DynamicsContactIterator it = universe.dynamicsContactBegin();
             it != universe.dynamicsContactEnd(); ++it) {
            BkPart* p0 = nullptr;
            BkPart* p1 = nullptr;
            (*it)->getPartPair(&p0, &p1);
            if (!bkIsDynamic(p0) || !bkIsDynamic(p1)) {
                continue;
            }
            const BkReal r = p0->getMass() / p1->getMass();
            // With a threshold of 100, masses 1000 and 1 give r = 1000 and select p0; swapped, r =
            // 0.001 and 1 / r = 1000 selects p1.
            if (r > mMassThreshold) {
                (*it)->setForcePartKinematicResponse(p0);
            } else if (1 / r > mMassThreshold) {
                (*it)->setForcePartKinematicResponse(p1);
            }
        }
        bkForEachDynamicPairConstraint(universe, [this](BkConstraint& constraint, BkPart& p0, BkPart& p1) {
            const BkReal r = p0.getMass() / p1.getMass();
            // The index is written on each pass, so -1 clears an earlier choice.
            constraint.setForcePartKinematicResponseIndex(r > mMassThreshold ? 0 : 1 / r > mMassThreshold ? 1 : -1);
        });
        return true;
    });
    return true;
}

} // namespace Bk
