/*
 * Gives the gear ratio state its defaulted destructor, defined out of line.
 */
#include "Bk/BkGearRatioState.h"

namespace Bk {

BkGearRatioState::~BkGearRatioState() = default;

} // namespace Bk
