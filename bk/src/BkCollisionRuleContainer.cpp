#include "Bk/BkCollisionRuleContainer.h"

namespace Bk {

void BkCollisionRuleContainer::preStepCollisionRuleContainer(BkUniverse* universe)
{
    (void)universe;
    // The rules reach the universe with the rule engine; until then none can change.
    mCollisionRulesDirty = false;
}

void BkCollisionRuleContainer::onCollisionRuleContainerUniverseChanged(BkUniverse* oldUniverse, BkUniverse* newUniverse)
{
    (void)oldUniverse;
    (void)newUniverse;
    mCollisionRulesDirty = false;
}

} // namespace Bk
