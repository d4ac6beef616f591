#ifndef BK_STEP_CHECK_WALKS_H
#define BK_STEP_CHECK_WALKS_H

// The walks the step checks share: the universes of the current frame, the
// callback's answer, the dynamic test of a part and the two-part constraints
// between dynamic parts.

#include "Bk/BkConstraint.h"
#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

namespace Bk {

typedef BkFrameStepperOption::CheckSubscriber::CheckSubscriberCB CheckCB;

/// visit(universe) for every universe of the current frame in index order, until a
/// visit answers false.
template <typename Visit> void bkForEachUniverse(Visit visit)
{
    BkFrame* frame = BkFrame::currentInstance();
    if (!frame) {
        return;
    }
    for (int u = 0; u < frame->getUniverseCount(); ++u) {
        BkUniverse* universe = frame->getUniverse(u);
        if (universe && !visit(*universe)) {
            return;
        }
    }
}

/// The callback's answer for a failing part; accept without a callback.
inline CheckCB::ReturnTypeEnum bkAskCheckCallback(const BkFrameStepperOption::CheckSubscriber& check, BkPart* part,
                                                  const char* text)
{
    return check.mCheckSubscriberCB ? check.mCheckSubscriberCB->notifyCheckFailure(part, text)
                                    : CheckCB::kReturnTypeEnumAccept;
}

/// Whether the part's applied control is dynamic.
inline bool bkIsDynamic(const BkPart* part) { return part && part->getEffectiveControl() == BkPart::kControlDynamic; }

/// Aborts the current frame's step.
inline void bkAbortStep()
{
    if (BkFrame* frame = BkFrame::currentInstance()) {
        frame->setStepAborted();
    }
}

/// visit(constraint, part0, part1) for every enabled constraint of the universe with
/// exactly two parts, both present and dynamic. A record without a constraint object
/// is passed over.
template <typename Visit> void bkForEachDynamicPairConstraint(const BkUniverse& universe, Visit visit)
{
    for (BkUniverse::EnabledConstraintsIterator it = universe.enabledConstraintsBegin();
         it != universe.enabledConstraintsEnd(); ++it) {
        BkConstraint* constraint = *it;
        if (!constraint || constraint->getPartCount() != 2) {
            continue;
        }
        BkPart* p0 = constraint->getPart(0);
        BkPart* p1 = constraint->getPart(1);
        if (bkIsDynamic(p0) && bkIsDynamic(p1)) {
            visit(*constraint, *p0, *p1);
        }
    }
}

/// Whether the part's squared linear or angular acceleration exceeds its squared threshold.
inline bool bkAccelerationExceeds(const BkPart& part, BkReal linear2, BkReal angular2)
{
    const BkVector3 a = part.getLinearAcceleration();
    const BkVector3 alpha = part.getAngularAcceleration();
    return a.dot(a) > linear2 || alpha.dot(alpha) > angular2;
}

/// The acceleration checks' answer to a failing part: the part is recorded in failed, the
/// callback asked (an ignored failure clears the record) and a recorded part printed.
/// False when the callback breaks or there is none.
inline bool bkAccelerationFailure(BkFrameStepperOption::CheckSubscriber& check, BkPart* part, BkPart*& failed)
{
    failed = part;
    const CheckCB::ReturnTypeEnum answer = bkAskCheckCallback(check, part, "check acceleration failure");
    const bool accepted = check.mCheckSubscriberCB && answer != CheckCB::kReturnTypeEnumBreak;
    if (check.mCheckSubscriberCB && answer == CheckCB::kReturnTypeEnumIgnore) {
        failed = nullptr;
    }
    if (failed && check.mPrintOutput) {
        check.output();
    }
    return accepted;
}

} // namespace Bk

#endif
