#ifndef BK_PART_H
#define BK_PART_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBaseUserData.h"
#include "Bk/BkTransform.h"
#include "Bk/SortedVector.h"

namespace Bk {

class BkCollisionGeometry;

/// A rigid part: one dynamics body and the set of collision geometries attached to it.
/// This form carries what the dynamics body reaches through its part (the geometries) and
/// the part's placement, which its mass properties use as their reference frame.
class BkPart : public BkBaseUserData {
public:
    /// The part's collision geometries, ordered by address, each at most once.
    typedef SortedVector<BkCollisionGeometry*> CollisionGeometryContainer;

    BkPart();
    ~BkPart() override;

    const char* getClassName() const override { return "BkPart"; }

    /// The sorted set of the part's collision geometries.
    const CollisionGeometryContainer& getCollisionGeometries() const { return mCollisionGeometries; }

    /// The part's transform, identity at construction. The reference stays valid, and
    /// follows every change, for the part's whole life.
    const BkTransform& getTransform() const { return mTransform; }
    /// Stores the transform.
    void setTransform(const BkTransform& tm) { mTransform = tm; }

protected:
    CollisionGeometryContainer mCollisionGeometries;
    BkTransform mTransform; ///< the part's placement in the world
};

} // namespace Bk

BK_API_END

#endif
