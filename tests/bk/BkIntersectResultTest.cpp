#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkFrame.h"
#include "Bk/BkIntersect.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkUniverse.h"
#include "MessageCapture.h"
#include "QoPool.h"
#include "QocBox.h"
#include "QocComposite.h"
#include "QocContact.h"
#include "QocConvexMesh.h"
#include "QocInteractions.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocRequest.h"
#include "QocSphereHole.h"
#include "QocTriangleList.h"

#include <math.h>
#include <string.h>

#include <gtest/gtest.h>

using namespace Bk;

namespace {

// A frame and its universe, whose start registers every pair test.
class BkIntersectResultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        mUniverse = &BkFrame::instance()->getUniverse();
    }
    void TearDown() override { BkFrame::release(); }

    // A record over a pair of the two models, with the given contacts.
    struct Borrowed {
        Borrowed(QocModelID m1, QocModelID m2)
        {
            memset(&pair, 0, sizeof pair);
            pair.model1 = m1;
            pair.model2 = m2;
            memset(&record, 0, sizeof record);
            memset(contacts, 0, sizeof contacts);
            record.pair = &pair;
            record.contacts = contacts;
            record.contactMaxCount = 8;
        }
        QocModelPair pair;
        QocIntersectResult record;
        QocContact contacts[8];
    };

    BkUniverse* mUniverse = nullptr;
};

void identity(QoMatrix4 m)
{
    memset(m, 0, sizeof(QoMatrix4));
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1;
}

// Tests the pair of the two models into the record, with a request of 8 contacts; answers
// whether a pair function ran.
QoBool testPair(QocModelID m1, QocModelID m2, QocIntersectResult* record)
{
    QoReal lo[3], hi[3];
    QocModelGetAABB(m1, lo, hi);
    QocModelGetAABB(m2, lo, hi);
    QocRequest request;
    QocRequestInit(&request);
    request.contactMaxCount = 8;
    QocModelPair pair;
    memset(&pair, 0, sizeof pair);
    QocModelPairReset(&pair, m1, m2);
    QocHelloWithRequest(&pair, &request);
    const QoBool ran = QocIntersect(&pair, record);
    QocGoodbye(&pair);
    return ran;
}

} // namespace

TEST_F(BkIntersectResultTest, ANewOwningResultIsEmpty)
{
    BkIntersectResult r(10);
    EXPECT_EQ(r.getContactMaxCount(), 10u);
    EXPECT_EQ(r.getContactCount(), 0);
    EXPECT_EQ(r.getGroupCount(), 0);
    EXPECT_FALSE(r.isPairTouching());
    EXPECT_EQ(r.getSafeTime(), 0.0);
    EXPECT_STREQ(r.getClassName(), "BkIntersectResult");
    const QocIntersectResult* q = r.getQocIntersectResult();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->pair, nullptr);
    ASSERT_NE(q->userTriangleList, nullptr);
    EXPECT_EQ(q->userTriangleList->triangleMaxCount, 128);
    // The scratch buffers hold at least as many contacts as a universe's bridge buffers.
    ASSERT_NE(q->contactPool, nullptr);
    EXPECT_GE(QoPoolGetStructSize(q->contactPool), 1025 * (int)sizeof(QocContact));
    BkIntersectResult large(2000);
    EXPECT_GE(QoPoolGetStructSize(large.getQocIntersectResult()->contactPool), 2000 * (int)sizeof(QocContact));
}

TEST_F(BkIntersectResultTest, WithoutARecordTheGettersAnswerNothing)
{
    BkIntersectResult r(static_cast<QocIntersectResult*>(nullptr));
    EXPECT_EQ(r.getContactMaxCount(), 0u);
    EXPECT_EQ(r.getContactCount(), 0);
    EXPECT_FALSE(r.isPairTouching());
    BkPart* untouched = reinterpret_cast<BkPart*>(&r);
    BkPart* p1 = untouched;
    BkPart* p2 = untouched;
    r.getEntityPair(&p1, &p2);
    EXPECT_EQ(p1, untouched);
    EXPECT_EQ(r.collisionContactBegin(), r.collisionContactEnd());
}

TEST_F(BkIntersectResultTest, GroupsContactsAndIteration)
{
    Borrowed b(nullptr, nullptr);
    b.record.contactCount = 5;
    b.record.groupCount = 2;
    b.record.groupResult[0].contactCount = 2;
    b.record.groupResult[1].contactCount = 3;
    b.record.groupResult[1].surface = 0.25;
    b.record.groupResult[1].normal[2] = 1;
    b.record.touch = 1;
    b.record.safeTime = 0.5;
    {
        BkIntersectResult r(&b.record);
        EXPECT_TRUE(r.isPairTouching());
        EXPECT_EQ(r.getSafeTime(), 0.5);
        const int firsts[] = {0, 2, 5};
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(r.getGroupFirstContactIndex(g), firsts[g]) << g;
        EXPECT_EQ(r.getGroupFirstContactIndex(-1), 0);
        EXPECT_EQ(r.getGroupContactCount(1), 3);
        EXPECT_EQ(r.getGroupSurface(1), 0.25);
        BkReal n[3];
        r.getGroupNormal(1, n);
        EXPECT_EQ(n[2], 1.0);

        int visited = 0;
        for (BkIntersectResult::CollisionContactIterator it = r.collisionContactBegin(); it != r.collisionContactEnd();
             ++it) {
            EXPECT_EQ((*it).getQocContact(), b.contacts + visited);
            ++visited;
        }
        EXPECT_EQ(visited, r.getContactCount());
        BkIntersectResult::CollisionContactIterator it = r.collisionContactBegin();
        BkIntersectResult::CollisionContactIterator old = it++;
        EXPECT_EQ(old, r.collisionContactBegin());
        // Equal on one contact even when one of them has no record.
        EXPECT_EQ(it, BkIntersectResult::CollisionContactIterator(b.contacts + 1, nullptr));
        EXPECT_EQ(r.getContact(3).getQocContact(), b.contacts + 3);
    }
    // The borrowed record is untouched by the result's end (the sanitizer build would see a
    // free of stack memory otherwise).
    EXPECT_EQ(b.record.contactCount, 5);
}

TEST_F(BkIntersectResultTest, ResetEmptiesTheRecord)
{
    BkIntersectResult r(4);
    QocIntersectResult* q = r.getQocIntersectResult();
    QocModelPair pair;
    q->pair = &pair;
    q->contactCount = 3;
    q->groupCount = 1;
    q->touch = 1;
    q->safeTime = 0.2;
    q->data = &pair;
    q->userTriangleList->triangleCount = 7;
    r.reset();
    EXPECT_EQ(q->pair, nullptr);
    EXPECT_EQ(q->contactCount + q->groupCount + q->touch + q->userTriangleList->triangleCount, 0);
    EXPECT_EQ(q->safeTime, 0.0);
    EXPECT_EQ(q->data, nullptr);
    EXPECT_EQ(r.getContactMaxCount(), 4u);
}

// The point on the other surface is one separation away along the normal, which points
// from the second model towards the first.
TEST_F(BkIntersectResultTest, CollisionContactPositionsAndFields)
{
    QocContact c;
    QocContactInit(&c);
    const double p[3] = {1, 2, 3}, n[3] = {0, 0.6, 0.8}, s = -0.1;
    for (int i = 0; i < 3; ++i) {
        c.position[i] = p[i];
        c.normal[i] = n[i];
    }
    c.separation = s;
    c.dims = 0x0201;
    c.indexElement1 = 4;
    c.indexElement2 = 9;
    const struct {
        int surfaceIndex, which;
        double shift; // along the normal
    } cases[] = {{0, 0, 0}, {0, 1, -s}, {1, 0, s}, {1, 1, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, 2, -s}};
    for (const auto& k : cases) {
        c.surfaceIndex = static_cast<QoI16>(k.surfaceIndex);
        BkCollisionContact view(&c, nullptr, nullptr);
        BkReal v[3];
        view.getPosition(v, k.which);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(v[i], p[i] + k.shift * n[i]) << k.surfaceIndex << " " << k.which << " " << i;
    }
    BkCollisionContact view(&c, nullptr, nullptr);
    short d1 = -1, d2 = -1;
    view.getDimensions(&d1, &d2);
    EXPECT_EQ(d1, 1);
    EXPECT_EQ(d2, 2);
    EXPECT_DOUBLE_EQ(view.getPenetration(), -s);
    view.setPenetration(0.3);
    EXPECT_DOUBLE_EQ(c.separation, -0.3);
    int i1 = 0, i2 = 0;
    view.getIndices(&i1, &i2);
    EXPECT_EQ(i1 * 100 + i2, 409);
    EXPECT_EQ(view.getCollisionGeometry1(), nullptr);
    EXPECT_EQ(view.getMaterial1(), nullptr);
    EXPECT_EQ(view.getMaterialIndex2(), -1);
    EXPECT_FALSE(view.isOfExactClassType(1, kBkBox_ID));
}

TEST_F(BkIntersectResultTest, MaterialsFollowTheMaterialMapAndPartsTheGeometries)
{
    BkMaterial* steel = mUniverse->getMaterialTable()->registerMaterial("steel");
    BkMaterial* ice = mUniverse->getMaterialTable()->registerMaterial("ice");
    BkBox* shape = new BkBox(1, 1, 1);
    BkCollisionGeometry* g1 = new BkCollisionGeometry(shape, steel);
    shape->createMaterialMap(3, nullptr);
    shape->setMaterial(1, ice);
    BkPart* part = new BkPart();
    part->addCollisionGeometry(g1);
    mUniverse->addPart(part);

    BkCompositeCollisionGeometry* composite = new BkCompositeCollisionGeometry();
    BkCollisionGeometry* child = new BkCollisionGeometry(new BkSphere(0.5), ice);
    composite->addCollisionGeometry(child);
    BkPart* other = new BkPart();
    other->addCollisionGeometry(composite);
    mUniverse->addPart(other);

    Borrowed b(g1->getQocModel(), child->getQocModel());
    b.record.contactCount = 1;
    BkIntersectResult r(&b.record);
    BkCollisionGeometry *c1 = nullptr, *c2 = nullptr;
    r.getCollisionGeometryPair(&c1, &c2);
    EXPECT_EQ(c1, g1);
    EXPECT_EQ(c2, child);
    BkPart *e1 = nullptr, *e2 = part;
    r.getEntityPair(&e1, &e2);
    EXPECT_EQ(e1, part);
    EXPECT_EQ(e2, nullptr); // a composite's child has no part of its own
    BkUniverse::ResponseType id1 = -1, id2 = -1;
    r.getResponseIDPair(&id1, &id2);
    EXPECT_EQ(id1, g1->getResponseID());

    QocContact& c = b.contacts[0];
    c.model1 = g1->getQocModel();
    c.model2 = child->getQocModel();
    const struct {
        int element;
        BkMaterial* expected;
    } cases[] = {{1, ice}, {0, nullptr}, {3, steel}, {-1, steel}};
    for (const auto& k : cases) {
        c.indexElement1 = k.element;
        EXPECT_EQ(r.getContact(0).getMaterial1(), k.expected) << k.element;
    }
    c.indexElement1 = 1;
    EXPECT_EQ(r.getContact(0).getMaterialIndex1(), ice->getIndex());
    EXPECT_EQ(r.getContact(0).getMaterial2(), ice);
    EXPECT_TRUE(r.getContact(0).isOfExactClassType(1, kBkBox_ID));
    EXPECT_TRUE(r.getContact(0).isOfExactClassType(2, kBkSphere_ID));
}

// The owning result's own pool gives the scratch buffers that the sphere hole's reduction and
// the composite's gathering take, and has every one back afterwards: a unit box in a sphere
// hole of radius 1 cut from a solid block, its top corners poking into the hole's wall.
TEST_F(BkIntersectResultTest, AnOwningResultLendsScratchBuffersToPairTests)
{
    QoMatrix4 holeRel, compWorld, boxWorld;
    identity(holeRel);
    identity(compWorld);
    identity(boxWorld);
    boxWorld[3][2] = 0.3; // the top corners poke out of the hole of radius 1
    QocGeometryID holeGeo = QocSphereHoleCreate(1.0);
    QocGeometryID boxGeo = QocBoxCreate(1.0, 1.0, 1.0);
    QoMatrix4 holeWorld;
    identity(holeWorld);
    QocModelID hole = QocModelCreate(holeGeo);
    QocModelSetTransformPtr(hole, holeWorld);
    QocModelID box = QocModelCreate(boxGeo);
    QocModelSetTransformPtr(box, boxWorld);
    // A solid block around the hole: the composite tests its holes once a solid touches.
    QoMatrix4 blockRel, blockWorld;
    identity(blockRel);
    identity(blockWorld);
    QocGeometryID blockGeo = QocBoxCreate(4.0, 4.0, 4.0);
    QocModelID block = QocModelCreate(blockGeo);
    QocModelSetTransformPtr(block, blockWorld);
    QocCompositeModelID comp = QocCompositeModelCreate();
    QocModelSetTransformPtr(comp, compWorld);
    QocCompositeModelAddElement(comp, block, blockRel);
    QocCompositeModelAddElementHole(comp, hole, holeRel);
    QocCompositeModelBuild(comp);

    BkIntersectResult r(16);
    EXPECT_EQ(testPair(box, comp, r.getQocIntersectResult()), 1);
    EXPECT_TRUE(r.isPairTouching());
    // The wall meets the four top corners, which lie sqrt(0.5² + 0.5² + 0.8²) from the hole's
    // centre, beyond its radius of 1 by that much less 1.
    int wall = 0;
    for (int i = 0; i < r.getContactCount(); ++i) {
        const QocContact* c = r.getContact(i).getQocContact();
        if (c->model1 != hole && c->model2 != hole)
            continue;
        ++wall;
        EXPECT_NEAR(r.getContact(i).getPenetration(), sqrt(0.25 + 0.25 + 0.64) - 1.0, 1e-9) << i;
    }
    EXPECT_GT(wall, 0);
    EXPECT_EQ(QoPoolGetUsed(r.getQocIntersectResult()->contactPool), 0u);

    QocModelDestroy(box);
    QocModelDestroy(hole);
    QocModelDestroy(block);
    QocCompositeModelDestroy(comp);
    QocGeometryDestroy(blockGeo);
    QocGeometryDestroy(boxGeo);
    QocGeometryDestroy(holeGeo);
}

// Two margin-free unit cubes, the upper one sunk 0.05 into the lower: the brute-force builder
// takes its raw buffer from the owning result's pool, and every contact is 0.05 deep.
TEST_F(BkIntersectResultTest, AnOwningResultLendsTheMarginFreeConvexBuilderItsBuffer)
{
    QoVector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i][0] = (i & 1) ? 0.5 : -0.5;
        corners[i][1] = (i & 2) ? 0.5 : -0.5;
        corners[i][2] = (i & 4) ? 0.5 : -0.5;
    }
    QocConvexMeshID lowerMesh = QocConvexMeshCreateHull(corners, 8, 0.0);
    QocConvexMeshID upperMesh = QocConvexMeshCreateHull(corners, 8, 0.0);
    ASSERT_TRUE(lowerMesh && upperMesh);
    const double sink = 0.05;
    QoMatrix4 lowerWorld, upperWorld;
    identity(lowerWorld);
    identity(upperWorld);
    upperWorld[3][2] = 1.0 - sink;
    QocModelID lower = QocModelCreate(lowerMesh);
    QocModelID upper = QocModelCreate(upperMesh);
    QocModelSetTransformPtr(lower, lowerWorld);
    QocModelSetTransformPtr(upper, upperWorld);

    BkIntersectResult r(16);
    EXPECT_EQ(testPair(upper, lower, r.getQocIntersectResult()), 1);
    EXPECT_TRUE(r.isPairTouching());
    ASSERT_GT(r.getContactCount(), 0);
    for (int i = 0; i < r.getContactCount(); ++i)
        EXPECT_NEAR(r.getContact(i).getPenetration(), sink, 1e-9) << i;
    EXPECT_EQ(QoPoolGetUsed(r.getQocIntersectResult()->contactPool), 0u);

    // The same test over a record without a pool finds no buffer: the builder did need one.
    {
        MessageCapture capture;
        QocIntersectResult bare = *r.getQocIntersectResult();
        bare.contactPool = nullptr;
        testPair(upper, lower, &bare);
        ASSERT_FALSE(capture.warnings.empty());
        EXPECT_NE(capture.warnings[0].text.find("no scratch buffer"), std::string::npos);
    }

    QocModelDestroy(upper);
    QocModelDestroy(lower);
    QocConvexMeshDestroy(upperMesh);
    QocConvexMeshDestroy(lowerMesh);
}

TEST_F(BkIntersectResultTest, AQuerySubscriberStartsEmptyAndTestsEveryCandidate)
{
    struct Accepting : BkIntersect::IntersectSubscriber {
        bool notify(BkCollisionGeometry*) override { return true; }
    } sub;
    EXPECT_EQ(sub.mResult, nullptr);
    EXPECT_EQ(sub.mTestCg, nullptr);
    EXPECT_EQ(sub.collisionFilter(nullptr), BkIntersect::IntersectSubscriber::kIntersectionTest);
    const int actions[] = {
        BkIntersect::IntersectSubscriber::kIntersectionTest, BkIntersect::IntersectSubscriber::kForceIntersectionTest,
        BkIntersect::IntersectSubscriber::kNoIntersectionTest, BkIntersect::IntersectSubscriber::kStop};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(actions[i], i);
}
