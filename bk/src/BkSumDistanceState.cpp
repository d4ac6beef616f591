/*
 * Defines the state's destructor, which has nothing of its own to release.
 */
#include "Bk/BkSumDistanceState.h"

namespace Bk {

BkSumDistanceState::~BkSumDistanceState() = default;

} // namespace Bk
