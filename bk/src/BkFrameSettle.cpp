/*
 * Damps motion by scaling the linear and angular velocity of each part that passes bkIsDynamic()
 * before forces are updated. The scaling compounds: a factor of 0.5 leaves a quarter after two
 * calls.
 */
#include "Bk/BkFrameSettle.h"

#include "BkStepCheckWalks.h"

namespace Bk {

bool BkFrameSettle::preUpdateForceCheck()
{
    bkForEachUniverse([this](BkUniverse& universe) {
        for (BkUniverse::DynamicPartIterator it = universe.dynamicPartBegin(); it != universe.dynamicPartEnd(); ++it) {
            BkPart* part = *it;
            if (bkIsDynamic(part)) {
                part->setLinearVelocity(part->getLinearVelocity() * mSettlingFactor);
                part->setAngularVelocity(part->getAngularVelocity() * mSettlingFactor);
            }
        }
        return true;
    });
    return true;
}

} // namespace Bk
