// The universe's collision rules and the space's pair flags: the sorted rules in force, their
// application to the geometries they concern at each step, the direct pair operations and
// the nearness queries.

#include "Bk/BkAssembly.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include "QocSpace.h"

#include <algorithm>

namespace Bk {

namespace {

typedef BkCollisionRule::Target Target;

// A geometry the rules and the pair operations can act on: collision on, not parked, with a model.
bool usable(const BkCollisionGeometry* g)
{
    return g->getCollisionEnable() && g->getTemporaryDisabledStatus() == BkCollisionGeometry::kNotTemporaryDisabled &&
           g->getQocModel() != nullptr;
}

// The two geometries' models share one space.
bool sameSpace(const BkCollisionGeometry* g1, const BkCollisionGeometry* g2)
{
    QocSpaceID s1 = QocModelGetSpace(g1->getQocModel());
    return s1 && s1 == QocModelGetSpace(g2->getQocModel());
}

bool collisionOn(const BkCollisionGeometry* g) { return g && g->getCollisionEnable() && g->getQocModel(); }

} // namespace

// --- the rules in force ------------------------------------------------------------------

BkCollisionRule::Identifier BkUniverse::addCollisionRule(const BkCollisionRule& rule)
{
    BkCollisionRule copy(rule);
    copy.ID = mCollisionRulesNextID++;
    // Before the first rule that does not sort before it: of two equivalent rules (the same
    // priority and targets) the later one comes first and decides.
    mCollisionRules.insert(std::lower_bound(mCollisionRules.begin(), mCollisionRules.end(), copy), copy);
    mCollisionRulesChanged.push_back(copy);
    return copy.ID;
}

BkUniverse::CollisionRuleIDVector BkUniverse::addCollisionRules(const CollisionRuleVector& rules)
{
    CollisionRuleIDVector ids;
    ids.reserve(rules.size());
    for (const BkCollisionRule& rule : rules)
        ids.push_back(addCollisionRule(rule));
    return ids;
}

namespace {

// Moves the rules `gone` selects to the changed list and erases them, the others keeping their
// order; without a temporary buffer, so that removing rules allocates nothing.
template <typename Gone>
void eraseRules(BkUniverse::CollisionRuleVector& rules, BkUniverse::CollisionRuleVector& changed, Gone gone)
{
    for (const BkCollisionRule& r : rules)
        if (gone(r))
            changed.push_back(r);
    rules.erase(std::remove_if(rules.begin(), rules.end(), gone), rules.end());
}

} // namespace

void BkUniverse::removeCollisionRule(BkCollisionRule::Identifier id)
{
    eraseRules(mCollisionRules, mCollisionRulesChanged, [id](const BkCollisionRule& r) { return r.ID == id; });
}

void BkUniverse::removeCollisionRules(const CollisionRuleIDVector& ids)
{
    if (ids.empty())
        return;
    // A short list is searched as it is; a long one sorted once.
    const size_t kShort = 16;
    if (ids.size() <= kShort) {
        eraseRules(mCollisionRules, mCollisionRulesChanged,
                   [&ids](const BkCollisionRule& r) { return std::find(ids.begin(), ids.end(), r.ID) != ids.end(); });
        return;
    }
    CollisionRuleIDVector sorted(ids);
    std::sort(sorted.begin(), sorted.end());
    eraseRules(mCollisionRules, mCollisionRulesChanged,
               [&sorted](const BkCollisionRule& r) { return std::binary_search(sorted.begin(), sorted.end(), r.ID); });
}

void BkUniverse::removeCollisionRules()
{
    mCollisionRulesChanged.insert(mCollisionRulesChanged.end(), mCollisionRules.begin(), mCollisionRules.end());
    mCollisionRules.clear();
}

void BkUniverse::setCollisionRulesSuspended(bool suspended)
{
    if (suspended && !mCollisionRulesSuspended)
        mCollisionRulesReset = true;
    mCollisionRulesSuspended = suspended;
}

void BkUniverse::collisionGeometryDirty(BkCollisionGeometry* geometry)
{
    if (!geometry)
        return;
    const Target t(geometry);
    for (const BkCollisionRule& rule : mCollisionRules) {
        if (rule.appliesTo(t)) {
            mCollisionGeometriesDirty = true;
            return;
        }
    }
    geometry->clearDirtyFlag();
}

// --- applying them -----------------------------------------------------------------------

void BkUniverse::applyCollisionRules(const CollisionGeometryContainer& geometries, bool firstStep, bool allDirty)
{
    for (BkCollisionGeometry* g1 : geometries) {
        if (!usable(g1) || !(allDirty || g1->hasDirtyFlag()))
            continue;
        const Target t1(g1);
        mCollisionRulesTemp.clear();
        for (const BkCollisionRule& rule : mCollisionRules)
            if (rule.appliesTo(t1))
                mCollisionRulesTemp.push_back(rule);
        QocModel* m1 = g1->getQocModel();
        QocSpaceID space = QocModelGetSpace(m1);
        if (!space)
            continue;
        for (BkCollisionGeometry* g2 : geometries) {
            if (!usable(g2) || (t1.part && g2->getPart() == t1.part) || QocModelGetSpace(g2->getQocModel()) != space)
                continue;
            const Target t2(g2);
            bool collide = true;
            for (const BkCollisionRule& rule : mCollisionRulesTemp) {
                if (rule.appliesTo(t1, t2)) {
                    collide = rule.collide;
                    break;
                }
            }
            QocModel* m2 = g2->getQocModel();
            const bool enabled = QocSpacePairIsEnabled(m1, m2) != 0;
            // On the first step pairs start as the space made them: rules only disable.
            if (!collide && enabled)
                QocSpaceDisablePair(m1, m2);
            else if (collide && !enabled && !firstStep)
                QocSpaceEnablePair(m1, m2);
        }
    }
}

void BkUniverse::stepCollisionRules()
{
    if (mCollisionRulesSuspended)
        return;
    if (!mCollisionRulesReset && !mCollisionRulesChanged.empty()) {
        if (BkCollisionRule::appliesToEverything(mCollisionRulesChanged)) {
            mCollisionRulesReset = true;
        } else {
            // Only the geometries a changed rule concerns are looked at again, and only the
            // pairs among them.
            mCollisionGeometriesTemp.clear();
            for (BkCollisionGeometry* g : mCollisionGeometries) {
                if (!g->getCollisionEnable() ||
                    g->getTemporaryDisabledStatus() != BkCollisionGeometry::kNotTemporaryDisabled)
                    continue;
                const Target t(g);
                for (const BkCollisionRule& rule : mCollisionRulesChanged) {
                    if (rule.appliesTo(t)) {
                        g->clearDirtyFlag();
                        mCollisionGeometriesTemp.insert(g);
                        break;
                    }
                }
            }
            applyCollisionRules(mCollisionGeometriesTemp, mFirstStep, true);
        }
    }
    mCollisionRulesChanged.clear();
    if (mCollisionRulesReset || mCollisionGeometriesDirty) {
        applyCollisionRules(mCollisionGeometries, mFirstStep, mCollisionRulesReset);
        mCollisionRulesReset = false;
        if (mCollisionGeometriesDirty) {
            for (BkCollisionGeometry* g : mCollisionGeometries)
                g->clearDirtyFlag();
            mCollisionGeometriesDirty = false;
        }
    }
}

// --- direct pair operations --------------------------------------------------------------

namespace {

// The space pair of two geometries, set to `on`.
bool setPair(BkCollisionGeometry* g1, BkCollisionGeometry* g2, bool on)
{
    if (!collisionOn(g1) || !collisionOn(g2) || !sameSpace(g1, g2))
        return false;
    return (on ? QocSpaceEnablePair(g1->getQocModel(), g2->getQocModel())
               : QocSpaceDisablePair(g1->getQocModel(), g2->getQocModel())) != 0;
}

void setPairsWith(BkCollisionGeometry* g, bool on)
{
    if (collisionOn(g) && QocModelGetSpace(g->getQocModel()))
        QocSpaceSetPairEnableWith(g->getQocModel(), on ? 1 : 0);
}

// The geometry with each geometry of the part, when both are in one universe.
void setPairs(BkCollisionGeometry* g, BkPart* p, bool on)
{
    if (!g || !p || g->getUniverse() != p->getUniverse())
        return;
    for (BkCollisionGeometry* h : p->getCollisionGeometries())
        setPair(g, h, on);
}

// Every geometry of the first part with every geometry of the second; nothing for one part.
void setPairs(BkPart* p1, BkPart* p2, bool on)
{
    if (!p1 || !p2 || p1 == p2 || p1->getUniverse() != p2->getUniverse())
        return;
    for (BkCollisionGeometry* g : p1->getCollisionGeometries())
        setPairs(g, p2, on);
}

// True when the assembly is in a universe other than `universe`.
bool elsewhere(const BkAssembly* a, const BkUniverse* universe)
{
    return a->getUniverse() && a->getUniverse() != universe;
}

// The geometry with each part of the tree; disabling skips a geometry without a part.
void setPairs(BkAssembly* a, BkCollisionGeometry* g, bool on)
{
    if (!a || !g || (!on && !g->getPart()) || elsewhere(a, g->getUniverse()))
        return;
    for (BkPart* p : a->getParts())
        setPairs(g, p, on);
    for (BkAssembly* sub : a->getSubAssemblies())
        setPairs(sub, g, on);
}

void setPairs(BkAssembly* a, BkPart* p, bool on)
{
    if (!a || !p || elsewhere(a, p->getUniverse()))
        return;
    for (BkPart* q : a->getParts())
        setPairs(q, p, on);
    for (BkAssembly* sub : a->getSubAssemblies())
        setPairs(sub, p, on);
}

void setPairs(BkAssembly* a1, BkAssembly* a2, bool on)
{
    if (!a1 || !a2 || elsewhere(a1, a2->getUniverse()))
        return;
    for (BkPart* p : a1->getParts())
        setPairs(a2, p, on);
    for (BkAssembly* sub : a1->getSubAssemblies())
        setPairs(sub, a2, on);
}

} // namespace

bool BkUniverse::enablePairIntersect(BkCollisionGeometry* g1, BkCollisionGeometry* g2) { return setPair(g1, g2, true); }
bool BkUniverse::disablePairIntersect(BkCollisionGeometry* g1, BkCollisionGeometry* g2)
{
    return setPair(g1, g2, false);
}
void BkUniverse::enablePairIntersect(BkCollisionGeometry* g, BkPart* p) { setPairs(g, p, true); }
void BkUniverse::disablePairIntersect(BkCollisionGeometry* g, BkPart* p) { setPairs(g, p, false); }
void BkUniverse::enablePairIntersect(BkPart* p1, BkPart* p2) { setPairs(p1, p2, true); }
void BkUniverse::disablePairIntersect(BkPart* p1, BkPart* p2) { setPairs(p1, p2, false); }
void BkUniverse::enablePairIntersect(BkAssembly* a, BkCollisionGeometry* g) { setPairs(a, g, true); }
void BkUniverse::disablePairIntersect(BkAssembly* a, BkCollisionGeometry* g) { setPairs(a, g, false); }
void BkUniverse::enablePairIntersect(BkAssembly* a, BkPart* p) { setPairs(a, p, true); }
void BkUniverse::disablePairIntersect(BkAssembly* a, BkPart* p) { setPairs(a, p, false); }
void BkUniverse::enablePairIntersect(BkAssembly* a1, BkAssembly* a2) { setPairs(a1, a2, true); }
void BkUniverse::disablePairIntersect(BkAssembly* a1, BkAssembly* a2) { setPairs(a1, a2, false); }

void BkUniverse::enablePairsWith(BkCollisionGeometry* g) { setPairsWith(g, true); }
void BkUniverse::disablePairsWith(BkCollisionGeometry* g) { setPairsWith(g, false); }

void BkUniverse::enablePairsWith(BkPart* p)
{
    if (p)
        for (BkCollisionGeometry* g : p->getCollisionGeometries())
            setPairsWith(g, true);
}

void BkUniverse::disablePairsWith(BkPart* p)
{
    if (p)
        for (BkCollisionGeometry* g : p->getCollisionGeometries())
            setPairsWith(g, false);
}

namespace {

bool kinematic(const BkCollisionGeometry* g)
{
    const BkPart* p = g->getPart();
    return p && p->getControl() != BkPart::kControlDynamic;
}

// Every pair (g, h) of the list with h at or after g, among the geometries `keep` accepts.
template <typename Keep> void setListPairs(const SortedVector<BkCollisionGeometry*>& list, bool on, Keep keep)
{
    for (auto i = list.begin(); i != list.end(); ++i) {
        if (!keep(*i))
            continue;
        for (auto j = i; j != list.end(); ++j)
            if (keep(*j))
                setPair(*i, *j, on);
    }
}

bool any(const BkCollisionGeometry*) { return true; }

} // namespace

void BkUniverse::enableKinematicPairs() { setListPairs(mCollisionGeometries, true, kinematic); }
void BkUniverse::disableKinematicPairs() { setListPairs(mCollisionGeometries, false, kinematic); }
void BkUniverse::enableAllPairs() { setListPairs(mCollisionGeometries, true, any); }
void BkUniverse::disableAllPairs() { setListPairs(mCollisionGeometries, false, any); }

bool BkUniverse::getPairIntersectEnabled(BkCollisionGeometry* g1, BkCollisionGeometry* g2) const
{
    if (!collisionOn(g1) || !collisionOn(g2))
        return false;
    return QocSpacePairIsEnabled(g1->getQocModel(), g2->getQocModel()) != 0;
}

int BkUniverse::getPairEnabledCount() const { return QocSpaceGetPairEnableCount(mSpace); }

// --- nearness ----------------------------------------------------------------------------

void BkUniverse::gatherParts(const BkAssembly* assembly, std::vector<BkPart*, BkStdAllocator<BkPart*>>& parts)
{
    if (!assembly)
        return;
    parts.insert(parts.end(), assembly->getParts().begin(), assembly->getParts().end());
    for (const BkAssembly* sub : assembly->getSubAssemblies())
        if (sub)
            gatherParts(sub, parts);
}

bool BkUniverse::isPairNearby(BkCollisionGeometry* g1, BkCollisionGeometry* g2) const
{
    if (!collisionOn(g1) || !collisionOn(g2) || !sameSpace(g1, g2))
        return false;
    return QocSpacePairIsNearby(g1->getQocModel(), g2->getQocModel()) != 0;
}

bool BkUniverse::isPairNearby(BkPart* p1, BkPart* p2) const
{
    if (!p1 || !p2)
        return false;
    for (BkCollisionGeometry* g : p1->getCollisionGeometries())
        for (BkCollisionGeometry* h : p2->getCollisionGeometries())
            if (isPairNearby(g, h))
                return true;
    return false;
}

bool BkUniverse::isPairNearby(BkAssembly* a, BkPart* p) const
{
    std::vector<BkPart*, BkStdAllocator<BkPart*>> parts;
    gatherParts(a, parts);
    for (BkPart* q : parts)
        if (isPairNearby(q, p))
            return true;
    return false;
}

bool BkUniverse::isPairNearby(BkAssembly* a1, BkAssembly* a2) const
{
    std::vector<BkPart*, BkStdAllocator<BkPart*>> parts;
    gatherParts(a2, parts);
    for (BkPart* p : parts)
        if (isPairNearby(a1, p))
            return true;
    return false;
}

} // namespace Bk
