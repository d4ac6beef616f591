#ifndef BK_COLLISION_RULE_H
#define BK_COLLISION_RULE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// One collision rule: whether two targets (a collision geometry, a part, an assembly or a
/// mechanism, or everything) may collide, with a priority. The universe keeps its rules
/// sorted by operator<, higher priority first, and lets the first rule that applies to a
/// pair of geometries decide. This form carries the record and its order; the typed
/// constructors and the tests of what a rule applies to come with the rule engine.

namespace Bk {

class BkAssembly;
class BkAssemblyContainer;
class BkCollisionGeometry;
class BkPart;

class BkCollisionRule {
public:
    typedef int Priority;
    typedef unsigned int Identifier;

    static constexpr Priority PriorityDefault = 0;
    static constexpr Priority PriorityPart = 10000;
    static constexpr Priority PriorityAssembly = 20000;
    static constexpr Priority PriorityMechanism = 30000;
    static constexpr Priority PriorityScene = 40000;
    /// The identifier of a rule the universe has not numbered.
    static constexpr Identifier InvalidID = 0;

    /// The kinds of pair a rule names; CG is a collision geometry, Mechanism an assembly
    /// container and Everything an empty target.
    enum Type {
        kType_CG_CG = 0,
        kType_CG_Part = 1,
        kType_CG_Assembly = 2,
        kType_CG_Mechanism = 3,
        kType_CG_Everything = 4,
        kType_Part_Part = 5,
        kType_Part_Assembly = 6,
        kType_Part_Mechanism = 7,
        kType_Part_Everything = 8,
        kType_Assembly_Assembly = 9,
        kType_Assembly_Mechanism = 10,
        kType_Assembly_Everything = 11,
        kType_Mechanism_Mechanism = 12,
        kType_Mechanism_Everything = 13,
        kType_Everything_Everything = 14
    };

    /// One side of a rule: the object at each level, null where the side names none.
    struct Target {
        Target() : collisionGeometry(nullptr), part(nullptr), assembly(nullptr), mechanism(nullptr) {}
        Target(BkCollisionGeometry* g, BkPart* p, BkAssembly* a, BkAssemblyContainer* m)
            : collisionGeometry(g), part(p), assembly(a), mechanism(m)
        {}
        bool operator==(const Target& other) const;
        /// At the first level where a side is set, a set pointer comes first and two set
        /// pointers compare by address; two empty targets are equal.
        bool operator<(const Target& other) const;

        BkCollisionGeometry* collisionGeometry;
        BkPart* part;
        BkAssembly* assembly;
        BkAssemblyContainer* mechanism;
    };

    /// A rule between everything and everything that keeps them apart, priority 0.
    BkCollisionRule() : collide(false), priority(PriorityDefault), ID(InvalidID), mType(kType_Everything_Everything) {}

    const Target& first() const { return mFirst; }
    const Target& second() const { return mSecond; }

    /// Same collide flag, priority and targets.
    bool operator==(const BkCollisionRule& other) const;
    /// Higher priority first, then the first targets, then the second.
    bool operator<(const BkCollisionRule& other) const;

    bool collide;      ///< true lets the pair collide
    Priority priority; ///< rank among the rules
    Identifier ID;     ///< set by the universe when the rule is added
private:
    Target mFirst;  ///< the more specific side
    Target mSecond; ///< the other side
    Type mType;     ///< the kind of pair named
};

} // namespace Bk

BK_API_END

#endif
