/*
 * Defines the state's destructor out of line, with the default member cleanup.
 */
#include "Bk/BkDoubleWinchState.h"

namespace Bk {

BkDoubleWinchState::~BkDoubleWinchState() = default;

} // namespace Bk
