/*
 * Looks for contacts that penetrate deeper than a threshold, asks the check callback about each
 * one and reduces the depth to the threshold unless the answer is to ignore it. The two parts are
 * kept in members so that output can name them.
 */
#include "Bk/BkCheckContact.h"

#include "Bk/BkDynamicsContact.h"
#include "Bk/BkMessage.h"
#include "BkStepCheckWalks.h"

namespace Bk {

bool BkCheckContact::preUpdateForceCheck()
{
    mPart0 = nullptr;
    mPart1 = nullptr;
    bkForEachUniverse([this](BkUniverse& universe) {
        bool stop = false;
        for (BkUniverse::DynamicsContactIterator it = universe.dynamicsContactBegin();
             it != universe.dynamicsContactEnd(); ++it) {
            BkDynamicsContact* contact = *it;
            if (!(contact->getPenetration() > mContactPenetrationThreshold)) {
                continue;
            }
            contact->getOriginalPartPair(&mPart0, &mPart1);
            const CheckCB::ReturnTypeEnum answer =
                bkAskCheckCallback(*this, mPart0, "check contact penetration failure");
            if (answer == CheckCB::kReturnTypeEnumBreak) {
                stop = true;
            } else if (answer == CheckCB::kReturnTypeEnumIgnore) {
                mPart0 = nullptr;
                mPart1 = nullptr;
                continue;
            }
            // A null part is one that output calls frozen; with two nulls the contact keeps its
            // depth.
            if (mPart0 || mPart1) {
                if (mPrintOutput) {
                    output();
                }
                // With a threshold of 0.1, a contact 0.5 deep goes on as one 0.1 deep.
                contact->setPenetration(mContactPenetrationThreshold);
            }
        }
        return !stop;
    });
    return true;
}

bool BkCheckContact::output()
{
    BkWarning(0, "part %s and part %s are deeply inter-penetrated.\n", mPart0 ? mPart0->getName() : "frozen part",
              mPart1 ? mPart1->getName() : "frozen part");
    return true;
}

} // namespace Bk
