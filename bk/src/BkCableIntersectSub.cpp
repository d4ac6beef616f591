/*
 * Keeps a list of collision geometries for cable intersection handling and does nothing on
 * disjoint or intersect events. Adding goes through addUnique, which keeps a geometry listed once,
 * so a single eraseOnce takes it out.
 */
#include "Bk/BkCableIntersectSub.h"

namespace Bk {

BkCableIntersectSub::BkCableIntersectSub()
    : mCable(nullptr), mForceSubdivision(false), mContactCulling(0), mContactCullingIndex(0),
      mMaxPenetrationForCulling(0.0), mLength(0.0)
{}

void BkCableIntersectSub::notifyDisjoint(BkUniverse::eIntersectEventType, BkIntersectResult*) {}

void BkCableIntersectSub::notifyIntersect(BkUniverse::eIntersectEventType, BkIntersectResult*, BkDynamicsResponseInput*)
{}

void BkCableIntersectSub::_addCollisionGeometry(BkCollisionGeometry* cg) { mCollisionGeometryVect.addUnique(cg); }

void BkCableIntersectSub::_removeCollisionGeometry(BkCollisionGeometry* cg) { mCollisionGeometryVect.eraseOnce(cg); }

} // namespace Bk
