#ifndef BK_PART_H
#define BK_PART_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBaseUserData.h"
#include "Bk/SortedVector.h"

namespace Bk {

class BkCollisionGeometry;

/// A rigid part: one dynamics body and the set of collision geometries attached to it.
/// This form carries what the dynamics body reaches through its part: the geometries.
class BkPart : public BkBaseUserData {
public:
    /// The part's collision geometries, ordered by address, each at most once.
    typedef SortedVector<BkCollisionGeometry*> CollisionGeometryContainer;

    BkPart();
    ~BkPart() override;

    const char* getClassName() const override { return "BkPart"; }

    /// The sorted set of the part's collision geometries.
    const CollisionGeometryContainer& getCollisionGeometries() const { return mCollisionGeometries; }

protected:
    CollisionGeometryContainer mCollisionGeometries;
};

} // namespace Bk

BK_API_END

#endif
