#include "Bk/BkSpringState.h"

namespace Bk {

BkSpringState::~BkSpringState() = default;

} // namespace Bk
