// The universe's saved states: taking a snapshot of every object it holds and putting it back.

#include "Bk/BkUniverseState.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkAssemblyState.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkAttachmentState.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkConstraintState.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkPart.h"
#include "Bk/BkPartState.h"
#include "BkStateLists.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkUniverseObserver.h"
#include "BkUniverseScratch.h"

namespace Bk {

// createState overwrites the gravity and the contact counts. The intersect subscriber flag keeps
// its false unless it is changed on the state, and restoreState hands it to resetContacts.
BkUniverseState::BkUniverseState()
    : mGravity(0, 0, 0), mPartPartContactCount(0), mPartSensorContactCount(0), mSensorSensorContactCount(0),
      mAutoSleep(true), mEnableIntersectSubscribersOnRestore(false)
{}

// The object snapshots belong to this state and go with it; the objects they describe are not
// touched.
BkUniverseState::~BkUniverseState()
{
    bkDeleteStates(mCollisionGeometries);
    bkDeleteStates(mParts);
    bkDeleteStates(mConstraints);
    bkDeleteStates(mAssemblies);
    bkDeleteStates(mAttachments);
    bkDeleteStates(mExtensions);
}

void BkUniverseState::restore()
{
    // Does nothing when the state no longer refers to a universe.
    if (BkUniverse* universe = mInstance.get())
        universe->restoreState(this);
}

// Allocates a new state and returns it without keeping a pointer, so the caller has to delete it.
BkUniverseState* BkUniverse::createState() const
{
    BkUniverseState* state = new BkUniverseState();
    // Ties the snapshot to this universe; restoreState refuses a state whose instance is another
    // one.
    state->mInstance = const_cast<BkUniverse*>(this);
    bkCollectStates(mCollisionGeometries, state->mCollisionGeometries);
    bkCollectStates(mParts, state->mParts);
    bkCollectStates(mConstraints, state->mConstraints);
    bkCollectStates(mAssemblies, state->mAssemblies);
    bkCollectStates(mAttachments, state->mAttachments);
    bkCollectStates(mExtensions, state->mExtensions);
    state->mGravity = getGravity();
    BkUniverse* self = const_cast<BkUniverse*>(this);
    // Only the part-part request for the pair (0, 0) is recorded, so contact limits set for other
    // pairs are not part of the snapshot.
    state->mPartPartContactCount = self->getPartPartCollisionPairRequest(0, 0).getContactMaxCount();
    state->mPartSensorContactCount = self->getSensorPartCollisionPairRequest().getContactMaxCount();
    state->mSensorSensorContactCount = self->getSensorSensorCollisionPairRequest().getContactMaxCount();
    return state;
}

bool BkUniverse::restoreState(BkUniverseState* state)
{
    // The refusal comes before anything is changed, so a false result leaves the universe as it
    // was.
    if (!state || state->mInstance.get() != this)
        return false;
    // Objects held by an assembly come back through the assembly's state, and geometries
    // on parts through their part's.
    bkRestoreStates(state->mCollisionGeometries,
                    [this](const BkCollisionGeometry& g) { return g.getUniverse() == this && !g.getPart(); });
    // The test looks at where the object is now, not where it was when the snapshot was taken: a
    // part since moved to another universe or placed in an assembly does not qualify.
    bkRestoreStates(state->mParts, [this](const BkPart& p) { return p.getUniverse() == this && !p.getAssembly(); });
    bkRestoreStates(state->mConstraints,
                    [this](const BkConstraint& c) { return c.getUniverse() == this && !c.getAssembly(); });
    bkRestoreStates(state->mAssemblies, [this](const BkAssembly& a) { return a.getUniverse() == this; });
    bkRestoreStates(state->mAttachments,
                    [this](const BkAttachment& a) { return a.getUniverse() == this && !a.getAssembly(); });
    bkRestoreStates(state->mExtensions,
                    [this](const BkDynamicsExtension& e) { return e.getUniverse() == this && !e.getContainer(); });
    setGravity(state->mGravity);
    getPartPartCollisionPairRequest(0, 0).setContactMaxCount(state->mPartPartContactCount);
    getSensorPartCollisionPairRequest().setContactMaxCount(state->mPartSensorContactCount);
    getSensorSensorCollisionPairRequest().setContactMaxCount(state->mSensorSensorContactCount);
    // Comes after the objects and contact limits are back, so that the contacts are reset against
    // the restored state rather than the one being replaced.
    resetContacts(state->mEnableIntersectSubscribersOnRestore);
    // Observers are told last, when everything is in place. The walk uses a copy because a handler
    // may register or unregister observers; one added meanwhile is not called in this round.
    ScratchCopy<ObserverContainer> copy(mObservers, mObserversScratch, mObserversScratchInUse);
    for (BkUniverseObserver* observer : copy.get())
        observer->onStateRestored();
    return true;
}

} // namespace Bk
