#ifndef BK_CHECK_FORCE_KINEMATIC_PART_H
#define BK_CHECK_FORCE_KINEMATIC_PART_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"

namespace Bk {

/// The kinematic-part check: before each solve, a contact or a two-part
/// constraint between dynamic parts whose mass ratio exceeds the threshold makes
/// the heavier part respond kinematically. It acts only on universes.
class BkCheckForceKinematicPart : public BkFrameStepperOption::CheckSubscriber {
public:
    explicit BkCheckForceKinematicPart(BkReal massThreshold = 50) : mMassThreshold(massThreshold) {}

    /// The mass ratio above which the heavier part responds kinematically; 50 by default.
    void setMassThreshold(BkReal threshold) { mMassThreshold = threshold; }
    BkReal getMassThreshold() const { return mMassThreshold; }

    /// Makes the heavy side respond kinematically in contacts and two-part constraints; answers true.
    bool preUpdateForceCheck() override;

private:
    BkReal mMassThreshold;
};

} // namespace Bk

BK_API_END

#endif
