#include "Bk/BkLevelSet.h"

namespace Bk {

BkLevelSet::~BkLevelSet() {}

} // namespace Bk
