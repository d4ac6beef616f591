// The assembly's saved states, plain and recursive.

#include "Bk/BkAssemblyState.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkAssemblyStateRecursive.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkAttachmentState.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkConstraintState.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkPart.h"
#include "Bk/BkPartState.h"
#include "BkStateLists.h"

namespace Bk {

// The state owns the element states it collected, so they are deleted together with it.
BkAssemblyState::~BkAssemblyState()
{
    bkDeleteStates(mParts);
    bkDeleteStates(mConstraints);
    bkDeleteStates(mAttachments);
    bkDeleteStates(mExtensions);
}

void BkAssemblyState::restore()
{
    // Does nothing if the assembly can no longer be reached through mInstance.
    if (BkAssembly* assembly = mInstance.get())
        assembly->restoreState(this);
}

// Saves the flags and one state for the contents of each list. Sub-assemblies and attachment
// points are not included, and the caller owns the result.
BkAssemblyState* BkAssembly::createState()
{
    BkAssemblyState* state = new BkAssemblyState();
    state->mInstance = this;
    state->mRigidified = mRigidState;
    state->mSelfCollide = mSelfCollide;
    bkCollectStates(mParts, state->mParts);
    bkCollectStates(mConstraints, state->mConstraints);
    bkCollectStates(mAttachments, state->mAttachments);
    bkCollectStates(mExtensions, state->mExtensions);
    return state;
}

BkAssemblyStateRecursive* BkAssembly::createStateRecursiveImpl() { return new BkAssemblyStateRecursive(); }

bool BkAssembly::restoreStateRecursiveImpl(BkAssemblyStateRecursive*) { return true; }

// Reuses createState for this level, moves its contents into the recursive state and then descends
// into the sub-assemblies.
BkAssemblyStateRecursive* BkAssembly::createStateRecursive()
{
    BkAssemblyStateRecursive* state = createStateRecursiveImpl();
    BkAssemblyState* own = createState();
    state->mInstance = own->mInstance.get();
    state->mRigidified = own->mRigidified;
    state->mSelfCollide = own->mSelfCollide;
    // The element states move to the recursive state, which deletes them.
    state->mParts.swap(own->mParts);
    state->mConstraints.swap(own->mConstraints);
    state->mAttachments.swap(own->mAttachments);
    state->mExtensions.swap(own->mExtensions);
    // The swap left own with empty lists, so deleting it does not delete the element states a
    // second time.
    delete own;
    for (BkAssembly* sub : mSubAssemblies)
        state->mSubAssemblies.push_back(sub->createStateRecursive());
    return state;
}

bool BkAssembly::restoreState(BkAssemblyState* state)
{
    // A state fits only the assembly it was taken from; null or another assembly's state is
    // refused before anything changes.
    if (!state || state->mInstance.get() != this)
        return false;
    // Needed even if the rigid flag is unchanged, since setRigidState then returns at once.
    // Clearing the links first lets the parts be restored separately, and the next preStep builds
    // the compound again.
    _clearRigidLinks();
    setRigidState(state->mRigidified);
    setSelfCollide(state->mSelfCollide);
    // Objects that left the assembly since the save keep their current state.
    bkRestoreStates(state->mParts, [this](const BkPart& p) { return p.getAssembly() == this; });
    bkRestoreStates(state->mConstraints, [this](const BkConstraint& c) { return c.getAssembly() == this; });
    bkRestoreStates(state->mAttachments, [this](const BkAttachment& a) { return a.getAssembly() == this; });
    const BkDynamicsExtensionContainer* container = this;
    bkRestoreStates(state->mExtensions,
                    [container](const BkDynamicsExtension& e) { return e.getContainer() == container; });
    return true;
}

bool BkAssembly::restoreStateRecursive(BkAssemblyStateRecursive* state)
{
    // Restores the sub-assemblies first, then this level, and last the Impl hook.
    if (!state)
        return false;
    bool applied = true;
    for (BkAssemblyState* sub : state->mSubAssemblies) {
        BkAssembly* assembly = sub ? sub->mInstance.get() : nullptr;
        // A sub-assembly that is gone or now has another parent is passed over and does not count
        // as a failure.
        if (!assembly || assembly->getParentAssembly() != this)
            continue;
        BkAssemblyStateRecursive* recursive = dynamic_cast<BkAssemblyStateRecursive*>(sub);
        // The call stands to the left of applied, so one failed sub-assembly does not stop the
        // others from being restored. A state that is not recursive makes the result false.
        applied = (recursive && assembly->restoreStateRecursive(recursive)) && applied;
    }
    // Same order of operands here: this level is restored even when a sub-assembly failed.
    applied = restoreState(state) && applied;
    applied = restoreStateRecursiveImpl(state) && applied;
    return applied;
}

} // namespace Bk
