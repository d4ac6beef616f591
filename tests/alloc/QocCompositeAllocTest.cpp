/*
 * Collides a large sphere with a composite of ten small ones and requires that repeated steps
 * allocate nothing once the pool is warm. The sphere test registered here is a small local
 * function, so the count is about the composite's own work. Setup, the warm-up step and the checks
 * on its result all come before counting starts.
 */
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "AllocCount.h"
#include "QoPool.h"
#include "QocComposite.h"
#include "QocContact.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocRequest.h"
#include "QocSphere.h"

namespace {

// One contact when the two spheres overlap, normal from model 2 towards model 1.
int overlapSpheres(QocModelPair* p, QocIntersectResult* r)
{
    const QoReal* c1 = p->model1->mGlobalTM[3];
    const QoReal* c2 = p->model2->mGlobalTM[3];
    QoReal d[3], len2 = 0.0;
    for (int j = 0; j < 3; ++j) {
        d[j] = c1[j] - c2[j];
        len2 += d[j] * d[j];
    }
    const QoReal len = sqrt(len2);
    // Centre distance less both radii, so overlap is negative: a distance of 4.3 with radii 4 and
    // 0.5 gives -0.2.
    const QoReal sep = len - QocSphereGetRadius(p->model1->mGeometry) - QocSphereGetRadius(p->model2->mGeometry);
    r->contactCount = 0;
    r->touch = sep < 0.0;
    // With no room for contacts the caller still gets the touch answer, with contactCount left at
    // 0.
    if (!r->touch || r->contactMaxCount == 0)
        return r->touch;
    QocContact& c = r->contacts[0];
    QocContactInit(&c);
    // The contact sits at model 2's centre, not on its surface, which is enough for a test that
    // looks only at touch and count.
    for (int j = 0; j < 3; ++j)
        c.position[j] = c2[j], c.normal[j] = r->normal[j] = d[j] / len;
    c.separation = sep;
    r->contactCount = 1;
    return 1;
}

} // namespace

// A composite pair takes its scratch from the result's contact pool and gives it back:
// once the pool holds a buffer, a step of composite pair tests allocates nothing.
TEST(QocCompositeAlloc, PairTestAllocatesNothing)
{
    QocTerm();
    QocDefaultInit();
    QocSphereRegisterType();
    QocCompositeRegisterType();
    QocCompositeGenericRegisterInteractions();
    QocInteractions it;
    QocInteractionsInit(&it);
    it.intersectFn = overlapSpheres;
    QocInteractionTableSetElement(kQocGeometrySphere, kQocGeometrySphere, &it, nullptr);

    QocModelID comp = QocCompositeModelCreate();
    QoMatrix4 compWorld = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    QocModelSetTransformPtr(comp, compWorld);
    QocGeometryID ball = QocSphereCreate(0.5);
    QoMatrix4 worlds[10], rels[10];
    QocModelID kids[10];
    for (int i = 0; i < 10; ++i) {
        memcpy(rels[i], compWorld, sizeof(QoMatrix4));
        // The centres run along x from 0 to 7.2. Spacing of 0.8 is less than the diameter of 1, so
        // neighbours overlap.
        rels[i][3][0] = 0.8 * i;
        kids[i] = QocModelCreate(ball);
        // The test only lends the child its worlds matrix and never fills it in, so the array must
        // outlive the models.
        QocModelSetTransformPtr(kids[i], worlds[i]);
        QocCompositeModelAddElement(comp, kids[i], rels[i]);
    }
    QocCompositeModelBuild(comp);
    QocGeometryID floorBall = QocSphereCreate(4.0);
    // The ball is centred under the row at x = 3.6. Children at 3.2 and 4.0 are about 4.32 away
    // and those at 2.4 and 4.8 about 4.46, under the radius sum of 4.5; the next ones, at 4.74,
    // miss.
    QoMatrix4 floorWorld = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3.6, 0, -4.3, 1}};
    QocModelID floor = QocModelCreate(floorBall);
    QocModelSetTransformPtr(floor, floorWorld);
    QoReal lo[3], hi[3];

    QocRequest request;
    QocRequestInit(&request);
    QocModelPair pair;
    QocModelPairReset(&pair, floor, comp);
    QocHelloWithRequest(&pair, &request);
    QoPool pool;
    QoPoolInit(&pool, 1, 64 * (int)sizeof(QocContact), 8);
    QocContact out[8];
    QocIntersectResult result;
    memset(&result, 0, sizeof result);
    result.contacts = out;
    result.contactMaxCount = 8;
    result.contactPool = &pool;
    auto step = [&] {
        for (int k = 0; k < 20; ++k) {
            QocModelGetAABB(comp, lo, hi);
            QocModelGetAABB(floor, lo, hi);
            QocIntersect(&pair, &result);
        }
    };
    step(); // the pool's first buffer
    // A pair that missed would also allocate nothing, so the warm-up must show real contacts
    // before the count means anything.
    EXPECT_EQ(result.touch, 1);
    EXPECT_GT(result.contactCount, 0);
    sAllocations = 0;
    sCounting = true;
    step();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);

    // The pair goes before its models, the models before the spheres they share, and the layer
    // last.
    QocGoodbye(&pair);
    QoPoolTerm(&pool);
    QocModelDestroy(floor);
    for (QocModelID k : kids)
        QocModelDestroy(k);
    QocModelDestroy(comp);
    QocGeometryDestroy(ball);
    QocGeometryDestroy(floorBall);
    QocTerm();
}
