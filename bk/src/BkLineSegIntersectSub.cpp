/*
 * Holds the filter base's destructor, which does nothing of its own.
 */
#include "Bk/BkLineSegIntersectSub.h"

namespace Bk {

BkLineSegIntersectSub::~BkLineSegIntersectSub() {}

} // namespace Bk
