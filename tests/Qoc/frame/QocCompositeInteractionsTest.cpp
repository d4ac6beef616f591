#include "Bk/BkBridge.h"
#include "Bk/BkLineSegIntersectSub.h"
#include "QocComposite.h"
#include "QocContact.h"
#include "QocLineSegIntersect.h"
#include "QocLineSegPrimitives.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRequest.h"
#include "QocSphere.h"
#include "QocSphereHole.h"

#include "QocTestTypes.h"

#include <math.h>
#include <string.h>

#include <memory>
#include <vector>

using namespace qoctest;

namespace {

// Sphere against sphere, for the tests: one contact at the midpoint of the gap, normal
// from model 2 towards model 1, separation |c1 − c2| − r1 − r2.
int testSphereSphere(QocModelPair* p, QocIntersectResult* r)
{
    const QoReal* c1 = p->model1->mGlobalTM[3];
    const QoReal* c2 = p->model2->mGlobalTM[3];
    const QoReal r1 = QocSphereGetRadius(p->model1->mGeometry), r2 = QocSphereGetRadius(p->model2->mGeometry);
    QoReal d[3], len2 = 0.0;
    for (int j = 0; j < 3; ++j) {
        d[j] = c1[j] - c2[j];
        len2 += d[j] * d[j];
    }
    const QoReal len = sqrt(len2), sep = len - r1 - r2;
    r->contactCount = 0;
    r->touch = sep < 0.0 ? 1 : 0;
    if (!r->touch || r->contactMaxCount == 0)
        return r->touch;
    QocContact& c = r->contacts[0];
    memset(&c, 0, sizeof c);
    for (int j = 0; j < 3; ++j) {
        c.normal[j] = d[j] / len;
        c.position[j] = c2[j] + c.normal[j] * (r2 + 0.5 * sep);
        r->normal[j] = c.normal[j];
    }
    c.separation = sep;
    c.surfaceIndex = -1;
    r->contactCount = 1;
    return 1;
}

// A sphere inside a spherical cavity, for the tests: one contact on the wall where the
// sphere reaches past it, separation R − (|c2 − c1| + r), normal from the wall towards the
// cavity's centre.
int testHoleSphere(QocModelPair* p, QocIntersectResult* r)
{
    const QoReal* c1 = p->model1->mGlobalTM[3];
    const QoReal* c2 = p->model2->mGlobalTM[3];
    const QoReal R = QocSphereHoleGetRadius(p->model1->mGeometry), rr = QocSphereGetRadius(p->model2->mGeometry);
    QoReal d[3], len2 = 0.0;
    for (int j = 0; j < 3; ++j) {
        d[j] = c2[j] - c1[j];
        len2 += d[j] * d[j];
    }
    const QoReal len = sqrt(len2), sep = R - (len + rr);
    r->contactCount = 0;
    r->touch = sep < 0.0 && len > 0.0 ? 1 : 0;
    if (!r->touch || r->contactMaxCount == 0)
        return r->touch;
    QocContact& c = r->contacts[0];
    memset(&c, 0, sizeof c);
    for (int j = 0; j < 3; ++j) {
        c.normal[j] = -d[j] / len;
        c.position[j] = c1[j] + d[j] / len * R;
        r->normal[j] = c.normal[j];
    }
    c.separation = sep;
    c.surfaceIndex = -1;
    r->contactCount = 1;
    return 1;
}

struct Placed {
    QoMatrix4 world;
    QoMatrix4 rel;
    QocModelID model = nullptr;
};

class QocCompositeInteractions : public FrameworkTest {
protected:
    std::vector<std::unique_ptr<Placed>> placed;
    std::vector<QocGeometryID> geos;
    QocCompositeModelID comp = nullptr;
    QoMatrix4 compWorld;
    QoPool pool;
    QocContact contacts[16];
    QocRequest request;

    void SetUp() override
    {
        FrameworkTest::SetUp();
        QocSphereRegisterType();
        QocCompositeRegisterType();
        QocCompositeGenericRegisterInteractions();
        QocSphereLineSegmentRegisterInteraction();
        QocInteractions it;
        QocInteractionsInit(&it);
        it.intersectFn = testSphereSphere;
        QocInteractionTableSetElement(kQocGeometrySphere, kQocGeometrySphere, &it, nullptr);
        comp = QocCompositeModelCreate();
        setIdentity(compWorld);
        QocModelSetTransformPtr(comp, compWorld);
        QoPoolInit(&pool, 4, 16 * (int)sizeof(QocContact), 8);
        QocRequestInit(&request);
    }
    void TearDown() override
    {
        for (auto& p : placed)
            QocModelDestroy(p->model);
        for (QocGeometryID g : geos)
            QocGeometryDestroy(g);
        QocCompositeModelDestroy(comp);
        QoPoolTerm(&pool);
        FrameworkTest::TearDown();
    }
    Placed* sphere(QoReal r, QoReal x, QoReal y, QoReal z)
    {
        geos.push_back(QocSphereCreate(r));
        placed.emplace_back(new Placed);
        Placed* p = placed.back().get();
        setTurnZ(p->world, 0.0, x, y, z);
        setTurnZ(p->rel, 0.0, x, y, z);
        p->model = QocModelCreate(geos.back());
        QocModelSetTransformPtr(p->model, p->world);
        return p;
    }
    Placed* child(QoReal r, QoReal x)
    {
        Placed* p = sphere(r, x, 0, 0);
        QocCompositeModelAddElement(comp, p->model, p->rel);
        return p;
    }
    static void registerSphereHole()
    {
        QocSphereHoleRegisterType();
        QocInteractions it;
        QocInteractionsInit(&it);
        it.intersectFn = testHoleSphere;
        QocInteractionTableSetElement(kQocGeometrySphereHole, kQocGeometrySphere, &it, nullptr);
    }
    void QocCompositeBuildAndBox()
    {
        QocCompositeModelBuild(comp);
        QoReal lo[3], hi[3];
        QocModelGetAABB(comp, lo, hi);
        for (auto& p : placed)
            if (!p->model->mParent)
                QocModelGetAABB(p->model, lo, hi);
    }
    int run(QocModelID other, QocIntersectResult& res, uint64_t capacity = 16, Bk::BkBridge* bridge = nullptr)
    {
        QocCompositeBuildAndBox();
        static QocModelPair pair;
        memset(&pair, 0, sizeof pair);
        QocModelPairReset(&pair, other, comp);
        QocHelloWithRequest(&pair, &request);
        memset(&res, 0, sizeof res);
        res.contacts = contacts;
        res.contactMaxCount = capacity;
        res.contactPool = &pool;
        res.bridge = bridge;
        QocIntersect(&pair, &res);
        QocGoodbye(&pair);
        return res.touch;
    }
};

// The other sphere touches only the second child: one contact, normal from the other
// sphere towards the composite, the composite's child first.
TEST_F(QocCompositeInteractions, TouchesOneChild)
{
    child(1.0, 0.0);
    Placed* b = child(1.0, 3.0);
    Placed* o = sphere(1.0, 3.0, 0.0, 1.5);
    QocIntersectResult res;
    EXPECT_EQ(run(o->model, res), 1);
    ASSERT_EQ(res.contactCount, 1);
    EXPECT_NEAR(res.contacts[0].separation, -0.5, 1e-12);
    EXPECT_EQ(res.contacts[0].model1, b->model);
    EXPECT_EQ(res.contacts[0].model2, o->model);
    EXPECT_NEAR(res.normal[2], -1.0, 1e-12);
    EXPECT_EQ(pool.needResize, 0);
}

TEST_F(QocCompositeInteractions, TouchOnlyRequestAndFullBuffer)
{
    child(1.0, 0.0);
    child(1.0, 1.0);
    Placed* o = sphere(1.0, 0.5, 0.0, 1.0);
    QocIntersectResult res;
    request.contactMaxCount = 0;
    EXPECT_EQ(run(o->model, res), 1);
    EXPECT_EQ(res.contactCount, 0);

    // A scratch of one contact is exhausted by the first child: the pool asks to grow and
    // the pair touches without contacts.
    request.contactMaxCount = 4;
    QoPoolTerm(&pool);
    QoPoolInit(&pool, 4, (int)sizeof(QocContact), 8);
    EXPECT_EQ(run(o->model, res), 1);
    EXPECT_EQ(res.contactCount, 0);
    EXPECT_EQ(pool.needResize, 1);
}

const QocRequest* sSeenRequest = nullptr;

int recordRequest(QocModelPair* p, QocIntersectResult* r)
{
    sSeenRequest = p->request;
    return testSphereSphere(p, r);
}

// With a bridge, a child pair starts with the bridge's request of the other model's and
// the child's request ids; without one, with the layer's default request.
TEST_F(QocCompositeInteractions, ChildPairTakesTheBridgeRequest)
{
    QocInteractions it;
    QocInteractionsInit(&it);
    it.intersectFn = recordRequest;
    QocInteractionTableSetElement(kQocGeometrySphere, kQocGeometrySphere, &it, nullptr);
    Placed* c = child(1.0, 0.0);
    Placed* o = sphere(1.0, 0.0, 0.0, 1.5);
    c->model->mRequestID = Bk::BkCollisionPairRequest::kDefaultRequestWheel;
    o->model->mRequestID = Bk::BkCollisionPairRequest::kDefaultRequestCable;
    // A bridge over nothing: only its request table is read.
    Bk::BkBridge bridge(nullptr, nullptr, nullptr, 1025);
    const Bk::BkCollisionPairRequest& wanted = bridge.getPartPartResponseRequest(
        Bk::BkCollisionPairRequest::kDefaultRequestCable, Bk::BkCollisionPairRequest::kDefaultRequestWheel);
    QocIntersectResult res;
    sSeenRequest = nullptr;
    EXPECT_EQ(run(o->model, res, 16, &bridge), 1);
    EXPECT_EQ(sSeenRequest, wanted.getQocRequest());
    EXPECT_EQ(wanted.getContactMaxCount(), 2u);
    sSeenRequest = nullptr;
    EXPECT_EQ(run(o->model, res), 1);
    ASSERT_NE(sSeenRequest, nullptr);
    EXPECT_NE(sSeenRequest, wanted.getQocRequest());
    EXPECT_NE(sSeenRequest, &request);
}

TEST_F(QocCompositeInteractions, MissAndDisabledOther)
{
    child(1.0, 0.0);
    Placed* o = sphere(1.0, 5.0, 0.0, 0.0);
    QocIntersectResult res;
    EXPECT_EQ(run(o->model, res), 0);
    EXPECT_EQ(res.contactCount, 0);
    setTurnZ(o->world, 0.0, 0.5, 0.0, 0.0);
    o->model->mTemporaryDisabledStatus = kTemporaryDisabledShortTerm;
    EXPECT_EQ(run(o->model, res), 0);
}

// A small sphere in a spherical hole cut from a larger sphere child: the child's contact
// lies in the hole and is cut; only the hole's wall contact remains.
TEST_F(QocCompositeInteractions, HoleCutsTheChildContact)
{
    registerSphereHole();
    child(2.0, 0.0);
    geos.push_back(QocSphereHoleCreate(1.5));
    placed.emplace_back(new Placed);
    Placed* h = placed.back().get();
    setIdentity(h->world);
    setIdentity(h->rel);
    h->model = QocModelCreate(geos.back());
    QocModelSetTransformPtr(h->model, h->world);
    QocCompositeModelAddElementHole(comp, h->model, h->rel);
    Placed* o = sphere(0.5, 0.0, 0.0, 1.2);
    QocIntersectResult res;
    EXPECT_EQ(run(o->model, res), 1);
    ASSERT_EQ(res.contactCount, 1);
    EXPECT_EQ(res.contacts[0].model1, h->model);
    EXPECT_NEAR(res.contacts[0].separation, 1.5 - 1.7, 1e-12);
    EXPECT_NEAR(res.contacts[0].position[2], 1.5, 1e-12);
    EXPECT_NEAR(res.normal[2], -1.0, 1e-12);
}

// Two children press on the other sphere from opposite sides: the summed normals cancel and
// the result takes the first contact's normal, from the other sphere towards the first child.
TEST_F(QocCompositeInteractions, CancellingNormalsTakeTheFirstContactsNormal)
{
    child(1.0, -1.5);
    child(1.0, 1.5);
    Placed* o = sphere(1.0, 0.0, 0.0, 0.0);
    QocIntersectResult res;
    EXPECT_EQ(run(o->model, res), 1);
    EXPECT_NEAR(res.normal[0], -1.0, 1e-12);
    EXPECT_NEAR(res.normal[1], 0.0, 1e-12);
    EXPECT_NEAR(res.normal[2], 0.0, 1e-12);
}

// A small holed composite against a larger hole-free one: the interaction table puts the
// smaller first, and the intersect exchanges them so that the hole-free one is model 1.
TEST_F(QocCompositeInteractions, HoleFreeCompositeGoesFirst)
{
    registerSphereHole();
    child(3.0, 0.0);
    QocCompositeModelID holed = QocCompositeModelCreate();
    QoMatrix4 holedWorld;
    setTurnZ(holedWorld, 0.0, 0.0, 0.0, 3.2);
    QocModelSetTransformPtr(holed, holedWorld);
    Placed* small = sphere(0.5, 0.0, 0.0, 3.2);
    setIdentity(small->rel);
    QocCompositeModelAddElement(holed, small->model, small->rel);
    geos.push_back(QocSphereHoleCreate(0.2));
    placed.emplace_back(new Placed);
    Placed* h = placed.back().get();
    setTurnZ(h->world, 0.0, 0.0, 0.0, 3.2);
    setIdentity(h->rel);
    h->model = QocModelCreate(geos.back());
    QocModelSetTransformPtr(h->model, h->world);
    QocCompositeModelAddElementHole(holed, h->model, h->rel);
    QocCompositeModelBuild(holed);
    QoReal lo[3], hi[3];
    QocModelGetAABB(holed, lo, hi);
    QocCompositeBuildAndBox();

    QocModelPair pair;
    memset(&pair, 0, sizeof pair);
    QocModelPairReset(&pair, comp, holed);
    QocHelloWithRequest(&pair, &request);
    QocIntersectResult res;
    memset(&res, 0, sizeof res);
    res.contacts = contacts;
    res.contactMaxCount = 16;
    res.contactPool = &pool;
    EXPECT_EQ(QocIntersect(&pair, &res), 1);
    EXPECT_EQ(pair.model1, comp);
    EXPECT_EQ(pair.model2, holed);
    EXPECT_GT(res.contactCount, 0);
    QocGoodbye(&pair);
    QocCompositeModelDestroy(holed);
}

// With a particle system on a side the contacts are copied unreduced, but never past the
// result's own capacity.
TEST_F(QocCompositeInteractions, ParticleSideCopiesWithinTheResult)
{
    for (int i = 0; i < 3; ++i)
        child(1.0, 0.5 * i);
    Placed* o = sphere(1.0, 0.5, 0.0, 1.0);
    int tag = 0;
    o->model->mParticleSystem = reinterpret_cast<Bk::BkParticleSystem*>(&tag);
    request.contactMaxCount = 1;
    QocIntersectResult res;
    EXPECT_EQ(run(o->model, res), 1);
    EXPECT_EQ(res.contactCount, 3);
    EXPECT_EQ(res.groupCount, 0);

    memset(contacts, 0, sizeof contacts);
    EXPECT_EQ(run(o->model, res, 2), 1);
    EXPECT_EQ(res.contactCount, 2);
    EXPECT_EQ(contacts[2].separation, 0.0); // nothing written past the capacity
}

// Distance bounds of two spheres, for the tests: |c1 − c2| − r1 − r2, closest points on
// the line of centres.
void testSphereDistance(QocModelPair* p, QocDistanceRequest*, QocDistanceResult* r)
{
    const QoReal* c1 = p->model1->mGlobalTM[3];
    const QoReal* c2 = p->model2->mGlobalTM[3];
    const QoReal r1 = QocSphereGetRadius(p->model1->mGeometry), r2 = QocSphereGetRadius(p->model2->mGeometry);
    QoReal d[3], len2 = 0.0;
    for (int j = 0; j < 3; ++j) {
        d[j] = c2[j] - c1[j];
        len2 += d[j] * d[j];
    }
    const QoReal len = sqrt(len2);
    r->distanceLB = r->distanceUB = len - r1 - r2;
    for (int j = 0; j < 3; ++j) {
        r->point1[j] = c1[j] + d[j] / len * r1;
        r->point2[j] = c2[j] - d[j] / len * r2;
    }
}

// After the distance query the caller's pair names the nearest child, point1 on it.
TEST_F(QocCompositeInteractions, DistanceNamesTheNearestChild)
{
    QocCompositeGenericRegisterDistance();
    QocInteractionTableRegisterApproximateDistanceFn(kQocGeometrySphere, kQocGeometrySphere, testSphereDistance);
    child(1.0, 0.0);
    Placed* nearer = child(1.0, 4.0);
    Placed* o = sphere(1.0, 8.0, 0.0, 0.0);
    QocCompositeBuildAndBox();
    QocModelPair pair;
    memset(&pair, 0, sizeof pair);
    QocModelPairReset(&pair, comp, o->model);
    QocDistanceRequest req;
    QocDistanceRequestInit(&req);
    QocDistanceResult r;
    memset(&r, 0, sizeof r);
    r.pair = &pair;
    r.distanceLB = r.distanceUB = 1e30;
    QocCompositeGenericApproximateDistance(&pair, &req, &r);
    EXPECT_EQ(pair.model1, nearer->model);
    EXPECT_EQ(pair.model2, o->model);
    EXPECT_NEAR(r.distanceLB, 2.0, 1e-12);
    EXPECT_NEAR(r.point1[0], 5.0, 1e-12);
    EXPECT_NEAR(r.point2[0], 7.0, 1e-12);
}

struct Filter : Bk::BkLineSegIntersectSub {
    Bk::BkCollisionGeometry* ignore = nullptr;
    Bk::BkCollisionGeometry* stop = nullptr;
    LineSegAction notify(Bk::BkCollisionGeometry* cg) override
    {
        if (cg && cg == stop)
            return LineSegStop;
        return cg && cg == ignore ? LineSegIgnore : LineSegIntersect;
    }
};

// A ray along x meets the children at x = 4 (near) and x = 9 (far); the filter can skip the
// near one or stop the query.
TEST_F(QocCompositeInteractions, RayChildrenAndFilter)
{
    Placed* nearer = child(1.0, 5.0);
    Placed* farther = child(1.0, 10.0);
    QocCompositeModelUpdateTransform(comp);
    auto* tagA = reinterpret_cast<Bk::BkCollisionGeometry*>(&placed[0]);
    auto* tagB = reinterpret_cast<Bk::BkCollisionGeometry*>(&placed[1]);
    nearer->model->mCollisionGeometry = tagA;
    farther->model->mCollisionGeometry = tagB;
    QoReal from[3] = {0, 0, 0}, to[3] = {20, 0, 0};
    QocLineSegIntersectResult r;
    memset(&r, 0, sizeof r);
    EXPECT_EQ(QocCompositeLineSegmentIntersect(comp, from, to, &r, nullptr), 1);
    EXPECT_EQ(r.subModel, nearer->model);
    EXPECT_NEAR(r.position[0], 4.0, 1e-9);

    Filter f;
    f.ignore = tagA;
    memset(&r, 0, sizeof r);
    EXPECT_EQ(QocCompositeLineSegmentIntersect(comp, from, to, &r, &f), 1);
    EXPECT_EQ(r.subModel, farther->model);

    // Stop at the first child: nothing recorded yet, so no hit.
    Filter s;
    s.stop = tagA;
    memset(&r, 0, sizeof r);
    EXPECT_EQ(QocCompositeLineSegmentIntersect(comp, from, to, &r, &s), 0);
    // Stop at the second: the first child's hit stands.
    s.stop = tagB;
    memset(&r, 0, sizeof r);
    EXPECT_EQ(QocCompositeLineSegmentIntersect(comp, from, to, &r, &s), 1);
    EXPECT_EQ(r.subModel, nearer->model);
}

TEST(QocContactCopy, CopiesAtMostTheCapacity)
{
    QocContact in[3], out[3];
    memset(in, 0, sizeof in);
    memset(out, 0, sizeof out);
    for (int i = 0; i < 3; ++i)
        in[i].separation = -1.0 - i;
    EXPECT_EQ(QocContactCopy(in, 3, out, 2), 2);
    EXPECT_EQ(out[1].separation, -2.0);
    EXPECT_EQ(out[2].separation, 0.0);
    EXPECT_EQ(QocContactCopy(in, 0, out, 2), 0);
}

} // namespace
