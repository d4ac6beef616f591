#ifndef BK_CHECK_CONTACT_H
#define BK_CHECK_CONTACT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"

namespace Bk {

class BkPart;

/// The contact check: before each solve, a contact that penetrates deeper than
/// the threshold is reported and its penetration is brought back to the
/// threshold. It reads the universes' contacts, so without one it does nothing.
class BkCheckContact : public BkFrameStepperOption::CheckSubscriber {
public:
    explicit BkCheckContact(BkReal threshold = 0.1)
        : mContactPenetrationThreshold(threshold), mPart0(nullptr), mPart1(nullptr)
    {}

    /// The deepest penetration a contact may have; deeper ones are reported and brought back to it; 0.1 by default.
    void setContactPenetrationThreshold(BkReal threshold) { mContactPenetrationThreshold = threshold; }
    BkReal getContactPenetrationThreshold() const { return mContactPenetrationThreshold; }

    /// Reports every contact deeper than the threshold and brings it back to it; answers true.
    bool preUpdateForceCheck() override;
    /// "part %s and part %s are deeply inter-penetrated.\n"
    bool output() override;

private:
    BkReal mContactPenetrationThreshold;
    BkPart* mPart0; ///< the original parts of the last deep contact, not kept alive
    BkPart* mPart1;
};

} // namespace Bk

BK_API_END

#endif
