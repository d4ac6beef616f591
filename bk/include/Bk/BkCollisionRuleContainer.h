#ifndef BK_COLLISION_RULE_CONTAINER_H
#define BK_COLLISION_RULE_CONTAINER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkCollisionRule.h"
#include "Bk/BkStdAllocator.h"

#include <vector>

namespace Bk {

class BkUniverse;

/// The collision rules an object (a part, an assembly) holds for itself, with the
/// identifiers its universe gave them when they were last handed over. The object hands its
/// rules to its universe before each step and moves them when it changes universe. Every rule
/// it stores carries the owner's priority.
class BkCollisionRuleContainer {
public:
    BkCollisionRuleContainer() : mCollisionRulesDirty(false) {}
    virtual ~BkCollisionRuleContainer() {}

    /// The priority of the owner's rules: PriorityPart for parts, PriorityAssembly for assemblies.
    virtual BkCollisionRule::Priority getCollisionRulePriority() const = 0;

    typedef std::vector<BkCollisionRule, BkStdAllocator<BkCollisionRule>> RuleVector;

    /// The owner's rules, in its order.
    const RuleVector& getCollisionRules() const { return mCollisionRules; }
    /// Appends a copy of the rule whose priority is the owner's.
    void appendCollisionRule(const BkCollisionRule& rule);
    /// Inserts such a copy before position index, or at the end when index is at or past the
    /// end; answers true.
    bool insertCollisionRule(unsigned int index, const BkCollisionRule& rule);
    /// Removes the rule at index; false when there is none.
    bool removeCollisionRule(unsigned int index);
    /// Removes every rule.
    void removeCollisionRules();

    /// Hands changed rules to the universe before a step: the committed ones are withdrawn
    /// and the current ones added. Nothing while no rule changed.
    void preStepCollisionRuleContainer(BkUniverse* universe);
    /// Withdraws the committed rules from the old universe and adds the current ones to the
    /// new one (each side when it exists).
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
