/*
 * Collects the geometries that touch a sensor, split into a terrain list and an obstacle list.
 * Intersection events fill the lists, clear() empties them, and a destroy event drops a geometry
 * that dies in between. An entry is added together with a destroy subscription, so code that
 * changes the lists must keep the two in step.
 */
#include "Bk/BkSensorIntersectHandler.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkGeometry.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkRayCastSensor.h"
#include "Bk/BkTriangleMeshUVGrid.h"

#include <algorithm>

namespace Bk {

// Withdraws the subscriptions, so that a geometry outliving this handler does not notify a dead
// object.
BkSensorIntersectHandler::~BkSensorIntersectHandler() { clear(); }

void BkSensorIntersectHandler::notifyDisjoint(BkUniverse::eIntersectEventType, BkIntersectResult*) {}

void BkSensorIntersectHandler::notifyIntersect(BkUniverse::eIntersectEventType, BkIntersectResult* result,
                                               BkDynamicsResponseInput*)
{
    if (!result || !result->isPairTouching()) {
        return;
    }
    BkCollisionGeometry* first = nullptr;
    BkCollisionGeometry* second = nullptr;
    result->getCollisionGeometryPair(&first, &second);
    const BkCollisionGeometry* own = mSensor->getCollisionGeometry();
    // The sensor may be on either side of the pair. If neither side is its geometry, the result is
    // null and the event is ignored.
    BkCollisionGeometry* other = first == own ? second : second == own ? first : nullptr;
    if (!other) {
        return;
    }
    const BkGeometry* shape = other->getGeometry();
    // A geometry without a shape counts as an obstacle.
    const bool terrain = shape && (shape->isOfClassType(BkTriangleMeshUVGrid::getStaticClassType()) ||
                                   shape->isOfClassType(BkHeightField::getStaticClassType()));
    BkArray<BkCollisionGeometry*>& list = terrain ? mTerrainArray : mObstacleArray;
    // A geometry reported by several events (first and active, every step until the scan) is
    // listed once: a second entry would not change the results, only grow the list.
    if (std::find(list.begin(), list.end(), other) != list.end()) {
        return;
    }
    list.push_back(other);
    other->addSubscriber(BkBase::kEventDestroy, this);
}

void BkSensorIntersectHandler::clear()
{
    for (BkArray<BkCollisionGeometry*>* list : {&mTerrainArray, &mObstacleArray}) {
        for (BkCollisionGeometry* cg : *list) {
            cg->removeSubscriber(BkBase::kEventDestroy, this);
        }
        list->clear();
    }
}

void BkSensorIntersectHandler::notify(int event, BkBase* object)
{
    if (event != BkBase::kEventDestroy) {
        return;
    }
    for (BkArray<BkCollisionGeometry*>* list : {&mTerrainArray, &mObstacleArray}) {
        for (size_t i = 0; i < list->size(); ++i) {
            if (static_cast<BkBase*>((*list)[i]) == object) {
                // Erasing shifts the later entries down, so the loop is left before the index is
                // used again.
                list->erase(list->begin() + i);
                return;
            }
        }
    }
}

} // namespace Bk
