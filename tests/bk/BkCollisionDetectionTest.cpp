/*
 * Checks the start and stop of the collision layer, which is reference counted through
 * BkCollisionDetection_INCREF and BkCollisionDetection_DECREF. The first reference creates the
 * framework and the default pair request and registers geometry types and pair functions; the last
 * release takes the framework and request down again. The default contact tolerance lives outside
 * that span and is handed to the layer at a start, or at once if it is running. All this state is
 * global, so each test has to balance its references.
 */
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkUniverse.h"
#include "QocContact.h"
#include "QocFramework.h"
#include "QocGeometry.h"
#include "QocInteractions.h"
#include "QocRGHeightField.h"
#include "QocTriangleList.h"
#include "QocTriangleMesh.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {

// Every test leaves the collision layer unreferenced and the default tolerance at its
// initial value, whatever it did in between.
class BkCollisionDetectionTest : public ::testing::Test {
protected:
    // A test that stops at a fatal assertion skips its own release and leaves the framework alive.
    // Checking here makes the next test fail at once instead of running on a layer that was
    // already started.
    void SetUp() override { ASSERT_EQ(gQocFramework, nullptr); }
    // The tolerance outlasts the references, so without this a value set in one test would reach
    // the tests that expect 0.001.
    void TearDown() override { BkUniverse::setDefaultContactTolerance(0.001); }
};

} // namespace

TEST_F(BkCollisionDetectionTest, DefaultRequestExistsExactlyWhileReferenced)
{
    EXPECT_EQ(BkUniverse::getDefaultCollisionPairRequest(), nullptr);
    BkCollisionDetection_INCREF();
    BkCollisionPairRequest* request = BkUniverse::getDefaultCollisionPairRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->getQocRequest()->faceNormalsFirst, 1);
    EXPECT_EQ(request->getContactMaxCount(), 4u);
    EXPECT_EQ(QocGetDefaultRequestPtr(), request->getQocRequest());
    EXPECT_NE(gQocFramework, nullptr);

    BkCollisionDetection_INCREF();
    EXPECT_EQ(BkUniverse::getDefaultCollisionPairRequest(), request) << "a second reference starts nothing";
    BkCollisionDetection_DECREF();
    EXPECT_EQ(BkUniverse::getDefaultCollisionPairRequest(), request);
    EXPECT_NE(gQocFramework, nullptr);

    // The address is taken while the request still exists and is later only compared, not read
    // through.
    const QocRequest* deleted = request->getQocRequest();
    BkCollisionDetection_DECREF();
    EXPECT_EQ(BkUniverse::getDefaultCollisionPairRequest(), nullptr);
    EXPECT_EQ(gQocFramework, nullptr);
    // The collision layer no longer points at the deleted request.
    ASSERT_NE(QocGetDefaultRequestPtr(), deleted);
    // This reads through the layer's current default pointer, which is why the check before it is
    // a fatal one.
    EXPECT_EQ(QocGetDefaultRequestPtr()->contactMaxCount, 4u);
}

TEST_F(BkCollisionDetectionTest, ToleranceSetWithoutReferenceIsTakenByTheNextStart)
{
    EXPECT_DOUBLE_EQ(BkUniverse::getDefaultContactTolerance(), 0.001);
    BkUniverse::setDefaultContactTolerance(0.002);
    EXPECT_DOUBLE_EQ(BkUniverse::getDefaultContactTolerance(), 0.002);
    EXPECT_EQ(gQocFramework, nullptr) << "storing the tolerance starts nothing";

    BkCollisionDetection_INCREF();
    ASSERT_NE(gQocFramework, nullptr);
    EXPECT_DOUBLE_EQ(gQocFramework->mDefaultPadding, 0.002);
    QoReal distance = 0, cosine = 0;
    QocGetContactDegeneracyThreshold(&distance, &cosine);
    EXPECT_DOUBLE_EQ(distance, 0.002);
    // The cosine starts as a float constant widened to double, which differs from the double 0.99,
    // so the expected value is widened the same way.
    EXPECT_EQ(cosine, static_cast<double>(0.99f));
    EXPECT_EQ(cosine, static_cast<double>(0.99f));
    BkCollisionDetection_DECREF();
}

TEST_F(BkCollisionDetectionTest, ToleranceSetWhileReferencedKeepsTheMinimumCosine)
{
    BkCollisionDetection_INCREF();
    // A cosine of 0.5 differs from the start value of 0.99f, so a tolerance change that rewrote
    // both thresholds would show.
    QocSetContactDegeneracyThreshold(0.001, 0.5);
    BkUniverse::setDefaultContactTolerance(0.003);
    EXPECT_DOUBLE_EQ(gQocFramework->mDefaultPadding, 0.003);
    QoReal distance = 0, cosine = 0;
    QocGetContactDegeneracyThreshold(&distance, &cosine);
    EXPECT_DOUBLE_EQ(distance, 0.003);
    EXPECT_DOUBLE_EQ(cosine, 0.5);
    BkCollisionDetection_DECREF();
}

TEST_F(BkCollisionDetectionTest, TheStartRegistersTypesPairTestsAndDistances)
{
    BkCollisionDetection_INCREF();
    for (int type : {kQocGeometryPlane, kQocGeometrySphere, kQocGeometryBox, kQocGeometryCylinder, kQocGeometryCone,
                     kQocGeometryCapsule, kQocGeometryConvex, kQocGeometryComposite, kQocGeometrySphereHole})
        EXPECT_TRUE(QocGeometryTypeIdIsValid(type)) << type;
    // A pair's functions stand in the slot of one of its two orders.
    auto tested = [](int t1, int t2) {
        for (const QocInteractionTableElement* e :
             {QocInteractionTableGetElementPtr(t1, t2), QocInteractionTableGetElementPtr(t2, t1)}) {
            // An order may have no table element at all, and a pair counts as tested with either
            // kind of intersect function.
            if (e && (e->interactions.intersectFn || e->interactions.pathIntersectFn))
                return true;
        }
        return false;
    };
    const struct {
        int t1, t2;
    } pairs[] = {{kQocGeometryBox, kQocGeometryBox},
                 {kQocGeometryBox, kQocGeometryPlane},
                 {kQocGeometryConvex, kQocGeometryConvex},
                 {kQocGeometryComposite, kQocGeometryBox},
                 {kQocGeometrySphereHole, kQocGeometryBox}};
    for (const auto& p : pairs)
        EXPECT_TRUE(tested(p.t1, p.t2)) << p.t1 << "," << p.t2;
    const QocInteractionTableElement* boxes = QocInteractionTableGetElementPtr(kQocGeometryBox, kQocGeometryBox);
    EXPECT_NE(boxes->interactions.approxDistanceFn, nullptr) << "the primitive distances";
    BkCollisionDetection_DECREF();
}

TEST_F(BkCollisionDetectionTest, TheTriangleMeshTypeIsRegisteredWhileReferencedAndAgainAfterARestart)
{
    // The second round shows that registration is repeated at every start and not done just once
    // per process.
    for (int start = 0; start < 2; ++start) {
        BkCollisionDetection_INCREF();
        EXPECT_EQ(QocTriangleMeshGetTypeId(), kQocGeometryTriangleMesh) << start;
        EXPECT_TRUE(QocGeometryTypeIdIsValid(kQocGeometryTriangleMesh)) << start;
        BkCollisionDetection_DECREF();
        EXPECT_EQ(QocTriangleMeshGetTypeId(), -1) << start;
    }
}

// The collision start registers the mesh's pair tests against meshes, triangle lists and height
// fields, in both orders.
TEST_F(BkCollisionDetectionTest, StartRegistersTheMeshContactPairs)
{
    BkCollisionDetection_INCREF();
    // The type id is -1 while the layer is unreferenced, so it can be asked for only after the
    // reference is taken.
    const int mesh = QocTriangleMeshGetTypeId();
    const struct {
        int type;
        QocIntersectFn fn;
    } pairs[] = {{mesh, QocTriangleMeshTriangleMeshIntersect},
                 {QocTriangleListGetTypeId(), QocTriangleMeshTriangleListIntersect},
                 {QocRGHeightFieldGetTypeId(), QocTriangleMeshRGHeightFieldIntersect}};
    for (const auto& p : pairs) {
        // Unlike the lookup that accepts either order, both slots must hold the same function
        // here. For mesh against mesh the two lookups reach the same slot.
        EXPECT_EQ(QocInteractionTableGetElementPtr(mesh, p.type)->interactions.intersectFn, p.fn);
        EXPECT_EQ(QocInteractionTableGetElementPtr(p.type, mesh)->interactions.intersectFn, p.fn);
    }
    BkCollisionDetection_DECREF();
}
