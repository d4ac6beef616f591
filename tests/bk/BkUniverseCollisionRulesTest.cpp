/*
 * Checks which pairs of collision geometries may intersect after rules, direct pair switches and
 * containers have had their say, and which parts count as near each other. The tests share one
 * path: place boxes, add rules or flip pairs, step the universe, then read the pair state back.
 * The step is essential, because an added or removed rule changes the pair state only there, while
 * the direct enable and disable calls show at once. Boxes placed 3 apart leave a gap of 2, so no
 * contact disturbs the tests of pair state.
 */
#include "Bk/BkAssembly.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionRule.h"
#include "Bk/BkPlane.h"

#include "BkPartTestSupport.h"

#include <algorithm>

using Bk::BkAssembly;
using Bk::BkBox;
using Bk::BkCollisionGeometry;
using Bk::BkCollisionRule;
using Bk::BkPart;
using Bk::BkUniverse;
typedef BkCollisionRule R;

namespace {

class UniverseRules : public PartInUniverse {
protected:
    // A part with one unit box at (x, y, z), or none for a null shape count.
    BkPart* box(double x, double y, double z, double mass = 1.0)
    {
        BkPart* p = add<BkPart>(mass);
        p->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
        p->setPosition(x, y, z);
        return p;
    }
    // Geometry i in the order the part's collection yields them, reached by advancing its begin
    // iterator. There is no range check, so i must be below the number of geometries added.
    static BkCollisionGeometry* geo(BkPart* p, int i = 0) { return *(p->getCollisionGeometries().begin() + i); }
    // Reads the state as it stands now: between a rule change and the next step this is still the
    // old answer.
    bool enabled(BkPart* a, BkPart* b, int i = 0, int j = 0)
    {
        return universe->getPairIntersectEnabled(geo(a, i), geo(b, j));
    }
};

} // namespace

TEST_F(UniverseRules, TheHigherPriorityDecidesWhateverTheOrderOfAddition)
{
    for (bool forbidFirst : {true, false}) {
        BkPart* a = box(0, 0, 5);
        BkPart* b = box(3, 0, 5);
        // Gets the first step over with before any rule exists. Rules can only disable on that
        // step, so the allowing rule gets a real chance to win here.
        step();
        const R forbid(a, b, false, R::PriorityAssembly);
        const R allow(a, b, true, R::PriorityPart);
        universe->addCollisionRules(forbidFirst ? BkUniverse::CollisionRuleVector{forbid, allow}
                                                : BkUniverse::CollisionRuleVector{allow, forbid});
        EXPECT_TRUE(enabled(a, b)) << "a rule change waits for the next collision detection";
        step();
        EXPECT_FALSE(enabled(a, b)) << forbidFirst;
        // The forbidding rule must come out at index 0 in both rounds, although the second round
        // adds it last: the list is sorted by descending priority, not by arrival.
        ASSERT_EQ(universe->getCollisionRules().size(), 2u);
        EXPECT_EQ(universe->getCollisionRules()[0].priority, R::PriorityAssembly) << "kept sorted";
        // Leaves the second round an empty universe; with the rules kept, its count would be 4
        // instead of 2.
        universe->removeCollisionRules();
        universe->destroyParts();
    }
}

TEST_F(UniverseRules, AGeometryRuleBeatsAPartRuleOfEqualPriority)
{
    BkPart* a = box(0, 0, 5);
    a->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
    BkPart* b = box(3, 0, 5);
    step();
    BkCollisionGeometry* named = geo(a, 0);
    const int other = 1;
    // Recorded rather than assumed, so the last check compares against whatever state the part's
    // own pair had before the rules.
    const bool own = enabled(a, a, 0, other);
    universe->addCollisionRule(R(a, b, false, 100));
    // Overlaps the part rule in one pair only: the named geometry with b is allowed, while the
    // other geometry of a still falls under the part rule.
    universe->addCollisionRule(R(named, geo(b), true, 100));
    step();
    EXPECT_TRUE(universe->getPairIntersectEnabled(named, geo(b)));
    EXPECT_FALSE(enabled(a, b, other, 0)) << "the part rule still holds the other geometry";
    EXPECT_EQ(enabled(a, a, 0, other), own) << "geometries of one part are left alone";
}

TEST_F(UniverseRules, IdentifiersStartAtOneAndRemovingTheOnlyForbidReenables)
{
    BkPart* a = box(0, 0, 5);
    BkPart* b = box(3, 0, 5);
    BkPart* c = box(6, 0, 5);
    step();
    // An empty batch yields no identifiers and uses none up, which is why the next rule still gets
    // 1.
    EXPECT_TRUE(universe->addCollisionRules(BkUniverse::CollisionRuleVector()).empty());
    const R::Identifier id = universe->addCollisionRule(R(a, b, false, R::PriorityPart));
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(universe->addCollisionRule(R(b, c, true, R::PriorityPart)), 2u);
    step();
    EXPECT_FALSE(enabled(a, b));
    universe->removeCollisionRule(id);
    universe->removeCollisionRule(77); // unknown: nothing
    EXPECT_FALSE(enabled(a, b)) << "until the next step";
    step();
    EXPECT_TRUE(enabled(a, b));
    EXPECT_EQ(universe->getCollisionRules().size(), 1u);
    // The removal left one rule in the list, yet the numbering goes on from the last identifier
    // given, 2, and not from the list's size.
    EXPECT_EQ(universe->addCollisionRule(R(a, c, false, R::PriorityPart)), 3u) << "identifiers are not reused";
    // Of two rules on the same targets at the same priority, the later one sorts first.
    universe->addCollisionRule(R(a, c, true, R::PriorityPart));
    step();
    EXPECT_TRUE(enabled(a, c));
    const BkUniverse::CollisionRuleVector& rules = universe->getCollisionRules();
    // Finds a rule's index by its identifier, since sorting separates the two. An unknown
    // identifier would give the list's size.
    auto position = [&rules](R::Identifier id) {
        return std::find_if(rules.begin(), rules.end(), [id](const R& r) { return r.ID == id; }) - rules.begin();
    };
    EXPECT_EQ(position(4), position(3) - 1);
}

TEST_F(UniverseRules, ResumingAfterASuspensionReappliesEveryRule)
{
    BkPart* a = box(0, 0, 5);
    BkPart* b = box(3, 0, 5);
    universe->addCollisionRule(R(a, b, false, R::PriorityPart));
    step();
    EXPECT_FALSE(enabled(a, b)) << "on the first step rules disable";
    // Undoes the rule's effect by hand. The pair then stays enabled through the suspended step,
    // and only a renewed application of the unchanged rule can disable it after resuming.
    universe->enablePairIntersect(a, b);
    universe->setCollisionRulesSuspended(true);
    EXPECT_TRUE(universe->isCollisionRulesSuspended());
    step();
    EXPECT_TRUE(enabled(a, b)) << "no rule applies while suspended";
    universe->setCollisionRulesSuspended(false);
    step();
    EXPECT_FALSE(enabled(a, b));
}

TEST_F(UniverseRules, OnTheFirstStepRulesOnlyDisable)
{
    BkPart* a = box(0, 0, 5);
    BkPart* b = box(3, 0, 5);
    universe->disablePairIntersect(a, b);
    universe->addCollisionRule(R(a, b, true, R::PriorityPart));
    step();
    EXPECT_FALSE(enabled(a, b)) << "a pair disabled by hand before the first step stays so";
    // Both rules allow the pair, so their ranking does not affect the result. The difference is
    // the step: this one is no longer the first, so a rule may now enable.
    universe->addCollisionRule(R(a, true, R::PriorityScene)); // against everything: a reset
    step();
    EXPECT_TRUE(enabled(a, b));
}

TEST_F(UniverseRules, ARuleAgainstEverythingLeavesThePartsOwnPairAlone)
{
    BkPart* a = box(0, 0, 5);
    a->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
    BkPart* b = box(3, 0, 5);
    // The forbidding round runs on the first step, where disabling is all a rule can do, and the
    // allowing round on the second.
    for (bool collide : {false, true}) {
        // Whichever way the part's own pair is set, no rule changes it.
        collide ? universe->enablePairIntersect(geo(a, 0), geo(a, 1))
                : universe->disablePairIntersect(geo(a, 0), geo(a, 1));
        const bool own = enabled(a, a, 0, 1);
        universe->removeCollisionRules();
        universe->addCollisionRule(R(a, collide, R::PriorityPart));
        step();
        EXPECT_EQ(enabled(a, b, 0, 0), collide);
        EXPECT_EQ(enabled(a, b, 1, 0), collide);
        EXPECT_EQ(enabled(a, a, 0, 1), own);
    }
}

TEST_F(UniverseRules, ADirtyGeometryIsReexaminedOnlyWhenARuleConcernsIt)
{
    BkPart* a = box(0, 0, 5);
    BkPart* b = box(3, 0, 5);
    BkPart* c = box(6, 0, 5);
    universe->addCollisionRule(R(a, b, false, R::PriorityPart));
    step();
    geo(c)->setDirtyFlag();
    EXPECT_FALSE(geo(c)->hasDirtyFlag()) << "no rule concerns it: cleared at once";
    // Puts the pair at odds with its rule without touching the rule, so that the dirty flag on a
    // is what brings the rule back into play.
    universe->enablePairIntersect(a, b);
    geo(a)->setDirtyFlag();
    EXPECT_TRUE(geo(a)->hasDirtyFlag());
    step();
    EXPECT_FALSE(geo(a)->hasDirtyFlag());
    EXPECT_FALSE(enabled(a, b)) << "the rule was applied again for the dirty geometry";
    // A null geometry must be tolerated; returning normally is the whole check.
    universe->collisionGeometryDirty(nullptr);
}

TEST_F(UniverseRules, APartRuleLetsABoxFallThroughAnother)
{
    // A unit box of 1 kg dropped from z = 1.6 onto a unit box resting on the ground: it rests
    // on the box at z = 1.5, or, with a rule keeping the two apart, on the ground at z = 0.5.
    for (bool apart : {false, true}) {
        BkPart* ground = add<BkPart>(0);
        ground->addCollisionGeometry(new BkCollisionGeometry(new Bk::BkPlane()));
        ground->setControl(BkPart::kControlStatic);
        BkPart* lower = box(0, 0, 0.5);
        // The lower box reaches up to z = 1 and this one starts with its underside at 1.1, so it
        // drops 0.1 onto the box, or 1.1 to the ground when the rule lets it pass through.
        BkPart* upper = box(0, 0, 1.6);
        if (apart)
            universe->addCollisionRule(R(lower, upper, false, R::PriorityPart));
        step(240);
        const double rest = apart ? 0.5 : 1.5;
        EXPECT_NEAR(upper->getTransform().t()[2], rest, 0.002) << apart;
        EXPECT_NEAR(lower->getTransform().t()[2], 0.5, 0.002) << apart;
        universe->removeCollisionRules();
        universe->destroyParts();
        step();
    }
}

TEST_F(UniverseRules, DirectOperationsCheckTheirArguments)
{
    BkPart* a = box(0, 0, 5);
    a->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
    BkPart* b = box(3, 0, 5);
    // Enabled first, so that a disabling call that wrongly took effect would show in the check
    // below.
    universe->enablePairIntersect(geo(a, 0), geo(a, 1));
    universe->disablePairIntersect(a, a);
    EXPECT_TRUE(enabled(a, a, 0, 1)) << "a part with itself: nothing";

    // A second universe supplies a geometry foreign to the first; a pair across the two is refused
    // with false.
    BkUniverse other(16, 64, nullptr);
    BkPart* elsewhere = new BkPart(1.0);
    elsewhere->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
    other.addPart(elsewhere);
    EXPECT_FALSE(universe->disablePairIntersect(geo(a), geo(elsewhere)));
    // The cast selects the geometry overload, as a bare nullptr would fit the assembly form
    // equally well.
    EXPECT_FALSE(universe->disablePairIntersect(static_cast<BkCollisionGeometry*>(nullptr), geo(a)));
    EXPECT_TRUE(universe->disablePairIntersect(geo(a), geo(b)));
    EXPECT_FALSE(enabled(a, b));

    // A geometry without a part: the assembly's disabling form leaves it, the enabling form not.
    BkCollisionGeometry* loose = new BkCollisionGeometry(new BkBox(1, 1, 1));
    universe->addCollisionGeometry(loose);
    BkAssembly* assembly = new BkAssembly();
    universe->addAssembly(assembly);
    assembly->addPart(b);
    universe->disablePairIntersect(assembly, loose);
    EXPECT_TRUE(universe->getPairIntersectEnabled(geo(b), loose));
    // Naming both geometries directly does disable the loose one's pair, which gives the enabling
    // form below something to change.
    universe->disablePairIntersect(geo(b), loose);
    universe->enablePairIntersect(assembly, loose);
    EXPECT_TRUE(universe->getPairIntersectEnabled(geo(b), loose));
    // The assembly holds only b, and the check uses the second geometry of a to show that the call
    // reaches beyond a part's first one.
    universe->disablePairIntersect(assembly, a);
    EXPECT_FALSE(enabled(a, b, 1, 0));
    universe->enablePairIntersect(assembly, a);
    EXPECT_TRUE(enabled(a, b, 1, 0));
}

TEST_F(UniverseRules, AllAndKinematicPairs)
{
    BkPart* s1 = box(0, 0, 5);
    BkPart* s2 = box(3, 0, 5);
    BkPart* d = box(6, 0, 5);
    s1->setControl(BkPart::kControlStatic);
    s2->setControl(BkPart::kControlAnimated);
    // Three geometries form 3 * 2 / 2 = 3 pairs. Static and animated parts both count as
    // kinematic, so s1 with s2 is the only kinematic pair.
    const int pairs = 3; // three geometries
    EXPECT_EQ(universe->getPairEnabledCount(), pairs);
    universe->disableKinematicPairs();
    EXPECT_FALSE(enabled(s1, s2));
    EXPECT_TRUE(enabled(s1, d));
    EXPECT_TRUE(enabled(s2, d));
    EXPECT_EQ(universe->getPairEnabledCount(), pairs - 1);
    universe->disableAllPairs();
    EXPECT_EQ(universe->getPairEnabledCount(), 0);
    // Starting from no enabled pair shows that this call restores s1 with s2 and leaves the pairs
    // with d off.
    universe->enableKinematicPairs();
    EXPECT_TRUE(enabled(s1, s2));
    EXPECT_FALSE(enabled(s1, d));
    universe->enableAllPairs();
    EXPECT_EQ(universe->getPairEnabledCount(), pairs);
    universe->disablePairsWith(d);
    EXPECT_FALSE(enabled(s1, d));
    EXPECT_FALSE(enabled(s2, d));
    EXPECT_TRUE(enabled(s1, s2));
    universe->enablePairsWith(geo(d));
    EXPECT_EQ(universe->getPairEnabledCount(), pairs);
}

TEST_F(UniverseRules, NearnessFollowsTheSpacesBounds)
{
    BkPart* a = box(0, 0, 5, 0);
    // Spans x from 0.4 to 1.4 and so overlaps a, which ends at 0.5, while the far box begins only
    // at 9.5. Static control keeps the overlapping boxes where they are during the step.
    BkPart* b = box(0.9, 0, 5, 0);
    BkPart* far = box(10, 0, 5, 0);
    for (BkPart* p : {a, b, far})
        p->setControl(BkPart::kControlStatic);
    step();
    EXPECT_TRUE(universe->isPairNearby(a, b));
    EXPECT_FALSE(universe->isPairNearby(a, far));
    BkAssembly* left = new BkAssembly();
    BkAssembly* leftSub = new BkAssembly();
    BkAssembly* right = new BkAssembly();
    universe->addAssembly(left);
    universe->addAssembly(right);
    left->addSubAssembly(leftSub);
    leftSub->addPart(a);
    right->addPart(far);
    EXPECT_TRUE(universe->isPairNearby(left, b)) << "parts of sub-assemblies are gathered";
    EXPECT_FALSE(universe->isPairNearby(right, b));
    right->addPart(b);
    // One near pair is enough: b is close to a, although the other part on the right is far away.
    EXPECT_TRUE(universe->isPairNearby(left, right));
    // A part taken out of its assembly leaves the universe too: it is the caller's again.
    delete right->removePart(b);
    EXPECT_FALSE(universe->isPairNearby(left, right));
}

TEST_F(UniverseRules, ContainersCommitTheirRulesAtThePreStepAndTakeThemAlong)
{
    BkPart* a = box(0, 0, 5);
    BkPart* b = box(3, 0, 5);
    // The priority of 0 given here does not survive: the container sets its own on handing the
    // rule over, PriorityPart for a part and PriorityAssembly for an assembly.
    a->appendCollisionRule(R(a, b, false, 0));
    EXPECT_TRUE(universe->getCollisionRules().empty()) << "handed over in the pre-step";
    step();
    ASSERT_EQ(universe->getCollisionRules().size(), 1u);
    EXPECT_EQ(universe->getCollisionRules()[0].priority, R::PriorityPart);
    EXPECT_FALSE(enabled(a, b));
    a->removeCollisionRule(0u);
    step();
    EXPECT_TRUE(universe->getCollisionRules().empty());
    EXPECT_TRUE(enabled(a, b));

    BkAssembly* assembly = new BkAssembly();
    assembly->appendCollisionRule(R(a, b, false, 0));
    universe->addAssembly(assembly);
    // Unlike a rule appended to a part already in the universe, this one arrives with its
    // assembly, without waiting for a step.
    ASSERT_EQ(universe->getCollisionRules().size(), 1u) << "added with the assembly";
    EXPECT_EQ(universe->getCollisionRules()[0].priority, R::PriorityAssembly);
    BkUniverse other(16, 64, nullptr);
    // Adding the assembly elsewhere moves its rule too, at once, even though a and b, which the
    // rule names, were never put into the assembly.
    other.addAssembly(assembly);
    EXPECT_TRUE(universe->getCollisionRules().empty());
    EXPECT_EQ(other.getCollisionRules().size(), 1u);
}
