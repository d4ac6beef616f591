/*
 * Keeps the tree node behind each merged part and moves simulation state along when the tree
 * changes. A change of parent takes the subtree's mass out of the old ancestors, points its
 * bodies, contacts and constraints at the new root's body and adds the mass to the new ancestors.
 * Control types are gathered from the leaves up and applied from the root down. The root's node
 * also holds the rigid links, the assemblies, constraints and attachments that keep the compound
 * together; they move on when the root changes and are replayed through BkPart::merge to restore
 * connections.
 */
#include "Bk/BkPartMergeData.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkConstraint.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodContact.h"

namespace Bk {

namespace {

// Checked before a constraint is cast to QodContact, as other constraint types share the same
// list.
const int kContactTypeId = 5;

template <class T> bool contains(const BkArray<T*>& links, T* link)
{
    for (T* l : links)
        if (l == link)
            return true;
    return false;
}

template <class T> void appendOnce(BkArray<T*>& links, T* link)
{
    // Adding the same link twice leaves one entry, so a single erase is enough to drop it.
    if (!contains(links, link))
        links.push_back(link);
}

template <class T> void takeAll(BkArray<T*>& into, BkArray<T*>& from)
{
    // Both arrays must be different objects, since one grows while the other is read. Clearing the
    // source leaves each link with its new holder.
    for (T* l : from)
        into.push_back(l);
    from.clear();
}

/// The part's transform relative to the other part's, from the current body transforms.
BkTransform relativeTransform(const BkPart* part, const BkPart* to)
{
    // For unrotated parts this is a difference of positions: a part at x = 5 relative to one at x
    // = 2 gives 3.
    BkTransform tm(part->getTransform());
    tm.postCompoundWithInverse(to->getTransform());
    return tm;
}

/// Moves the contact from the part body's side onto the body s; a contact whose other side
/// is s already has become internal to the compound and stays disabled.
void handContactOver(QodBaseConstraint* c, int side, QodBody* s)
{
    // Remembered because the contact is disabled while its bodies are exchanged, and one that was
    // disabled before must not come back enabled.
    const bool enabled = QodConstraintIsEnabled(c) != 0;
    QodConstraintDisable(c);
    QodBody* other = c->head.body[1 - side];
    if (other == s)
        return;
    // The new body takes the same side as the old one, so the order of the two bodies is kept.
    if (side == 0)
        QodContactSetBodies(c, s, other);
    else
        QodContactSetBodies(c, other, s);
    if (enabled) {
        QodConstraintEnableBodiesIfMoving(c);
        QodConstraintEnable(c);
    }
}

/// Merges the part into root's compound (the part's root starts one when root is null);
/// returns the compound's root, taken again since a merge can move it.
BkPart* mergeInto(BkPart* root, BkPart* part)
{
    if (!part)
        return root;
    // The first part found supplies the starting root and nothing is merged yet.
    if (!root)
        return part->getMergeRoot();
    BkPart::merge(root, part);
    return root->getMergeRoot();
}

} // namespace

// clang-format off
const int BkPartMergeData::sControlPriority[3] = {
    2, // kControlAnimated
    1, // kControlDynamic
    3, // kControlStatic
};
// clang-format on

BkPartMergeData::BkPartMergeData(BkPart* part)
    : mPart(part), mParent(nullptr), mRootParent(this), mFirstChild(nullptr), mNextSibling(nullptr),
      mPreviousSibling(nullptr)
{
    // The total starts as the part's own mass and grows as children are added.
    if (part && part->getMassProperties())
        mMergedMassProperties.copy(*part->getMassProperties());
}

// --- tree

bool BkPartMergeData::setMergeParent(BkPartMergeData* newParent)
{
    if (mParent == newParent)
        return true;
    // The order matters: the child is unlinked first because subtractMassProperties looks at
    // whether the old parent has children left, and the relative transform is reset last because
    // the subtraction still needs it.
    if (BkPartMergeData* old = mParent) {
        old->removeChild(this);
        old->subtractMassProperties(mMergedMassProperties, mParentRelativeTransform, true);
        mRootParent = this;
        mParentRelativeTransform = BkTransform();
        mRootParentRelativeTransform = BkTransform();
    }
    if (!newParent) {
        // This node is now its own root, so its subtree is handed to its body, which then gets the
        // subtree's total mass.
        updateToNewRootParent();
        mPart->_applyMassProperties(mMergedMassProperties);
        return true;
    }
    mParent = newParent;
    mRootParent = newParent->mRootParent;
    // Links are looked up at the root, so those this node gathered as a root must move up to the
    // new one.
    mRootParent->takeRigidLinks(this);
    // Must come before addMassProperties, which would replace the parent's total with the child's
    // if it saw no first child.
    newParent->addChild(this);
    // The offset is fixed at the moment of merging, from where the two bodies are now; the child
    // follows its parent at this offset afterwards.
    mParentRelativeTransform = relativeTransform(mPart, newParent->mPart);
    mRootParentRelativeTransform = relativeTransform(mPart, mRootParent->mPart);
    updateToNewRootParent();
    newParent->addMassProperties(mMergedMassProperties, mParentRelativeTransform, true);
    return true;
}

void BkPartMergeData::addChild(BkPartMergeData* child)
{
    // New children go to the front, which is why the first child is the most recently merged one.
    // The child must already be off its former list.
    child->mParent = this;
    child->mPreviousSibling = nullptr;
    child->mNextSibling = mFirstChild;
    if (mFirstChild)
        mFirstChild->mPreviousSibling = child;
    mFirstChild = child;
}

void BkPartMergeData::removeChild(BkPartMergeData* child)
{
    // The head of the list moves on if the child was first. Clearing the child's links lets it be
    // added elsewhere and lets loops over getFirstChild end; the cached root is left to
    // setMergeParent.
    if (child->mPreviousSibling)
        child->mPreviousSibling->mNextSibling = child->mNextSibling;
    else if (mFirstChild == child)
        mFirstChild = child->mNextSibling;
    if (child->mNextSibling)
        child->mNextSibling->mPreviousSibling = child->mPreviousSibling;
    child->mNextSibling = nullptr;
    child->mPreviousSibling = nullptr;
    child->mParent = nullptr;
}

void BkPartMergeData::compoundPartTransform(BkTransform& tm) const
{
    // Uses the direct parent, not the root: an offset of 3 along x from an unrotated parent at x =
    // 10 gives 13.
    tm = mParentRelativeTransform;
    if (mParent)
        tm.postCompound(mParent->mPart->getTransform());
}

// --- mass

void BkPartMergeData::addMassProperties(const BkMassProperties& mp, const BkTransform& relTM, bool applyToRoot)
{
    // The node's total covers its whole subtree. The incoming mass is added when the node has a
    // child, which setMergeParent ensures by linking first.
    if (mFirstChild)
        mMergedMassProperties.addMassProperties(mp, relTM);
    else
        mMergedMassProperties.copy(mp);
    if (mParent) {
        // Restates the offset in the next ancestor's frame: mass 1 unit from this node, itself 2
        // units from its parent along the same axis, sits at 3 there. The climb ends at the root,
        // whose body gets the new total.
        BkTransform tm(mParentRelativeTransform);
        tm.preCompound(relTM);
        mParent->addMassProperties(mp, tm, applyToRoot);
    } else if (applyToRoot) {
        mPart->_applyMassProperties(mMergedMassProperties);
    }
}

void BkPartMergeData::subtractMassProperties(const BkMassProperties& mp, const BkTransform& relTM, bool applyToRoot)
{
    // Once the last child is gone the part's own mass is copied back, so repeated merging and
    // unmerging leaves no rounding error behind.
    if (mFirstChild)
        mMergedMassProperties.subtractMassProperties(mp, relTM);
    else
        mMergedMassProperties.copy(*mPart->getMassProperties());
    if (mParent) {
        BkTransform tm(mParentRelativeTransform);
        tm.preCompound(relTM);
        mParent->subtractMassProperties(mp, tm, applyToRoot);
    } else if (applyToRoot) {
        mPart->_applyMassProperties(mMergedMassProperties);
    }
}

// --- hand-over to the simulating body

void BkPartMergeData::updateToNewRootParent()
{
    // Here s is the body that will simulate this part, o the part's own body and s0 the one that
    // has simulated it so far.
    QodBody* s = mRootParent->mPart->getQodBody();
    QodBody* o = mPart->getQodBody();
    QodBody* s0 = o->rootParent ? o->rootParent : o;
    if (s0 != s) {
        // Disabling a contact takes it out of the list: read the next node first.
        QoCListNode* next = nullptr;
        // The contacts hang on the old simulating body together with those of other parts, so the
        // original bodies tell which ones belong to this part. The rest stay where they are.
        for (QoCListNode* node = s0->constraintList; node; node = next) {
            next = node->next;
            QodBaseConstraint* c = node->constraint;
            if (QodConstraintGetTypeId(c) != kContactTypeId)
                continue;
            const QodContact* contact = reinterpret_cast<const QodContact*>(c);
            if (contact->bclContact.originalBodies[0] == o)
                handContactOver(c, 0, s);
            else if (contact->bclContact.originalBodies[1] == o)
                handContactOver(c, 1, s);
        }
    }
    // Set after the contacts have moved, because s0 was derived from the old value. Each child
    // still has its own old value when its turn comes below.
    o->rootParent = s;
    if (!isRoot())
        mRootParentRelativeTransform = relativeTransform(mPart, mRootParent->mPart);
    // Sets the same part again in each slot that holds it, after the root body has changed. One
    // constraint may name the part in several slots.
    for (int i = 0; i < mPart->getConstraintCount(); ++i) {
        BkConstraint* c = mPart->getConstraint(i);
        for (int slot = 0; c && slot < c->getMaxPartCount(); ++slot)
            if (c->getPart(slot) == mPart)
                c->setPart(slot, mPart);
    }
    for (BkPartMergeData* child = mFirstChild; child; child = child->mNextSibling) {
        // The child's cached root must be current before the call, which reads it to find the new
        // body.
        child->mRootParent = mRootParent;
        child->updateToNewRootParent();
    }
}

// --- control

BkPart::EntityControlTypeEnum BkPartMergeData::getDesiredControlType() const
{
    // Works from the parts' own settings, with frozen counting as static. A dynamic root (1) with
    // an animated child (2) yields animated; adding a static child (3) yields static and ends the
    // search, as nothing ranks higher.
    BkPart::EntityControlTypeEnum type = mPart->isFrozen() ? BkPart::kControlStatic : mPart->getControl();
    if (ControlPriority(type) >= 3)
        return type;
    for (BkPartMergeData* child = mFirstChild; child; child = child->mNextSibling) {
        const BkPart::EntityControlTypeEnum childType = child->getDesiredControlType();
        if (ControlPriority(childType) > ControlPriority(type))
            type = childType;
        if (ControlPriority(type) >= 3)
            break;
    }
    return type;
}

void BkPartMergeData::setDesiredControlType(BkPart::EntityControlTypeEnum type)
{
    // Reaches this node and those below it, so it must be called on the root to switch a whole
    // compound.
    mPart->_applyControl(type);
    for (BkPartMergeData* child = mFirstChild; child; child = child->mNextSibling)
        child->setDesiredControlType(type);
}

// --- queries

int BkPartMergeData::computeNumPartsInCompound() const
{
    // Can be asked of any node, since it starts from the root: a root with three children gives 4.
    // It counts direct children and so relies on the one-level trees that BkPart::merge builds.
    int count = 1;
    for (BkPartMergeData* child = mRootParent->mFirstChild; child; child = child->mNextSibling)
        ++count;
    return count;
}

void BkPartMergeData::getChildPartsImmediate(BkArray<BkPart*>& parts) const
{
    // Appends to the array without clearing it and leaves this node's own part out.
    for (BkPartMergeData* child = mFirstChild; child; child = child->mNextSibling)
        parts.push_back(child->mPart);
}

void BkPartMergeData::getChildPartsAll(BkArray<BkPart*>& parts) const
{
    for (BkPartMergeData* child = mFirstChild; child; child = child->mNextSibling) {
        // Each part comes before its descendants, so parents precede children in the result.
        parts.push_back(child->mPart);
        child->getChildPartsAll(parts);
    }
}

// --- rigid links

BkPart* BkPartMergeData::mergeAssembly(BkAssembly* assembly, BkPart* root)
{
    // The root is carried through the parts and on into the nested assemblies, because any merge
    // may put the compound under a different root. Null parts leave it unchanged, and an assembly
    // without parts returns the root it was given.
    for (BkPart* part : assembly->getParts())
        root = mergeInto(root, part);
    for (BkAssembly* sub : assembly->getSubAssemblies())
        if (sub)
            root = mergeAssembly(sub, root);
    return root;
}

BkPart* BkPartMergeData::_applyRigidLink(BkAssembly* assembly)
{
    return assembly ? mergeAssembly(assembly, nullptr) : nullptr;
}

BkPart* BkPartMergeData::_applyRigidLink(BkAttachment* attachment)
{
    BkAttachmentPoint* parent = attachment ? attachment->getParentPoint() : nullptr;
    BkAttachmentPoint* child = attachment ? attachment->getChildPoint() : nullptr;
    // An attachment needs a part at both ends; otherwise nothing is merged and the null result
    // keeps addRigidLink from storing it.
    if (!parent || !child || !parent->getPart() || !child->getPart())
        return nullptr;
    BkPart::merge(parent->getPart(), child->getPart());
    return parent->getPart()->getMergeRoot();
}

BkPart* BkPartMergeData::_applyRigidLink(BkConstraint* constraint)
{
    BkPart* root = nullptr;
    // With a single part there is nothing to merge, yet that part's root is still returned.
    for (int i = 0; constraint && i < constraint->getMaxPartCount(); ++i)
        root = mergeInto(root, constraint->getPart(i));
    return root ? root->getMergeRoot() : nullptr;
}

void BkPartMergeData::addRigidLink(BkConstraint* constraint)
{
    // Merge data is created if needed, so a constraint with just one part is recorded too and its
    // link travels along if that part is merged later.
    if (BkPart* root = _applyRigidLink(constraint))
        appendOnce(root->_getOrCreateMergeData()->mConstraintLinks, constraint);
}

void BkPartMergeData::addRigidLink(BkAttachment* attachment)
{
    BkPart* root = _applyRigidLink(attachment);
    // Unlike for constraints, no merge data is created here: if the merge did not take place and
    // the part has none, the link is not stored.
    if (root && root->getMergeData())
        appendOnce(root->getMergeData()->mAttachmentLinks, attachment);
}

void BkPartMergeData::addRigidLink(BkAssembly* assembly)
{
    BkPart* root = _applyRigidLink(assembly);
    if (root && root->getMergeData())
        appendOnce(root->getMergeData()->mAssemblyLinks, assembly);
}

void BkPartMergeData::_removePartLink(BkPart* inPart, BkPart** inOutRoot)
{
    // A part that is not the root can leave without changing who the root is.
    if (inPart != *inOutRoot) {
        inPart->unMerge(false);
        return;
    }
    // If the root itself leaves, its first child takes over and must receive the links, since the
    // next unforced unMerge looks for them there. If another link still holds it, unMerge returns
    // the part itself and nothing moves.
    BkPart* newRoot = inPart->unMerge(false);
    if (newRoot != inPart) {
        newRoot->getMergeData()->takeRigidLinks(inPart->getMergeData());
        *inOutRoot = newRoot;
    }
}

void BkPartMergeData::_removeAssemblyLink(BkAssembly* inAssembly, BkPart** inOutRoot)
{
    // The root is passed by pointer because removing one part may replace it for those that
    // follow.
    for (BkPart* part : inAssembly->getParts())
        if (part)
            _removePartLink(part, inOutRoot);
    for (BkAssembly* sub : inAssembly->getSubAssemblies())
        if (sub)
            _removeAssemblyLink(sub, inOutRoot);
}

BkPart* BkPartMergeData::findFirstPart(BkAssembly* assembly)
{
    // Parts held directly come before those of nested assemblies; null means that there are none
    // at any depth.
    for (BkPart* part : assembly->getParts())
        if (part)
            return part;
    for (BkAssembly* sub : assembly->getSubAssemblies())
        if (BkPart* part = sub ? findFirstPart(sub) : nullptr)
            return part;
    return nullptr;
}

void BkPartMergeData::removeRigidLink(BkAssembly* assembly)
{
    BkPart* first = assembly ? findFirstPart(assembly) : nullptr;
    if (!first)
        return;
    // The first part stands for the whole assembly when its compound is looked up.
    BkPart* root = first->getMergeRoot();
    if (BkPartMergeData* data = root->getMergeData())
        data->mAssemblyLinks.eraseOnce(assembly);
    _removeAssemblyLink(assembly, &root);
    // Taking parts out can also separate others that remaining links join, so those links are
    // applied again to the root left at the end.
    if (BkPartMergeData* data = root->getMergeData())
        data->applyRigidLinks();
}

void BkPartMergeData::removeRigidLink(BkAttachment* attachment)
{
    BkAttachmentPoint* parent = attachment ? attachment->getParentPoint() : nullptr;
    BkAttachmentPoint* child = attachment ? attachment->getChildPoint() : nullptr;
    if (!parent || !child || !parent->getPart() || !child->getPart() || !parent->getPart()->getMergeData())
        return;
    BkPart* root = parent->getPart()->getMergeRoot();
    BkPartMergeData* data = root->getMergeData();
    // The link must be erased before the parts are taken out, or isConnectionMaintained would find
    // it and keep them merged. A link the root does not hold ends the call with no change.
    if (!data || !data->mAttachmentLinks.eraseOnce(attachment))
        return;
    _removePartLink(parent->getPart(), &root);
    _removePartLink(child->getPart(), &root);
    root->getMergeData()->applyRigidLinks();
}

void BkPartMergeData::removeRigidLink(BkConstraint* constraint)
{
    BkPart* root = nullptr;
    // Stops at the first slot that has a part, whose root is the one expected to hold the link.
    for (int i = 0; constraint && i < constraint->getMaxPartCount() && !root; ++i)
        if (BkPart* part = constraint->getPart(i))
            root = part->getMergeRoot();
    BkPartMergeData* data = root ? root->getMergeData() : nullptr;
    if (!data || !data->mConstraintLinks.eraseOnce(constraint))
        return;
    // Each part is asked to leave in turn; one that another link holds stays, and root follows any
    // change of root.
    for (int i = 0; i < constraint->getMaxPartCount(); ++i)
        if (BkPart* part = constraint->getPart(i))
            _removePartLink(part, &root);
    root->getMergeData()->applyRigidLinks();
}

void BkPartMergeData::applyRigidLinks()
{
    // A merge made here can put this root under another, whose node then takes the arrays.
    const BkArray<BkAssembly*> assemblies(mAssemblyLinks);
    const BkArray<BkConstraint*> constraints(mConstraintLinks);
    const BkArray<BkAttachment*> attachments(mAttachmentLinks);
    // Links whose parts already share a root change nothing, as BkPart::merge returns early for
    // them, so only missing connections are made.
    for (BkAssembly* a : assemblies)
        _applyRigidLink(a);
    for (BkConstraint* c : constraints)
        _applyRigidLink(c);
    for (BkAttachment* a : attachments)
        _applyRigidLink(a);
}

void BkPartMergeData::clearRigidLinks()
{
    // Forgets the links but leaves the tree alone; unMergeAll dissolves the compound before
    // calling this.
    mAssemblyLinks.clear();
    mConstraintLinks.clear();
    mAttachmentLinks.clear();
}

void BkPartMergeData::takeRigidLinks(BkPartMergeData* data)
{
    // Taking from itself would append to the arrays being read and then empty them.
    if (!data || data == this)
        return;
    takeAll(mAssemblyLinks, data->mAssemblyLinks);
    takeAll(mConstraintLinks, data->mConstraintLinks);
    takeAll(mAttachmentLinks, data->mAttachmentLinks);
}

bool BkPartMergeData::isConnectionMaintained(BkPart* part)
{
    if (!part)
        return false;
    // A rigid assembly holds its part regardless of the link lists. The lists are this node's own,
    // so the question must be put to the root.
    if (part->getAssembly() && part->getAssembly()->getEffectiveRigidState())
        return true;
    for (int i = 0; i < part->getConstraintCount(); ++i)
        if (contains(mConstraintLinks, part->getConstraint(i)))
            return true;
    for (BkAttachment* a : mAttachmentLinks) {
        BkAttachmentPoint* parent = a->getParentPoint();
        BkAttachmentPoint* child = a->getChildPoint();
        // Being at either end of a stored attachment is enough to hold the part.
        if ((parent && parent->getPart() == part) || (child && child->getPart() == part))
            return true;
    }
    return false;
}

} // namespace Bk
