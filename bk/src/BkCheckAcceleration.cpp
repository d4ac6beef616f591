/*
 * Compares the acceleration of the dynamic parts with a linear and an angular limit after a step.
 * A part over a limit goes to bkAccelerationFailure, which is handed mFailedPart; if that is set
 * after a universe's walk, the step is aborted.
 */
#include "Bk/BkCheckAcceleration.h"

#include "Bk/BkMessage.h"
#include "BkStepCheckWalks.h"

namespace Bk {

bool BkCheckAcceleration::postUpdateForceCheck()
{
    mFailedPart = nullptr;
    bool result = true;
    bkForEachUniverse([this, &result](BkUniverse& universe) {
        // Captured by reference, result ends this loop at the first refusal and keeps the loops of
        // later universes from starting.
        for (BkUniverse::DynamicPartIterator it = universe.dynamicPartBegin();
             result && it != universe.dynamicPartEnd(); ++it) {
            BkPart* part = *it;
            if (!part || !bkAccelerationExceeds(*part, mCheckAccelerationLinear, mCheckAccelerationAngular)) {
                continue;
            }
            if (!bkAccelerationFailure(*this, part, mFailedPart)) {
                result = false;
            }
        }
        if (mFailedPart) {
            bkAbortStep();
        }
        return true;
    });
    return result;
}

bool BkCheckAcceleration::output()
{
    BkWarning(0, "BkCheckAcceleration: part %s exceeds max acceleration\n", mFailedPart ? mFailedPart->getName() : "");
    return true;
}

} // namespace Bk
