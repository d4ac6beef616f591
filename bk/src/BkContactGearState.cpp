/*
 * Defines the defaulted destructor of BkContactGearState out of line, in one place.
 */
#include "Bk/BkContactGearState.h"

namespace Bk {

BkContactGearState::~BkContactGearState() = default;

} // namespace Bk
