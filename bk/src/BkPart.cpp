#include "Bk/BkPart.h"

namespace Bk {

BkPart::BkPart() {}

BkPart::~BkPart() {}

} // namespace Bk
