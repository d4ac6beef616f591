#include "Bk/BkWinchState.h"

namespace Bk {

BkWinchState::~BkWinchState() = default;

} // namespace Bk
