#ifndef BK_CHECK_CONTACT_H
#define BK_CHECK_CONTACT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The contact check: before each solve, a contact that penetrates deeper than
/// the threshold is reported and its penetration is brought back to the
/// threshold. It reads the universes' contacts, so without one it does nothing.

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"

namespace Bk {

class BkPart;

class BkCheckContact : public BkFrameStepperOption::CheckSubscriber {
public:
    explicit BkCheckContact(BkReal threshold = 0.1)
        : mContactPenetrationThreshold(threshold), mPart0(nullptr), mPart1(nullptr)
    {}

    void setContactPenetrationThreshold(BkReal threshold) { mContactPenetrationThreshold = threshold; }
    BkReal getContactPenetrationThreshold() const { return mContactPenetrationThreshold; }

private:
    BkReal mContactPenetrationThreshold;
    // The pair of a deep contact, written once the check walks the universes' contacts.
    [[maybe_unused]] BkPart* mPart0;
    [[maybe_unused]] BkPart* mPart1;
};

} // namespace Bk

BK_API_END

#endif
