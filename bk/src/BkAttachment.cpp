/*
 * Joins two attachment points, either through the constraint that one of them carries or, when
 * neither has one, through a rigid link in BkPartMergeData. attach() stores the wanted state in
 * mAttachedFlag, then _attachPreparation() updates the constraint slot and the lists of both
 * points. New rigid links and collision rules are not made there: mDirty and mSelfCollideDirty
 * mark them as pending until preStep() runs.
 */
#include "Bk/BkAttachment.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkAttachmentState.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkPartMergeData.h"
#include "Bk/BkUniverse.h"

#include <algorithm>
#include <string>

namespace Bk {

namespace {

// attach(true) may be repeated on a joined pair, while a detach calls eraseOnce() a single time
// per list, so an attachment must not be listed twice.
void appendOnce(BkAttachmentPoint::AttachmentArray& list, BkAttachment* attachment)
{
    if (std::find(list.begin(), list.end(), attachment) == list.end())
        list.push_back(attachment);
}

} // namespace

BkAttachment::BkAttachment()
    : mUniverse(nullptr), mAssembly(nullptr), mAttachedFlag(false), mDirty(false), mSelfCollideDirty(false)
{}

BkAttachment::BkAttachment(BkAttachmentPoint* parent, BkAttachmentPoint* child, bool attachNow)
    : mParent(parent), mChild(child), mUniverse(nullptr), mAssembly(nullptr), mAttachedFlag(attachNow), mDirty(true),
      mSelfCollideDirty(false)
{
    if (attachNow)
        attach(true);
    if (parent && child) {
        const std::string name = std::string(parent->getName()) + "+" + child->getName();
        setName(name.c_str());
    }
}

BkAttachment::~BkAttachment()
{
    // Detaching comes first, while both points can still be reached to drop this object from their
    // lists.
    attach(false);
    if (mAssembly)
        mAssembly->removeAttachment(this);
    if (mUniverse)
        mUniverse->removeAttachment(this);
}

// The parent's list is searched by point pair, so another attachment between the same two points
// also makes this true.
bool BkAttachment::_isAttached() const
{
    if (!mParent || !mChild)
        return false;
    return mAttachedFlag || mParent->isAttached(mChild);
}

bool BkAttachment::attach(bool on)
{
    if (on && !BkAttachmentPoint::canBeAttached(mParent, mChild))
        on = false;
    mAttachedFlag = on;
    _attachPreparation(on);
    return _isAttached();
}

bool BkAttachment::detach()
{
    attach(false);
    return !_isAttached();
}

bool BkAttachment::_attachPreparation(bool on)
{
    if (!mParent || !mChild)
        return _isAttached();
    if (on) {
        // The point with the constraint is always the parent.
        if (!mParent->getConstraint() && mChild->getConstraint()) {
            // The swap doesn't upset lookups, because Locator matches a pair in either order.
            BkAttachmentPoint* formerParent = mParent;
            mParent = mChild.get();
            mChild = formerParent;
        }
        if (_attach()) {
            appendOnce(mParent->mAttachments, this);
            appendOnce(mChild->mAttachments, this);
            return _isAttached();
        }
        // attach() set the flag before the attempt, so a failed one must clear it or _isAttached()
        // would still return true.
        mAttachedFlag = false;
    }
    _detach();
    mParent->mAttachments.eraseOnce(this);
    mChild->mAttachments.eraseOnce(this);
    return _isAttached();
}

// Without a constraint this only marks the link as pending. With one, the child's part is put in a
// slot of the parent's constraint at once.
bool BkAttachment::_attach()
{
    if (!mParent || !mChild)
        return false;
    BkConstraint* c = mParent->getConstraint();
    if (!c) {
        mDirty = true;
        return true;
    }
    BkPart* childPart = mChild->getPart();
    int slot = -1;
    // Takes the first slot that is empty or already holds the child part. With the parent's part
    // in slot 0 and slot 1 empty, the result is 1; with both slots held by other parts it stays
    // -1.
    for (int i = 0; i < c->getMaxPartCount() && slot < 0; ++i)
        if (!c->getPart(i) || c->getPart(i) == childPart)
            slot = i;
    if (slot < 0) {
        BkWarning(0,
                  "BkAttachmentPoint::attachTo() cannot attach '%s' and '%s' because the constraint '%s' is not "
                  "usable. It's already constraining %d other parts.\n",
                  mParent->getName(), mChild->getName(), c->getName(), c->getPartCount());
        return false;
    }
    BkConstraintAttachment attachment(BkConstraintAttachment::kAttachmentRelativePart);
    attachment.setPart(childPart);
    attachment.setRelativeTransform(mChild->getRelativeTransform());
    c->setAttachment(slot, attachment);
    c->enable(true);
    mSelfCollideDirty = true;
    return true;
}

void BkAttachment::_detach()
{
    if (!mParent || !mChild)
        return;
    BkConstraint* c = mParent->getConstraint();
    if (!c) {
        if (mChild->getPart())
            BkPartMergeData::removeRigidLink(this);
        return;
    }
    // The constraint is switched off before its slot is emptied, so it isn't left enabled with a
    // part missing.
    c->enable(false);
    BkPart* childPart = mChild->getPart();
    for (int i = 0; childPart && i < c->getMaxPartCount(); ++i)
        if (c->getPart(i) == childPart) {
            // An empty slot is what a later _attach() looks for.
            c->setPart(i, nullptr);
            break;
        }
    mSelfCollideDirty = true;
}

// Equal flags normally mean that neither point has a constraint, since canBeAttached() refuses a
// new pair in which both do.
bool BkAttachment::isRigid() const
{
    const bool parentConstraint = mParent && mParent->getConstraint();
    const bool childConstraint = mChild && mChild->getConstraint();
    return mAttachedFlag && parentConstraint == childConstraint;
}

void BkAttachment::_applyAttachment()
{
    if (!isRigid())
        return;
    BkPartMergeData::addRigidLink(this);
    mDirty = false;
}

// Setting mDirty again makes the next preStep() add the link back while the attachment stays
// rigid.
void BkAttachment::_clearRigidLinks()
{
    if (!isRigid())
        return;
    BkPartMergeData::removeRigidLink(this);
    mDirty = true;
}

void BkAttachment::removeSelfCollideRules()
{
    if (mUniverse && !mSelfCollideRules.empty())
        mUniverse->removeCollisionRules(
            BkUniverse::CollisionRuleIDVector(mSelfCollideRules.begin(), mSelfCollideRules.end()));
    mSelfCollideRules.clear();
}

void BkAttachment::preStep()
{
    if (mDirty) {
        _applyAttachment();
        // Cleared even when the attachment isn't rigid, so a constraint joint doesn't come back
        // here each step.
        mDirty = false;
    }
    // Without a universe the flag stays set, and the rules wait for a step that has one.
    if (!mSelfCollideDirty || !mUniverse)
        return;
    // The old rules must go before mSelfCollideRules is overwritten, as their IDs are kept nowhere
    // else in this class. After a detach the new list is empty, so just the removal takes effect.
    removeSelfCollideRules();
    BkUniverse::CollisionRuleVector rules;
    if (mParent && mParent->getConstraint() && _isAttached())
        rules.push_back(
            BkCollisionRule(mChild->getPart(), mParent->getPart(), false, BkCollisionRule::PriorityDefault));
    const BkUniverse::CollisionRuleIDVector ids = mUniverse->addCollisionRules(rules);
    mSelfCollideRules.assign(ids.begin(), ids.end());
    mSelfCollideDirty = false;
}

bool BkAttachment::setAttachmentPoints(BkAttachmentPoint* parent, BkAttachmentPoint* child)
{
    // Detaching needs the old points to find the constraint slot and the lists, so they can't be
    // swapped while attached.
    if (isAttached()) {
        BkWarning(0, "BkAttachmentPoint: [%s] Cannot change attachment points while they are attached. Detach first.\n",
                  getName());
        return false;
    }
    mParent = parent;
    mChild = child;
    return true;
}

void BkAttachment::setUniverse(BkUniverse* universe)
{
    if (universe == mUniverse)
        return;
    // The IDs were given out by the old universe, so they are removed before the pointer changes.
    removeSelfCollideRules();
    mUniverse = universe;
    if (universe)
        mSelfCollideDirty = true;
}

BkAttachmentState* BkAttachment::createState()
{
    BkAttachmentState* state = new BkAttachmentState();
    state->mInstance = this;
    state->mParent = mParent.get();
    state->mChild = mChild.get();
    state->mAttached = isAttached();
    return state;
}

bool BkAttachment::restoreState(BkAttachmentState* state)
{
    if (!state || state->mInstance.get() != this)
        return false;
    if (state->mParent.get() == mParent.get() && state->mChild.get() == mChild.get()) {
        attach(state->mAttached);
    } else {
        // setAttachmentPoints() refuses to work on an attached pair, hence the detach first.
        attach(false);
        setAttachmentPoints(state->mParent, state->mChild);
        attach(state->mAttached);
    }
    return true;
}

} // namespace Bk
