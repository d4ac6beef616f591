/*
 * Keeps parts, constraints, attachments, attachment points, extensions and sub-assemblies together
 * as one tree that moves, collides and enters a universe as a unit. The add and remove methods
 * share templates driven by small Kind structs, which keep list, holder pointer and universe in
 * step. Rigid state and self-collision work lazily: changes set a flag, and preStep rebuilds the
 * rigid links or collision rules. Placement is defined by a reference part, and setting it moves
 * the entire tree by the difference.
 */
#include "Bk/BkAssembly.h"

#include "Bk/BkAssemblyContainer.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkEulerAngles.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkPartMergeData.h"
#include "Bk/BkUniverse.h"

#include <algorithm>

namespace Bk {

namespace {

// How each kind of content reaches its universe and its previous holder.
struct PartKind {
    typedef BkPart T;
    static BkAssembly* holder(T* o) { return o->getAssembly(); }
    static void leaveHolder(T* o) { o->getAssembly()->removePart(o); }
    static void setHolder(T* o, BkAssembly* a) { o->setAssembly(a); }
    static BkUniverse* universe(T* o) { return o->getUniverse(); }
    static void add(BkUniverse* u, T* o) { u->addPart(o); }
    static void remove(BkUniverse* u, T* o) { u->removePart(o); }
};
struct ConstraintKind {
    typedef BkConstraint T;
    static BkAssembly* holder(T* o) { return o->getAssembly(); }
    static void leaveHolder(T* o) { o->getAssembly()->removeConstraint(o); }
    // The back pointer is the assembly's to set (BkConstraint's friend).
    static void setHolder(T*, BkAssembly*) {}
    static BkUniverse* universe(T* o) { return o->getUniverse(); }
    static void add(BkUniverse* u, T* o) { u->addConstraint(o); }
    static void remove(BkUniverse* u, T* o) { u->removeConstraint(o); }
};
struct AttachmentKind {
    typedef BkAttachment T;
    static BkAssembly* holder(T* o) { return o->getAssembly(); }
    static void leaveHolder(T* o) { o->getAssembly()->removeAttachment(o); }
    static void setHolder(T* o, BkAssembly* a) { o->setAssembly(a); }
    static BkUniverse* universe(T* o) { return o->getUniverse(); }
    static void add(BkUniverse* u, T* o) { u->addAttachment(o); }
    static void remove(BkUniverse* u, T* o) { u->removeAttachment(o); }
};
// Attachment points have no universe: adding and removing them there does nothing.
struct AttachmentPointKind {
    typedef BkAttachmentPoint T;
    static BkAssembly* holder(T* o) { return o->getAssembly(); }
    static void leaveHolder(T* o) { o->getAssembly()->removeAttachmentPoint(o); }
    static void setHolder(T* o, BkAssembly* a) { o->setAssembly(a); }
    static BkUniverse* universe(T*) { return nullptr; }
    static void add(BkUniverse*, T*) {}
    static void remove(BkUniverse*, T*) {}
};
// The holder is a BkDynamicsExtensionContainer, which an assembly converts to, so the previous
// holder need not be an assembly.
struct ExtensionKind {
    typedef BkDynamicsExtension T;
    static BkDynamicsExtensionContainer* holder(T* o) { return o->getContainer(); }
    static void leaveHolder(T* o) { o->getContainer()->removeExtension(o); }
    static void setHolder(T* o, BkAssembly* a) { o->setContainer(a); }
    static BkUniverse* universe(T* o) { return o->getUniverse(); }
    static void add(BkUniverse* u, T* o) { u->addExtension(o); }
    static void remove(BkUniverse* u, T* o) { u->removeExtension(o); }
};

// Moves an object into this assembly from wherever it was: list, then old holder, then universe,
// then back pointer. Returns false and changes nothing for null or for an object already in the
// list.
template <typename Kind>
bool addContent(BkAssembly* self, BkUniverse* universe, SortedVector<typename Kind::T*>& list, typename Kind::T* o)
{
    if (!o || !list.insert(o).second)
        return false;
    // Leaving the old holder clears its list entry and usually its universe too, so the universe
    // is compared only after this step.
    if (Kind::holder(o))
        Kind::leaveHolder(o);
    // The object may still be in a universe it joined directly. It is moved only when the two
    // differ, so an object already in the right one is not added twice.
    if (Kind::universe(o) != universe) {
        if (BkUniverse* other = Kind::universe(o))
            Kind::remove(other, o);
        if (universe)
            Kind::add(universe, o);
    }
    Kind::setHolder(o, self);
    return true;
}

// Takes the object off the list and clears its back pointer, but leaves its universe alone; the
// callers do that through leaveUniverse once their own clean-up is finished. Null means the object
// was not here.
template <typename Kind> typename Kind::T* removeContent(SortedVector<typename Kind::T*>& list, typename Kind::T* o)
{
    if (!o || !list.erase(o))
        return nullptr;
    Kind::setHolder(o, nullptr);
    return o;
}

// An object that sits in a different universe, or in none, is left as it is.
template <typename Kind> void leaveUniverse(BkUniverse* universe, typename Kind::T* o)
{
    if (universe && Kind::universe(o) == universe)
        Kind::remove(universe, o);
}

// Deletes an object only if the remove callback really gave it up. Null counts as success, while
// an object held by another assembly yields false and stays alive.
template <typename T, typename Remove> bool destroyContent(T* o, Remove remove)
{
    if (!o)
        return true;
    if (remove(o) != o)
        return false;
    delete o;
    return true;
}

// Each deleted object takes itself out of the list, hence the copy.
template <typename List> void destroyAll(const List& list)
{
    const List copy(list);
    for (auto* o : copy)
        if (o)
            delete o;
}

// Calls fn on the assembly and on every assembly below it, depth first.
void forTree(BkAssembly* a, void (*fn)(BkAssembly*))
{
    // The null check lets callers pass the result of _getRigidAssembly straight in, and skips
    // empty entries in a sub-assembly list.
    if (!a)
        return;
    fn(a);
    for (BkAssembly* sub : a->getSubAssemblies())
        forTree(sub, fn);
}

// The assembly followed by every assembly below it, depth first.
void collectTree(BkAssembly* a, std::vector<BkAssembly*, BkStdAllocator<BkAssembly*>>& out)
{
    if (!a)
        return;
    out.push_back(a);
    for (BkAssembly* sub : a->getSubAssemblies())
        collectTree(sub, out);
}

} // namespace

// --- construction and destruction --------------------------------------------------------

BkAssembly::BkAssembly()
    : mRigidState(false), mRigidStateNotApplied(false), mReferencePart(nullptr), mSelfCollide(true), mUniverse(nullptr),
      mParentAssembly(nullptr), mContainer(nullptr), mSelfCollideDirty(true)
{}

// Detaches the assembly from everything above it, then deletes what it holds. The assembly owns
// its contents: whatever must outlive it has to be removed first.
BkAssembly::~BkAssembly()
{
    if (mContainer)
        mContainer->removeAssembly(this);
    // This must come before setRigidState: removeSubAssembly clears mParentAssembly, and under a
    // rigid parent setRigidState would return before it removed the links.
    if (mParentAssembly)
        mParentAssembly->removeSubAssembly(this);
    setRigidState(false);
    if (mUniverse)
        mUniverse->removeAssembly(this);
    // Attachments before the points and constraints they use, constraints before their parts.
    destroyExtensions();
    // Each deleted sub-assembly runs this same destructor and calls back into removeSubAssembly
    // here, so mSubAssemblies shrinks during the loop.
    destroySubAssemblies();
    destroyAttachments();
    destroyAttachmentPoints();
    destroyConstraints();
    destroyParts();
}

// --- contents ----------------------------------------------------------------------------

bool BkAssembly::addPart(BkPart* part)
{
    if (!addContent<PartKind>(this, mUniverse, mParts, part))
        return false;
    // A compound built earlier does not contain the new part; clearing the links makes the next
    // preStep build it again.
    clearRigidLinksOfRigidAncestor();
    // The first part added becomes the reference, so the assembly has a placement without a call
    // to setReferenceFrame.
    if (!mReferencePart)
        mReferencePart = part;
    return true;
}

// Hands the part back to the caller, who owns it from then on. The part is freed from its compound
// before it leaves the universe.
BkPart* BkAssembly::removePart(BkPart* part)
{
    if (!removeContent<PartKind>(mParts, part))
        return nullptr;
    // Forced: the rigid links of the compound would otherwise hold the part in it.
    part->unMerge(true);
    clearRigidLinksOfRigidAncestor();
    // The replacement is the first part in the order of the sorted list, which need not be the one
    // added earliest. An empty list leaves no reference.
    if (part == mReferencePart)
        mReferencePart = mParts.empty() ? nullptr : *mParts.begin();
    leaveUniverse<PartKind>(mUniverse, part);
    return part;
}

bool BkAssembly::destroyPart(BkPart* part)
{
    return destroyContent(part, [this](BkPart* p) { return removePart(p); });
}
void BkAssembly::destroyParts() { destroyAll(mParts); }

bool BkAssembly::addConstraint(BkConstraint* constraint)
{
    if (!addContent<ConstraintKind>(this, mUniverse, mConstraints, constraint))
        return false;
    // ConstraintKind::setHolder does nothing, so the back pointer has to be set here, and cleared
    // likewise in removeConstraint.
    constraint->setAssembly(this);
    return true;
}

BkConstraint* BkAssembly::removeConstraint(BkConstraint* constraint)
{
    if (!removeContent<ConstraintKind>(mConstraints, constraint))
        return nullptr;
    // Without this line the constraint would keep pointing to an assembly that no longer lists it.
    constraint->setAssembly(nullptr);
    leaveUniverse<ConstraintKind>(mUniverse, constraint);
    return constraint;
}

bool BkAssembly::destroyConstraint(BkConstraint* constraint)
{
    return destroyContent(constraint, [this](BkConstraint* c) { return removeConstraint(c); });
}
void BkAssembly::destroyConstraints() { destroyAll(mConstraints); }

bool BkAssembly::addAttachmentPoint(BkAttachmentPoint* point)
{
    return addContent<AttachmentPointKind>(this, mUniverse, mAttachmentPoints, point);
}

BkAttachmentPoint* BkAssembly::removeAttachmentPoint(BkAttachmentPoint* point)
{
    // No leaveUniverse call follows, as attachment points are not in a universe.
    return removeContent<AttachmentPointKind>(mAttachmentPoints, point);
}

bool BkAssembly::destroyAttachmentPoint(BkAttachmentPoint* point)
{
    return destroyContent(point, [this](BkAttachmentPoint* p) { return removeAttachmentPoint(p); });
}
void BkAssembly::destroyAttachmentPoints() { destroyAll(mAttachmentPoints); }

bool BkAssembly::addAttachment(BkAttachment* attachment)
{
    return addContent<AttachmentKind>(this, mUniverse, mAttachments, attachment);
}

BkAttachment* BkAssembly::removeAttachment(BkAttachment* attachment)
{
    if (!removeContent<AttachmentKind>(mAttachments, attachment))
        return nullptr;
    leaveUniverse<AttachmentKind>(mUniverse, attachment);
    return attachment;
}

bool BkAssembly::destroyAttachment(BkAttachment* attachment)
{
    return destroyContent(attachment, [this](BkAttachment* a) { return removeAttachment(a); });
}
void BkAssembly::destroyAttachments() { destroyAll(mAttachments); }

bool BkAssembly::addExtension(BkDynamicsExtension* extension)
{
    return addContent<ExtensionKind>(this, mUniverse, mExtensions, extension);
}

BkDynamicsExtension* BkAssembly::removeExtension(BkDynamicsExtension* extension)
{
    if (!removeContent<ExtensionKind>(mExtensions, extension))
        return nullptr;
    leaveUniverse<ExtensionKind>(mUniverse, extension);
    return extension;
}

bool BkAssembly::destroyExtension(BkDynamicsExtension* extension)
{
    return destroyContent(extension, [this](BkDynamicsExtension* e) { return removeExtension(e); });
}
void BkAssembly::destroyExtensions() { destroyAll(mExtensions); }

// --- sub-assemblies ----------------------------------------------------------------------

bool BkAssembly::addSubAssembly(BkAssembly* assembly)
{
    if (!assembly || std::find(mSubAssemblies.begin(), mSubAssemblies.end(), assembly) != mSubAssemblies.end())
        return false;
    // The walks over the tree keep no visited set: a cycle would never end.
    for (const BkAssembly* a = this; a; a = a->mParentAssembly) {
        if (a == assembly) {
            BkWarning(0, "BkAssembly::addSubAssembly: '%s' cannot be added to '%s': the assemblies must form a tree.\n",
                      assembly->getName(), getName());
            return false;
        }
    }
    // The old parent also takes the assembly out of the universe they share, so the comparison
    // below sees the state after that.
    if (assembly->mParentAssembly)
        assembly->mParentAssembly->removeSubAssembly(assembly);
    mSubAssemblies.push_back(assembly);
    if (assembly->getUniverse() != mUniverse) {
        if (BkUniverse* other = assembly->getUniverse())
            other->removeAssembly(assembly);
        if (mUniverse)
            mUniverse->addAssembly(assembly);
    }
    assembly->mParentAssembly = this;
    // The collision rules name each assembly in the sub-trees, so a change in the list makes them
    // stale. With self-collision on there are no such rules to rebuild.
    if (!mSelfCollide)
        mSelfCollideDirty = true;
    return true;
}

BkAssembly* BkAssembly::removeSubAssembly(BkAssembly* assembly)
{
    if (!assembly)
        return nullptr;
    // std::remove only shifts the kept entries forward and returns the new end; if that equals the
    // old end, the assembly was not in the list.
    const auto end = std::remove(mSubAssemblies.begin(), mSubAssemblies.end(), assembly);
    if (end == mSubAssemblies.end())
        return nullptr;
    mSubAssemblies.erase(end, mSubAssemblies.end());
    assembly->mParentAssembly = nullptr;
    if (!mSelfCollide)
        mSelfCollideDirty = true;
    // The parent link is already cleared at this point. Ownership passes to the caller, as with
    // the other remove methods.
    if (mUniverse && assembly->getUniverse() == mUniverse)
        mUniverse->removeAssembly(assembly);
    return assembly;
}

bool BkAssembly::destroySubAssembly(BkAssembly* assembly)
{
    return destroyContent(assembly, [this](BkAssembly* a) { return removeSubAssembly(a); });
}
void BkAssembly::destroySubAssemblies() { destroyAll(mSubAssemblies); }

// --- container and universe --------------------------------------------------------------

void BkAssembly::setContainer(BkAssemblyContainer* container)
{
    mContainer = container;
    dirtyCollisionGeometries();
}

// Carries the contents from the old universe to the new one; either may be null. Calling it with
// the current universe does nothing, which keeps the contents from being added twice.
void BkAssembly::setUniverse(BkUniverse* universe)
{
    if (universe == mUniverse)
        return;
    BkUniverse* old = mUniverse;
    mUniverse = universe;
    onCollisionRuleContainerUniverseChanged(old, universe);
    // The rules belong to one universe. They are withdrawn from the old one below, and the flag
    // makes preStep create them in the new one.
    mSelfCollideDirty = true;
    if (old) {
        old->removeCollisionRules(mSelfCollideRules);
        mSelfCollideRules.clear();
        for (BkPart* p : mParts)
            old->removePart(p);
        for (BkConstraint* c : mConstraints)
            old->removeConstraint(c);
        for (BkAssembly* a : mSubAssemblies)
            old->removeAssembly(a);
        for (BkDynamicsExtension* e : mExtensions)
            old->removeExtension(e);
        for (BkAttachment* a : mAttachments)
            old->removeAttachment(a);
    }
    if (universe) {
        for (BkPart* p : mParts)
            universe->addPart(p);
        for (BkConstraint* c : mConstraints)
            universe->addConstraint(c);
        for (BkAssembly* a : mSubAssemblies)
            universe->addAssembly(a);
        for (BkDynamicsExtension* e : mExtensions)
            universe->addExtension(e);
        // Attachment points are absent from both passes because they have no universe.
        for (BkAttachment* a : mAttachments)
            universe->addAttachment(a);
    }
}

// --- reference frame ---------------------------------------------------------------------

void BkAssembly::setReferenceFrame(BkPart* part)
{
    // Null drops the explicit choice, after which getReferenceFrame searches for a part by itself.
    if (!part) {
        mReferencePart = nullptr;
    } else if (part->getAssembly() == this) {
        // Only a direct part qualifies; one held by a sub-assembly is refused with a warning and
        // the old reference stays.
        mReferencePart = part;
    } else if (!part->getAssembly()) {
        BkWarning(0,
                  "BkAssembly::setReferenceFrame the entity '%s' must be added to an assembly prior to be set as a "
                  "reference.\n",
                  part->getName());
    } else {
        BkWarning(0, "BkAssembly::setReferenceFrame cannot use part '%s' since it belongs to '%s'.\n", part->getName(),
                  part->getAssembly()->getName());
    }
}

// Tries the chosen part, then the first part in the list, then the sub-assemblies depth first.
// Null means that the tree holds no part at all.
BkPart* BkAssembly::getReferenceFrame() const
{
    if (mReferencePart)
        return mReferencePart;
    for (BkPart* p : mParts)
        if (p)
            return p;
    for (const BkAssembly* sub : mSubAssemblies)
        if (BkPart* p = sub ? sub->getReferenceFrame() : nullptr)
            return p;
    return nullptr;
}

const BkTransform& BkAssembly::getTransform() const
{
    const BkPart* p = getReferenceFrame();
    // A tree without parts counts as placed at the origin, so callers need no null check.
    return p ? p->getTransform() : BkTransform::kIdentity;
}

const BkVector3& BkAssembly::getPosition() const
{
    // The translation row is three consecutive reals, laid out as a vector.
    return *reinterpret_cast<const BkVector3*>(&getTransform().m[3][0]);
}

BkVector3 BkAssembly::getOrientationEulerAngles() const
{
    BkEulerAngles e;
    // The setter uses the same default order, so angles read here can be passed back to it.
    e.fromBkMatrix44(getTransform().m, BkEulerAngles::defaultEulerOrder);
    return BkVector3(e.x, e.y, e.z);
}

// --- rigid state -------------------------------------------------------------------------

bool BkAssembly::getEffectiveRigidState() const
{
    for (const BkAssembly* a = this; a; a = a->mParentAssembly)
        if (a->mRigidState)
            return true;
    return false;
}

// Finds the topmost rigid assembly on the way up, since that one owns the compound. With A rigid,
// B below it not, and C below B rigid, a call on C returns A.
BkAssembly* BkAssembly::_getRigidAssembly()
{
    BkAssembly* rigid = nullptr;
    // The loop does not stop at the first hit: a later one is higher up and replaces it.
    for (BkAssembly* a = this; a; a = a->mParentAssembly)
        if (a->mRigidState)
            rigid = a;
    return rigid;
}

void BkAssembly::setRigidState(bool rigid)
{
    if (rigid == mRigidState)
        return;
    // Under a rigid ancestor the ancestor's compound already holds these parts: the flag
    // takes effect once no ancestor is rigid.
    const bool covered = mParentAssembly && mParentAssembly->getEffectiveRigidState();
    // The flag is stored even when covered, because releasing the ancestor later looks at it to
    // decide which sub-assemblies need links of their own.
    mRigidState = rigid;
    if (covered)
        return;
    if (rigid) {
        // Becoming rigid only marks the work; _restoreRigidState adds the links at the next
        // preStep. Turning rigidity off removes them at once.
        mRigidStateNotApplied = true;
        return;
    }
    mRigidStateNotApplied = false;
    BkPartMergeData::removeRigidLink(this);
    // Rigid sub-assemblies were covered by this compound; each makes its own at the next pre-step.
    for (BkAssembly* sub : mSubAssemblies)
        forTree(sub, [](BkAssembly* a) {
            if (a->getRigidState())
                a->_clearRigidLinks();
        });
}

// Drops the links for now and marks them for rebuilding, without touching mRigidState. A second
// call before the next preStep does nothing.
void BkAssembly::_clearRigidLinks()
{
    if (mRigidStateNotApplied)
        return;
    mRigidStateNotApplied = true;
    // Only the topmost rigid assembly has links to remove; the others just get the mark.
    if (mRigidState && !(mParentAssembly && mParentAssembly->getEffectiveRigidState()))
        BkPartMergeData::removeRigidLink(this);
}

// Counterpart of _clearRigidLinks, called from preStep. The mark is cleared even if no link is
// added, which is what happens for an assembly that is not rigid or is covered by a rigid
// ancestor.
void BkAssembly::_restoreRigidState()
{
    if (!mRigidStateNotApplied)
        return;
    if (mRigidState && !(mParentAssembly && mParentAssembly->getEffectiveRigidState()))
        BkPartMergeData::addRigidLink(this);
    mRigidStateNotApplied = false;
}

void BkAssembly::clearRigidLinksOfRigidAncestor()
{
    // Covers the whole tree below the topmost rigid assembly; with no rigid assembly above or
    // here, forTree receives null and returns.
    forTree(_getRigidAssembly(), [](BkAssembly* a) { a->_clearRigidLinks(); });
}

// --- pre-step and self-collision ---------------------------------------------------------

void BkAssembly::setSelfCollide(bool selfCollide)
{
    if (selfCollide == mSelfCollide)
        return;
    mSelfCollide = selfCollide;
    mSelfCollideDirty = true;
}

// Applies the postponed changes: rigid links first, then the collision rules. Many edits between
// two steps therefore cost one rebuild.
void BkAssembly::preStep()
{
    if (mRigidStateNotApplied)
        _restoreRigidState();
    preStepCollisionRuleContainer(mUniverse);
    // Without a universe the dirty flag stays set, so the rules are still built once there is one.
    if (!mSelfCollideDirty || !mUniverse)
        return;
    // The previous rules must go first, as mSelfCollideRules is overwritten below and is the only
    // record of them here.
    mUniverse->removeCollisionRules(mSelfCollideRules);
    mSelfCollideRules.clear();
    BkUniverse::CollisionRuleVector rules;
    if (!mSelfCollide) {
        const BkCollisionRule::Priority p = BkCollisionRule::PriorityDefault;
        rules.push_back(BkCollisionRule(this, this, false, p));
        // The trees of the direct sub-assemblies: this assembly's parts collide with none of
        // them, and two different trees do not collide with each other.
        std::vector<std::vector<BkAssembly*, BkStdAllocator<BkAssembly*>>> trees(mSubAssemblies.size());
        // If this assembly holds S1 and S2, and S1 holds C, this loop adds the pairs with S1, C
        // and S2. No rule is added between S1 and C: collisions inside a tree are left to that
        // tree's own setting.
        for (size_t i = 0; i < mSubAssemblies.size(); ++i) {
            collectTree(mSubAssemblies[i], trees[i]);
            for (BkAssembly* a : trees[i])
                rules.push_back(BkCollisionRule(this, a, false, p));
        }
        // Starting j at i + 1 visits each pair of trees once. In the example above it adds S1 with
        // S2 and C with S2, six rules in total.
        for (size_t i = 0; i < trees.size(); ++i)
            for (size_t j = i + 1; j < trees.size(); ++j)
                for (BkAssembly* a : trees[i])
                    for (BkAssembly* b : trees[j])
                        rules.push_back(BkCollisionRule(a, b, false, p));
    }
    // With self-collision on, the list is empty and the call just replaces the old rules with
    // none.
    mSelfCollideRules = mUniverse->addCollisionRules(rules);
    mSelfCollideDirty = false;
}

// --- placement ---------------------------------------------------------------------------

void BkAssembly::_transformThisOnly(const double (*m)[4])
{
    // The matrix is converted once and then applied to each part and extension of this assembly
    // only; _transform handles the levels below.
    const BkTransform tm(m);
    for (BkPart* p : mParts) {
        BkTransform t = p->getTransform();
        t.postCompound(tm);
        p->setTransform(t);
        // The part has been placed, not simulated there, so its dynamics are reset after the jump.
        p->resetDynamics();
    }
    for (BkDynamicsExtension* e : mExtensions)
        if (e)
            e->transform(tm);
}

// Each level receives the same matrix, so the parts of the tree keep their positions relative to
// one another.
void BkAssembly::_transform(const double (*m)[4])
{
    _transformThisOnly(m);
    for (BkAssembly* sub : mSubAssemblies)
        if (sub)
            sub->_transform(m);
}

void BkAssembly::transform(const double (*m)[4]) { _transform(m); }

// Combines the matrix on the other side than _transform does, so parts with different orientations
// can move in different directions.
void BkAssembly::_preTransform(const double (*m)[4])
{
    const BkTransform tm(m);
    for (BkPart* p : mParts) {
        BkTransform t = p->getTransform();
        t.preCompound(tm);
        p->setTransform(t);
        p->resetDynamics();
    }
    // Extensions receive the inverse here, whereas _transformThisOnly gives them the matrix
    // itself.
    BkTransform inverse(tm);
    inverse.invert();
    for (BkDynamicsExtension* e : mExtensions)
        if (e)
            e->transform(inverse);
    for (BkAssembly* sub : mSubAssemblies)
        if (sub)
            sub->_preTransform(m);
}

void BkAssembly::preTransform(const double (*m)[4]) { _preTransform(m); }

// Moves the whole tree so that the reference frame lands on tm. With unrotated frames, a reference
// at x = 2 and a target at x = 5 give a shift of 3, and a part at x = 10 ends at 13.
void BkAssembly::setTransform(const BkTransform& tm)
{
    BkTransform d;
    d.compoundInverseFirstThenSecond(getTransform(), tm);
    // Removes the rounding errors of the product, which would otherwise be passed on to the parts.
    d.makeOrthonormal(0);
    // A negligible move is skipped, because transform would still reset the dynamics of the parts.
    if (!d.isIdentity(1e-7))
        transform(d.m);
}

void BkAssembly::setPosition(const BkVector3& p)
{
    // Working on a copy keeps the rotation and changes just the translation.
    BkTransform tm = getTransform();
    tm.setTranslation(p);
    setTransform(tm);
}

void BkAssembly::setOrientationEulerAngles(const BkVector3& angles)
{
    // The current position is passed along, so the tree turns about the origin of its reference
    // frame.
    setTransform(
        BkTransform::createFromTranslationAndEulerAngles(getPosition(), angles, BkEulerAngles::defaultEulerOrder));
}

// --- aggregates --------------------------------------------------------------------------

namespace {

// Shared walk of the three aggregates below. Without recursive, parts in sub-assemblies are left
// out.
template <typename Fn> void forPartsOf(const BkAssembly* a, bool recursive, Fn fn)
{
    for (BkPart* p : a->getParts())
        if (p)
            fn(p);
    if (recursive)
        for (const BkAssembly* sub : a->getSubAssemblies())
            if (sub)
                forPartsOf(sub, true, fn);
}

} // namespace

// Returns a newly allocated record that is not kept here, so the caller has to delete it.
BkMassProperties* BkAssembly::computeAbsoluteMassProperties(bool recursive) const
{
    // The new record is expressed in the world frame. Each part's record is carried there by the
    // part's transform: += would take a record in the identity frame to share the part's frame
    // and stack every part at its own origin.
    BkMassProperties* mp = new BkMassProperties();
    forPartsOf(this, recursive, [mp](BkPart* p) { mp->addMassProperties(*p->getMassProperties(), p->getTransform()); });
    return mp;
}

BkBoundingBox BkAssembly::computeBoundingBox(bool recursive) const
{
    // With no parts to visit, the result is the box as default-constructed; the sphere below
    // behaves the same way.
    BkBoundingBox box;
    forPartsOf(this, recursive, [&box](BkPart* p) { box.expandBy(p->getBoundingBox()); });
    return box;
}

BkBoundingSphere BkAssembly::computeBoundingSphere(bool recursive) const
{
    BkBoundingSphere sphere;
    forPartsOf(this, recursive, [&sphere](BkPart* p) { sphere.expandBy(p->getBoundingSphere()); });
    return sphere;
}

void BkAssembly::dirtyCollisionGeometries()
{
    // Reaches the direct parts only, not those of sub-assemblies.
    for (BkPart* p : mParts)
        if (p)
            p->dirtyCollisionGeometries();
}

} // namespace Bk
