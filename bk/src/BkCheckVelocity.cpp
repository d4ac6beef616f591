/*
 * Finds dynamic parts whose linear or angular speed exceeds its limit, asks the check callback and
 * scales the velocities down unless the answer is to ignore the part.
 */
#include "Bk/BkCheckVelocity.h"

#include "Bk/BkMessage.h"
#include "BkStepCheckWalks.h"

namespace Bk {

namespace {

// Brings v down to the length limit when it is longer.
BkVector3 clamped(const BkVector3& v, BkReal limit)
{
    const BkReal length = v.length();
    // Scaling keeps the direction: length 50 with limit 20 multiplies v by 0.4. A zero vector is
    // not divided by its length as long as the limit is not negative.
    return length > limit ? v * (limit / length) : v;
}

} // namespace

bool BkCheckVelocity::preUpdateForceCheck()
{
    mFailedPart = nullptr;
    bkForEachUniverse([this](BkUniverse& universe) {
        for (BkUniverse::DynamicPartIterator it = universe.dynamicPartBegin(); it != universe.dynamicPartEnd(); ++it) {
            BkPart* part = *it;
            if (!part) {
                continue;
            }
            const BkVector3 v = part->getLinearVelocity();
            const BkVector3 w = part->getAngularVelocity();
            if (!(v.length() > mCheckVelocityLinear || w.length() > mCheckVelocityAngular)) {
                continue;
            }
            mFailedPart = part;
            const CheckCB::ReturnTypeEnum answer = bkAskCheckCallback(*this, part, "check velocity failure");
            if (answer == CheckCB::kReturnTypeEnumIgnore) {
                mFailedPart = nullptr;
                continue;
            }
            // Both vectors pass through the clamp, and the one within its limit comes back
            // unchanged.
            part->setLinearVelocity(clamped(v, mCheckVelocityLinear));
            part->setAngularVelocity(clamped(w, mCheckVelocityAngular));
            if (mPrintOutput) {
                output();
            }
            // Break is tested after the clamp, so the part that caused it is still slowed before
            // the walk ends.
            if (answer == CheckCB::kReturnTypeEnumBreak) {
                return false;
            }
        }
        return true;
    });
    return true;
}

bool BkCheckVelocity::output()
{
    BkWarning(0, "BkCheckVelocity: part %s is moving fast\n", mFailedPart ? mFailedPart->getName() : "");
    return true;
}

} // namespace Bk
