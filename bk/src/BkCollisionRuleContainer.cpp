/*
 * Keeps a container's own rule list and mirrors it into a universe. Edits change only the local
 * list and set a dirty flag; preStepCollisionRuleContainer() later swaps the committed rules for
 * the current ones, while a universe change moves them at once.
 */
#include "Bk/BkCollisionRuleContainer.h"

#include "Bk/BkUniverse.h"

namespace Bk {

void BkCollisionRuleContainer::appendCollisionRule(const BkCollisionRule& rule)
{
    mCollisionRules.push_back(rule);
    mCollisionRules.back().priority = getCollisionRulePriority();
    mCollisionRulesDirty = true;
}

bool BkCollisionRuleContainer::insertCollisionRule(unsigned int index, const BkCollisionRule& rule)
{
    BkCollisionRule copy(rule);
    copy.priority = getCollisionRulePriority();
    // An index past the end appends: with 3 rules, index 7 inserts at 3.
    const size_t at = index < mCollisionRules.size() ? index : mCollisionRules.size();
    mCollisionRules.insert(mCollisionRules.begin() + at, copy);
    mCollisionRulesDirty = true;
    return true;
}

bool BkCollisionRuleContainer::removeCollisionRule(unsigned int index)
{
    if (index >= mCollisionRules.size())
        return false;
    mCollisionRules.erase(mCollisionRules.begin() + index);
    mCollisionRulesDirty = true;
    return true;
}

void BkCollisionRuleContainer::removeCollisionRules()
{
    if (mCollisionRules.empty())
        return;
    mCollisionRules.clear();
    mCollisionRulesDirty = true;
}

void BkCollisionRuleContainer::preStepCollisionRuleContainer(BkUniverse* universe)
{
    // With no universe the flag stays set, so the edits wait for a later commit.
    if (!mCollisionRulesDirty || !universe)
        return;
    // The old set has to go before the assignment below overwrites the list that names it.
    universe->removeCollisionRules(mCommitedCollisionRules);
    mCommitedCollisionRules = universe->addCollisionRules(mCollisionRules);
    mCollisionRulesDirty = false;
}

void BkCollisionRuleContainer::onCollisionRuleContainerUniverseChanged(BkUniverse* oldUniverse, BkUniverse* newUniverse)
{
    if (oldUniverse) {
        oldUniverse->removeCollisionRules(mCommitedCollisionRules);
        mCommitedCollisionRules.clear();
    }
    if (newUniverse) {
        mCommitedCollisionRules = newUniverse->addCollisionRules(mCollisionRules);
        mCollisionRulesDirty = false;
    }
}

} // namespace Bk
