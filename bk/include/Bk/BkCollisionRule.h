#ifndef BK_COLLISION_RULE_H
#define BK_COLLISION_RULE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkStdAllocator.h"

#include <vector>

namespace Bk {

class BkAssembly;
class BkAssemblyContainer;
class BkCollisionGeometry;
class BkPart;

/// One collision rule: whether two targets (a collision geometry, a part, an assembly or a
/// mechanism, or everything) may collide, with a priority. The universe keeps its rules
/// sorted by operator<, higher priority first, and lets the first rule that applies to a
/// pair of geometries decide: collide false disables the pair in the broad-phase space. The
/// first target is always the more specific one (geometry before part before assembly before
/// mechanism, and between two of one level the lower address). Rules are plain values.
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
        /// The geometry, its part, that part's assembly and that assembly's container, each
        /// null when the previous one is.
        explicit Target(BkCollisionGeometry* g);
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

    typedef std::vector<BkCollisionRule, BkStdAllocator<BkCollisionRule>> RuleVector;

    /// A rule between everything and everything that keeps them apart, priority 0.
    BkCollisionRule() : collide(false), priority(PriorityDefault), ID(InvalidID), mType(kType_Everything_Everything) {}
    /// Between two general targets, ordered by Target::operator<; the type follows from the
    /// levels set in each.
    BkCollisionRule(const Target& t1, const Target& t2, bool collide, Priority priority);

    // Typed rules: each target holds only the one object given; two of one level are stored
    // lower address first, and the more specific kind always comes first.
    BkCollisionRule(BkCollisionGeometry* g, bool collide, Priority priority);
    BkCollisionRule(BkCollisionGeometry* g1, BkCollisionGeometry* g2, bool collide, Priority priority);
    BkCollisionRule(BkCollisionGeometry* g, BkPart* p, bool collide, Priority priority);
    BkCollisionRule(BkPart* p, BkCollisionGeometry* g, bool collide, Priority priority);
    BkCollisionRule(BkCollisionGeometry* g, BkAssembly* a, bool collide, Priority priority);
    BkCollisionRule(BkAssembly* a, BkCollisionGeometry* g, bool collide, Priority priority);
    BkCollisionRule(BkCollisionGeometry* g, BkAssemblyContainer* m, bool collide, Priority priority);
    BkCollisionRule(BkAssemblyContainer* m, BkCollisionGeometry* g, bool collide, Priority priority);
    BkCollisionRule(BkPart* p, bool collide, Priority priority);
    BkCollisionRule(BkPart* p1, BkPart* p2, bool collide, Priority priority);
    BkCollisionRule(BkPart* p, BkAssembly* a, bool collide, Priority priority);
    BkCollisionRule(BkAssembly* a, BkPart* p, bool collide, Priority priority);
    BkCollisionRule(BkPart* p, BkAssemblyContainer* m, bool collide, Priority priority);
    BkCollisionRule(BkAssemblyContainer* m, BkPart* p, bool collide, Priority priority);
    BkCollisionRule(BkAssembly* a, bool collide, Priority priority);
    /// Between the geometries of the parts held directly by each assembly.
    BkCollisionRule(BkAssembly* a1, BkAssembly* a2, bool collide, Priority priority);
    BkCollisionRule(BkAssembly* a, BkAssemblyContainer* m, bool collide, Priority priority);
    BkCollisionRule(BkAssemblyContainer* m, BkAssembly* a, bool collide, Priority priority);
    BkCollisionRule(BkAssemblyContainer* m, bool collide, Priority priority);
    BkCollisionRule(BkAssemblyContainer* m1, BkAssemblyContainer* m2, bool collide, Priority priority);

    const Target& first() const { return mFirst; }
    const Target& second() const { return mSecond; }
    Type getType() const { return mType; }

    /// Whether the rule concerns the pair of full targets (built from two geometries), in
    /// either order of the pair.
    bool appliesTo(const Target& t1, const Target& t2) const;
    /// Whether the rule concerns the target: it names one of its levels, or everything.
    bool appliesTo(const Target& t) const;
    /// True when one side is everything.
    bool appliesToEverything() const;
    /// True when some rule of the list has a side that is everything.
    static bool appliesToEverything(const RuleVector& rules);
    /// Every rule of the list that repeats the priority and targets of an earlier one, in
    /// list order, whatever its collide flag.
    static RuleVector detectContradictions(const RuleVector& rules);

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
