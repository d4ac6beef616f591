// BkPart's merging into compounds.
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkPartMergeData.h"
#include "Bk/BkUniverse.h"
#include "QodBody.h"

namespace Bk {

namespace {

const char* const kSteppingWarning =
    "BkPart::setMergeParent: cannot be called while stepping universe (check intersect subscribers).\n";

// A part outside a universe counts as not stepping, so the guards built on this let it through.
bool stepping(const BkPart* part) { return part->getUniverse() && part->getUniverse()->getStepping(); }

int priority(BkPart::EntityControlTypeEnum type) { return BkPartMergeData::ControlPriority(type); }

} // namespace

// --- readers

BkPart* BkPart::getMergeRoot() const
{
    // A part without merge data is its own root, so the result is not null and two lone parts
    // compare as different compounds.
    return mPartMergeData ? mPartMergeData->getRoot()->getPart() : const_cast<BkPart*>(this);
}

BkPart* BkPart::getMergeParent() const
{
    return mPartMergeData && mPartMergeData->getParent() ? mPartMergeData->getParent()->getPart() : nullptr;
}

bool BkPart::isMergeRoot() const { return !mPartMergeData || mPartMergeData->isRoot(); }

bool BkPart::isMerged() const
{
    // The merge data outlives an unmerge, so its presence proves nothing; the links to a parent or
    // a child decide.
    return mPartMergeData && (mPartMergeData->getParent() || mPartMergeData->getFirstChild());
}

BkTransform BkPart::getMergeRootRelativeTransform() const
{
    return mPartMergeData ? mPartMergeData->getMergeRootRelativeTransform() : BkTransform();
}

BkPartMergeData* BkPart::_getOrCreateMergeData()
{
    if (!mPartMergeData)
        mPartMergeData = new BkPartMergeData(this);
    return mPartMergeData;
}

// --- merge and unmerge

void BkPart::merge(BkPart* a, BkPart* b)
{
    // Parts that already share a root are left alone without a warning, which lets rigid links be
    // applied repeatedly.
    if (!a || !b || a == b || a->getMergeRoot() == b->getMergeRoot())
        return;
    if (!a->mUniverse || a->mUniverse != b->mUniverse) {
        BkWarning(0, "BkPart::merge: both parts need to be in the same universe.\n");
        return;
    }
    if (stepping(a)) {
        BkWarning(0, "%s", kSteppingWarning);
        return;
    }
    // Read before the trees change, since a may sit under another root by the time the group is
    // handed on at the end.
    const int group = a->getEffectiveSolverGroup();
    const bool aHasParent = a->getMergeParent() != nullptr;
    const bool aHasChildren = a->mPartMergeData && a->mPartMergeData->getFirstChild();
    const bool bHasParent = b->getMergeParent() != nullptr;
    const bool bHasChildren = b->mPartMergeData && b->mPartMergeData->getFirstChild();

    BkPart* aRoot = a->getMergeRoot();
    BkPart* bRoot = b->getMergeRoot();
    const EntityControlTypeEnum ta = aRoot->mInternalControl;
    const EntityControlTypeEnum tb = bRoot->mInternalControl;
    // Both compounds must run under one control type before they join, and the higher priority
    // wins. With a dynamic aRoot (1) and a static bRoot (3), a's whole compound is switched to
    // static.
    if (ta != tb) {
        if (priority(ta) > priority(tb))
            bRoot->_setMergeControlState(ta);
        else
            aRoot->_setMergeControlState(tb);
    }

    // Moves every child of from's root, then that root, under to's root; stops at a refusal.
    auto moveCompound = [](BkPart* from, BkPart* to) {
        // Children go first so that the old root arrives without any and the tree stays one level
        // deep. Each successful move unlinks the first child, which ends the loop. From's root
        // must have merge data; the branches below pass compounds of at least two parts.
        BkPart* fromRoot = from->getMergeRoot();
        while (BkPartMergeData* child = fromRoot->mPartMergeData->getFirstChild())
            if (!child->getPart()->_setMergeParent(to->getMergeRoot()))
                return;
        fromRoot->_setMergeParent(to->getMergeRoot());
    };
    // A lone part goes directly under the other root, b being tried first. Otherwise a whole
    // compound moves: if a is a root with child c and b a root with child d, c and then a end up
    // beside d under b.
    if (!bHasParent && !bHasChildren)
        b->_setMergeParent(aRoot);
    else if (!aHasParent && !aHasChildren)
        a->_setMergeParent(bRoot);
    else if ((aHasParent && aHasChildren) || (bHasParent && bHasChildren))
        return; // not a shape the merge code makes: leave the trees as they are
    else if (!aHasParent)
        moveCompound(a, b);
    else if (bHasChildren && !bHasParent)
        moveCompound(b, a);
    else
        moveCompound(a, b);
    a->setMergedSolverGroup(group);
}

BkPart* BkPart::unMerge(bool forced)
{
    // The result is the root of the compound that stays behind, or the part itself when there was
    // nothing to leave.
    if (!isMerged())
        return this;
    bool reevaluate;
    // Tells whether this part may have set the compound's control, before its own control is
    // applied again below. An animated part (2) in a static compound (3) did not, so the rest
    // keeps its type; a static or frozen one may have.
    if (mFreezeState)
        reevaluate = priority(kControlStatic) >= priority(mInternalControl);
    else if (mControlType == kControlDynamic)
        reevaluate = false;
    else
        reevaluate = priority(mControlType) >= priority(mInternalControl);
    BkPart* root = getMergeRoot();
    const int group = root->getEffectiveSolverGroup();
    // Without force, a part that a rigid assembly, constraint or attachment still holds stays
    // where it is.
    if (!forced && root->mPartMergeData->isConnectionMaintained(this))
        return root;
    if (stepping(this)) {
        BkWarning(0, "%s", kSteppingWarning);
        return root;
    }
    if (root == this) {
        // The first child, the most recently merged, becomes the root of the others.
        BkPart* newRoot = mPartMergeData->getFirstChild()->getPart();
        // The new root must be detached before it can take its former siblings. A merged root has
        // at least one child, so the pointer above is valid.
        if (!newRoot->_setMergeParent(nullptr))
            return root;
        // Each move removes the child from this part's list, so this part ends up with no children
        // and alone.
        while (BkPartMergeData* child = mPartMergeData->getFirstChild())
            if (!child->getPart()->_setMergeParent(newRoot))
                break;
        root = newRoot;
    } else {
        _setMergeParent(nullptr);
    }
    _applyControl(mFreezeState ? kControlStatic : mControlType);
    // The rest of the compound gets the strongest control its remaining members ask for.
    if (reevaluate)
        root->_setMergeControlState();
    root->setMergedSolverGroup(group);
    QodBodySetUserGroup(mQodBodyID, mSolverGroup);
    return root;
}

void BkPart::unMergeAll(bool forced)
{
    if (!mPartMergeData)
        return;
    if (!isMergeRoot()) {
        getMergeRoot()->unMergeAll(forced);
        return;
    }
    if (stepping(this)) {
        BkWarning(0, "%s", kSteppingWarning);
        return;
    }
    // The links stay in this node while the tree is dissolved, so the unforced case can merge
    // again the parts they still connect.
    _unMergeAll();
    if (forced)
        mPartMergeData->clearRigidLinks();
    else
        mPartMergeData->applyRigidLinks();
}

void BkPart::_unMergeAll()
{
    // Detaching takes the child out of the list, so the first child is read anew each time; the
    // child then dissolves its own subtree.
    while (BkPartMergeData* child = mPartMergeData ? mPartMergeData->getFirstChild() : nullptr) {
        BkPart* part = child->getPart();
        if (!part->_setMergeParent(nullptr))
            break;
        part->_unMergeAll();
    }
    _applyControl(mFreezeState ? kControlStatic : mControlType);
    QodBodySetUserGroup(mQodBodyID, mSolverGroup);
}

bool BkPart::_setMergeParent(BkPart* parent)
{
    if (parent == this)
        parent = nullptr;
    // No change is needed, so this succeeds even while the universe is stepping.
    if (getMergeParent() == parent)
        return true;
    if (stepping(this)) {
        BkWarning(0, "%s", kSteppingWarning);
        return false;
    }
    // A part that is alone or a root is woken before its tree changes; one that already has a
    // parent is moved without this call.
    if (!mPartMergeData) {
        wakeDynamics(true);
        _getOrCreateMergeData();
    } else if (!mPartMergeData->getParent()) {
        wakeDynamics(true);
    }
    BkPartMergeData* parentData = parent ? parent->_getOrCreateMergeData() : nullptr;
    return mPartMergeData->setMergeParent(parentData);
}

// --- control of a compound

void BkPart::_setMergeControlState()
{
    BkPartMergeData* root = mPartMergeData ? mPartMergeData->getRoot() : nullptr;
    if (!root)
        return;
    _setMergeControlState(root->getDesiredControlType());
}

void BkPart::_setMergeControlState(EntityControlTypeEnum type)
{
    BkPartMergeData* root = mPartMergeData ? mPartMergeData->getRoot() : nullptr;
    if (!root) {
        // A lone part that is frozen or static keeps its own control, whatever type is asked for.
        if (!mFreezeState && mControlType != kControlStatic)
            _applyControl(type);
        return;
    }
    root->setDesiredControlType(type);
    // The root body stands for the whole compound, so it gets the merged mass once the control
    // type has been applied.
    if (type == kControlDynamic)
        root->getPart()->_applyMassProperties(root->getMergedMassProperties());
}

// --- following the root

void BkPart::_updateFromMergeParent()
{
    if (!mPartMergeData || !mPartMergeData->getParent())
        return;
    BkTransform tm;
    // Builds on the parent's current transform, so the parent must have been updated first.
    mPartMergeData->compoundPartTransform(tm);
    mPrevTransform = tm;
    QodBodySetTransform(mQodBodyID, tm.constCast());
    updateTransform();
    QodBody* root = mPartMergeData->getRoot()->getPart()->mQodBodyID;
    QoReal w[3], v[3];
    QodBodyGetAngularVelocity(root, w);
    QodBodySetAngularVelocity(mQodBodyID, w[0], w[1], w[2]);
    // Takes the root's rotation into account: with a root spinning at 2 rad/s about z and
    // otherwise at rest, a child 3 units along x from its centre moves at 6 along y.
    QodBodyGetVelocityAtPoint(root, tm.t().v, v);
    QodBodySetLinearVelocity(mQodBodyID, v[0], v[1], v[2]);
}

void BkPart::updateMergedChildTransform()
{
    if (!mPartMergeData)
        return;
    for (BkPartMergeData* child = mPartMergeData->getFirstChild(); child; child = child->getNextSibling()) {
        // The child is placed before its own children, because they are positioned from its
        // transform.
        child->getPart()->_updateFromMergeParent();
        child->getPart()->updateMergedChildTransform();
    }
}

} // namespace Bk
