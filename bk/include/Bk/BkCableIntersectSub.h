#ifndef BK_CABLE_INTERSECT_SUB_H
#define BK_CABLE_INTERSECT_SUB_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkReal.h"
#include "Bk/BkUniverse.h"

namespace Bk {

class BkCable;
class BkCollisionGeometry;

/// The contact subscriber of one cable, kept inside the cable's properties. The universe calls
/// it for the first and active events of part-with-part pairs; it is meant to wake kinematic
/// segments touched by dynamic parts, cull contacts near the cable's start and by element
/// index, and ask the cable to split touched segments. For now its notifications do nothing:
/// it holds the settings the properties drive and the list of geometries culled near the
/// start. The listed geometries are borrowed.
class BkCableIntersectSub : public BkUniverse::IntersectSubscriber {
public:
    typedef BkArray<BkCollisionGeometry*> CollisionGeometryVect;

    /// No cable, forced subdivision off, culling off at index 0 with maximum penetration 0,
    /// an empty list and a culling length of 0.
    BkCableIntersectSub();
    ~BkCableIntersectSub() override {}
    BkCableIntersectSub(const BkCableIntersectSub&) = delete;
    BkCableIntersectSub& operator=(const BkCableIntersectSub&) = delete;

    void notifyDisjoint(BkUniverse::eIntersectEventType eventType, BkIntersectResult* result) override;
    void notifyIntersect(BkUniverse::eIntersectEventType eventType, BkIntersectResult* result,
                         BkDynamicsResponseInput* response) override;

    /// Appends the geometry unless the list already holds it.
    void _addCollisionGeometry(BkCollisionGeometry* cg);
    /// Removes its first occurrence, keeping the others in order.
    void _removeCollisionGeometry(BkCollisionGeometry* cg);
    const CollisionGeometryVect& getCollisionGeometries() const { return mCollisionGeometryVect; }

    BkCable* getCable() const { return mCable; }
    void setCable(BkCable* cable) { mCable = cable; }
    bool getForceSubdivision() const { return mForceSubdivision; }
    void setForceSubdivision(bool on) { mForceSubdivision = on; }
    /// Culling by element index: the flag and the index whose contacts are culled.
    int getContactCulling() const { return mContactCulling; }
    void setContactCulling(int on) { mContactCulling = on; }
    int getContactCullingIndex() const { return mContactCullingIndex; }
    void setContactCullingIndex(int index) { mContactCullingIndex = index; }
    BkReal getMaxPenetrationForCulling() const { return mMaxPenetrationForCulling; }
    void setMaxPenetrationForCulling(BkReal maxPenetration) { mMaxPenetrationForCulling = maxPenetration; }
    /// The length from the cable's start within which contacts with listed geometries are culled.
    BkReal getLength() const { return mLength; }
    void setLength(BkReal length) { mLength = length; }

private:
    BkCable* mCable;                              ///< the cable served
    bool mForceSubdivision;                       ///< split touched segments
    int mContactCulling;                          ///< culling by element index on
    int mContactCullingIndex;                     ///< the element index whose contacts are culled
    BkReal mMaxPenetrationForCulling;             ///< contacts with a penetration below this are culled
    CollisionGeometryVect mCollisionGeometryVect; ///< geometries culled near the start; no duplicates
    BkReal mLength;                               ///< length from the start within which they are culled
};

} // namespace Bk

BK_API_END

#endif
