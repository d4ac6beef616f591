/*
 * Runs twelve hole and solid pairs, three cavities against four shapes, through 200 poses each and
 * requires that the second pass makes no allocation. The table of function pointers picks the pair
 * test, while one pair, one result and one contact pool are reused throughout. The first pass
 * fills the pool, so the counter is armed only between the two passes.
 */
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "AllocCount.h"
#include "QoPool.h"
#include "QocFramework.h"
#include "QocHolePairs.h"
#include "QocModelPair.h"
#include "QocPrimitives.h"
#include "QocRequest.h"

// The cavity pairs run for every pair every step: their fixed local buffers and bounded rim
// searches allocate nothing, whichever branch a pose takes.
TEST(QocCavityPairsAlloc, PairTestsAllocateNothing)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocGeometryID holes[3] = {QocSphereHoleCreate(1), QocCylinderHoleCreate(1, 2), QocCylinderHoleCreate(1, 2)};
    ((QocCylinderHole*)holes[2])->mFlags = QocCylinderHoleFlagZp | QocCylinderHoleFlagZn;
    QocGeometryID objects[4] = {QocSphereCreate(0.3), QocCapsuleCreate(0.2, 1.0), QocBoxCreate(0.6, 0.4, 0.8),
                                QocCylinderCreate(0.3, 1.0)};
    typedef int (*Fn)(QocModelPair*, QocIntersectResult*);
    const Fn sphereHole[4] = {QocSphereHoleSphereIntersect, QocSphereHoleCapsuleIntersect, QocSphereHoleBoxIntersect,
                              QocSphereHoleCylinderIntersect};
    const Fn cylinderHole[4] = {QocCylinderHoleSphereIntersect, QocCylinderHoleCapsuleIntersect,
                                QocCylinderHoleBoxIntersect, QocCylinderHoleCylinderIntersect};

    QoMatrix4 tm1, tm2;
    memset(tm1, 0, sizeof tm1);
    for (int i = 0; i < 4; ++i)
        tm1[i][i] = 1;
    QocModel m1, m2;
    memset(&m1, 0, sizeof m1);
    memset(&m2, 0, sizeof m2);
    m1.mGlobalTM = tm1;
    m2.mGlobalTM = tm2;
    m1.mPadding = m2.mPadding = 0.001;
    QocModelPair pair;
    QocRequest request;
    QocRequestInit(&request);
    QoPool pool;
    QoPoolInit(&pool, 1, 32 * (int)sizeof(QocContact), 8);
    QocContact contacts[16];
    QocIntersectResult result = {};
    result.contacts = contacts;
    result.contactMaxCount = 16;
    result.contactPool = &pool;

    auto run = [&] {
        for (int h = 0; h < 3; ++h)
            for (int k = 0; k < 4; ++k) {
                m1.mGeometry = holes[h];
                m2.mGeometry = objects[k];
                // The pair is reset after the geometries change, and the request is attached after
                // the reset, so nothing set for the previous shapes carries over into this
                // pairing.
                QocModelPairReset(&pair, &m1, &m2);
                pair.request = &request;
                result.pair = &pair;
                for (int pose = 0; pose < 200; ++pose) {
                    // A tumbling object on a spiral through the cavity and out of its ends.
                    const double a = 0.37 * pose, b = 0.11 * pose, c = cos(b), s = sin(b);
                    memset(tm2, 0, sizeof tm2);
                    tm2[0][0] = c, tm2[0][2] = -s, tm2[1][1] = 1, tm2[2][0] = s, tm2[2][2] = c, tm2[3][3] = 1;
                    // The centre circles at radius 0.9, turning 0.37 rad a pose, while z climbs
                    // from -1.3 at pose 0 to about 1.29 at pose 199.
                    tm2[3][0] = 0.9 * cos(a), tm2[3][1] = 0.9 * sin(a), tm2[3][2] = -1.3 + 0.013 * pose;
                    // The request's limit cycles through 1 to 5 while the result's array stays at
                    // 16. The pair holds a pointer to this request, so the next call sees the new
                    // value.
                    request.contactMaxCount = 1 + pose % 5;
                    (h == 0 ? sphereHole : cylinderHole)[k](&pair, &result);
                }
            }
    };
    run(); // the pool's first buffer
    sAllocations = 0;
    sCounting = true;
    run();
    sCounting = false;
    // The same poses ran in both passes, so an allocation counted here belongs to steady use and
    // not to first use.
    EXPECT_EQ(sAllocations.load(), 0);
    QoPoolTerm(&pool);
    for (QocGeometryID g : holes)
        QocGeometryDestroy(g);
    for (QocGeometryID g : objects)
        QocGeometryDestroy(g);
    QocTerm();
}
