/*
 * Ties a set of part slots to one record of the dynamics library. Records come from a shared pool
 * and go back to it on destruction. A change of part or universe follows one path: the record is
 * disabled, rewired, then enabled again if the wish kept in mEnabled and the presence of the parts
 * in a universe allow it. Relative attachment frames are converted between a part and its merge
 * root, because the record refers to the root's body. Without a record, the calls that would write
 * to it do nothing.
 */
#include "Bk/BkConstraint.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkConstraintFactory.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkPartMergeData.h"
#include "Bk/BkUniverse.h"
#include "Bk/ConstraintCoordinate.h"
#include "Bk/ConstraintEquation.h"
#include "Bk/ConstraintPartAttachment.h"

#include "QoMemoryAPI.h"
#include "QoPool.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodcLimit.h"
#include "QodWorld.h"

#include <float.h>
#include <math.h>

namespace Bk {

namespace {

// Shared by the pooled constraints; it is created on first use and torn down when the last of them
// goes.
QoPool* gConstraintPool = nullptr;
// Counts live pooled constraints, including those whose record is null.
long long gConstraintCount = 0;
// Read once at load time: every record of the pool has room for the largest kind.
const int gConstraintRecordSize = getQodConstraintUnionSize();

} // namespace

const BkReal BkConstraint::sDefaultStiffness = DBL_MAX;
const BkReal BkConstraint::sDefaultDamping = 0;

const char* const BkConstraint::sEquationNameP0 = "Primary axis position";
const char* const BkConstraint::sEquationNameP1 = "Secondary axis position";
const char* const BkConstraint::sEquationNameP2 = "Third axis position";
const char* const BkConstraint::sEquationNameA0 = "Primary axis orientation";
const char* const BkConstraint::sEquationNameA1 = "Secondary axis orientation";
const char* const BkConstraint::sEquationNameA2 = "Third axis orientation";
const char* const BkConstraint::sEquationNameD = "Distance";
const char* const BkConstraint::sEquationNameW0 = "Primary axis angular velocity";

// Derived constructors call this to make their record, before the base constructor has run, so the
// pool has to be created on demand. The result is null if the allocation fails.
QoPool* BkConstraint::getConstraintPool()
{
    if (!gConstraintPool) {
        gConstraintPool = static_cast<QoPool*>(QoMemoryAPI.createZeroed(sizeof(QoPool)));
        if (gConstraintPool) {
            QoPoolInit(gConstraintPool, 1000, gConstraintRecordSize, 0);
        }
    }
    return gConstraintPool;
}

// Leaves the constraint without record or slots. As mPooled is false, the destructor touches
// neither the pool nor the count.
BkConstraint::BkConstraint()
    : mKinematicPartIndex(-1), mConstraint(nullptr), mUniverse(nullptr), mAssembly(nullptr), mEnabled(true),
      mRigidState(false), mEnabledInternal(false), mPooled(false)
{}

// Takes over a record made in the constraint pool. A null record is accepted: the slots still
// exist and calls to the library are skipped.
BkConstraint::BkConstraint(QodBaseConstraint* record, int partCount)
    : mKinematicPartIndex(-1), mConstraint(record), mUniverse(nullptr), mAssembly(nullptr), mEnabled(true),
      mRigidState(false), mEnabledInternal(false), mPooled(true)
{
    // A negative count gives no slots.
    mPartList.resize(partCount > 0 ? partCount : 0, nullptr);
    getConstraintPool();
    ++gConstraintCount;
    if (mConstraint) {
        mConstraint->head.mConstraint = this;
    }
    // Keeps mPartAttachments and mAttachmentListRef parallel to mPartList, so one index serves all
    // three.
    for (int i = 0; i < getMaxPartCount(); ++i) {
        mPartAttachments.push_back(new ConstraintPartAttachment(this, i));
        mAttachmentListRef.push_back(BkConstraintAttachment(BkConstraintAttachment::kAttachmentRelativePart));
    }
}

BkConstraint::~BkConstraint()
{
    // A factory deletes what it still tracks when it goes: it must no longer track this one.
    if (BkConstraintFactory* factory = BkConstraintFactory::findFactoryCreatorOf(this)) {
        factory->onConstraintDestroyed(this);
    }
    // The rigid link is dissolved while the parts are still in their slots.
    setRigidState(false);
    if (mAssembly) {
        mAssembly->removeConstraint(this);
    }
    if (mUniverse) {
        mUniverse->removeConstraint(this);
    }
    // Slots are emptied by hand because setPart would also enable the constraint again and
    // recompute the merged flag.
    for (int i = 0; i < getMaxPartCount(); ++i) {
        if (BkPart* part = mPartList[i]) {
            part->_removeConstraint(this);
            mPartList[i] = nullptr;
            if (mConstraint) {
                QodConstraintSetBody(mConstraint, (unsigned)i, nullptr);
            }
        }
    }
    for (ConstraintPartAttachment* a : mPartAttachments) {
        delete a;
    }
    for (ConstraintEquation* e : mEquations) {
        delete e;
    }
    for (ConstraintCoordinate* c : mCoordinates) {
        delete c;
    }
    // What follows undoes the pooled constructor, so a default-constructed constraint stops here.
    if (!mPooled) {
        return;
    }
    if (mConstraint) {
        // The world must let go of the record before its memory returns to the pool.
        if (mConstraint->head.world) {
            QodWorldRemoveConstraint(mConstraint);
        }
        QodConstraintDestroyInPool(mConstraint, getConstraintPool());
        mConstraint = nullptr;
    }
    // The last record has been given back by now, so the pool can go. A constraint made later gets
    // a new pool from getConstraintPool.
    if (--gConstraintCount == 0 && gConstraintPool) {
        QoPoolTerm(gConstraintPool);
        QoMemoryAPI.destroy(gConstraintPool);
        gConstraintPool = nullptr;
    }
}

void BkConstraint::_reset()
{
    for (int i = 0; i < getMaxPartCount(); ++i) {
        if (mPartList[i]) {
            setPart(i, nullptr);
        }
    }
}

// --- parts ---------------------------------------------------------------------------------

bool BkConstraint::isSlot(int index) const
{
    // A negative index wraps to a huge one and is reported like any index past the end.
    return mPartList.isValidIndex(static_cast<size_t>(index));
}

// Setting the part that is already there still does work: the record's body is read again from the
// part's merge root, and the merged flag and enabled state are recomputed. An empty slot set to
// null returns at once.
void BkConstraint::setPart(int index, BkPart* part)
{
    if (!isSlot(index)) {
        return;
    }
    BkPart* old = mPartList[index];
    if (!part && !old) {
        return;
    }
    // A rigid link belongs to the parts it was made with, so it is dropped before the swap and
    // asked for again at the end. If a slot is empty by then, setRigidState refuses and the
    // constraint stays non-rigid.
    const bool wasRigid = mRigidState;
    if (part != old) {
        if (mUniverse && mRigidState) {
            setRigidState(false);
        }
        if (old) {
            old->_removeConstraint(this);
        }
        if (part) {
            part->_addConstraint(this);
        }
        mPartList[index] = part;
        // The forced kinematic response belongs to the slot, so it moves to the new part.
        if (index == mKinematicPartIndex) {
            setForcePartKinematicResponse(part);
        }
    }
    // The record leaves the active list while its body is exchanged. mEnabled keeps the wish, and
    // enable(true) below acts on it if the parts allow.
    _disableInternalEnabled();
    if (mConstraint) {
        QodConstraintSetBody(mConstraint, (unsigned)index, part ? part->getRootQodBody() : nullptr);
    }
    if (mEnabled) {
        enable(true);
    }
    if (mConstraint) {
        // Merged when one body simulates every slot (or every slot is empty).
        bool merged = true;
        // Two parts merged under one root share a body and count as merged; one filled and one
        // empty slot differ, since one body is null.
        for (int i = 1; i < getMaxPartCount(); ++i) {
            merged = merged && mConstraint->head.body[i] == mConstraint->head.body[0];
        }
        mConstraint->head.merged = merged;
        // A merged record needs no kinematic update, as there is no motion between its slots.
        resetNeedKinematicUpdate(!merged);
    }
    if (mUniverse && wasRigid) {
        setRigidState(true);
    }
    if (getMaxPartCount() >= 2 && mPartList[0] && mPartList[0] == mPartList[1]) {
        BkInfo(0,
               "BkConstraint::setPart: constraint %s has its two first parts set to the same value, the constraint "
               "might not work correctly.\n",
               getName());
    }
}

BkPart* BkConstraint::getPart(int index) const { return isSlot(index) ? mPartList[index] : nullptr; }

int BkConstraint::getPartCount() const
{
    int n = 0;
    for (const BkPart* part : mPartList) {
        n += part != nullptr;
    }
    return n;
}

void BkConstraint::setPartAndAttachment(int index, BkPart* part, const BkReal* position, const BkReal* primaryAxis,
                                        const BkReal* secondaryAxis)
{
    setPart(index, part);
    setPartAttachmentPosition(index, position);
    setPartAttachmentAxes(index, primaryAxis, secondaryAxis);
}

void BkConstraint::setPartAndAttachmentRel(int index, BkPart* part, const BkReal* position, const BkReal* primaryAxis,
                                           const BkReal* secondaryAxis)
{
    // The part goes in first, because the relative setters convert through the merge root of
    // whatever part the slot holds.
    setPart(index, part);
    setPartAttachmentPositionRel(index, position);
    setPartAttachmentAxesRel(index, primaryAxis, secondaryAxis);
}

// --- attachment frames -----------------------------------------------------------------------

void BkConstraint::setPartAttachmentPosition(int index, const BkReal* position)
{
    setPartAttachmentPosition(index, position[0], position[1], position[2]);
}

void BkConstraint::setPartAttachmentPosition(int index, BkReal x, BkReal y, BkReal z)
{
    if (mConstraint && isSlot(index)) {
        QodConstraintBodySetPosition(mConstraint, index, x, y, z);
    }
}

void BkConstraint::getPartAttachmentPosition(int index, BkReal* position) const
{
    if (mConstraint && isSlot(index)) {
        QodConstraintBodyGetPosition(mConstraint, index, position);
    }
}

void BkConstraint::setPartAttachmentAxis(int index, const BkReal* axis)
{
    const BkReal x = axis[0], y = axis[1], z = axis[2];
    if (x == 0 && y == 0 && z == 0) {
        // No direction to build on: the dynamics library's frame for a zero axis.
        const BkReal primary[3] = {1, 0, 0}, secondary[3] = {0, 0, -1};
        setPartAttachmentAxes(index, primary, secondary);
        return;
    }
    BkReal secondary[3];
    // Builds a unit vector perpendicular to the axis. (0, 0, 2) gives (1, 0, 0), and (0, 1, 0)
    // gives (0, 0, 1). The test also keeps l above zero: x or z is non-zero in the first branch,
    // and y in the second, since a zero axis has already returned.
    if (fabs(x) + fabs(z) > fabs(y)) {
        const BkReal l = sqrt(x * x + z * z);
        secondary[0] = z / l;
        secondary[1] = 0;
        secondary[2] = -x / l;
    } else {
        const BkReal l = sqrt(y * y + z * z);
        secondary[0] = 0;
        secondary[1] = -z / l;
        secondary[2] = y / l;
    }
    setPartAttachmentAxes(index, axis, secondary);
}

void BkConstraint::setPartAttachmentAxes(int index, const BkReal* primary, const BkReal* secondary)
{
    if (!mConstraint || !isSlot(index)) {
        return;
    }
    if (secondary) {
        QodConstraintBodySetAxes(mConstraint, index, primary[0], primary[1], primary[2], secondary[0], secondary[1],
                                 secondary[2]);
    } else {
        QodConstraintBodySetAxis(mConstraint, index, primary[0], primary[1], primary[2]);
    }
}

void BkConstraint::getPartAttachmentAxes(int index, BkReal* primary, BkReal* secondary) const
{
    if (mConstraint && isSlot(index)) {
        QodConstraintBodyGetAxes(mConstraint, index, primary, secondary);
    }
}

// Returns the part when its frame differs from that of the record's body, and null when the slot
// is empty or the part is its own root, so null means no conversion. The index must be valid; the
// callers test it first.
const BkPart* BkConstraint::mergedPart(int index) const
{
    const BkPart* part = mPartList[index];
    return part && part->getMergeRoot() != part ? part : nullptr;
}

void BkConstraint::setPartAttachmentPositionRel(int index, const BkReal* position)
{
    setPartAttachmentPositionRel(index, position[0], position[1], position[2]);
}

void BkConstraint::setPartAttachmentPositionRel(int index, BkReal x, BkReal y, BkReal z)
{
    if (!mConstraint || !isSlot(index)) {
        return;
    }
    BkVector3 p(x, y, z);
    // The record's body is the merge root's: carry the point into the root's frame.
    if (const BkPart* part = mergedPart(index)) {
        // For a part sitting at (1, 0, 0) in its root without rotation, the point (0, 2, 0) is
        // stored as (1, 2, 0).
        p = part->getMergeRootRelativeTransform().transform(p);
    }
    QodConstraintBodySetPositionRel(mConstraint, index, p[0], p[1], p[2]);
}

void BkConstraint::getPartAttachmentPositionRel(int index, BkReal* position) const
{
    if (!mConstraint || !isSlot(index)) {
        return;
    }
    BkVector3 p;
    QodConstraintBodyGetPositionRel(mConstraint, index, p.v);
    if (const BkPart* part = mergedPart(index)) {
        // The inverse of the setter's conversion, so a point that was set reads back in the part's
        // own frame.
        p = part->getMergeRootRelativeTransform().inverseTransform(p);
    }
    position[0] = p[0];
    position[1] = p[1];
    position[2] = p[2];
}

void BkConstraint::setPartAttachmentAxesRel(int index, const BkReal* primary, const BkReal* secondary)
{
    if (!secondary) {
        setPartAttachmentAxisRel(index, primary);
        return;
    }
    if (!mConstraint || !isSlot(index)) {
        return;
    }
    BkVector3 p(primary), s(secondary);
    if (const BkPart* part = mergedPart(index)) {
        const BkTransform& tm = part->getMergeRootRelativeTransform();
        // Axes are directions, so they are rotated but not shifted by the part's offset.
        p = tm.rotate(p);
        s = tm.rotate(s);
    }
    QodConstraintBodySetAxesRel(mConstraint, index, p.v, s.v);
}

void BkConstraint::setPartAttachmentAxisRel(int index, const BkReal* axis)
{
    if (!mConstraint || !isSlot(index)) {
        return;
    }
    BkVector3 a(axis);
    if (const BkPart* part = mergedPart(index)) {
        a = part->getMergeRootRelativeTransform().rotate(a);
    }
    QodConstraintBodySetPrimaryAxisRel(mConstraint, index, a[0], a[1], a[2]);
}

void BkConstraint::getPartAttachmentAxesRel(int index, BkReal* primary, BkReal* secondary) const
{
    if (!mConstraint || !isSlot(index)) {
        return;
    }
    BkVector3 p, s;
    // Both axes are read into locals because the caller may pass null for the secondary one.
    QodConstraintBodyGetAxesRel(mConstraint, index, p.v, s.v);
    if (const BkPart* part = mergedPart(index)) {
        const BkTransform& tm = part->getMergeRootRelativeTransform();
        p = tm.inverseRotate(p);
        s = tm.inverseRotate(s);
    }
    for (int k = 0; k < 3; ++k) {
        primary[k] = p[k];
        if (secondary) {
            secondary[k] = s[k];
        }
    }
}

void BkConstraint::setPartAttachmentPositionCOMRel(int index, const BkReal* position)
{
    setPartAttachmentPositionCOMRel(index, position[0], position[1], position[2]);
}

void BkConstraint::setPartAttachmentPositionCOMRel(int index, BkReal x, BkReal y, BkReal z)
{
    if (mConstraint && isSlot(index)) {
        QodConstraintBodyCOMSetPositionRel(mConstraint, index, x, y, z);
    }
}

void BkConstraint::getPartAttachmentPositionCOMRel(int index, BkReal* position) const
{
    if (mConstraint && isSlot(index)) {
        QodConstraintBodyCOMGetPositionRel(mConstraint, index, position);
    }
}

void BkConstraint::updateAttachmentFromPart(int index)
{
    // Works between slots 0 and 1 alone: index 2 would give a partner of -1, which isSlot rejects.
    if (!isSlot(index) || !isSlot(1 - index)) {
        return;
    }
    // The defaults are what gets passed on if there is no record to read from.
    BkReal primary[3] = {1, 0, 0}, secondary[3] = {0, 1, 0}, position[3] = {0, 0, 0};
    getPartAttachmentAxes(index, primary, secondary);
    getPartAttachmentPosition(index, position);
    // The frame was read in non-relative form and is written the same way, so the two attachments
    // coincide even though the parts are placed differently.
    setPartAttachmentAxes(1 - index, primary, secondary);
    setPartAttachmentPosition(1 - index, position);
}

// --- attachment records --------------------------------------------------------------------

void BkConstraint::setAttachment(int index, const BkConstraintAttachment& attachment)
{
    if (!isSlot(index)) {
        return;
    }
    BkTransform tm;
    // The type selects which transform is read and which setters receive it. In both cases the
    // translation is the position, axis 0 the primary axis and axis 1 the secondary.
    if (attachment.getType() == BkConstraintAttachment::kAttachmentRelativePart) {
        attachment.getRelativeTransform(tm);
        const BkVector3 t = tm.t(), p = tm.axis(0), s = tm.axis(1);
        setPartAndAttachmentRel(index, attachment.getPart(), t.v, p.v, s.v);
    } else {
        attachment.getTransform(tm);
        const BkVector3 t = tm.t(), p = tm.axis(0), s = tm.axis(1);
        setPartAndAttachment(index, attachment.getPart(), t.v, p.v, s.v);
    }
    // Keeps a copy for getAttachment. Later calls to the position and axis setters do not change
    // it; resetAttachment reads the current frame again.
    mAttachmentListRef[index] = attachment;
}

void BkConstraint::resetAttachment(int index)
{
    if (!isSlot(index)) {
        return;
    }
    // Rewrites the stored attachment from the slot's current part and frame.
    BkConstraintAttachment& record = mAttachmentListRef[index];
    BkPart* part = mPartList[index];
    if (record.getPart() != part) {
        record.setPart(part);
    }
    // With no part there is nothing for the frame to be relative to.
    if (!part) {
        record.setType(BkConstraintAttachment::kAttachmentAbsolute);
    }
    BkVector3 primary(1, 0, 0), secondary(0, 1, 0), position;
    getPartAttachmentAxes(index, primary.v, secondary.v);
    getPartAttachmentPosition(index, position.v);
    BkTransform tm;
    // The third axis is completed by a cross product, and the rows are then made orthonormal
    // starting from the primary axis.
    tm.setRotation(primary, secondary, primary.cross(secondary));
    tm.makeOrthonormal(0);
    tm.setTranslation(position);
    record.setTransform(tm);
}

void BkConstraint::initAttachment(int index)
{
    // Fills in an empty attachment and leaves one that has content alone, so getAttachment can
    // return an earlier frame than the record's present one. The index must already be checked.
    if (mAttachmentListRef[index].isEmpty()) {
        resetAttachment(index);
    }
}

void BkConstraint::getAttachment(int index, BkConstraintAttachment& attachment)
{
    if (!isSlot(index)) {
        return;
    }
    initAttachment(index);
    attachment = mAttachmentListRef[index];
}

// --- enabling --------------------------------------------------------------------------------

bool BkConstraint::partsInUniverse() const
{
    // Empty slots are skipped, but one part outside a universe fails the test. A part in a
    // universe with an empty second slot passes; two empty slots do not.
    bool any = false;
    for (const BkPart* part : mPartList) {
        if (part) {
            if (!part->getUniverse()) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

void BkConstraint::enable(bool on)
{
    // mEnabled is what the caller asked for and mEnabledInternal what is possible now. Keeping
    // them apart lets the request outlive a change of part or universe.
    mEnabled = on;
    mEnabledInternal = on && mUniverse && partsInUniverse();
    updateEnableInternal();
    enableBodies();
}

void BkConstraint::updateEnableInternal()
{
    if (!mUniverse || !mConstraint) {
        return;
    }
    // Compares with the library's own state so that a record is not enabled or disabled twice.
    const bool listed = QodConstraintIsEnabled(mConstraint) != 0;
    if (mEnabledInternal && !listed) {
        QodConstraintEnable(mConstraint);
    } else if (!mEnabledInternal && listed) {
        QodConstraintDisable(mConstraint);
    }
}

void BkConstraint::_disableInternalEnabled()
{
    // Leaves mEnabled alone, so a later enable(true) can bring the constraint back.
    mEnabledInternal = false;
    updateEnableInternal();
}

void BkConstraint::enableBodies()
{
    if (mUniverse && mEnabledInternal && mConstraint) {
        QodConstraintEnableBodies(mConstraint);
    }
}

void BkConstraint::setUniverse(BkUniverse* universe)
{
    if (universe == mUniverse) {
        return;
    }
    // Disabling comes first, while mUniverse is still set; without a universe updateEnableInternal
    // returns early and the record would stay listed. It then leaves the old world, enters the new
    // one, and is enabled last.
    _disableInternalEnabled();
    if (mUniverse && mConstraint) {
        QodWorldRemoveConstraint(mConstraint);
    }
    mUniverse = universe;
    if (mUniverse) {
        if (mConstraint) {
            QodWorldInsertConstraint(mUniverse->getQodWorld(), mConstraint);
        }
        if (mEnabled) {
            enable(true);
        }
    }
}

// --- rigid state, kinematic response, results ----------------------------------------------

bool BkConstraint::setRigidState(bool rigid)
{
    // The result is the state after the call, which can differ from the one asked for: a request
    // for rigidity with an empty slot returns false.
    if (rigid == mRigidState) {
        return mRigidState;
    }
    if (!rigid) {
        mRigidState = false;
        BkPartMergeData::removeRigidLink(this);
        return mRigidState;
    }
    for (const BkPart* part : mPartList) {
        if (!part) {
            BkWarning(0, "BkConstraint::setRigidState: all parts must be set for this feature to be available.\n");
            return false;
        }
    }
    mRigidState = true;
    BkPartMergeData::addRigidLink(this);
    return mRigidState;
}

void BkConstraint::resetNeedKinematicUpdate(bool wanted)
{
    if (!mConstraint) {
        return;
    }
    // Merged or fully locked constraints get the update switched off whatever the caller wants.
    // Otherwise the library is called just when the wanted value differs from the current one.
    if (mConstraint->head.merged || isLockedAll()) {
        QodConstraintSetNeedKinematicUpdate(mConstraint, 0);
    } else if (wanted && !mConstraint->head.needKinematicUpdate) {
        QodConstraintSetNeedKinematicUpdate(mConstraint, 1);
    } else if (!wanted && mConstraint->head.needKinematicUpdate) {
        QodConstraintResetNeedKinematicUpdate(mConstraint);
    }
}

void BkConstraint::setForcePartKinematicResponse(BkPart* part)
{
    if (mConstraint) {
        // mKinematicPartIndex is not touched here, so a remembered slot takes over again the next
        // time setPart changes its part.
        mConstraint->bclH.bodySeenAsKinematic = part ? part->getQodBody() : nullptr;
    }
}

BkPart* BkConstraint::getForcePartKinematicResponse() const
{
    const QodBody* body = mConstraint ? mConstraint->bclH.bodySeenAsKinematic : nullptr;
    return body ? body->mPart : nullptr;
}

void BkConstraint::setForcePartKinematicResponseIndex(int index)
{
    if (index >= getMaxPartCount()) {
        return;
    }
    // The slot is remembered so that setPart can follow it. A negative index clears the response,
    // and one past the end is ignored.
    mKinematicPartIndex = index;
    setForcePartKinematicResponse(index >= 0 ? mPartList[index] : nullptr);
}

void BkConstraint::getPartForce(int index, BkReal* force) const
{
    // Without a record or with an invalid slot the caller's array is left as it was, here and in
    // getPartTorque.
    if (mConstraint && isSlot(index)) {
        QodConstraintGetForce(mConstraint, (unsigned)index, force);
    }
}

void BkConstraint::getPartTorque(int index, BkReal* torque) const
{
    if (mConstraint && isSlot(index)) {
        QodConstraintGetTorque(mConstraint, (unsigned)index, torque);
    }
}

void BkConstraint::resetDynamics()
{
    if (mConstraint) {
        QodConstraintResetDynamics(mConstraint);
    }
}

void BkConstraint::setWeak(bool weak)
{
    if (mConstraint) {
        // This and setWeakOneFrame write the same setting, so the later call wins; passing false
        // also ends a one-frame weakness.
        QodConstraintSetWeak(mConstraint, weak ? kQodConstraintForceWeak : kQodConstraintStrong);
    }
}

bool BkConstraint::getWeak() const
{
    // A one-frame weakness does not count here; getWeakOneFrame reports it.
    return mConstraint && QodConstraintGetWeak(mConstraint) == kQodConstraintForceWeak;
}

void BkConstraint::setWeakOneFrame()
{
    if (mConstraint) {
        QodConstraintSetWeak(mConstraint, kQodConstraintTemporaryWeak);
    }
}

bool BkConstraint::getWeakOneFrame() const
{
    return mConstraint && QodConstraintGetWeak(mConstraint) == kQodConstraintTemporaryWeak;
}

} // namespace Bk
