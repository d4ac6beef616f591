#ifndef BK_FLUID_INTERACTION_UNIVERSE_UPDATE_H
#define BK_FLUID_INTERACTION_UNIVERSE_UPDATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkThreadPool.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkVector3.h"

#include <vector>

namespace Bk {

class BkCollisionGeometry;
class BkFluidState;

/// A part's filtered linear and angular accelerations, read by the added-mass forces. Each
/// is a running filter fed once per step by the dynamic part.
class BkPartFluidData {
public:
    BkPartFluidData() : mFilteredLinAcc(0, 0, 0), mFilteredAngAcc(0, 0, 0) {}

    /// The part's filtered linear and angular accelerations; zero at first.
    const BkVector3& getFilteredLinearAcceleration() const { return mFilteredLinAcc; }
    const BkVector3& getFilteredAngularAcceleration() const { return mFilteredAngAcc; }
    /// Each filtered value becomes 0.1 times the new one plus 0.9 times itself.
    void update(const BkVector3& linearAcceleration, const BkVector3& angularAcceleration);

private:
    BkVector3 mFilteredLinAcc;
    BkVector3 mFilteredAngAcc;
};

/// The update subscriber that applies a universe's fluid forces once per step. It lists the
/// collision geometries that take part in fluid interaction, each once, in insertion order
/// (not owned), and owns the fluid states it lists, each once, ordered by decreasing default
/// density (a new state goes ahead of those of equal density), deleting those still listed
/// when it goes. Each geometry tries the states densest first and stops at the first whose
/// force function answers true. With multithreading on, at least 2 frame threads and at least
/// 3 geometries per thread, each thread takes one contiguous slice of the geometries.
class BkFluidInteractionUniverseUpdate : public BkUniverse::UpdateSubscriber {
public:
    typedef BkArray<BkFluidState*> FluidStateArray;
    typedef BkArray<BkCollisionGeometry*> CollisionGeometryArray;

    /// One thread's slice of the geometries, kept from step to step.
    class BK_INTERNAL FluidUpdaterWorkUnit : public BkThreadPool::WorkUnit {
    public:
        FluidUpdaterWorkUnit() : mFluidStateArray(nullptr), it(nullptr), ie(nullptr) {}
        /// Copies none of the slice: the updater sets it before every run.
        FluidUpdaterWorkUnit(const FluidUpdaterWorkUnit& other)
            : BkThreadPool::WorkUnit(other), mFluidStateArray(nullptr), it(nullptr), ie(nullptr)
        {}
        FluidUpdaterWorkUnit& operator=(const FluidUpdaterWorkUnit&) { return *this; }
        void process() override;

        const FluidStateArray* mFluidStateArray;
        BkCollisionGeometry* const* it; ///< the next geometry of the slice
        BkCollisionGeometry* const* ie; ///< one past the slice
    };

    /// No fluid state, multithreaded.
    BkFluidInteractionUniverseUpdate();
    /// Deletes the states still listed and the units.
    ~BkFluidInteractionUniverseUpdate() override;

    void update(BkUniverse* universe) override;

    /// Appends the geometry unless it is listed or null.
    void addCollisionGeometry(BkCollisionGeometry* geometry);
    /// Removes the geometry, keeping the order of the others; false when it is not listed.
    bool removeCollisionGeometry(BkCollisionGeometry* geometry);
    const CollisionGeometryArray& getCollisionGeometries() const { return mCollisionGeometryArray; }

    /// Lists the state at its place by density; a null or listed state changes nothing.
    void addFluidState(BkFluidState* state);
    /// Takes the state out of the list (it is not deleted); false when it is not listed.
    bool removeFluidState(BkFluidState* state);
    /// Sorts the states again by decreasing default density; equal densities may change order.
    void reorderFluidState();
    /// The state at index i, or null out of range.
    BkFluidState* getFluidState(int i) const;
    int getFluidStateCount() const { return static_cast<int>(mFluidStateArray.size()); }
    const FluidStateArray& getFluidStates() const { return mFluidStateArray; }

    /// Whether the fluid forces may be computed on several threads; true by default.
    bool getMultiThreaded() const { return mMultiThreaded; }
    void setMultiThreaded(bool on) { mMultiThreaded = on; }

    /// Tries the states on one geometry, densest first, until one applies a force.
    static void updateGeometry(BkCollisionGeometry* geometry, const FluidStateArray& states);

private:
    CollisionGeometryArray mCollisionGeometryArray;           ///< the geometries with fluid interaction
    FluidStateArray mFluidStateArray;                         ///< owned, by decreasing default density
    std::vector<FluidUpdaterWorkUnit> mFluidUpdaterWorkUnits; ///< one per thread, only grows
    std::vector<BkThreadPool::WorkUnit*> mUnitPointers;       ///< the units as handed to the pool
    bool mMultiThreaded;                                      ///< forces may be computed on the thread pool
};

} // namespace Bk

BK_API_END

#endif
