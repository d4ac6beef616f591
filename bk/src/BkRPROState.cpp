#include "Bk/BkRPROState.h"

namespace Bk {

BkRPROState::~BkRPROState() = default;

} // namespace Bk
