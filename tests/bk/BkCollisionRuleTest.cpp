/*
 * Checks how a collision rule is built, ordered and matched, and how a part or an assembly stores
 * its rules. A rule pairs two targets, and a target has four levels: geometry, part, assembly and
 * mechanism. The constructors put the two targets in a fixed order, and the tests of type,
 * equality and contradictions depend on that order. The tests of ordering and construction use
 * made-up addresses, while those that match geometries or store rules take real objects from
 * RuleScene, since matching follows the links from a geometry up to its mechanism.
 */
#include "Bk/BkCollisionRule.h"

#include "BkCollisionRuleScene.h"

#include <gtest/gtest.h>

using Bk::BkCollisionRule;

namespace {

// Distinct addresses for the targets' levels; only their order matters.
char gObjects[4];

// The result is only an address to compare and must never be dereferenced, as no T lives there.
// Addresses grow with i, which has to stay within 0 to 3. The same i gives the same address for
// each T, so a geometry and a part made from 0 differ only by the level they are stored in.
template <typename T> T* at(int i) { return reinterpret_cast<T*>(&gObjects[i]); }

} // namespace

TEST(BkCollisionRule, ANewRuleKeepsEverythingApart)
{
    BkCollisionRule r;
    EXPECT_FALSE(r.collide);
    EXPECT_EQ(r.priority, BkCollisionRule::PriorityDefault);
    EXPECT_EQ(r.ID, BkCollisionRule::InvalidID);
    EXPECT_TRUE(r.first() == BkCollisionRule::Target());
    EXPECT_TRUE(r.second() == BkCollisionRule::Target());
    // Listed in rising order, so that entry i must equal 10000 * i: the default is 0, a part 10000
    // and the scene 40000. Reordering or respacing the constants breaks this check.
    const int priorities[] = {BkCollisionRule::PriorityDefault, BkCollisionRule::PriorityPart,
                              BkCollisionRule::PriorityAssembly, BkCollisionRule::PriorityMechanism,
                              BkCollisionRule::PriorityScene};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(priorities[i], 10000 * i);
}

TEST(BkCollisionRule, TargetsOrderLevelByLevel)
{
    typedef BkCollisionRule::Target T;
    using Bk::BkAssembly;
    using Bk::BkAssemblyContainer;
    using Bk::BkCollisionGeometry;
    using Bk::BkPart;
    const T empty;
    // The arguments run from the narrowest level to the widest: geometry, part, assembly,
    // mechanism. A null leaves that level unset.
    const T geometry0(at<BkCollisionGeometry>(0), nullptr, nullptr, nullptr);
    const T geometry1(at<BkCollisionGeometry>(1), nullptr, nullptr, nullptr);
    const T part(nullptr, at<BkPart>(0), nullptr, nullptr);
    // The first set level decides, even when the pointers there are equal.
    const T geometry0OtherPart(at<BkCollisionGeometry>(0), at<BkPart>(3), nullptr, nullptr);
    const T mechanism(nullptr, nullptr, nullptr, at<BkAssemblyContainer>(2));
    // Each row checks a < b in one direction only, so a tie needs two rows that both expect false.
    // geometry0 and geometry0OtherPart show this: their geometries are equal, so the differing
    // parts are never compared. In the row of part against mechanism, the part level is set on one
    // side only, and the set side comes first.
    const struct {
        const char* what;
        T a, b;
        bool less;
    } cases[] = {
        {"two empty targets are equal", empty, empty, false},
        {"a set geometry before none", geometry0, part, true},
        {"none after a set geometry", part, geometry0, false},
        {"geometries by address", geometry0, geometry1, true},
        {"equal geometries end the comparison", geometry0, geometry0OtherPart, false},
        {"equal geometries end the comparison, reversed", geometry0OtherPart, geometry0, false},
        {"a part before a mechanism only", part, mechanism, true},
        {"anything set before empty", mechanism, empty, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a < c.b, c.less) << c.what;
}

TEST(BkCollisionRule, HigherPriorityComesFirst)
{
    // The comparison runs against the numbers: 20000 for an assembly sorts before 10000 for a
    // part, so a sorted list starts with its strongest rule.
    BkCollisionRule low, high;
    low.priority = BkCollisionRule::PriorityPart;
    high.priority = BkCollisionRule::PriorityAssembly;
    EXPECT_TRUE(high < low);
    EXPECT_FALSE(low < high);
    // The copy differs from low only in fields that the ordering ignores. The two are then
    // equivalent under < but unequal under == until collide matches again, so a container sorted
    // by < alone would take them for duplicates.
    BkCollisionRule other = low;
    other.collide = true;
    other.ID = 7;
    EXPECT_FALSE(low < other) << "collide and ID are not compared";
    EXPECT_FALSE(other < low);
    EXPECT_FALSE(low == other) << "equality compares collide";
    other.collide = false;
    EXPECT_TRUE(low == other) << "but not the ID";
}

namespace {

using Bk::BkAssembly;
using Bk::BkAssemblyContainer;
using Bk::BkCollisionGeometry;
using Bk::BkPart;
typedef BkCollisionRule::Target T;
typedef BkCollisionRule R;

// These four helpers build targets with a single level set, the form in which the typed
// constructors are expected to store what they are given.
T geometryT(int i) { return T(at<BkCollisionGeometry>(i), nullptr, nullptr, nullptr); }
T partT(int i) { return T(nullptr, at<BkPart>(i), nullptr, nullptr); }
T assemblyT(int i) { return T(nullptr, nullptr, at<BkAssembly>(i), nullptr); }
T mechanismT(int i) { return T(nullptr, nullptr, nullptr, at<BkAssemblyContainer>(i)); }

} // namespace

// Each mixed pair is built in both argument orders and must give the same type, with the narrower
// target first. Two targets of one kind are ordered by address instead, so R(g1, g0) stores
// geometry 0 as its first target and geometry 1 as its second.
TEST(BkCollisionRule, TypedConstructorsGiveTheirTypeAndTargetOrder)
{
    BkCollisionGeometry* g0 = at<BkCollisionGeometry>(0);
    BkCollisionGeometry* g1 = at<BkCollisionGeometry>(1);
    BkPart* p0 = at<BkPart>(0);
    BkPart* p1 = at<BkPart>(1);
    BkAssembly* a0 = at<BkAssembly>(0);
    BkAssembly* a1 = at<BkAssembly>(1);
    BkAssemblyContainer* m0 = at<BkAssemblyContainer>(0);
    BkAssemblyContainer* m1 = at<BkAssemblyContainer>(1);
    const T none;
    // The last two constructor arguments are the collide flag and the priority. In the row with
    // full targets, the first argument has no geometry and the second has g0, so the second
    // becomes first(). The type then reads CG_Part, from g0 on one side and p1 on the other.
    const struct {
        const char* what;
        R rule;
        R::Type type;
        T first, second;
    } cases[] = {
        {"g", R(g0, false, 1), R::kType_CG_Everything, geometryT(0), none},
        {"g g", R(g1, g0, false, 1), R::kType_CG_CG, geometryT(0), geometryT(1)},
        {"g p", R(g0, p1, false, 1), R::kType_CG_Part, geometryT(0), partT(1)},
        {"p g", R(p1, g0, false, 1), R::kType_CG_Part, geometryT(0), partT(1)},
        {"g a", R(g1, a0, false, 1), R::kType_CG_Assembly, geometryT(1), assemblyT(0)},
        {"a g", R(a0, g1, false, 1), R::kType_CG_Assembly, geometryT(1), assemblyT(0)},
        {"g m", R(g1, m0, false, 1), R::kType_CG_Mechanism, geometryT(1), mechanismT(0)},
        {"m g", R(m0, g1, false, 1), R::kType_CG_Mechanism, geometryT(1), mechanismT(0)},
        {"p", R(p1, false, 1), R::kType_Part_Everything, partT(1), none},
        {"p p", R(p1, p0, false, 1), R::kType_Part_Part, partT(0), partT(1)},
        {"p a", R(p0, a1, false, 1), R::kType_Part_Assembly, partT(0), assemblyT(1)},
        {"a p", R(a1, p0, false, 1), R::kType_Part_Assembly, partT(0), assemblyT(1)},
        {"p m", R(p1, m1, false, 1), R::kType_Part_Mechanism, partT(1), mechanismT(1)},
        {"m p", R(m1, p1, false, 1), R::kType_Part_Mechanism, partT(1), mechanismT(1)},
        {"a", R(a0, false, 1), R::kType_Assembly_Everything, assemblyT(0), none},
        {"a a", R(a1, a0, false, 1), R::kType_Assembly_Assembly, assemblyT(0), assemblyT(1)},
        {"a m", R(a0, m0, false, 1), R::kType_Assembly_Mechanism, assemblyT(0), mechanismT(0)},
        {"m a", R(m0, a0, false, 1), R::kType_Assembly_Mechanism, assemblyT(0), mechanismT(0)},
        {"m", R(m1, false, 1), R::kType_Mechanism_Everything, mechanismT(1), none},
        {"m m", R(m1, m0, false, 1), R::kType_Mechanism_Mechanism, mechanismT(0), mechanismT(1)},
        {"general, geometry against part", R(partT(1), geometryT(0), true, 1), R::kType_CG_Part, geometryT(0),
         partT(1)},
        {"general, part against nothing", R(none, partT(1), true, 1), R::kType_Part_Everything, partT(1), none},
        {"general, empty", R(none, none, true, 1), R::kType_Everything_Everything, none, none},
        {"general, full targets: the second's lowest set level at or below the first's",
         R(T(nullptr, p1, a0, m0), T(g0, p0, a0, m0), true, 1), R::kType_CG_Part, T(g0, p0, a0, m0),
         T(nullptr, p1, a0, m0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule.getType(), c.type) << c.what;
        EXPECT_TRUE(c.rule.first() == c.first) << c.what;
        EXPECT_TRUE(c.rule.second() == c.second) << c.what;
        // An empty second target is what makes a rule apply to everything. This also covers the
        // empty rule, whose two targets are both unset.
        EXPECT_EQ(c.rule.appliesToEverything(), c.second == none) << c.what;
    }
    // Since the targets are sorted at construction, equality doesn't have to try both orders.
    EXPECT_TRUE(R(g1, g0, false, 0) == R(g0, g1, false, 0));
}

TEST(BkCollisionRule, ContradictionsAreTheLaterRepeatsOfPriorityAndTargets)
{
    BkPart* p0 = at<BkPart>(0);
    BkPart* p1 = at<BkPart>(1);
    // Rule 1 names the targets of rule 0 in reverse and has the same priority, so it counts as a
    // repeat despite its other flag. Rule 3 names them too, but its priority is 6 instead of 5, so
    // it is left out. Rule 4 repeats rule 2. The result therefore holds rules 1 and 4, in list
    // order.
    const R::RuleVector rules = {R(p0, p1, true, 5), R(p1, p0, false, 5), R(p0, true, 5), R(p0, p1, true, 6),
                                 R(p0, true, 5)};
    const R::RuleVector found = R::detectContradictions(rules);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0] == rules[1]) << "the opposite flag on the same targets";
    EXPECT_TRUE(found[1] == rules[4]) << "an identical rule";
    EXPECT_TRUE(R::detectContradictions(R::RuleVector()).empty());
    // For a whole list, one rule without a second target is enough, here rules 2 and 4. A list
    // holding only the pair p0 and p1 gives false.
    EXPECT_TRUE(R::appliesToEverything(rules));
    EXPECT_FALSE(R::appliesToEverything(R::RuleVector{R(p0, p1, true, 5)}));
}

TEST(BkCollisionRule, AppliesToPairsOfEveryKindInBothOrders)
{
    // The expected values rest on this layout: g1a and g1b belong to p1, g2 to p2, g3 to p3 and g4
    // to p4. Assembly a1 holds p1 and p2 and lies in mechanism m, a2 holds p3 outside m, and p4
    // has no assembly. Changing the scene means going through these rows again.
    RuleScene s;
    BkCollisionGeometry *g1a = s.g1a, *g1b = s.g1b, *g2 = s.g2, *g3 = s.g3, *g4 = s.g4;
    // A pair matches when one geometry falls under one target of the rule and the other geometry
    // under the other target. Falling under the same one isn't enough: for a1 against a2, g4 with
    // g1a fails because g4 is in neither. A rule of a1 with itself needs both geometries inside
    // a1, so g1a with g2 passes and g1a with g3 doesn't.
    const struct {
        const char* what;
        R rule;
        BkCollisionGeometry *x, *y;
        bool applies;
    } cases[] = {
        {"CG_CG named", R(g2, g1a, false, 0), g1a, g2, true},
        {"CG_CG other", R(g2, g1a, false, 0), g1b, g2, false},
        {"CG_Part any geometry of the part", R(g1a, s.p3, false, 0), g1a, g3, true},
        {"CG_Part other geometry", R(g1a, s.p3, false, 0), g1b, g3, false},
        {"CG_Part two other parts", R(g1a, s.p3, false, 0), g2, g4, false},
        {"CG_Assembly", R(g3, s.a1, false, 0), g3, g2, true},
        {"CG_Assembly outside", R(g3, s.a1, false, 0), g4, g2, false},
        {"CG_Mechanism", R(g3, &s.m, false, 0), g3, g1b, true},
        {"CG_Mechanism outside", R(g3, &s.m, false, 0), g3, g4, false},
        {"CG_Everything", R(g1a, false, 0), g4, g1a, true},
        {"CG_Everything without it", R(g1a, false, 0), g1b, g3, false},
        {"Part_Part", R(s.p1, s.p3, false, 0), g1b, g3, true},
        {"Part_Part other", R(s.p1, s.p3, false, 0), g2, g3, false},
        {"Part_Assembly", R(s.p3, s.a1, false, 0), g2, g3, true},
        {"Part_Assembly other", R(s.p3, s.a1, false, 0), g2, g4, false},
        {"Part_Mechanism", R(s.p4, &s.m, false, 0), g1a, g4, true},
        {"Part_Mechanism other", R(s.p4, &s.m, false, 0), g3, g4, false},
        {"Part_Everything", R(s.p4, false, 0), g4, g3, true},
        {"Part_Everything without it", R(s.p4, false, 0), g1a, g3, false},
        {"Assembly_Assembly", R(s.a2, s.a1, false, 0), g3, g1a, true},
        {"Assembly_Assembly other", R(s.a2, s.a1, false, 0), g4, g1a, false},
        {"Assembly_Assembly with itself", R(s.a1, s.a1, false, 0), g1a, g2, true},
        {"Assembly_Assembly with itself, outside", R(s.a1, s.a1, false, 0), g1a, g3, false},
        {"Assembly_Mechanism", R(s.a2, &s.m, false, 0), g2, g3, true},
        {"Assembly_Mechanism other", R(s.a2, &s.m, false, 0), g2, g1a, false},
        {"Assembly_Everything", R(s.a2, false, 0), g3, g4, true},
        {"Assembly_Everything without it", R(s.a2, false, 0), g1a, g4, false},
        {"Mechanism_Mechanism", R(&s.m, &s.m, false, 0), g1b, g2, true},
        {"Mechanism_Mechanism outside", R(&s.m, &s.m, false, 0), g1b, g3, false},
        {"Mechanism_Everything", R(&s.m, false, 0), g4, g2, true},
        {"Mechanism_Everything without it", R(&s.m, false, 0), g3, g4, false},
        {"Everything_Everything", R(), g3, g4, true},
    };
    for (const auto& c : cases) {
        // Built from a geometry, a target also carries its part, assembly and mechanism, which is
        // how a rule on a part or a wider group can match it.
        const T x(c.x), y(c.y);
        EXPECT_EQ(c.rule.appliesTo(x, y), c.applies) << c.what;
        EXPECT_EQ(c.rule.appliesTo(y, x), c.applies) << c.what << ", reversed";
        // A rule that concerns a pair concerns each of its two targets.
        if (c.applies) {
            EXPECT_TRUE(c.rule.appliesTo(x) || c.rule.appliesTo(y)) << c.what;
        }
    }
}

// With a single target, matching either side of the rule is enough. An empty side matches
// anything, so the rule of p4 against everything applies to g3 even though g3 isn't on p4.
TEST(BkCollisionRule, AppliesToTheTargetsItNames)
{
    RuleScene s;
    const struct {
        const char* what;
        R rule;
        BkCollisionGeometry* g;
        bool applies;
    } cases[] = {
        {"its geometry", R(s.g1a, s.p3, false, 0), s.g1a, true},
        {"a geometry of its part", R(s.g1a, s.p3, false, 0), s.g3, true},
        {"a sibling geometry", R(s.g1a, s.p3, false, 0), s.g1b, false},
        {"a part of its assembly", R(s.p4, s.a1, false, 0), s.g2, true},
        {"elsewhere", R(s.p4, s.a1, false, 0), s.g3, false},
        {"a part of its mechanism", R(s.a2, &s.m, false, 0), s.g1b, true},
        {"against everything, any target", R(s.p4, false, 0), s.g3, true},
        {"the default rule, any target", R(), s.g2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule.appliesTo(T(c.g)), c.applies) << c.what;
    // A target built from a geometry follows the chain to the mechanism.
    const T t(s.g2);
    EXPECT_TRUE(t == T(s.g2, s.p2, s.a1, &s.m));
    EXPECT_TRUE(T(s.g4) == T(s.g4, s.p4, nullptr, nullptr));
}

TEST(BkCollisionRuleContainer, StoresTheOwnersPriorityAndEditsByIndex)
{
    RuleScene s;
    BkPart* p3 = s.p3;
    // The priority 7 is there to be overwritten: the part must store 10000 and the assembly 20000,
    // whatever the rule was given.
    const R given(s.p1, s.p3, true, 7);
    struct Case {
        Bk::BkCollisionRuleContainer* owner;
        int priority;
    } cases[] = {{p3, R::PriorityPart}, {s.a1, R::PriorityAssembly}};
    for (const Case& c : cases) {
        c.owner->appendCollisionRule(given);
        ASSERT_EQ(c.owner->getCollisionRules().size(), 1u);
        EXPECT_EQ(c.owner->getCollisionRules()[0].priority, c.priority);
        // An index beyond the end isn't an error when inserting. After this call the list is the
        // given rule, then p1, and the insertion at 0 makes it p2, the given rule, p1.
        EXPECT_TRUE(c.owner->insertCollisionRule(99, R(s.p1, false, 0))) << "past the end appends";
        EXPECT_TRUE(c.owner->insertCollisionRule(0, R(s.p2, false, 0)));
        ASSERT_EQ(c.owner->getCollisionRules().size(), 3u);
        EXPECT_TRUE(c.owner->getCollisionRules()[0].first() == T(nullptr, s.p2, nullptr, nullptr));
        EXPECT_TRUE(c.owner->getCollisionRules()[2].first() == T(nullptr, s.p1, nullptr, nullptr));
        for (const R& r : c.owner->getCollisionRules())
            EXPECT_EQ(r.priority, c.priority);
        // Removal is stricter than insertion: with three rules, index 3 is out of range and
        // returns false, leaving the list as it was.
        EXPECT_FALSE(c.owner->removeCollisionRule(3));
        EXPECT_TRUE(c.owner->removeCollisionRule(0));
        EXPECT_EQ(c.owner->getCollisionRules().size(), 2u);
        c.owner->removeCollisionRules();
        EXPECT_TRUE(c.owner->getCollisionRules().empty());
    }
}
