/*
 * Saves a part's transform, control type, freeze flag, velocities and awake flag, with one state
 * per collision geometry, and writes them back on request. createState() fills the state from the
 * part, restore() finds that part again through mInstance, and restoreState() does the writing.
 * The state owns its geometry states and deletes them.
 */
#include "Bk/BkPartState.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkPart.h"

namespace Bk {

BkPartState::BkPartState()
    : mLinearVelocity(0, 0, 0), mAngularVelocity(0, 0, 0), mControl(BkPart::kControlDynamic), mFrozen(false),
      mDynamicsAwake(true)
{}

BkPartState::~BkPartState()
{
    for (BkCollisionGeometryState* g : mCollisionGeometries)
        delete g;
}

void BkPartState::restore()
{
    if (BkPart* part = mInstance.get())
        part->restoreState(this);
}

BkPartState* BkPart::createState()
{
    BkPartState* state = new BkPartState();
    state->mInstance = this;
    for (BkCollisionGeometry* g : mCollisionGeometries)
        state->mCollisionGeometries.push_back(g->createState());
    state->mTransform = getTransform();
    state->mControl = mControlType;
    state->mFrozen = mFreezeState;
    state->mLinearVelocity = getLinearVelocity();
    state->mAngularVelocity = getAngularVelocity();
    state->mDynamicsAwake = isDynamicsAwake();
    return state;
}

bool BkPart::restoreState(BkPartState* state)
{
    // A state goes back only onto the part it was taken from; otherwise nothing is touched.
    if (!state || state->mInstance.get() != this)
        return false;
    // A geometry that left the part since the save keeps its current state.
    for (BkCollisionGeometryState* g : state->mCollisionGeometries)
        if (g && g->mInstance.get() && g->mInstance->getPart() == this)
            g->restore();
    setTransform(state->mTransform);
    setControl(state->mControl);
    freeze(state->mFrozen);
    resetDynamics();
    setLinearVelocity(state->mLinearVelocity);
    setAngularVelocity(state->mAngularVelocity);
    // Comes last, so the saved awake flag stands whatever the calls before it did.
    wakeDynamics(state->mDynamicsAwake);
    return true;
}

} // namespace Bk
