/*
 * Casts a grid of line segments from a sensor part and keeps, for each ray, the nearest hit with
 * its distance, normal, material and range rate. A mesh or box around the rays lives on the part
 * as a sensor geometry; the intersect handler subscribed to the universe holds the candidate
 * geometries, and scan() tests the rays against them. The ray end points are kept in the sensor's
 * frame, looking along +y, in the same order as the results. Setters recompute the end points or
 * the shape as needed. Hits need the universe set, the geometry created and intersect events
 * delivered before scan() runs.
 */
#include "Bk/BkRayCastSensor.h"

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkCollisionRule.h"
#include "Bk/BkConvexMesh.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkLineSegIntersect.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkSensorIntersectHandler.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "Bk/BkUniverse.h"

#include <limits.h>
#include <math.h>

namespace Bk {

namespace {

// The world velocity of a point moving with the part.
BkVector3 GetVelocityAtPoint(const BkPart* part, const BkVector3& point)
{
    // The spin adds angular velocity cross lever arm: turning at 2 rad/s about z, a point 3 along
    // x from the part's position gains (0, 6, 0).
    return part->getLinearVelocity() + part->getAngularVelocity().cross(point - part->getPosition());
}

// The unit vector along v, or v itself when it is zero.
BkVector3 unitOrZero(BkVector3 v)
{
    v.normalize();
    return v;
}

// -1 + 2·index/(count − 1), formed in single precision; 0 for a single ray.
double layoutCoordinate(unsigned int index, unsigned int count)
{
    // Also keeps the division below away from a zero divisor.
    if (count <= 1) {
        return 0.0;
    }
    // Five rays give a step of 0.5, so indices 0 to 4 map to -1, -0.5, 0, 0.5 and 1.
    const float step = 2.0f / static_cast<float>(count - 1);
    return static_cast<double>(step * static_cast<float>(index) - 1.0f);
}

// Subscribing and unsubscribing both walk this list, so an event added here is also removed when
// the sensor leaves a universe.
const BkUniverse::eIntersectEventType kSensorEvents[2] = {BkUniverse::kEventActive, BkUniverse::kEventFirst};

} // namespace

BkRayCastSensor::BkRayCastSensor(QoReal range, QoReal nearPlane, QoReal w, QoReal h)
    : mRayArrayDimX(1), mRayArrayDimY(1), mUniverse(nullptr), mNearPlane(nearPlane), mRange(range), mWidth(w),
      mHeight(h), mCollisionType(kMesh), mRayDistribution(kEqualPositionDistribution), mCubicRayDistributionShift(0.0),
      mCollisionSensor(new BkPart()), mCollisionGeometry(nullptr), mGeometry(nullptr),
      mIntersectHandler(new BkSensorIntersectHandler(this)), mHardEdgeThreshold(0.2), mCalcRelTargetSpeed(true)
{
    // A placeholder that keeps one ray and one result in step; setRayArrayDimensions() lays out
    // the real end points.
    mRays.push_back(BkVector3(0.0, 0.0, 0.0));
    mRayIntersectResults.push_back(RayIntersectResult());
    mCollisionSensor->setName("SonarSensor");
    mCollisionSensor->setControl(BkPart::kControlAnimated);
}

// Without a part or handler this sensor cannot join a universe or build a shape: those calls warn
// and do nothing, and scan() only resets the results.
BkRayCastSensor::BkRayCastSensor()
    : mRayArrayDimX(1), mRayArrayDimY(1), mUniverse(nullptr), mNearPlane(0.0), mRange(0.0), mWidth(0.0), mHeight(0.0),
      mCollisionType(kMesh), mRayDistribution(kEqualPositionDistribution), mCubicRayDistributionShift(0.0),
      mCollisionSensor(nullptr), mCollisionGeometry(nullptr), mGeometry(nullptr), mIntersectHandler(nullptr),
      mHardEdgeThreshold(0.2), mCalcRelTargetSpeed(true)
{
    mRays.push_back(BkVector3(0.0, 0.0, 0.0));
    mRayIntersectResults.push_back(RayIntersectResult());
}

BkRayCastSensor::~BkRayCastSensor()
{
    if (mCollisionSensor) {
        // Detach while the handler and part still exist, because the universe has to be given both
        // pointers to drop them.
        setUniverse(nullptr);
    }
    delete mIntersectHandler;
    delete mCollisionSensor;
}

bool BkRayCastSensor::_refuseWithoutPart(const char* operation) const
{
    if (mCollisionSensor) {
        return false;
    }
    BkWarning(0, "BkRayCastSensor::%s: the sensor was made without a part; nothing is done.\n", operation);
    return true;
}

void BkRayCastSensor::setUniverse(BkUniverse* u)
{
    // The equality test comes first, so setting null on a sensor that has no universe returns
    // without a warning.
    if (u == mUniverse || _refuseWithoutPart("setUniverse")) {
        return;
    }
    BkUniverse* previous = mUniverse;
    mUniverse = u;
    if (previous) {
        // Rule ids belong to the universe that issued them. They are removed and forgotten here,
        // so disableCollisionWith() must be called again after moving to another universe.
        for (unsigned int id : mRules) {
            previous->removeCollisionRule(id);
        }
        mRules.clear();
        for (BkUniverse::eIntersectEventType event : kSensorEvents) {
            previous->removeIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponseSensor, event,
                                                mIntersectHandler);
        }
        previous->removePart(mCollisionSensor);
    }
    if (u) {
        for (BkUniverse::eIntersectEventType event : kSensorEvents) {
            u->addIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponseSensor, event, mIntersectHandler,
                                      0);
        }
        u->addPart(mCollisionSensor);
        // The subscriptions above are keyed on kResponseSensor, so the geometries already on the
        // part must carry that id.
        for (BkCollisionGeometry* cg : mCollisionSensor->getCollisionGeometries()) {
            cg->setResponseID(BkUniverse::kResponseSensor);
        }
    }
}

BkGeometry* BkRayCastSensor::getOrCreateBkGeometry() { return mGeometry ? mGeometry : createBkGeometry(); }

// Builds a new shape on every call but keeps the same BkCollisionGeometry once made, so collision
// rules that refer to it outlive a change of range or size.
BkGeometry* BkRayCastSensor::createBkGeometry()
{
    if (_refuseWithoutPart("createBkGeometry")) {
        return nullptr;
    }
    const QoReal hw = 0.5 * mWidth, hh = 0.5 * mHeight, r = mRange;
    BkGeometry* shape;
    if (mCollisionType == kMesh) {
        // The first four corners are the far rectangle at y = range. With no near plane a fifth
        // point, the sensor's origin, closes a pyramid.
        double corners[8][3] = {{hw, r, hh}, {-hw, r, hh}, {-hw, r, -hh}, {hw, r, -hh}};
        size_t count = 5;
        if (mNearPlane != 0.0) {
            // A frustum: the far corners brought back to the near plane.
            const QoReal s = mNearPlane / r;
            // With width 4, height 2, range 10 and near plane 2, the scale is 0.2 and the far
            // corner (2, 10, 1) gives (0.4, 2, 0.2).
            for (int i = 0; i < 4; ++i) {
                for (int k = 0; k < 3; ++k) {
                    corners[4 + i][k] = corners[i][k] * s;
                }
            }
            count = 8;
        } else {
            corners[4][0] = corners[4][1] = corners[4][2] = 0.0;
        }
        shape = new BkConvexMesh(corners, count, 0.0);
    } else {
        // Centred on the sensor and twice the range long, so that it reaches the far plane; its
        // rear half only adds candidates that no ray meets.
        shape = new BkBox(mWidth, 2.0 * mRange, mHeight);
    }
    if (mCollisionGeometry) {
        BkUniverse* universe = mCollisionSensor->getUniverse();
        if (universe) {
            // End the pairs of the old shape before it goes, so that no event refers to it.
            mCollisionGeometry->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledLongTerm);
            universe->resetContacts(true);
            mCollisionGeometry->setTemporaryDisabledStatus(BkCollisionGeometry::kNotTemporaryDisabled);
        }
        mCollisionGeometry->setGeometry(shape);
    } else {
        mCollisionGeometry = new BkCollisionGeometry(shape);
        mCollisionGeometry->setName("SensorCG");
    }
    mCollisionGeometry->setRequestID(BkCollisionPairRequest::kDefaultRequestSensor, true);
    mCollisionGeometry->setResponseID(BkUniverse::kResponseSensor);
    mCollisionSensor->addCollisionGeometry(mCollisionGeometry);
    mGeometry = shape;
    return mGeometry;
}

// A shape not yet requested stays unbuilt. Clearing mGeometry only forces the creation path; the
// old shape is replaced there, through the collision geometry.
void BkRayCastSensor::_rebuildShape()
{
    if (mGeometry) {
        mGeometry = nullptr;
        getOrCreateBkGeometry();
    }
}

// Fills mRays row by row, X running fastest, so mRays must already hold mRayArrayDimX times
// mRayArrayDimY entries. The end points lie on the far plane, not at equal distance from the
// sensor.
void BkRayCastSensor::_calcRayIntersectionPoints()
{
    const QoReal hw = 0.5 * mWidth, hh = 0.5 * mHeight, r = mRange;
    const QoReal theta = atan(hw / r), gamma = atan(hh / r);
    for (unsigned int j = 0; j < mRayArrayDimY; ++j) {
        const double v = layoutCoordinate(j, mRayArrayDimY);
        for (unsigned int i = 0; i < mRayArrayDimX; ++i) {
            const double u = layoutCoordinate(i, mRayArrayDimX);
            double x, z;
            if (mRayDistribution == kEqualAngleDistribution) {
                // Equal steps of angle, not of position: with width 20 and range 10 the half angle
                // is 45 degrees, so u = 0.5 gives x = 4.14 instead of 5. The outermost rays agree
                // in both layouts.
                x = tan(theta * u) * r;
                z = tan(gamma * v) * r;
            } else {
                x = hw * u;
                z = hh * v;
            }
            mRays[static_cast<size_t>(j) * mRayArrayDimX + i] = BkVector3(x, r, z);
        }
    }
}

void BkRayCastSensor::setRayArrayDimensions(unsigned int iNumX, unsigned int iNumY)
{
    if (iNumX == 0) {
        BkWarning(0, "BkRayCastSensor::setRayArrayDimensions: number of rays in X direction must be larger or equal "
                     "to 1. \n");
        iNumX = 1;
    }
    if (iNumY == 0) {
        BkWarning(0, "BkRayCastSensor::setRayArrayDimensions: number of rays in Y direction must be larger or equal "
                     "to 1. \n");
        iNumY = 1;
    }
    // Dividing avoids overflowing the product being tested, and iNumY is at least 1 here. For
    // 65536 x 65536 the quotient is 65535, so the request is refused.
    if (iNumX > UINT_MAX / iNumY) {
        BkWarning(0,
                  "BkRayCastSensor::setRayArrayDimensions: %u x %u rays are more than an unsigned int counts; "
                  "the dimensions are left unchanged.\n",
                  iNumX, iNumY);
        return;
    }
    mRayArrayDimX = iNumX;
    mRayArrayDimY = iNumY;
    const size_t count = static_cast<size_t>(iNumX) * iNumY;
    // Resize before the layout, which writes by index. Results are reset too, since an index may
    // now mean a different ray.
    mRays.resize(count, BkVector3(0.0, 0.0, 0.0));
    mRayIntersectResults.resize(count);
    for (RayIntersectResult& result : mRayIntersectResults) {
        result.reset();
    }
    _calcRayIntersectionPoints();
}

bool BkRayCastSensor::setRange(QoReal range)
{
    // The range must exceed the near plane by about 1e-7. To move both outward past the old range,
    // set the range first; to move both inward below the old near plane, set the near plane first.
    if (mNearPlane > range - 1e-7) {
        BkInfo(0, "BkRayCastSensor::setRange: near plane can't be farther than mRange. mRange left unchanged. \n");
        return false;
    }
    if (range == mRange) {
        return true;
    }
    mRange = range;
    _calcRayIntersectionPoints();
    _rebuildShape();
    return true;
}

bool BkRayCastSensor::setNearPlane(QoReal nearPlane)
{
    if (nearPlane > mRange - 1e-7) {
        BkInfo(0, "BkRayCastSensor::setNearPlane: near plane can't be farther than mRange. mNearPlane is left "
                  "unchanged. \n");
        return false;
    }
    if (nearPlane == mNearPlane) {
        return true;
    }
    // The ray end points do not depend on the near plane, which scan() applies itself, so only the
    // shape is rebuilt.
    mNearPlane = nearPlane;
    _rebuildShape();
    return true;
}

void BkRayCastSensor::_setSize(QoReal& size, QoReal value)
{
    if (value == size) {
        return;
    }
    // size refers to mWidth or mHeight itself, so it must be stored before the two calls below
    // read the members.
    size = value;
    _calcRayIntersectionPoints();
    _rebuildShape();
}

void BkRayCastSensor::setWidth(QoReal w) { _setSize(mWidth, w); }

void BkRayCastSensor::setHeight(QoReal h) { _setSize(mHeight, h); }

void BkRayCastSensor::setRayDistributionType(kRayDistribution type)
{
    // The outermost rays stay where they were, so the shape still encloses the rays and is not
    // rebuilt.
    mRayDistribution = type;
    _calcRayIntersectionPoints();
}

void BkRayCastSensor::setCubicRayDistributionShift(QoReal shift)
{
    mCubicRayDistributionShift = shift;
    _calcRayIntersectionPoints();
}

BkVector3 BkRayCastSensor::getScanningDirection() const
{
    // The sensor looks along its local y axis; until a geometry exists, world +y is returned.
    return mCollisionGeometry ? mCollisionGeometry->getTransformAbsolute().axis(1) : BkVector3(0.0, 1.0, 0.0);
}

void BkRayCastSensor::scan()
{
    // Reset even when the scan cannot run, so that hits of an earlier scan are not read as
    // current.
    for (RayIntersectResult& result : mRayIntersectResults) {
        result.reset();
    }
    if (!mCollisionGeometry || !mIntersectHandler) {
        return;
    }
    const BkTransform& tm = mCollisionGeometry->getTransformAbsolute();
    const BkVector3 origin = tm.t();
    const BkArray<BkCollisionGeometry*>& obstacles = mIntersectHandler->getObstacleArray();
    const BkArray<BkCollisionGeometry*>& terrain = mIntersectHandler->getTerrainArray();
    const size_t count = mRays.size();
    for (size_t i = 0; i < count; ++i) {
        RayIntersectResult& result = mRayIntersectResults[i];
        const BkVector3 to = tm.transform(mRays[i]);
        // The near plane is applied as a distance along each ray, not as a depth: at near plane 1,
        // a ray at 45 degrees starts at depth 0.71.
        const BkVector3 from = origin + unitOrZero(to - origin) * mNearPlane;
        result.mDirection = unitOrZero(to - from);
        for (BkCollisionGeometry* cg : obstacles) {
            _calculateLineIntersect2(result, cg, from, to);
        }
        for (BkCollisionGeometry* cg : terrain) {
            _calculateLineIntersect2(result, cg, from, to);
        }
    }
    // The candidates serve one scan only; the next needs newly delivered intersect events.
    mIntersectHandler->clear();
}

void BkRayCastSensor::_calculateLineIntersect2(RayIntersectResult& result, BkCollisionGeometry* cg,
                                               const BkVector3& from, const BkVector3& to)
{
    BkLineSegIntersectResult hit;
    if (!BkLineSegIntersectWithCollisionGeometry(cg, from.v, to.v, false, &hit, nullptr)) {
        return;
    }
    // At most as far as the best so far: a tie goes to the geometry tested later.
    if (!(hit.mDistance > 0.0 && hit.mDistance <= result.mObstacleDistance - mNearPlane)) {
        return;
    }
    // hit.mDistance counts from the near-plane start, while the stored distance counts from the
    // sensor's origin. With near plane 1, a hit at 4 is stored as 5, and a later candidate must
    // then lie within 4 of the start to replace it.
    result.mObstaclePosition = hit.mPosition;
    result.mObstacleDistance = hit.mDistance + mNearPlane;
    result.mObstacleMaterial = cg->getMaterial(hit.mIndex);
    result.mCg = cg;
    result.mDirection = unitOrZero(to - from);

    // A height field's or terrain grid's facet normal is refined to the normal interpolated from
    // its vertices; the grid keeps a facet's own normal across edges sharper than the threshold.
    BkVector3 normal = hit.mNormal;
    // The hit may name its own geometry; the refinement then uses that one's shape and frame.
    const BkCollisionGeometry* hitCg = hit.mCg ? hit.mCg : cg;
    const BkGeometry* shape = hitCg->getGeometry();
    // The exact type decides which static_cast below is valid.
    const bool field = shape && shape->isOfExactClassType(BkHeightField::getStaticClassType());
    const bool grid = shape && shape->isOfExactClassType(BkTriangleMeshUVGrid::getStaticClassType());
    if (field || grid) {
        const BkTransform& hitTm = hitCg->getTransformAbsolute();
        const BkVector3 local = hitTm.inverseTransform(hit.mPosition);
        const double point[3] = {local[0], local[1], local[2]};
        double refined[3] = {0.0, 0.0, 0.0};
        const bool answered =
            field ? static_cast<const BkHeightField*>(shape)->getSurfaceNormal(hit.mIndex, point, refined)
                  : static_cast<const BkTriangleMeshUVGrid*>(shape)->getSurfaceNormal(hit.mIndex, point, refined,
                                                                                      mHardEdgeThreshold);
        // Otherwise the facet normal from the hit stands. The refined normal is in the geometry's
        // frame, so it is rotated but not translated.
        if (answered) {
            normal = hitTm.rotate(BkVector3(refined[0], refined[1], refined[2]));
        }
    }
    // A segment of zero length has no direction, so neither the angle nor the range rate can be
    // formed.
    if (to[0] == from[0] && to[1] == from[1] && to[2] == from[2]) {
        return;
    }
    const QoReal length = normal.norm();
    if (length <= 1e-14) {
        return;
    }
    result.mNormal = normal * (1.0 / length);
    // Both vectors are unit length, so this is a cosine: -1 when the ray runs straight against the
    // normal, 0 when it grazes the surface.
    result.mDOTRayToObstacleNormal = result.mNormal.dot(result.mDirection);

    const BkPart* target = cg->getPart();
    if (mCalcRelTargetSpeed && target) {
        // The range rate: negative while the hit and the sensor close in. A nearer hit replaces
        // the value of a farther one.
        BkVector3 hitVelocity;
        target->getVelocityAtPoint(&hit.mPosition[0], &hitVelocity[0]);
        const BkVector3 sensorVelocity = GetVelocityAtPoint(mCollisionSensor, from);
        // With the target approaching at 3 and the sensor advancing at 2 along the ray, this is -3
        // - 2 = -5.
        result.mRelTargetSpeed = (hitVelocity - sensorVelocity).dot(result.mDirection);
    }
}

void BkRayCastSensor::disableCollisionWith(BkCollisionGeometry* g)
{
    // Without a universe or a geometry the request is dropped silently, so call this after both
    // are in place.
    if (_refuseWithoutPart("disableCollisionWith") || !mUniverse || !mCollisionGeometry) {
        return;
    }
    const BkCollisionRule rule(mCollisionGeometry, g, false, BkCollisionRule::PriorityDefault);
    mRules.push_back(mUniverse->addCollisionRule(rule));
}

// Writes six doubles per hit, start then end, and returns the number of segments. The caller's
// buffer must have room for every ray; misses are skipped, so a segment's index need not be its
// ray's index.
unsigned int BkRayCastSensor::getRayCastedSegmentsPosition(double* ioVertexPosition) const
{
    unsigned int written = 0;
    for (const RayIntersectResult& result : mRayIntersectResults) {
        if (result.mObstacleDistance == DBL_MAX) {
            continue;
        }
        // The stored distance includes the near plane, so stepping back by it reaches the sensor's
        // origin, not the near-plane start.
        const BkVector3 start = result.mObstaclePosition - result.mDirection * result.mObstacleDistance;
        double* out = ioVertexPosition + 6 * static_cast<size_t>(written);
        for (int k = 0; k < 3; ++k) {
            out[k] = start[k];
            out[3 + k] = result.mObstaclePosition[k];
        }
        ++written;
    }
    return written;
}

} // namespace Bk
