/*
 * Gives a part, and optionally a constraint on it, a frame that can be joined to another point's,
 * and decides when a join is allowed. The frame is kept in mOffsetTransform relative to the part,
 * and a constraint's slot record is written along with it, so the two must change together. Frame
 * changes detach the point and attach it again afterwards, whereas a change of part or constraint
 * is refused while the point is in use. attachTo() checks the pair, reuses an attachment that
 * already joins it, or creates one and gives it to an assembly or universe.
 */
#include "Bk/BkAttachmentPoint.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

namespace Bk {

namespace {

const char* assemblyName(const BkAttachmentPoint* point)
{
    return point->getAssembly() ? point->getAssembly()->getName() : "null";
}

// Whether slots 0 and 1 of the constraint hold exactly the two parts, in either order.
bool joinsExactly(const BkConstraint* c, const BkPart* a, const BkPart* b)
{
    if (c->getMaxPartCount() < 2)
        return false;
    const BkPart* p0 = c->getPart(0);
    const BkPart* p1 = c->getPart(1);
    return (p0 == a && p1 == b) || (p0 == b && p1 == a);
}

// Whether slot 0 or 1 of the constraint holds a part that is neither of the two.
bool joinsAnother(const BkConstraint* c, const BkPart* a, const BkPart* b)
{
    // Empty slots don't count as another part, so a half-filled constraint can still take a
    // partner.
    for (int i = 0; i < 2 && i < c->getMaxPartCount(); ++i) {
        const BkPart* p = c->getPart(i);
        if (p && p != a && p != b)
            return true;
    }
    return false;
}

// Whether the assembly is ancestor or the same.
bool isWithin(const BkAssembly* assembly, const BkAssembly* ancestor)
{
    // The walk starts at the assembly itself. A null assembly gives false for any ancestor.
    for (const BkAssembly* a = assembly; a; a = a->getParentAssembly())
        if (a == ancestor)
            return true;
    return false;
}

// A point's frame is relative to its part, whatever form the constraint's record was given in.
void asPartRelative(BkConstraintAttachment& attachment)
{
    // A record with no part is left alone, as there is nothing for it to be relative to.
    if (attachment.getType() == BkConstraintAttachment::kAttachmentRelativePart || !attachment.getPart())
        return;
    BkTransform world;
    // The world pose is read under the old type and written back under the new one. Changing the
    // type first would have the old numbers taken as part-relative.
    attachment.getTransform(world);
    attachment.setType(BkConstraintAttachment::kAttachmentRelativePart);
    attachment.setTransform(world);
}

} // namespace

// Order is ignored because BkAttachment may swap its two points to make the one with the
// constraint the parent.
bool BkAttachmentPoint::Locator::operator()(const BkAttachment* attachment) const
{
    const BkAttachmentPoint* parent = attachment->getParentPoint();
    const BkAttachmentPoint* child = attachment->getChildPoint();
    return (parent == mA && child == mB) || (parent == mB && child == mA);
}

BkAttachmentPoint::BkAttachmentPoint() : mAssembly(nullptr) {}

BkAttachmentPoint::BkAttachmentPoint(BkPart* part) : mAssembly(nullptr) { setPart(part); }

BkAttachmentPoint::~BkAttachmentPoint()
{
    detach(nullptr);
    if (mAssembly)
        mAssembly->removeAttachmentPoint(this);
}

// An enabled constraint or a merged part counts as use even when no attachment is listed.
bool BkAttachmentPoint::isInUse() const
{
    return (mConstraint && mConstraint->isEnabled()) || (mPart && mPart->getMergeParent()) || !mAttachments.empty();
}

// --- frame

BkTransform BkAttachmentPoint::getTransform() const
{
    // Without a part the offset is itself the world frame, which matches how setTransform() stores
    // it.
    BkTransform world = mOffsetTransform;
    if (mPart)
        world.postCompound(mPart->getTransform());
    return world;
}

// Needs mConstraint to be set. Falls back to slot 0 when the point has no part or the constraint
// doesn't hold it.
int BkAttachmentPoint::constraintSlot() const
{
    for (int i = 0; mPart && i < mConstraint->getMaxPartCount(); ++i)
        if (mConstraint->getPart(i) == mPart)
            return i;
    return 0;
}

BkConstraintAttachment BkAttachmentPoint::slotAttachment(int slot) const
{
    BkConstraintAttachment attachment;
    mConstraint->getAttachment(slot, attachment);
    asPartRelative(attachment);
    return attachment;
}

// The list is copied first because detach(nullptr) empties mAttachments. Callers pass the copy to
// reattach() once the frame has changed.
BkAttachmentPoint::AttachmentArray BkAttachmentPoint::detachForChange()
{
    AttachmentArray attached(mAttachments);
    detach(nullptr);
    return attached;
}

// Walks the saved copy, since attach(true) appends to the live list. Detaching [A, B, C] runs from
// the back and this runs from the front, so the order returns to A, B, C. An attachment that can't
// be joined again stays detached.
void BkAttachmentPoint::reattach(const AttachmentArray& attachments)
{
    for (BkAttachment* attachment : attachments)
        attachment->attach(true);
}

void BkAttachmentPoint::setRelativeTransform(const BkTransform& relative)
{
    const AttachmentArray attached = detachForChange();
    if (mConstraint) {
        // The edit goes to the slot of this point's own part; the partner's slot was emptied by
        // the detach.
        const int slot = constraintSlot();
        BkConstraintAttachment attachment = slotAttachment(slot);
        attachment.setRelativeTransform(relative);
        mConstraint->setAttachment(slot, attachment);
    }
    mOffsetTransform = relative;
    reattach(attached);
}

void BkAttachmentPoint::setTransform(const BkTransform& world)
{
    const AttachmentArray attached = detachForChange();
    if (mConstraint) {
        const int slot = constraintSlot();
        BkConstraintAttachment attachment = slotAttachment(slot);
        attachment.setTransform(world);
        mConstraint->setAttachment(slot, attachment);
        // The offset is read back from the record, so both describe the same frame.
        attachment.getRelativeTransform(mOffsetTransform);
    } else if (mPart) {
        // Solves for the offset that getTransform() turns back into world. With an unrotated part
        // at x = 10 and a world position of x = 13, the offset is x = 3.
        mOffsetTransform.compoundFirstThenInverseSecond(world, mPart->getTransform());
    } else {
        mOffsetTransform = world;
    }
    reattach(attached);
}

const BkVector3& BkAttachmentPoint::getRelPosition() const { return BkVector3::constCast(mOffsetTransform.m[3]); }

// Goes through setRelativeTransform() so that the constraint record and the attachments follow the
// new position.
void BkAttachmentPoint::setRelPosition(const BkVector3& position)
{
    BkTransform relative = mOffsetTransform;
    relative.setTranslation(position);
    setRelativeTransform(relative);
}

BkVector3 BkAttachmentPoint::getRelOrientationEulerAngles() const
{
    BkVector3 angles;
    mOffsetTransform.getRotationEulerAngles(angles.v, BkEulerAngles::defaultEulerOrder);
    return angles;
}

void BkAttachmentPoint::setRelOrientationEulerAngles(const BkVector3& angles)
{
    // Uses the same Euler order as the getter, so angles read there can be written back here. The
    // translation is kept.
    setRelativeTransform(BkTransform::createFromTranslationAndEulerAngles(mOffsetTransform.t(), angles,
                                                                          BkEulerAngles::defaultEulerOrder));
}

// --- part and constraint

bool BkAttachmentPoint::setPart(BkPart* part)
{
    if (isInUse()) {
        BkWarning(0, "BkAttachmentPoint '%s' can not change part while is it is attached.\n", getName());
        return false;
    }
    // This test applies only once the point belongs to an assembly. A null part passes and clears
    // the current one.
    if (part && mAssembly && (part->getAssembly() != mAssembly || part->getMergeParent())) {
        BkWarning(0, "BkAttachmentPoint '%s' can not use part '%s'.\n", getName(), part->getName());
        return false;
    }
    // Read before mPart changes, because it depends on the old part. A point that had a part keeps
    // its place in the world: from a part at x = 10 with offset 2 to one at x = 4, the offset
    // becomes 8. A point without one starts at the new part's origin.
    const BkTransform world = getTransform();
    const bool hadPart = mPart.get() != nullptr;
    mPart = part;
    // Dropped before setTransform(), which would otherwise write to the old constraint's record.
    mConstraint = nullptr;
    if (hadPart)
        setTransform(world);
    else
        mOffsetTransform = BkTransform::createIdentity();
    return true;
}

bool BkAttachmentPoint::setConstraint(BkConstraint* constraint)
{
    if (isInUse()) {
        BkWarning(0, "BkAttachmentPoint '%s' can not change constraint while is it is attached.\n", getName());
        return false;
    }
    if (constraint && mAssembly) {
        if (constraint->getAssembly() != mAssembly) {
            BkWarning(0,
                      "BkAttachmentPoint '%s' from assembly '%s' cannot use constraint '%s' because it is not in "
                      "the same assembly.\n",
                      getName(), mAssembly->getName(), constraint->getName());
            return false;
        }
        if (constraint->isEnabled()) {
            BkWarning(0,
                      "BkAttachmentPoint '%s' from assembly '%s' cannot use constraint '%s' because it is "
                      "currently enabled. Disable the constraint first.\n",
                      getName(), mAssembly->getName(), constraint->getName());
            return false;
        }
    }
    // Clearing the constraint leaves the part and the offset as they are.
    if (!constraint) {
        mConstraint = nullptr;
        return true;
    }
    BkConstraintAttachment slots[2];
    int named = 0;
    int slot = 0;
    for (int i = 0; i < 2 && i < constraint->getMaxPartCount(); ++i) {
        constraint->getAttachment(i, slots[i]);
        if (slots[i].getPart()) {
            ++named;
            slot = i;
        }
    }
    // Exactly one of the first two slots must name a part: that part becomes this point's, and the
    // other slot is left for the partner. Slots (A, empty) are accepted with slot 0; (A, B) and
    // (empty, empty) are refused.
    if (named != 1) {
        BkWarning(0, "BkAttachmentPoint '%s' can not use constraint '%s'.\n", getName(), constraint->getName());
        return false;
    }
    // setPart() clears mConstraint and rewrites the offset, so both are assigned after it.
    if (!setPart(slots[slot].getPart()))
        return false;
    mConstraint = constraint;
    asPartRelative(slots[slot]);
    slots[slot].getRelativeTransform(mOffsetTransform);
    return true;
}

// --- attaching

bool BkAttachmentPoint::canBeAttached(BkAttachmentPoint* a, BkAttachmentPoint* b)
{
    if (!a || !b) {
        BkWarning(0, "BkAttachment cannot attach NULL BkAttachmentPoint\n");
        return false;
    }
    // A pair that is already joined passes at once, so repeating an attach isn't refused by the
    // tests below. Both points are asked because each searches just its own list.
    if (a->isAttached(b) || b->isAttached(a))
        return true;
    BkPart* pa = a->getPart();
    BkPart* pb = b->getPart();
    if (!pa) {
        BkWarning(0, "BkAttachment cannot use BkAttachmentPoint [%s] from assembly [%s] because it has not part\n",
                  a->getName(), assemblyName(a));
        return false;
    }
    if (!pb) {
        BkWarning(0,
                  "BkAttachment cannot use BkAttachmentPoint point [%s] from assembly [%s] because it has not part\n",
                  b->getName(), assemblyName(b));
        return false;
    }
    if (pa == pb) {
        BkWarning(0, "BkAttachment cannot attach two BkAttachmentPoint on the same BkPart. Can't attach a part to "
                     "itself.\n");
        return false;
    }
    BkConstraint* ca = a->getConstraint();
    BkConstraint* cb = b->getConstraint();
    if (ca && cb) {
        BkWarning(0, "BkAttachment cannot attach two BkAttachmentPoint that both have a constraint. Only one point "
                     "can have a constraint.\n");
        return false;
    }
    // An enabled constraint that already holds these two parts is accepted as it stands, without
    // comparing universes.
    if (ca && ca->isEnabled() && joinsExactly(ca, pa, pb))
        return true;
    if (cb && cb->isEnabled() && joinsExactly(cb, pa, pb))
        return true;
    for (BkAttachmentPoint* p : {a, b}) {
        BkConstraint* c = p->getConstraint();
        // Disabled constraints are not examined here. If one has no slot for the child,
        // BkAttachment::_attach() finds that out and fails.
        if (c && c->isEnabled() && joinsAnother(c, pa, pb)) {
            BkWarning(0,
                      "BkAttachment cannot attach because constraint from point [%s] from assembly [%s] is "
                      "attached to something else\n",
                      p->getName(), assemblyName(p));
            return false;
        }
    }
    // Two points without a universe compare equal and pass; attachTo() later needs a holder for a
    // new attachment and refuses them if there is none.
    const BkUniverse* ua = a->getAssembly() ? a->getAssembly()->getUniverse() : nullptr;
    const BkUniverse* ub = b->getAssembly() ? b->getAssembly()->getUniverse() : nullptr;
    if (ua != ub) {
        BkWarning(0, "BkAttachment cannot attach because points are not within the same universe\n");
        return false;
    }
    return true;
}

BkAttachment* BkAttachmentPoint::find(const Locator& locator) const
{
    for (BkAttachment* attachment : mAttachments)
        if (locator(attachment))
            return attachment;
    return nullptr;
}

// A null argument asks whether anything at all is attached to this point.
bool BkAttachmentPoint::isAttached(BkAttachmentPoint* other) const
{
    if (!other)
        return !mAttachments.empty();
    return find(Locator(this, other)) != nullptr;
}

bool BkAttachmentPoint::attachTo(BkAttachmentPoint* other)
{
    // A null other is refused here, so the code below can use it freely.
    if (!canBeAttached(this, other)) {
        BkWarning(0, "BkAttachmentPoint '%s' and '%s' can not be attached.\n", getName(),
                  other ? other->getName() : "");
        return false;
    }
    const Locator locator(this, other);
    if (BkAttachment* attachment = find(locator))
        return attachment->attach(true);
    // A detached attachment is gone from mAttachments but may still be held by an assembly.
    // Searching upwards finds it and avoids a second one for the same pair.
    for (BkAssembly* a = mAssembly; a; a = a->getParentAssembly())
        for (BkAttachment* attachment : a->getAttachments())
            if (locator(attachment))
                return attachment->attach(true);

    // The new attachment is held by the lowest common assembly of the two points, or, for
    // points without one, by the universe of both, so that something destroys it.
    BkAssembly* holder = mAssembly;
    // For points in two sibling assemblies, the first test fails and the climb stops at their
    // shared parent. If other has no assembly, the climb ends with a null holder.
    while (holder && !isWithin(other->getAssembly(), holder))
        holder = holder->getParentAssembly();
    BkUniverse* universe = nullptr;
    if (!holder) {
        BkUniverse* mine = mAssembly ? mAssembly->getUniverse() : nullptr;
        BkUniverse* theirs = other->getAssembly() ? other->getAssembly()->getUniverse() : nullptr;
        // Two null universes also match, but leave universe null and end in the warning.
        universe = mine == theirs ? mine : nullptr;
        if (!universe) {
            BkWarning(0,
                      "BkAttachmentPoint '%s' and '%s' have no assembly or universe in common to hold their "
                      "attachment.\n",
                      getName(), other->getName());
            return false;
        }
    }
    // Created unattached, so that it has a holder before attach() changes any constraint or list.
    BkAttachment* attachment = new BkAttachment(this, other, false);
    if (holder)
        holder->addAttachment(attachment);
    else
        universe->addAttachment(attachment);
    // On success the holder keeps the attachment. On failure, for example when the constraint has
    // no free slot, it is deleted here.
    if (attachment->attach(true))
        return true;
    delete attachment; // leaves its holder in its destructor
    return false;
}

void BkAttachmentPoint::detach(BkAttachmentPoint* other)
{
    if (!other) {
        while (!mAttachments.empty()) {
            BkAttachment* last = mAttachments.back();
            // attach(false) normally removes the entry itself; the erase below makes the list
            // shrink in any case, so the loop ends.
            last->attach(false);
            // An attachment whose points went away may not find itself in our list.
            mAttachments.eraseOnce(last);
        }
        return;
    }
    // A pair that isn't attached is left alone. The attachment object itself isn't deleted, so
    // attachTo() can reuse one that an assembly holds.
    if (BkAttachment* attachment = find(Locator(this, other)))
        attachment->attach(false);
}

} // namespace Bk
