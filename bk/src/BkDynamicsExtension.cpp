#include "Bk/BkDynamicsExtension.h"

#include "Bk/BkUniverse.h"

namespace Bk {

BkDynamicsExtension::~BkDynamicsExtension()
{
    if (mUniverse)
        mUniverse->removeExtension(this);
}

void BkDynamicsExtension::setUniverse(BkUniverse* universe)
{
    if (universe == mUniverse)
        return;
    BkUniverse* old = mUniverse;
    mUniverse = universe;
    onUniverseChanged(old, universe);
}

} // namespace Bk
