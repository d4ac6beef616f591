#include "Bk/BkAssembly.h"

#include "Bk/BkUniverse.h"

namespace Bk {

BkAssembly::~BkAssembly()
{
    if (mUniverse)
        mUniverse->removeAssembly(this);
}

BkConstraint* BkAssembly::removeConstraint(BkConstraint*) { return nullptr; }
BkPart* BkAssembly::removePart(BkPart*) { return nullptr; }

} // namespace Bk
