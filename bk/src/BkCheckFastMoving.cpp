#include "Bk/BkCheckFastMoving.h"

#include "Bk/BkMessage.h"
#include "BkStepCheckWalks.h"

#include <math.h>

namespace Bk {

bool BkCheckFastMoving::preUpdateForceCheck()
{
    mFailedPart = nullptr;
    BkFrame* frame = BkFrame::currentInstance();
    const BkReal dt = frame ? frame->getTimeStep() : 0;
    const BkReal r = mCheckFastMovingRatio;
    bkForEachUniverse([this, dt, r](BkUniverse& universe) {
        bool stop = false;
        for (BkUniverse::DynamicPartIterator it = universe.dynamicPartBegin(); it != universe.dynamicPartEnd(); ++it) {
            BkPart* part = *it;
            double lo[3], hi[3];
            // A part without an enabled geometry has an empty box, whose negative extents
            // every test would pass: it has nothing to tunnel with.
            if (!part || part->getFastMoving() || !part->getBoundingBox(lo, hi)) {
                continue;
            }
            const BkVector3 v = part->getLinearVelocity();
            const BkVector3 w = part->getAngularVelocity();
            // Axis k fails when the part moves along it, or turns about either other axis,
            // by more than the ratio of its extent along k in one step.
            for (int k = 0; k < 3; ++k) {
                const BkReal e = hi[k] - lo[k];
                const BkReal limit = r * e;
                const bool fails = fabs(v[k]) * dt > limit || fabs(w[(k + 1) % 3]) * e * dt > limit ||
                                   fabs(w[(k + 2) % 3]) * e * dt > limit;
                if (!fails) {
                    continue;
                }
                mFailedPart = part;
                const CheckCB::ReturnTypeEnum answer = bkAskCheckCallback(*this, part, "check velocity failure");
                if (answer == CheckCB::kReturnTypeEnumBreak) {
                    stop = true;
                } else if (answer == CheckCB::kReturnTypeEnumIgnore) {
                    mFailedPart = nullptr;
                    continue;
                }
                part->setFastMoving(true);
                if (mPrintOutput) {
                    output();
                }
            }
        }
        return !stop;
    });
    return true;
}

bool BkCheckFastMoving::output()
{
    BkWarning(0, "part %s is moving fast without setFastMoving enabled\n", mFailedPart ? mFailedPart->getName() : "");
    return true;
}

} // namespace Bk
