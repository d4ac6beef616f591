#include "Bk/BkConstraint.h"

namespace Bk {

BkConstraint::BkConstraint() {}

BkConstraint::~BkConstraint() {}

} // namespace Bk
