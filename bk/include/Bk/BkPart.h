#ifndef BK_PART_H
#define BK_PART_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBaseUserData.h"
#include "Bk/BkCollisionRuleContainer.h"
#include "Bk/BkTransform.h"
#include "Bk/SortedVector.h"

struct QodBody;

namespace Bk {

class BkCollisionGeometry;
class BkUniverse;

/// A rigid part: one dynamics body from a process-wide pool and the set of collision
/// geometries attached to it. This form carries what the universe and the dynamics body
/// reach through the part: its body (whose back pointer names the part), its universe, its
/// applied control type, its hooks around a step (which do nothing yet), its geometries and
/// its placement, which its mass properties use as their reference frame.
///
/// The body pool is made by the first part and freed with the last one.
class BkPart : public BkBaseUserData, public BkCollisionRuleContainer {
public:
    /// The ways a part moves: moved by the host, by the solver, or not at all.
    enum EntityControlTypeEnum { kControlAnimated = 0, kControlDynamic = 1, kControlStatic = 2 };

    /// The part's collision geometries, ordered by address, each at most once.
    typedef SortedVector<BkCollisionGeometry*> CollisionGeometryContainer;

    /// An animated part with a body from the pool.
    BkPart();
    /// Leaves its universe, then gives the body back to the pool.
    ~BkPart() override;

    const char* getClassName() const override { return "BkPart"; }
    BkCollisionRule::Priority getCollisionRulePriority() const override { return BkCollisionRule::PriorityPart; }

    /// The sorted set of the part's collision geometries.
    const CollisionGeometryContainer& getCollisionGeometries() const { return mCollisionGeometries; }

    /// The part's transform, identity at construction. The reference stays valid, and
    /// follows every change, for the part's whole life.
    const BkTransform& getTransform() const { return mTransform; }
    /// Stores the transform.
    void setTransform(const BkTransform& tm) { mTransform = tm; }

    /// The applied control type.
    EntityControlTypeEnum getEffectiveControl() const { return mInternalControl; }
    /// The part's own body.
    QodBody* getQodBody() const { return mQodBodyID; }
    /// The body that simulates the part: its merge root's, its own when not merged.
    QodBody* getRootQodBody() const;

    /// The universe the part belongs to, or null.
    BkUniverse* getUniverse() const { return mUniverse; }
    /// Called by the universe when it takes or releases the part: the collision rules move,
    /// the old universe takes the body out of its world and the new one puts it in.
    void setUniverse(BkUniverse* universe);

    /// Before collision detection, with the universe not stepping.
    void preStep() {}
    /// After integration, with the universe not stepping.
    void postStep() {}
    /// Refreshes the absolute transforms of the part's collision geometries.
    void updateTransform() {}

protected:
    CollisionGeometryContainer mCollisionGeometries;
    BkTransform mTransform;                 ///< the part's placement in the world
    EntityControlTypeEnum mInternalControl; ///< the applied control type
    QodBody* mQodBodyID;                    ///< the own body, from the global pool

private:
    BkUniverse* mUniverse; ///< the universe that holds the part, or null
};

} // namespace Bk

BK_API_END

#endif
