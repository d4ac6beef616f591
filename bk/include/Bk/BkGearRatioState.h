#ifndef BK_GEAR_RATIO_STATE_H
#define BK_GEAR_RATIO_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The gear ratio's saved state: the base's alone; a restore clears the held positions.

// The base state holds its parts through pointers that need the complete part.
#include "Bk/BkPart.h"
#include "Bk/BkConstraintState.h"

namespace Bk {

class BkGearRatioState : public BkConstraintState {
public:
    BkGearRatioState() {}
    ~BkGearRatioState() override;
};

} // namespace Bk

BK_API_END

#endif
