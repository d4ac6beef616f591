#include "Bk/BkHeightField.h"

namespace Bk {

BkGeometry* BkHeightField::clone() const { return const_cast<BkHeightField*>(this); }

} // namespace Bk
