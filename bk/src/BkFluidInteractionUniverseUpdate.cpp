#include "Bk/BkFluidInteractionUniverseUpdate.h"

#include "Bk/BkFluidState.h"

namespace Bk {

BkFluidInteractionUniverseUpdate::~BkFluidInteractionUniverseUpdate()
{
    for (size_t i = 0; i < mFluidStates.size(); ++i)
        delete mFluidStates[i];
    mFluidStates.clear();
}

void BkFluidInteractionUniverseUpdate::update(BkUniverse* universe) { (void)universe; }

void BkFluidInteractionUniverseUpdate::addCollisionGeometry(BkCollisionGeometry* geometry)
{
    if (!geometry)
        return;
    for (BkCollisionGeometry* listed : mCollisionGeometries) {
        if (listed == geometry)
            return;
    }
    mCollisionGeometries.push_back(geometry);
}

bool BkFluidInteractionUniverseUpdate::removeCollisionGeometry(BkCollisionGeometry* geometry)
{
    return geometry && mCollisionGeometries.eraseOnce(geometry);
}

void BkFluidInteractionUniverseUpdate::addFluidState(BkFluidState* state)
{
    if (!state)
        return;
    for (size_t i = 0; i < mFluidStates.size(); ++i) {
        if (mFluidStates[i] == state)
            return;
    }
    // Ahead of the first state that is not denser, so a new state precedes its equals.
    FluidStateArray::iterator position = mFluidStates.begin();
    while (position != mFluidStates.end() && (*position)->getDefaultDensity() > state->getDefaultDensity())
        ++position;
    mFluidStates.insert(position, state);
}

bool BkFluidInteractionUniverseUpdate::removeFluidState(BkFluidState* state)
{
    return state && mFluidStates.eraseOnce(state);
}

BkFluidState* BkFluidInteractionUniverseUpdate::getFluidState(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= mFluidStates.size())
        return nullptr;
    return mFluidStates[static_cast<size_t>(i)];
}

void BkPartFluidData::update(const BkVector3& linearAcceleration, const BkVector3& angularAcceleration)
{
    mFilteredLinAcc = linearAcceleration * 0.1 + mFilteredLinAcc * 0.9;
    mFilteredAngAcc = angularAcceleration * 0.1 + mFilteredAngAcc * 0.9;
}

} // namespace Bk
