#ifndef BK_SENSOR_INTERSECT_HANDLER_H
#define BK_SENSOR_INTERSECT_HANDLER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkBase.h"
#include "Bk/BkUniverse.h"

namespace Bk {

class BkCollisionGeometry;
class BkRayCastSensor;

/// The ray-cast sensor's candidate collector: during each collision step it hears which
/// collision geometries touch the sensor's viewing volume and sorts them into terrain (height
/// fields and terrain grids) and obstacles, each listed once. It borrows the geometries and
/// listens to their destruction, so a geometry destroyed before the next scan leaves the lists.
class BkSensorIntersectHandler : public BkUniverse::IntersectSubscriber, private BkBase::Subscriber {
public:
    explicit BkSensorIntersectHandler(BkRayCastSensor* sensor) : mSensor(sensor) {}
    ~BkSensorIntersectHandler() override;

    /// Nothing: a volume left is simply not reported again.
    void notifyDisjoint(BkUniverse::eIntersectEventType type, BkIntersectResult* result) override;
    /// Lists the geometry of a touching pair that is not the sensor's own.
    void notifyIntersect(BkUniverse::eIntersectEventType type, BkIntersectResult* result,
                         BkDynamicsResponseInput* response) override;

    const BkArray<BkCollisionGeometry*>& getTerrainArray() const { return mTerrainArray; }
    const BkArray<BkCollisionGeometry*>& getObstacleArray() const { return mObstacleArray; }
    /// Empties both lists (keeping their room) and stops listening to their geometries.
    void clear();

private:
    BkSensorIntersectHandler(const BkSensorIntersectHandler&) = delete;
    BkSensorIntersectHandler& operator=(const BkSensorIntersectHandler&) = delete;

    /// A listed geometry is being destroyed: it leaves the lists.
    void notify(int event, BkBase* object) override;

    BkRayCastSensor* mSensor;                     ///< not owned
    BkArray<BkCollisionGeometry*> mTerrainArray;  ///< height fields and terrain grids, not owned
    BkArray<BkCollisionGeometry*> mObstacleArray; ///< every other geometry, not owned
};

} // namespace Bk

BK_API_END

#endif
