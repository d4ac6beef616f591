#ifndef BK_COLLISION_GEOMETRY_PAIR_H
#define BK_COLLISION_GEOMETRY_PAIR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// One pair of the broad phase seen as two collision geometries. A BkCollisionGeometryPair*
/// is the address of the collision layer's model pair (QocModelPair) itself: the class has
/// no storage and no virtual operations, and the host never constructs or deletes one.

struct QocModelPair;

namespace Bk {

class BkCollisionGeometry;

class BkCollisionGeometryPair {
public:
    BkCollisionGeometryPair() = delete;
    BkCollisionGeometryPair(const BkCollisionGeometryPair&) = delete;
    BkCollisionGeometryPair& operator=(const BkCollisionGeometryPair&) = delete;
    ~BkCollisionGeometryPair() = delete;

    /// The view of a model pair, and back.
    static BkCollisionGeometryPair* fromModelPair(QocModelPair* pair)
    {
        return reinterpret_cast<BkCollisionGeometryPair*>(pair);
    }
    QocModelPair* getModelPair() { return reinterpret_cast<QocModelPair*>(this); }
    const char* getClassName() const { return "BkCollisionGeometryPair"; }

    /// The collision geometries of the pair's first and second models (null for none).
    void getCollisionGeometryPair(BkCollisionGeometry** g1, BkCollisionGeometry** g2);
    /// Whether the pair was intersecting at its last test.
    bool getWasIntersecting();
    void* getUserData();
    void setUserData(void* data);
};

} // namespace Bk

BK_API_END

#endif
