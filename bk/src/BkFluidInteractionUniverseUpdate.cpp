/*
 * Applies fluid forces to the registered geometries on each update and keeps the list of fluid
 * states sorted from densest to lightest. update refreshes transforms that collision detection
 * skips, then runs updateGeometry over the geometries, serially or in slices on the frame's thread
 * pool, and waits for the slices. LocalPartHelper gathers the force of one geometry in one fluid,
 * and its finish hands the sum to the part under a shared mutex. The same mutex guards the list of
 * states already warned about.
 */
#include "Bk/BkFluidInteractionUniverseUpdate.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkFluidState.h"
#include "Bk/BkFrame.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "BkFluidLocalPartHelper.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Bk {

namespace {

// Serialises the application of finished forces: two geometries of one body may finish on
// two threads at once, and the part's wake touches world-level sleep state.
std::mutex& applyMutex()
{
    static std::mutex m;
    return m;
}

bool finite(const BkVector3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The fluid states already warned about a force that is not finite.
const BkFluidState* sWarnedStates[16];
// Read and written in warnNotFinite, which finish calls while holding applyMutex; another caller
// would have to take that lock too.
int sWarnedCount = 0;

void warnNotFinite(const BkFluidState* fluid, const BkCollisionGeometry* geometry)
{
    for (int i = 0; i < sWarnedCount; ++i) {
        if (sWarnedStates[i] == fluid)
            return;
    }
    if (sWarnedCount < 16)
        sWarnedStates[sWarnedCount++] = fluid;
    BkWarning(0,
              "LocalPartHelper: the fluid force on collision geometry %s is not finite and is dropped; check the "
              "fluid state's levels, densities, velocities and gravity.\n",
              geometry->getName());
}

} // namespace

LocalPartHelper::LocalPartHelper(BkCollisionGeometry* geometry, const BkFluidState* fluid)
    : mCg(geometry), mPart(geometry->getPart()->getMergeRoot()), mFluidState(fluid), mForce(0, 0, 0), mTorque(0, 0, 0),
      mCOM(0, 0, 0), all_in(false), empty(true)
{
    // A part without merged mass properties leaves mCOM at the origin.
    if (const BkMassProperties* mp = mPart->getMergedMassProperties())
        mCOM = mp->getCOMPositionAbsolute();
}

void LocalPartHelper::finish()
{
    if (empty)
        return;
    // The subscriber is asked before the lock is taken and before the finite check, so it can be
    // called from several worker threads at once and may see values that are not finite. Answering
    // false drops the force.
    if (BkFluidState::Subscriber* sub = mFluidState->getSubscriber()) {
        if (!sub->notifyFluidInteraction(mCg, mForce, mTorque, all_in))
            return;
    }
    std::lock_guard<std::mutex> lock(applyMutex());
    if (!finite(mForce) || !finite(mTorque)) {
        warnNotFinite(mFluidState, mCg);
        return;
    }
    mPart->addForce(mForce);
    mPart->addTorque(mTorque);
}

BkFluidInteractionUniverseUpdate::BkFluidInteractionUniverseUpdate() : mMultiThreaded(true) {}

BkFluidInteractionUniverseUpdate::~BkFluidInteractionUniverseUpdate()
{
    // Fluid states still listed are owned and deleted here; geometries are not.
    for (size_t i = 0; i < mFluidStateArray.size(); ++i)
        delete mFluidStateArray[i];
    mFluidStateArray.clear();
}

void BkFluidInteractionUniverseUpdate::updateGeometry(BkCollisionGeometry* geometry, const FluidStateArray& states)
{
    // The first state that reports true ends the search, so with the list in order the denser
    // fluid wins where two overlap, and forces from several fluids do not add up.
    for (size_t i = 0; i < states.size(); ++i) {
        if (geometry->addFluidInteractionForce(states[i]))
            return;
    }
}

void BkFluidInteractionUniverseUpdate::FluidUpdaterWorkUnit::process()
{
    for (; it != ie; ++it)
        updateGeometry(*it, *mFluidStateArray);
}

void BkFluidInteractionUniverseUpdate::update(BkUniverse*)
{
    // Collision detection skips the transforms of collision-disabled geometries; the forces read them.
    for (BkCollisionGeometry* g : mCollisionGeometryArray) {
        if (!g->isCollisionEnabled())
            g->updateAbsoluteTransform();
    }
    if (mFluidStateArray.empty())
        return;
    BkFrame* frame = BkFrame::currentInstance();
    const size_t n = frame ? static_cast<size_t>(std::max(frame->getMaxThreadCount(), 0)) : 0;
    const size_t g = mCollisionGeometryArray.size();
    // n < 2 is tested first, which keeps g / n from dividing by zero when there is no frame. On 4
    // threads, 11 geometries run serially and 12 run in parallel.
    if (!mMultiThreaded || n < 2 || g / n < 3) {
        for (BkCollisionGeometry* geometry : mCollisionGeometryArray)
            updateGeometry(geometry, mFluidStateArray);
        return;
    }
    if (mFluidUpdaterWorkUnits.size() < n) {
        mFluidUpdaterWorkUnits.resize(n);
        mUnitPointers.resize(n);
    }
    BkCollisionGeometry* const* base = &mCollisionGeometryArray[0];
    // The last slice takes the remainder: 14 geometries on 4 threads give k = 3 and slices of 3,
    // 3, 3 and 5.
    const size_t k = g / n;
    for (size_t i = 0; i < mFluidUpdaterWorkUnits.size(); ++i) {
        FluidUpdaterWorkUnit& unit = mFluidUpdaterWorkUnits[i];
        unit.mFluidStateArray = &mFluidStateArray;
        // Units left from a step with more threads get an empty slice.
        const size_t from = i < n ? i * k : g;
        const size_t to = i + 1 < n ? (i + 1) * k : g;
        unit.it = base + from;
        unit.ie = base + to;
        // Set again on every update, because growing the unit array may have moved the units.
        mUnitPointers[i] = &unit;
    }
    frame->getThreadPool()->add(mUnitPointers);
    // The units point into this object's arrays, so update must not return before each one is
    // done.
    for (FluidUpdaterWorkUnit& unit : mFluidUpdaterWorkUnits)
        unit.wait();
}

void BkFluidInteractionUniverseUpdate::addCollisionGeometry(BkCollisionGeometry* geometry)
{
    if (!geometry)
        return;
    for (BkCollisionGeometry* listed : mCollisionGeometryArray) {
        if (listed == geometry)
            return;
    }
    mCollisionGeometryArray.push_back(geometry);
}

bool BkFluidInteractionUniverseUpdate::removeCollisionGeometry(BkCollisionGeometry* geometry)
{
    return geometry && mCollisionGeometryArray.eraseOnce(geometry);
}

void BkFluidInteractionUniverseUpdate::addFluidState(BkFluidState* state)
{
    if (!state)
        return;
    for (size_t i = 0; i < mFluidStateArray.size(); ++i) {
        if (mFluidStateArray[i] == state)
            return;
    }
    // Ahead of the first state that is not denser, so a new state precedes its equals.
    FluidStateArray::iterator position = mFluidStateArray.begin();
    while (position != mFluidStateArray.end() && (*position)->getDefaultDensity() > state->getDefaultDensity())
        ++position;
    mFluidStateArray.insert(position, state);
}

bool BkFluidInteractionUniverseUpdate::removeFluidState(BkFluidState* state)
{
    // The state is taken off the list without being deleted, so the caller has to free it from
    // then on.
    return state && mFluidStateArray.eraseOnce(state);
}

void BkFluidInteractionUniverseUpdate::reorderFluidState()
{
    // Needed after a listed state's default density changes, since both updateGeometry and the
    // insertion in addFluidState rely on the order. std::sort is not stable, so states of equal
    // density may swap places.
    std::sort(mFluidStateArray.begin(), mFluidStateArray.end(), [](const BkFluidState* a, const BkFluidState* b) {
        return a->getDefaultDensity() > b->getDefaultDensity();
    });
}

BkFluidState* BkFluidInteractionUniverseUpdate::getFluidState(int i) const
{
    // The index follows the density order, so adding or sorting states can change which one it
    // names.
    if (i < 0 || static_cast<size_t>(i) >= mFluidStateArray.size())
        return nullptr;
    return mFluidStateArray[static_cast<size_t>(i)];
}

void BkPartFluidData::update(const BkVector3& linearAcceleration, const BkVector3& angularAcceleration)
{
    // Each call moves the stored value a tenth of the way to the new one: from 0, a steady 10
    // gives 1, then 1.9, then 2.71. The weight is per call and takes no account of the step
    // length. The box's added mass reads these values.
    mFilteredLinAcc = linearAcceleration * 0.1 + mFilteredLinAcc * 0.9;
    mFilteredAngAcc = angularAcceleration * 0.1 + mFilteredAngAcc * 0.9;
}

} // namespace Bk
