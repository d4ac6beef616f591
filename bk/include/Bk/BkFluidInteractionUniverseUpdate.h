#ifndef BK_FLUID_INTERACTION_UNIVERSE_UPDATE_H
#define BK_FLUID_INTERACTION_UNIVERSE_UPDATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkVector3.h"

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
/// when it goes. The forces come with the fluid-interaction subsystem; update applies none
/// yet.
class BkFluidInteractionUniverseUpdate : public BkUniverse::UpdateSubscriber {
public:
    typedef BkArray<BkFluidState*> FluidStateArray;
    typedef BkArray<BkCollisionGeometry*> CollisionGeometryArray;

    /// No fluid state, multithreaded.
    BkFluidInteractionUniverseUpdate() : mMultithreaded(true) {}
    /// Deletes the states still listed.
    ~BkFluidInteractionUniverseUpdate() override;

    void update(BkUniverse* universe) override;

    /// Appends the geometry unless it is listed or null.
    void addCollisionGeometry(BkCollisionGeometry* geometry);
    /// Removes the geometry, keeping the order of the others; false when it is not listed.
    bool removeCollisionGeometry(BkCollisionGeometry* geometry);
    const CollisionGeometryArray& getCollisionGeometries() const { return mCollisionGeometries; }

    /// Lists the state at its place by density; a null or listed state changes nothing.
    void addFluidState(BkFluidState* state);
    /// Takes the state out of the list (it is not deleted); false when it is not listed.
    bool removeFluidState(BkFluidState* state);
    /// The state at index i, or null out of range.
    BkFluidState* getFluidState(int i) const;
    int getFluidStateCount() const { return static_cast<int>(mFluidStates.size()); }
    const FluidStateArray& getFluidStates() const { return mFluidStates; }

    /// Whether the fluid forces may be computed on several threads; true by default. A flag only: update applies no
    /// forces yet.
    bool getMultithreaded() const { return mMultithreaded; }
    void setMultithreaded(bool on) { mMultithreaded = on; }

private:
    CollisionGeometryArray mCollisionGeometries; ///< the geometries with fluid interaction
    FluidStateArray mFluidStates;                ///< owned, by decreasing default density
    bool mMultithreaded;                         ///< forces may be computed on the thread pool
};

} // namespace Bk

BK_API_END

#endif
