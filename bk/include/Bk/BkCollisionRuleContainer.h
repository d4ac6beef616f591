#ifndef BK_COLLISION_RULE_CONTAINER_H
#define BK_COLLISION_RULE_CONTAINER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The collision rules an object (a part, an assembly) holds for itself, with the
/// identifiers its universe gave them when they were last handed over. The object hands its
/// rules to its universe before each step and moves them when it changes universe. This
/// form holds no rules yet, so both hooks have nothing to hand over.

#include "Bk/BkCollisionRule.h"
#include "Bk/BkStdAllocator.h"

#include <vector>

namespace Bk {

class BkUniverse;

class BkCollisionRuleContainer {
public:
    BkCollisionRuleContainer() : mCollisionRulesDirty(false) {}
    virtual ~BkCollisionRuleContainer() {}

    /// The priority of the owner's rules: PriorityPart for parts, PriorityAssembly for assemblies.
    virtual BkCollisionRule::Priority getCollisionRulePriority() const = 0;

    /// Hands changed rules to the universe before a step; nothing while no rule changed.
    void preStepCollisionRuleContainer(BkUniverse* universe);
    /// Moves the committed rules from the old universe to the new one; nothing while the
    /// container holds no rules.
    void onCollisionRuleContainerUniverseChanged(BkUniverse* oldUniverse, BkUniverse* newUniverse);

protected:
    std::vector<BkCollisionRule, BkStdAllocator<BkCollisionRule>> mCollisionRules; ///< the owner's rules, in its order
    std::vector<BkCollisionRule::Identifier, BkStdAllocator<BkCollisionRule::Identifier>>
        mCommitedCollisionRules; ///< identifiers given by the universe
    bool mCollisionRulesDirty;   ///< rules changed since handed over
};

} // namespace Bk

BK_API_END

#endif
