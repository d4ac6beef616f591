#ifndef BK_RAY_CAST_SENSOR_H
#define BK_RAY_CAST_SENSOR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkVector3.h"
#include "QoTypes.h"

#include <float.h>

#include <vector>

namespace Bk {

class BkCollisionGeometry;
class BkGeometry;
class BkMaterial;
class BkPart;
class BkSensorIntersectHandler;
class BkUniverse;

/// Measures distances with a rectangular array of rays fanned out from one point.
///
/// Sensor frame: the rays start at the origin of the sensor's collision geometry and look
/// along its local +y axis; their far points lie in the plane y = range, x across the width
/// and z across the height. A ray starts at the near plane (its distance from the origin).
///
/// The sensor owns an animated part, named "SonarSensor", which the host places; the part
/// holds one collision geometry shaped like the viewing volume (a pyramid or frustum, or a
/// box). During each collision step the universe reports the geometries touching that volume
/// to the sensor's intersect handler; scan() then intersects every ray with those candidates
/// only and keeps each ray's nearest hit. The sensor owns its part and its handler; the part
/// owns the collision geometry, which holds the shape.
///
/// Calling order: construct; setRayArrayDimensions (or another layout setter);
/// getOrCreateBkGeometry(); setUniverse(u); then, each time the universe has stepped, scan()
/// and read getRayIntersectResults().
class BkRayCastSensor {
public:
    enum kCollisionShape { kBox = 0, kMesh = 1 };
    enum kRayDistribution { kEqualPositionDistribution = 0, kEqualAngleDistribution = 1, kDistributionCount = 2 };

    /// One ray's nearest hit; a ray that hit nothing keeps the reset values, its distance the
    /// largest double.
    struct RayIntersectResult {
        RayIntersectResult() { reset(); }
        void reset()
        {
            mCg = nullptr;
            mObstacleDistance = DBL_MAX;
            mObstaclePosition.set(0.0, 0.0, 0.0);
            mDOTRayToObstacleNormal = 0.0;
            mObstacleMaterial = nullptr;
            mRelTargetSpeed = 0.0;
            mDirection.set(1.0, 0.0, 0.0);
            mNormal.set(1.0, 0.0, 0.0);
        }

        BkCollisionGeometry* mCg;       ///< the candidate hit
        QoReal mObstacleDistance;       ///< from the sensor origin along the ray
        BkVector3 mObstaclePosition;    ///< world hit point
        QoReal mDOTRayToObstacleNormal; ///< ray direction · hit normal
        BkMaterial* mObstacleMaterial;  ///< material at the hit
        QoReal mRelTargetSpeed;         ///< range rate of the hit, negative when closing
        BkVector3 mDirection;           ///< world unit direction of the ray
        BkVector3 mNormal;              ///< world unit surface normal at the hit
    };
    typedef BkArray<RayIntersectResult> RayIntersectResultVect;

    /// Stores the four values unchecked and creates the animated sensor part and the handler. No
    /// shape is built and no rays are laid out: one ray with its far point at the origin.
    BkRayCastSensor(QoReal range, QoReal nearPlane, QoReal w, QoReal h);
    /// All sizes 0, without part or handler: such a sensor cannot join a universe nor build a
    /// shape (those calls warn and do nothing).
    BkRayCastSensor();
    /// Leaves the universe, then deletes the handler and the part with its geometry.
    virtual ~BkRayCastSensor();
    virtual const char* getClassName() const { return "BkRayCastSensor"; }

    /// Joins u (null to leave): the previous universe loses the sensor's collision rules, its
    /// subscriptions and its part; u gets the subscriptions and the part.
    void setUniverse(BkUniverse* u);
    /// The shape, built first when there is none.
    BkGeometry* getOrCreateBkGeometry();
    /// Builds the viewing-volume shape of the current collision type, sizes and near plane and
    /// gives it to the sensor's collision geometry (made on the first call).
    BkGeometry* createBkGeometry();
    /// Casts every ray against the candidates of the last steps and empties the candidate lists.
    /// Without a shape the results are only reset.
    void scan();
    /// Forbids collisions between the sensor and g in the current universe until the sensor
    /// leaves it; nothing without a universe or a shape.
    void disableCollisionWith(BkCollisionGeometry* g);
    /// For every ray that hit, in result order, six reals: the ray's start at the sensor origin
    /// and its hit point. ioVertexPosition needs room for six reals per ray. Returns the number
    /// of segments written.
    unsigned int getRayCastedSegmentsPosition(double* ioVertexPosition) const;

    BkGeometry* getBkGeometry() const { return mGeometry; }
    BkCollisionGeometry* getCollisionGeometry() const { return mCollisionGeometry; }
    BkPart* getCollisionSensor() const { return mCollisionSensor; }
    const RayIntersectResultVect& getRayIntersectResults() const { return mRayIntersectResults; }
    unsigned int getRayArrayDimensionX() const { return mRayArrayDimX; }
    unsigned int getRayArrayDimensionY() const { return mRayArrayDimY; }
    /// The candidate collector (null for a sensor made by the default constructor).
    const BkSensorIntersectHandler* getIntersectHandler() const { return mIntersectHandler; }

    /// A zero count warns and becomes 1; counts whose product overflows an unsigned int are
    /// refused with a warning. Resizes the rays and results, resets the results and lays out.
    void setRayArrayDimensions(unsigned int iNumX, unsigned int iNumY);
    /// Refused (false) when the near plane lies beyond the new range less 1e-7.
    bool setRange(QoReal range);
    /// Refused (false) when the new near plane lies beyond the range less 1e-7.
    bool setNearPlane(QoReal nearPlane);
    void setWidth(QoReal w);
    void setHeight(QoReal h);
    void setRayDistributionType(kRayDistribution type);
    /// Stored; neither layout reads it.
    void setCubicRayDistributionShift(QoReal shift);

    QoReal getRange() const { return mRange; }
    QoReal getWidth() const { return mWidth; }
    QoReal getHeight() const { return mHeight; }
    QoReal getNearPlane() const { return mNearPlane; }
    kRayDistribution getRayDistributionType() const { return mRayDistribution; }
    /// The kind of shape built next.
    void setCollisionType(kCollisionShape type) { mCollisionType = type; }
    kCollisionShape getCollisionType() const { return mCollisionType; }
    /// The cosine below which a terrain grid's vertex takes its triangle's own normal.
    void setHardEdgeThreshold(QoReal threshold) { mHardEdgeThreshold = threshold; }
    QoReal getHardEdgeThreshold() const { return mHardEdgeThreshold; }
    void setCalcRelTargetSpeed(bool calc) { mCalcRelTargetSpeed = calc; }
    bool getCalcRelTargetSpeed() const { return mCalcRelTargetSpeed; }
    /// The rays' axis in world space: local +y of the sensor geometry's absolute transform
    /// ((0, 1, 0) before the shape exists).
    BkVector3 getScanningDirection() const;
    /// The far point of every ray in the sensor frame.
    const BkArray<BkVector3>& getRays() const { return mRays; }

private:
    BkRayCastSensor(const BkRayCastSensor&) = delete;
    BkRayCastSensor& operator=(const BkRayCastSensor&) = delete;

    void _calcRayIntersectionPoints();
    void _calculateLineIntersect2(RayIntersectResult& result, BkCollisionGeometry* cg, const BkVector3& from,
                                  const BkVector3& to);
    void _rebuildShape();
    /// Stores a changed width or height, lays out the rays and rebuilds the shape.
    void _setSize(QoReal& size, QoReal value);
    /// Warns and returns true for a sensor made by the default constructor.
    bool _refuseWithoutPart(const char* operation) const;

    unsigned int mRayArrayDimX;                  ///< rays per row (across the width)
    unsigned int mRayArrayDimY;                  ///< rows (across the height)
    BkArray<BkVector3> mRays;                    ///< far points, index row × mRayArrayDimX + column
    RayIntersectResultVect mRayIntersectResults; ///< one per ray
    BkUniverse* mUniverse;                       ///< not owned
    QoReal mNearPlane;                           ///< distance from the origin at which rays start
    QoReal mRange;                               ///< distance of the far plane
    QoReal mWidth;                               ///< width of the far rectangle (x)
    QoReal mHeight;                              ///< height of the far rectangle (z)
    kCollisionShape mCollisionType;              ///< shape of the viewing volume
    kRayDistribution mRayDistribution;           ///< ray layout
    QoReal mCubicRayDistributionShift;           ///< stored only
    BkPart* mCollisionSensor;                    ///< owned
    BkCollisionGeometry* mCollisionGeometry;     ///< owned by the part
    BkGeometry* mGeometry;                       ///< the current shape
    BkSensorIntersectHandler* mIntersectHandler; ///< owned
    QoReal mHardEdgeThreshold;                   ///< passed to the terrain grid's normal
    bool mCalcRelTargetSpeed;                    ///< compute mRelTargetSpeed while scanning
    std::vector<unsigned int> mRules;            ///< collision rules added to mUniverse
};

} // namespace Bk

BK_API_END

#endif
