/*
 * Describes which pairs of objects a collide flag and a priority apply to. A target names an
 * object at up to four levels, from geometry to mechanism; construction puts two targets in a
 * fixed order and gives the rule a type that stands for their most specific levels. appliesTo()
 * looks that type up in kTypeLevels and compares only the pointers of those two levels. Sorting
 * builds on the same target order, and detectContradictions() uses it to find rules that share
 * targets and priority.
 */
#include "Bk/BkCollisionRule.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkPart.h"

#include <functional>
#include <set>

namespace Bk {

namespace {

// The levels of a target, most specific first; kEverything stands for an empty side.
enum Level { kGeometry = 0, kPart = 1, kAssembly = 2, kMechanism = 3, kEverything = 4 };

// The levels of each type's first and second halves, indexed by the type value.
const unsigned char kTypeLevels[15][2] = {
    {kGeometry, kGeometry},   {kGeometry, kPart},        {kGeometry, kAssembly},
    {kGeometry, kMechanism},  {kGeometry, kEverything},  {kPart, kPart},
    {kPart, kAssembly},       {kPart, kMechanism},       {kPart, kEverything},
    {kAssembly, kAssembly},   {kAssembly, kMechanism},   {kAssembly, kEverything},
    {kMechanism, kMechanism}, {kMechanism, kEverything}, {kEverything, kEverything}};

const void* at(const BkCollisionRule::Target& t, int level)
{
    switch (level) {
    case kGeometry: return t.collisionGeometry;
    case kPart: return t.part;
    case kAssembly: return t.assembly;
    case kMechanism: return t.mechanism;
    default: return nullptr;
    }
}

// The most specific level at or below `from` that the target sets, or kEverything.
int firstSetLevel(const BkCollisionRule::Target& t, int from)
{
    for (int level = from; level < kEverything; ++level)
        if (at(t, level))
            return level;
    return kEverything;
}

// The order of one level: a set pointer before an unset one, two set ones by address.
// Answers through `decided` whether this level ends the comparison.
template <typename T> bool levelLess(const T* a, const T* b, bool& decided)
{
    // With both pointers unset the caller goes on to the next level; two equal set pointers do
    // decide, with false.
    decided = a != nullptr || b != nullptr;
    if (!decided)
        return false;
    if (a && b)
        return std::less<const T*>()(a, b);
    return a != nullptr;
}

typedef BkCollisionRule::Target Target;

Target of(BkCollisionGeometry* g) { return Target(g, nullptr, nullptr, nullptr); }
Target of(BkPart* p) { return Target(nullptr, p, nullptr, nullptr); }
Target of(BkAssembly* a) { return Target(nullptr, nullptr, a, nullptr); }
Target of(BkAssemblyContainer* m) { return Target(nullptr, nullptr, nullptr, m); }

// Two objects of one level, the lower address first.
template <typename T> void ordered(T* a, T* b, Target& first, Target& second)
{
    // Makes rule (a, b) and rule (b, a) store the same targets, so they compare equal if collide
    // and priority match.
    const bool swap = std::less<T*>()(b, a);
    first = of(swap ? b : a);
    second = of(swap ? a : b);
}

} // namespace

// Walks up the parents once, stopping at the first missing one; later changes of parent are not
// followed. Assembly and mechanism read members set before them, so the declaration order of the
// members matters.
BkCollisionRule::Target::Target(BkCollisionGeometry* g)
    : collisionGeometry(g), part(g ? g->getPart() : nullptr), assembly(part ? part->getAssembly() : nullptr),
      mechanism(assembly ? assembly->getContainer() : nullptr)
{}

bool BkCollisionRule::Target::operator==(const Target& other) const
{
    return collisionGeometry == other.collisionGeometry && part == other.part && assembly == other.assembly &&
           mechanism == other.mechanism;
}

// Compares from geometry to mechanism and stops at the first level that either side sets. A target
// with geometry g and part p is therefore equivalent to one with g alone here, though operator==
// tells them apart.
bool BkCollisionRule::Target::operator<(const Target& other) const
{
    bool decided = false;
    bool less = levelLess(collisionGeometry, other.collisionGeometry, decided);
    if (decided)
        return less;
    less = levelLess(part, other.part, decided);
    if (decided)
        return less;
    less = levelLess(assembly, other.assembly, decided);
    if (decided)
        return less;
    return levelLess(mechanism, other.mechanism, decided);
}

// The smaller target goes first. Since a set pointer sorts before an unset one, the second target
// never has a more specific level than the first.
BkCollisionRule::BkCollisionRule(const Target& t1, const Target& t2, bool collide_, Priority priority_)
    : collide(collide_), priority(priority_), ID(InvalidID), mFirst(t2 < t1 ? t2 : t1), mSecond(t2 < t1 ? t1 : t2),
      mType(kType_Everything_Everything)
{
    // The second search can therefore start at x without missing anything. Example: a part and a
    // geometry are swapped to geometry, part, giving x = 0 and y = 1, which is row 1 of
    // kTypeLevels.
    const int x = firstSetLevel(mFirst, kGeometry);
    const int y = x == kEverything ? kEverything : firstSetLevel(mSecond, x);
    for (int type = 0; type < 15; ++type)
        if (kTypeLevels[type][0] == x && kTypeLevels[type][1] == y)
            mType = static_cast<Type>(type);
}

// mSecond keeps its default value here, and the type makes appliesTo() skip it.
#define BK_RULE_ONE(T1, type)                                                                                          \
    BkCollisionRule::BkCollisionRule(T1 a, bool collide_, Priority priority_)                                          \
        : collide(collide_), priority(priority_), ID(InvalidID), mFirst(of(a)), mType(type)                            \
    {}
#define BK_RULE_SAME(T1, type)                                                                                         \
    BkCollisionRule::BkCollisionRule(T1 a, T1 b, bool collide_, Priority priority_)                                    \
        : collide(collide_), priority(priority_), ID(InvalidID), mType(type)                                           \
    {                                                                                                                  \
        ordered(a, b, mFirst, mSecond);                                                                                \
    }
// A pair of levels in both argument orders, the more specific kind stored first.
#define BK_RULE_MIXED(T1, T2, type)                                                                                    \
    BkCollisionRule::BkCollisionRule(T1 a, T2 b, bool collide_, Priority priority_)                                    \
        : collide(collide_), priority(priority_), ID(InvalidID), mFirst(of(a)), mSecond(of(b)), mType(type)            \
    {}                                                                                                                 \
    BkCollisionRule::BkCollisionRule(T2 b, T1 a, bool collide_, Priority priority_)                                    \
        : collide(collide_), priority(priority_), ID(InvalidID), mFirst(of(a)), mSecond(of(b)), mType(type)            \
    {}

BK_RULE_ONE(BkCollisionGeometry*, kType_CG_Everything)
BK_RULE_SAME(BkCollisionGeometry*, kType_CG_CG)
BK_RULE_MIXED(BkCollisionGeometry*, BkPart*, kType_CG_Part)
BK_RULE_MIXED(BkCollisionGeometry*, BkAssembly*, kType_CG_Assembly)
BK_RULE_MIXED(BkCollisionGeometry*, BkAssemblyContainer*, kType_CG_Mechanism)
BK_RULE_ONE(BkPart*, kType_Part_Everything)
BK_RULE_SAME(BkPart*, kType_Part_Part)
BK_RULE_MIXED(BkPart*, BkAssembly*, kType_Part_Assembly)
BK_RULE_MIXED(BkPart*, BkAssemblyContainer*, kType_Part_Mechanism)
BK_RULE_ONE(BkAssembly*, kType_Assembly_Everything)
BK_RULE_SAME(BkAssembly*, kType_Assembly_Assembly)
BK_RULE_MIXED(BkAssembly*, BkAssemblyContainer*, kType_Assembly_Mechanism)
BK_RULE_ONE(BkAssemblyContainer*, kType_Mechanism_Everything)
BK_RULE_SAME(BkAssemblyContainer*, kType_Mechanism_Mechanism)

#undef BK_RULE_ONE
#undef BK_RULE_SAME
#undef BK_RULE_MIXED

bool BkCollisionRule::operator==(const BkCollisionRule& other) const
{
    return collide == other.collide && priority == other.priority && mFirst == other.mFirst && mSecond == other.mSecond;
}

// Higher priority sorts first, then the targets decide. collide takes no part, so a rule and its
// opposite with the same targets and priority are equivalent in a sorted set.
bool BkCollisionRule::operator<(const BkCollisionRule& other) const
{
    if (priority != other.priority)
        return priority > other.priority;
    if (mFirst < other.mFirst)
        return true;
    if (other.mFirst < mFirst)
        return false;
    return mSecond < other.mSecond;
}

bool BkCollisionRule::appliesTo(const Target& t1, const Target& t2) const
{
    // mType indexes kTypeLevels next, so a value outside its 15 rows has to be turned away first.
    if (mType < 0 || mType > kType_Everything_Everything)
        return false;
    const int x = kTypeLevels[mType][0];
    const int y = kTypeLevels[mType][1];
    // Levels within a row never decrease, so an empty first half means the second is empty too and
    // every pair matches.
    if (x == kEverything)
        return true;
    const void* f = at(mFirst, x);
    if (y == kEverything)
        return at(t1, x) == f || at(t2, x) == f;
    const void* s = at(mSecond, y);
    // The two targets come in no fixed order, so both assignments are tried. For a rule (g, p), t1
    // in part p and t2 with geometry g match through the second half.
    return (at(t1, x) == f && at(t2, y) == s) || (at(t2, x) == f && at(t1, y) == s);
}

bool BkCollisionRule::appliesTo(const Target& t) const
{
    if (mType < 0 || mType > kType_Everything_Everything)
        return false;
    const int x = kTypeLevels[mType][0];
    const int y = kTypeLevels[mType][1];
    // With an open side the target can be the partner, whatever it is: a rule for g and everything
    // holds for t paired with g.
    if (y == kEverything)
        return true;
    return at(t, x) == at(mFirst, x) || at(t, y) == at(mSecond, y);
}

bool BkCollisionRule::appliesToEverything() const
{
    return mType == kType_CG_Everything || mType == kType_Part_Everything || mType == kType_Assembly_Everything ||
           mType == kType_Mechanism_Everything || mType == kType_Everything_Everything;
}

bool BkCollisionRule::appliesToEverything(const RuleVector& rules)
{
    for (const BkCollisionRule& rule : rules)
        if (rule.appliesToEverything())
            return true;
    return false;
}

BkCollisionRule::RuleVector BkCollisionRule::detectContradictions(const RuleVector& rules)
{
    // The set compares with operator<, which ignores collide, so exact duplicates are reported as
    // well as opposites. The first of each group stays out of the result: three equivalent rules
    // give the last two.
    std::set<BkCollisionRule, std::less<BkCollisionRule>, BkStdAllocator<BkCollisionRule>> seen;
    RuleVector repeated;
    for (const BkCollisionRule& rule : rules)
        if (!seen.insert(rule).second)
            repeated.push_back(rule);
    return repeated;
}

} // namespace Bk
