#include "Bk/BkConstraint.h"

namespace Bk {

BkConstraint::BkConstraint() : mName("") {}

BkConstraint::~BkConstraint() {}

} // namespace Bk
