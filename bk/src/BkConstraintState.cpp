/*
 * Saves a constraint's settings into a state object and writes them back later. createState copies
 * the coordinates, the enabled flag and the part attachments into records owned by the state;
 * restoreState puts them back in that order. Subclasses add their own data through
 * createStateImpl, which makes the state object, and restoreStateImpl, which runs at the end.
 */
#include "Bk/BkConstraintState.h"

#include "Bk/BkConstraint.h"
#include "Bk/BkPart.h"
#include "Bk/ConstraintPartAttachment.h"

namespace Bk {

BkConstraintState::~BkConstraintState()
{
    // The state owns its records and frees them here; the constraint and the parts they refer to
    // are not deleted.
    for (Attachment* a : mAttachments)
        delete a;
    for (Coordinate* c : mCoordinates)
        delete c;
}

void BkConstraintState::restore()
{
    // Nothing is restored when the reference to the constraint reads null.
    if (BkConstraint* constraint = mInstance.get())
        constraint->restoreState(this);
}

// A subclass with more to save returns its own state type, as BkContactGear does.
BkConstraintState* BkConstraint::createStateImpl() const { return new BkConstraintState(); }

bool BkConstraint::restoreStateImpl(BkConstraintState*) { return true; }

BkConstraintState* BkConstraint::createState() const
{
    BkConstraintState* state = createStateImpl();
    if (!state)
        return nullptr;
    // The method is const, but the state needs a writable constraint to restore into later.
    state->mInstance = const_cast<BkConstraint*>(this);
    const int coordinates = getCoordinateCount();
    for (CoordinateID i = 0; i < coordinates; ++i) {
        BkConstraintState::Coordinate* c = new BkConstraintState::Coordinate();
        c->mLimited = getLimitsActive(i);
        // Inactive limits keep the values of a new record: a restore leaves the
        // constraint's own limit values alone then.
        if (c->mLimited) {
            c->mLowerLimit = getLimitPosition(i, kLimitLower);
            c->mUpperLimit = getLimitPosition(i, kLimitUpper);
            c->mLowerLimitVel = getLimitVelocity(i, kLimitLower);
            c->mUpperLimitVel = getLimitVelocity(i, kLimitUpper);
        }
        c->mControl = getControl(i);
        c->mLock = getLockPosition(i);
        c->mLockVel = getLockVelocity(i);
        c->mMotorVel = getMotorDesiredVelocity(i);
        c->mPosition = getCoordinateOffset(i);
        c->mInternalPosition = getCoordinateInternalPosition(i);
        state->mCoordinates.push_back(c);
    }
    state->mEnabled = mEnabled;
    for (const ConstraintPartAttachment* slot : mPartAttachments) {
        BkConstraintState::Attachment* a = new BkConstraintState::Attachment();
        // Position and axes are saved relative to the part, so a part that has moved since the
        // save still gets its attachment at the same place on its body.
        a->mPart = slot->getPart();
        a->mPositionRel = slot->getPositionRel();
        a->mPrimaryAxisRel = slot->getPrimaryAxisRel();
        a->mSecondaryAxisRel = slot->getSecondaryAxisRel();
        state->mAttachments.push_back(a);
    }
    return state;
}

bool BkConstraint::restoreState(BkConstraintState* state)
{
    // A state fits only the constraint it was made from; another constraint of the same type is
    // refused, as is a null state.
    if (!state || state->mInstance.get() != this)
        return false;
    resetDynamics();
    const int coordinates = getCoordinateCount();
    // The smaller count wins: with two coordinates now and one saved, only coordinate 0 is
    // written.
    for (CoordinateID i = 0; i < coordinates && i < static_cast<int>(state->mCoordinates.size()); ++i) {
        const BkConstraintState::Coordinate& c = *state->mCoordinates[i];
        // The active flag is restored even when it is false; only the limit values are skipped
        // then.
        setLimitsActive(i, c.mLimited);
        if (c.mLimited) {
            setLimitPosition(i, kLimitLower, c.mLowerLimit);
            setLimitPosition(i, kLimitUpper, c.mUpperLimit);
            setLimitVelocity(i, kLimitLower, c.mLowerLimitVel);
            setLimitVelocity(i, kLimitUpper, c.mUpperLimitVel);
        }
        setControl(i, c.mControl);
        setLockPosition(i, c.mLock);
        setLockVelocity(i, c.mLockVel);
        setMotorDesiredVelocity(i, c.mMotorVel);
        setCoordinateOffset(i, c.mPosition);
        setCoordinateInternalPosition(i, c.mInternalPosition);
    }
    enable(state->mEnabled);
    const int slots = getMaxPartCount();
    for (int j = 0; j < slots && j < static_cast<int>(state->mAttachments.size()); ++j) {
        const BkConstraintState::Attachment& a = *state->mAttachments[j];
        // A part destroyed since the save reads as null here: the slot is emptied.
        BkPart* part = a.mPart.get();
        // The slot's frame is relative to the part itself, so the part leaves its compound
        // while the slot is set and rejoins it afterwards.
        BkPart* root = part ? part->unMerge(true) : nullptr;
        // An empty slot is restored too, with a null part and the saved frame.
        setPartAndAttachmentRel(j, part, a.mPositionRel.constCast(), a.mPrimaryAxisRel.constCast(),
                                a.mSecondaryAxisRel.constCast());
        if (root)
            BkPart::merge(root, part);
    }
    // Runs last, so what a subclass restores is written over whatever the steps above left. Its
    // result does not affect the return value.
    restoreStateImpl(state);
    return true;
}

} // namespace Bk
