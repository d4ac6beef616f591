#include "Bk/BkAssembly.h"

#include "Bk/BkUniverse.h"

namespace Bk {

BkAssembly::~BkAssembly()
{
    if (mUniverse)
        mUniverse->removeAssembly(this);
}

BkPart* BkAssembly::removePart(BkPart*) { return nullptr; }

} // namespace Bk
