// The ray-cast sensor: its ray layout, its viewing-volume shape, and scans against boxes and a
// height field checked against exact ray-plane intersections; candidate lists that never keep
// a destroyed geometry nor grow without a scan.
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConvexMesh.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkLineSegIntersect.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkRayCastSensor.h"
#include "Bk/BkSensorIntersectHandler.h"

#include "BkPartTestSupport.h"
#include "CountingMemoryTable.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace Bk;

namespace {

typedef BkRayCastSensor::RayIntersectResult Result;

// The distinct corners of a convex mesh's polygons.
size_t cornerCount(const BkConvexMesh* mesh)
{
    std::set<std::tuple<double, double, double>> corners;
    for (int p = 0; p < mesh->getPolygonCount(); ++p) {
        for (int v = 0; v < mesh->getPolygonVertexCount(p); ++v) {
            double c[3];
            mesh->getPolygonVertex(p, v, c);
            corners.insert(std::make_tuple(round(c[0] * 1e9), round(c[1] * 1e9), round(c[2] * 1e9)));
        }
    }
    return corners.size();
}

} // namespace

TEST(BkRayCastSensor, EqualPositionAndEqualAngleLayouts)
{
    struct Case {
        unsigned int nx;
        BkRayCastSensor::kRayDistribution kind;
        std::vector<double> x;
        double tol;
    } cases[] = {
        {3, BkRayCastSensor::kEqualPositionDistribution, {-2, 0, 2}, 0.0},
        {3, BkRayCastSensor::kEqualAngleDistribution, {-2, 0, 2}, 1e-12},
        {5, BkRayCastSensor::kEqualPositionDistribution, {-2, -1, 0, 1, 2}, 1e-12},
        // At u = ±0.5 the angle is half of atan(2/10): x = ±10·tan(atan(0.2)/2).
        {5,
         BkRayCastSensor::kEqualAngleDistribution,
         {-2, -10 * tan(atan(0.2) / 2), 0, 10 * tan(atan(0.2) / 2), 2},
         1e-12},
    };
    for (const Case& c : cases) {
        BkRayCastSensor sensor(10, 0, 4, 4);
        sensor.setRayDistributionType(c.kind);
        sensor.setRayArrayDimensions(c.nx, 1);
        ASSERT_EQ(sensor.getRays().size(), c.x.size());
        ASSERT_EQ(sensor.getRayIntersectResults().size(), c.x.size());
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR(sensor.getRays()[i][0], c.x[i], c.tol) << c.nx << " " << c.kind << " ray " << i;
            EXPECT_EQ(sensor.getRays()[i][1], 10.0);
            EXPECT_EQ(sensor.getRays()[i][2], 0.0);
        }
    }
    EXPECT_NEAR(10 * tan(atan(0.2) / 2), 0.990195, 1e-6);
    // Rows run across the height, index row × columns + column.
    BkRayCastSensor grid(10, 0, 4, 2);
    grid.setRayArrayDimensions(2, 3);
    EXPECT_EQ(grid.getRays()[1][0], 2.0);
    EXPECT_EQ(grid.getRays()[1][2], -1.0);
    EXPECT_EQ(grid.getRays()[5][2], 1.0);
}

TEST(BkRayCastSensor, SettersRefuseWhatCannotBeLaidOut)
{
    BkRayCastSensor sensor(10, 5, 4, 4);
    MessageCapture messages;
    sensor.setRayArrayDimensions(0, 0);
    ASSERT_EQ(messages.warnings.size(), 2u);
    EXPECT_EQ(messages.warnings[0].text, "BkRayCastSensor::setRayArrayDimensions: number of rays in X direction must "
                                         "be larger or equal to 1. \n");
    EXPECT_EQ(messages.warnings[1].text, "BkRayCastSensor::setRayArrayDimensions: number of rays in Y direction must "
                                         "be larger or equal to 1. \n");
    EXPECT_EQ(sensor.getRayArrayDimensionX(), 1u);
    EXPECT_EQ(sensor.getRayArrayDimensionY(), 1u);
    sensor.setRayArrayDimensions(4, 3);
    sensor.setRayArrayDimensions(65536, 65536); // 2^32 rays: more than an unsigned int counts
    EXPECT_EQ(messages.warnings.size(), 3u);
    EXPECT_EQ(sensor.getRayArrayDimensionX(), 4u);
    EXPECT_EQ(sensor.getRays().size(), 12u);

    EXPECT_FALSE(sensor.setRange(5));
    EXPECT_EQ(messages.infos.back().text,
              "BkRayCastSensor::setRange: near plane can't be farther than mRange. mRange left unchanged. \n");
    EXPECT_EQ(sensor.getRange(), 10.0);
    EXPECT_FALSE(sensor.setNearPlane(10));
    EXPECT_EQ(messages.infos.back().text, "BkRayCastSensor::setNearPlane: near plane can't be farther than mRange. "
                                          "mNearPlane is left unchanged. \n");
    EXPECT_EQ(sensor.getNearPlane(), 5.0);
    EXPECT_TRUE(sensor.setRange(10));
    EXPECT_TRUE(sensor.setRange(20));
    EXPECT_EQ(sensor.getRays()[0][1], 20.0);
}

class Sensor : public PartInUniverse {
protected:
    void TearDown() override
    {
        sensor.reset(); // before the frame, which owns the universes
        PartInUniverse::TearDown();
    }
    // A static box of full sides size centred on centre, in the universe.
    BkPart* box(const BkVector3& centre, const BkVector3& size, BkPart::EntityControlTypeEnum control)
    {
        BkPart* p = add<BkPart>(0);
        p->addCollisionGeometry(new BkCollisionGeometry(new BkBox(size[0], size[1], size[2])));
        p->setPosition(centre[0], centre[1], centre[2]);
        p->setControl(control);
        return p;
    }
    static BkCollisionGeometry* geometryOf(BkPart* p) { return *p->getCollisionGeometries().begin(); }
    // The sensor of the scenes: at the origin looking along +y, near plane 0.5, 9 × 9 rays,
    // range 10, width and height 4.
    BkRayCastSensor* makeSensor(BkRayCastSensor::kCollisionShape kind = BkRayCastSensor::kMesh, unsigned int n = 9,
                                double nearPlane = 0.5)
    {
        sensor.reset(new BkRayCastSensor(10, nearPlane, 4, 4));
        sensor->setRayArrayDimensions(n, n);
        sensor->setCollisionType(kind);
        sensor->getOrCreateBkGeometry();
        sensor->setUniverse(universe);
        return sensor.get();
    }
    size_t candidates() const
    {
        return sensor->getIntersectHandler()->getObstacleArray().size() +
               sensor->getIntersectHandler()->getTerrainArray().size();
    }
    std::unique_ptr<BkRayCastSensor> sensor;
};

TEST_F(Sensor, DefaultConstructedSensorWarnsAndDoesNothing)
{
    BkRayCastSensor bare;
    EXPECT_EQ(bare.getCollisionSensor(), nullptr);
    const size_t parts = universe->getParts().size();
    MessageCapture messages;
    bare.setUniverse(universe);
    EXPECT_EQ(bare.getOrCreateBkGeometry(), nullptr);
    bare.disableCollisionWith(nullptr);
    EXPECT_EQ(messages.warnings.size(), 3u);
    EXPECT_EQ(universe->getParts().size(), parts);
    bare.scan(); // without a shape: results reset, nothing cast
    EXPECT_EQ(bare.getRayIntersectResults()[0].mObstacleDistance, DBL_MAX);
}

TEST_F(Sensor, ShapeIsAPyramidOrFrustumAndRebuildsInPlace)
{
    BkRayCastSensor* s = makeSensor(BkRayCastSensor::kMesh, 3, 0.0);
    BkCollisionGeometry* cg = s->getCollisionGeometry();
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(cg->getPart(), s->getCollisionSensor());
    EXPECT_EQ(cg->getGeometry(), s->getBkGeometry());
    EXPECT_EQ(cornerCount(static_cast<BkConvexMesh*>(s->getBkGeometry())), 5u);
    EXPECT_TRUE(s->setNearPlane(2));
    EXPECT_EQ(s->getCollisionGeometry(), cg);
    EXPECT_EQ(cornerCount(static_cast<BkConvexMesh*>(s->getBkGeometry())), 8u);
    s->setCollisionType(BkRayCastSensor::kBox);
    for (int change = 0; change < 3; ++change) {
        const BkGeometry* before = s->getBkGeometry();
        if (change == 0)
            s->setWidth(6);
        else if (change == 1)
            s->setHeight(3);
        else
            EXPECT_TRUE(s->setRange(8));
        EXPECT_NE(s->getBkGeometry(), before);
        EXPECT_EQ(s->getCollisionGeometry(), cg);
        EXPECT_EQ(cg->getGeometry(), s->getBkGeometry());
    }
    const BkBox* b = static_cast<const BkBox*>(s->getBkGeometry());
    double min[3], max[3];
    b->getBoundingBox(BkTransform::kIdentity.constCast(), min, max);
    EXPECT_NEAR(max[0] - min[0], 6.0, 1e-9);
    EXPECT_NEAR(max[1] - min[1], 16.0, 1e-9); // twice the range, centred on the sensor
    EXPECT_NEAR(max[2] - min[2], 3.0, 1e-9);
    EXPECT_EQ(s->getCollisionSensor()->getUniverse(), universe);
    EXPECT_EQ(s->getCollisionSensor()->getControl(), BkPart::kControlAnimated);
    EXPECT_STREQ(s->getCollisionSensor()->getName(), "SonarSensor");
    EXPECT_STREQ(cg->getName(), "SensorCG");
}

TEST_F(Sensor, AnUnlaidSensorCastsOneZeroLengthRay)
{
    sensor.reset(new BkRayCastSensor(10, 0, 4, 4));
    sensor->getOrCreateBkGeometry();
    sensor->setUniverse(universe);
    box(BkVector3(0, 0, 0), BkVector3(1, 1, 1), BkPart::kControlStatic);
    step();
    sensor->scan();
    ASSERT_EQ(sensor->getRayIntersectResults().size(), 1u);
    const Result& r = sensor->getRayIntersectResults()[0];
    EXPECT_EQ(r.mObstacleDistance, DBL_MAX);
    EXPECT_EQ(r.mDirection[0], 0.0);
    EXPECT_EQ(r.mDirection[1], 0.0);
    EXPECT_EQ(r.mDirection[2], 0.0);
}

// A static box whose near face lies in y = 5 and spans |x| ≤ 0.8: a ray of unit direction d that
// meets the face hits it at distance 5/d_y from the origin, at d·5/d_y, with normal (0, −1, 0);
// the outer columns (x = ±2 at the far plane, ±1 at y = 5) miss.
TEST_F(Sensor, ScanAgainstABoxFaceMatchesTheExactIntersection)
{
    BkMaterial* steel = universe->getMaterialTable()->registerMaterial("steel");
    BkPart* wall = box(BkVector3(0, 6, 0), BkVector3(1.6, 2, 20), BkPart::kControlStatic);
    geometryOf(wall)->setMaterial(steel);
    BkRayCastSensor* s = makeSensor();
    step();
    ASSERT_EQ(candidates(), 1u);
    s->scan();
    EXPECT_EQ(candidates(), 0u);
    const auto& results = s->getRayIntersectResults();
    ASSERT_EQ(results.size(), 81u);
    int hits = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        BkVector3 d = s->getRays()[i];
        d.normalize();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(r.mDirection[k], d[k], 1e-12) << i;
        const double x5 = d[0] * 5 / d[1];
        if (fabs(x5) > 0.8) {
            EXPECT_EQ(r.mObstacleDistance, DBL_MAX) << i;
            EXPECT_EQ(r.mCg, nullptr);
            continue;
        }
        ++hits;
        EXPECT_NEAR(r.mObstacleDistance, 5 / d[1], 1e-9) << i;
        const BkVector3 expected = d * (5 / d[1]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(r.mObstaclePosition[k], expected[k], 1e-9) << i;
        EXPECT_NEAR(r.mNormal[0], 0.0, 1e-12);
        EXPECT_NEAR(r.mNormal[1], -1.0, 1e-12);
        EXPECT_NEAR(r.mNormal[2], 0.0, 1e-12);
        EXPECT_NEAR(r.mDOTRayToObstacleNormal, -d[1], 1e-12);
        EXPECT_EQ(r.mObstacleMaterial, steel);
        EXPECT_EQ(r.mCg, geometryOf(wall));
        EXPECT_EQ(r.mRelTargetSpeed, 0.0); // both at rest
    }
    EXPECT_EQ(hits, 7 * 9); // the columns at x = ±2 miss
    std::vector<double> segments(6 * results.size(), -7.0);
    EXPECT_EQ(s->getRayCastedSegmentsPosition(segments.data()), static_cast<unsigned int>(hits));
    for (int i = 0; i < hits; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(segments[6 * i + k], 0.0, 1e-9) << i; // every segment starts at the origin
    EXPECT_EQ(segments[6 * hits], -7.0);                      // and nothing is written past them
    // The next scan without a step has no candidates: every ray misses, no segment.
    s->scan();
    EXPECT_EQ(s->getRayCastedSegmentsPosition(segments.data()), 0u);
}

// A ray whose start lies on the surface (near plane 5 against the face in y = 5) meets it at
// distance 0, which is not a hit.
TEST_F(Sensor, AHitAtTheRayStartIsIgnored)
{
    BkPart* wall = box(BkVector3(0, 6, 0), BkVector3(1.6, 2, 20), BkPart::kControlStatic);
    BkRayCastSensor* s = makeSensor(BkRayCastSensor::kMesh, 1, 5.0);
    step();
    ASSERT_EQ(candidates(), 1u);
    // The ray's own segment meets the face at its start.
    const double from[3] = {0, 5, 0}, to[3] = {0, 10, 0};
    BkLineSegIntersectResult direct;
    ASSERT_TRUE(BkLineSegIntersectWithCollisionGeometry(geometryOf(wall), from, to, false, &direct, nullptr));
    EXPECT_EQ(direct.mDistance, 0.0);
    s->scan();
    EXPECT_EQ(s->getRayIntersectResults()[0].mObstacleDistance, DBL_MAX);
}

// Looking down onto the ramp z = 0.2·x from height 5: the hit lies on the plane and the normal is
// (−0.2, 0, 1)/|…|, the field's normal interpolated from its vertices.
TEST_F(Sensor, OverATiltedHeightFieldTheNormalIsTheFieldsNormal)
{
    const double a = 0.2, size = 2, x0 = -8, y0 = -8;
    BkArray<double> heights;
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i)
            heights.push_back(a * (x0 + i * size));
    BkPart* ground = add<BkPart>(0);
    ground->addCollisionGeometry(new BkCollisionGeometry(new BkHeightField(8, 8, size, size, x0, y0, heights)));
    ground->setControl(BkPart::kControlStatic);
    BkRayCastSensor* s = makeSensor(BkRayCastSensor::kMesh, 5, 0.5);
    // Rays along −z: the sensor's y axis points down.
    BkTransform down = BkTransform::kIdentity;
    down.setRotation(BkVector3(1, 0, 0), BkVector3(0, 0, -1), BkVector3(0, 1, 0));
    down.setTranslation(BkVector3(0.3, 0.1, 5));
    s->getCollisionSensor()->setTransform(down);
    step();
    ASSERT_EQ(sensor->getIntersectHandler()->getTerrainArray().size(), 1u);
    s->scan();
    const double len = sqrt(1 + a * a);
    int hits = 0;
    for (const Result& r : s->getRayIntersectResults()) {
        if (r.mObstacleDistance == DBL_MAX)
            continue;
        ++hits;
        EXPECT_NEAR(r.mObstaclePosition[2], a * r.mObstaclePosition[0], 1e-9);
        EXPECT_NEAR(r.mNormal[0], -a / len, 1e-9);
        EXPECT_NEAR(r.mNormal[1], 0.0, 1e-9);
        EXPECT_NEAR(r.mNormal[2], 1 / len, 1e-9);
        // Along the ray from the origin (0.3, 0.1, 5): |hit − origin| is the distance.
        EXPECT_NEAR((r.mObstaclePosition - down.t()).norm(), r.mObstacleDistance, 1e-9);
    }
    EXPECT_EQ(hits, 25);
}

// The range rate: (v_obstacle(hit) − v_sensor(from)) · d, negative while closing; a nearer hit
// replaces the value of a farther one.
TEST_F(Sensor, RelativeSpeedIsTheRangeRate)
{
    struct Case {
        double boxSpeed, sensorSpeed, expected;
    } cases[] = {{-2, 0, -2}, {0, 3, -3}, {1.5, 0.5, 1.0}};
    for (const Case& c : cases) {
        BkPart* wall = box(BkVector3(0, 6, 0), BkVector3(1.6, 2, 20), BkPart::kControlAnimated);
        BkRayCastSensor* s = makeSensor(BkRayCastSensor::kMesh, 3);
        step();
        wall->setLinearVelocity(0, c.boxSpeed, 0);
        s->getCollisionSensor()->setLinearVelocity(0, c.sensorSpeed, 0);
        s->scan();
        const Result& centre = s->getRayIntersectResults()[4];
        ASSERT_NE(centre.mObstacleDistance, DBL_MAX);
        EXPECT_NEAR(centre.mRelTargetSpeed, c.expected, 1e-12) << c.boxSpeed << " " << c.sensorSpeed;
        s->setCalcRelTargetSpeed(false);
        step();
        s->scan();
        EXPECT_EQ(s->getRayIntersectResults()[4].mRelTargetSpeed, 0.0);
        universe->removePart(wall);
        delete wall;
    }
    // Two boxes on the central ray, the nearer one closing at 1, the farther at 2: −1 whichever
    // is tested first.
    BkPart* nearBox = box(BkVector3(0, 4, 0), BkVector3(0.5, 0.5, 0.5), BkPart::kControlAnimated);
    BkPart* farBox = box(BkVector3(0, 8, 0), BkVector3(0.5, 0.5, 0.5), BkPart::kControlAnimated);
    BkRayCastSensor* s = makeSensor(BkRayCastSensor::kMesh, 3);
    step();
    nearBox->setLinearVelocity(0, -1, 0);
    farBox->setLinearVelocity(0, -2, 0);
    s->scan();
    const Result& centre = s->getRayIntersectResults()[4];
    EXPECT_EQ(centre.mCg, geometryOf(nearBox));
    EXPECT_NEAR(centre.mRelTargetSpeed, -1.0, 1e-12);
}

TEST_F(Sensor, DisabledGeometryStaysOutUntilTheSensorLeaves)
{
    BkPart* wall = box(BkVector3(0, 6, 0), BkVector3(1.6, 2, 20), BkPart::kControlStatic);
    BkRayCastSensor* s = makeSensor(BkRayCastSensor::kMesh, 3);
    const size_t rulesBefore = universe->getCollisionRules().size();
    s->disableCollisionWith(geometryOf(wall));
    EXPECT_EQ(universe->getCollisionRules().size(), rulesBefore + 1);
    step(3);
    EXPECT_EQ(candidates(), 0u);
    s->setUniverse(nullptr);
    EXPECT_EQ(universe->getCollisionRules().size(), rulesBefore);
    EXPECT_EQ(s->getCollisionSensor()->getUniverse(), nullptr);
    s->setUniverse(universe);
    step();
    EXPECT_EQ(candidates(), 1u);
}

TEST_F(Sensor, MovingToAnotherUniverseTakesPartSubscriptionsAndRules)
{
    BkUniverse* other = new BkUniverse(100, 100, nullptr);
    frame->addUniverse(other);
    BkPart* wall = box(BkVector3(0, 6, 0), BkVector3(1.6, 2, 20), BkPart::kControlStatic);
    BkPart* otherWall = new BkPart();
    otherWall->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1.6, 2, 20)));
    otherWall->setPosition(0, 6, 0);
    otherWall->setControl(BkPart::kControlStatic);
    other->addPart(otherWall);
    BkRayCastSensor* s = makeSensor(BkRayCastSensor::kMesh, 3);
    const size_t rulesBefore = universe->getCollisionRules().size();
    s->disableCollisionWith(geometryOf(wall));
    s->setUniverse(other);
    EXPECT_EQ(universe->getCollisionRules().size(), rulesBefore);
    EXPECT_EQ(s->getCollisionSensor()->getUniverse(), other);
    EXPECT_EQ(std::find(universe->getParts().begin(), universe->getParts().end(), s->getCollisionSensor()),
              universe->getParts().end());
    step();
    ASSERT_EQ(candidates(), 1u);
    EXPECT_EQ(sensor->getIntersectHandler()->getObstacleArray()[0], geometryOf(otherWall));
    s->scan();
    EXPECT_EQ(s->getRayIntersectResults()[4].mCg, geometryOf(otherWall));
    s->setUniverse(nullptr);
}

// The mend: a geometry reported by several events is listed once, a geometry destroyed between
// the step and the scan leaves the lists (AddressSanitizer would see the scan read it), and steps
// without a scan do not grow the lists.
TEST_F(Sensor, CandidateListsHoldEachLiveGeometryOnce)
{
    BkPart* a = box(BkVector3(0, 6, 0), BkVector3(1.6, 2, 20), BkPart::kControlStatic);
    box(BkVector3(0, 3, 0), BkVector3(0.2, 0.2, 0.2), BkPart::kControlStatic);
    BkRayCastSensor* s = makeSensor(BkRayCastSensor::kMesh, 3);
    step(2); // first and active events
    EXPECT_EQ(candidates(), 2u);
    for (int i = 0; i < 1000; ++i)
        step();
    EXPECT_EQ(candidates(), 2u);
    universe->removePart(a);
    delete a;
    EXPECT_EQ(candidates(), 1u);
    s->scan();
    EXPECT_EQ(candidates(), 0u);
    EXPECT_NEAR(s->getRayIntersectResults()[4].mObstacleDistance, 2.9, 1e-9); // the small box's face
}

// After the first scan has sized what it needs, a scan allocates nothing.
TEST_F(Sensor, ScanAllocatesNothingAfterTheFirst)
{
    box(BkVector3(0, 6, 0), BkVector3(1.6, 2, 20), BkPart::kControlStatic);
    BkRayCastSensor* s = makeSensor();
    step();
    s->scan();
    step();
    ASSERT_EQ(candidates(), 1u);
    {
        CountingMemoryTable table;
        s->scan();
        EXPECT_EQ(table.attempts(), 0);
    }
    // Nor does collecting the candidates again in later steps (the lists keep their room).
    step();
    s->scan();
    CountingMemoryTable table;
    for (int i = 0; i < 5; ++i) {
        step();
        s->scan();
    }
    EXPECT_EQ(table.attempts(), 0);
}

// The box volume is twice the range long, centred on the sensor, so it reaches the far plane: an
// obstacle beyond half the range is still a candidate. The scanning direction is the rays' axis.
TEST_F(Sensor, BoxVolumeReachesTheFarPlaneAlongTheScanningDirection)
{
    BkPart* far = box(BkVector3(8, 0, 0), BkVector3(0.5, 0.5, 0.5), BkPart::kControlStatic);
    BkRayCastSensor* s = makeSensor(BkRayCastSensor::kBox, 3);
    // Turned so that its rays look along world +x.
    BkTransform turned = BkTransform::kIdentity;
    turned.setRotation(BkVector3(0, -1, 0), BkVector3(1, 0, 0), BkVector3(0, 0, 1));
    s->getCollisionSensor()->setTransform(turned);
    step();
    const BkVector3 axis = s->getScanningDirection();
    EXPECT_NEAR(axis[0], 1.0, 1e-15);
    EXPECT_NEAR(axis[1], 0.0, 1e-15);
    ASSERT_EQ(candidates(), 1u);
    s->scan();
    const Result& centre = s->getRayIntersectResults()[4];
    EXPECT_EQ(centre.mCg, geometryOf(far));
    EXPECT_NEAR(centre.mObstacleDistance, 7.75, 1e-9);
}
