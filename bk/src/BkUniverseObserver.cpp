/*
 * Unregisters a destroyed observer from the universe it still observes, if any.
 */
#include "Bk/BkUniverseObserver.h"

#include "Bk/BkUniverse.h"

namespace Bk {

BkUniverseObserver::~BkUniverseObserver()
{
    if (mObservedUniverse)
        mObservedUniverse->unregisterObserver(this, true);
}

} // namespace Bk
