#ifndef BK_CHECK_FORCE_FRICTIONLESS_H
#define BK_CHECK_FORCE_FRICTIONLESS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkReal.h"

namespace Bk {

/// The frictionless check: before each solve it removes the linear friction of
/// every contact of the frame's universes. It acts only on universes.
class BkCheckForceFrictionless : public BkFrameStepperOption::CheckSubscriber {
public:
    /// Sets the linear friction model of every contact to none; answers true.
    bool preUpdateForceCheck() override;
};

} // namespace Bk

BK_API_END

#endif
