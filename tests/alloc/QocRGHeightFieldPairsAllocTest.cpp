#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <thread>
#include <vector>

#include "AllocCount.h"
#include "QocRGHeightFieldAllocField.h"
#include "QoPool.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"
#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocRequest.h"
#include "QocSphere.h"

// The four primitive pairs run per step on every body over a terrain: once the calling thread's
// buffer has grown they allocate nothing, on the main thread and on a worker, even with a
// buffer size of 100,000 contacts (which the stack would not hold).
TEST(QocRGHeightFieldPairsAlloc, SteadyCallsAllocateNothing)
{
    hfalloc::WavyField wavy;
    QocPrimitivesRegisterInteractions();
    QocGeometryID field = wavy.field;
    const int kShapes = 4;
    QocGeometryID shapes[kShapes] = {QocSphereCreate(0.5), QocBoxCreate(1, 1, 1), QocCylinderCreate(0.5, 1.0),
                                     QocCapsuleCreate(0.4, 1.0)};

    auto run = [&](int calls) {
        QoMatrix4 tm1, tm2;
        primtest::rotation(tm1, 0, 0, 1, 0.3, 7.3, 8.1, 0.3);
        primtest::identity(tm2);
        QocModel m1 = primtest::model(shapes[0], tm1), m2 = primtest::model(field, tm2);
        m1.mPadding = m2.mPadding = 0.001;
        m1.linearVelocity = m1.angularVelocity = m2.linearVelocity = m2.angularVelocity = QocDefault0Velocity;
        QocRequest request;
        QocRequestInit(&request);
        QocContact contacts[16];
        QoPool pool;
        QoPoolInit(&pool, 1, 1024 * (int)sizeof(QocContact), 8);
        QocIntersectResult result = {};
        result.contacts = contacts;
        result.contactMaxCount = 16;
        result.contactPool = &pool;
        int touched = 0;
        long allocations = 0;
        for (int round = 0; round < 2; ++round) {
            // The first round grows the thread's buffer and the pool; the second is counted.
            if (round == 1) {
                sAllocations = 0;
                sCounting = true;
            }
            for (int c = 0; c < calls; ++c)
                for (int s = 0; s < kShapes; ++s) {
                    QocModel one = m1;
                    one.mGeometry = shapes[s];
                    QocModelPair pair;
                    QocModelPairReset(&pair, &one, &m2);
                    pair.request = &request;
                    pair.m_intersectFn = QocInteractionTableGetElementPtr(shapes[s]->mID, QocRGHeightFieldGetTypeId())
                                             ->interactions.intersectFn;
                    result.pair = &pair;
                    touched += pair.m_intersectFn(&pair, &result);
                }
            if (round == 1) {
                sCounting = false;
                allocations = sAllocations.load();
            }
        }
        QoPoolTerm(&pool);
        EXPECT_EQ(2 * calls * kShapes, touched);
        return allocations;
    };
    EXPECT_EQ(0, run(20));

    // A host's size of 100,000 contacts: a worker grows its own buffer once, then allocates nothing.
    gQocBoxRGHeightFieldContactBufferSize = 100000;
    gQocSphereRGHeightFieldContactBufferSize = 100000;
    gQocCylinderRGHeightFieldContactBufferSize = 100000;
    gQocCapsuleRGHeightFieldContactBufferSize = 100000;
    long onWorker = -1;
    std::thread worker([&] { onWorker = run(10); });
    worker.join();
    EXPECT_EQ(0, onWorker);
    gQocBoxRGHeightFieldContactBufferSize = 512;
    gQocSphereRGHeightFieldContactBufferSize = 128;
    gQocCylinderRGHeightFieldContactBufferSize = 400;
    gQocCapsuleRGHeightFieldContactBufferSize = 128;

    for (QocGeometryID g : shapes)
        QocGeometryDestroy(g);
}
