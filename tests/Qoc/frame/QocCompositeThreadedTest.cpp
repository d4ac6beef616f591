// Composites whose children are of the convex type, tested from eight workers at once: the
// child tests reach the convex code, which keeps shared scratch, so no two of them may run
// together, and the swept pairs' model locks must never deadlock.

#include "Qoc/frame/QocTestTypes.h"
#include "QocComposite.h"
#include "QocContact.h"
#include "QocConvexMesh.h"
#include "QocInteractions.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRequest.h"

#include "Bk/BkThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string.h>
#include <thread>
#include <vector>

namespace {

using namespace qoctest;

std::atomic<int> sRunning{0};
std::atomic<int> sMostAtOnce{0};
std::atomic<int> sCalls{0};

// A child test that lingers and counts the tests under way at once; it touches without
// contacts.
int countingIntersect(QocModelPair*, QocIntersectResult* r)
{
    const int now = ++sRunning;
    for (int seen = sMostAtOnce; now > seen && !sMostAtOnce.compare_exchange_weak(seen, now);) {
    }
    ++sCalls;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    r->contactCount = 0;
    r->groupCount = 0;
    --sRunning;
    return 1;
}

// Eight composites, each holding one child of the convex type (odd ones one level down, in
// a nested composite), each paired with a box or a convex-typed model; the others of the
// fast pairs are shared, so that several workers sweep the same model at once.
class QocCompositeThreaded : public FrameworkTest {
protected:
    static const QoI16 kBox = 2;
    static const QoI16 kConvex = 9;
    static const int kWorkers = 8;
    QoI16 savedConvexId = -1;
    struct Pose {
        QoMatrix4 tm;
    };
    std::vector<TestBox> shapes;
    std::vector<Pose> poses;
    std::vector<QocModelID> models;
    std::vector<QocCompositeModelID> composites;
    QoVector3 fast = {10.0, 0.0, 0.0}, still = {0.0, 0.0, 0.0}, none = {0.0, 0.0, 0.0};
    QocRequest request;
    QocIntersectThreadedData data = {};

    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerTestBox(kBox);
        registerTestBox(kConvex, "Convex");
        savedConvexId = gCxConvexTypeId;
        gCxConvexTypeId = kConvex;
        QocCompositeRegisterType();
        QocCompositeGenericRegisterInteractions();
        QocInteractions it;
        QocInteractionsInit(&it);
        it.intersectFn = countingIntersect;
        QocInteractionTableSetElement(kConvex, kBox, &it, nullptr);
        QocInteractionTableSetElement(kConvex, kConvex, &it, nullptr);
        QocRequestInit(&request);
        data.convexMutex = Bk::BkMutexCreate();
        data.fastMovingMutexGen = Bk::BkMutexCreate();
        data.responseMutex = Bk::BkMutexCreate();
        shapes.reserve(64);
        poses.reserve(64);
        sRunning = sMostAtOnce = sCalls = 0;
    }
    void TearDown() override
    {
        for (QocCompositeModelID c : composites)
            QocCompositeModelDestroy(c);
        for (QocModelID m : models)
            QocModelDestroy(m);
        Bk::BkMutexDestroy(data.convexMutex);
        Bk::BkMutexDestroy(data.fastMovingMutexGen);
        Bk::BkMutexDestroy(data.responseMutex);
        gCxConvexTypeId = savedConvexId;
        FrameworkTest::TearDown();
    }
    QocModelID model(QoI16 type, QoReal* v)
    {
        shapes.push_back(makeBox(type, 0.5, 0.5, 0.5));
        poses.emplace_back();
        setIdentity(poses.back().tm);
        QocModelID m = QocModelCreate(&shapes.back().header);
        QocModelSetTransformPtr(m, poses.back().tm);
        QocModelSetVelocityPtr(m, v, none, none);
        models.push_back(m);
        return m;
    }
    QocCompositeModelID composite(bool nested, QoReal* v)
    {
        poses.emplace_back();
        QoReal* rel = &poses.back().tm[0][0];
        setIdentity(poses.back().tm);
        QocCompositeModelID inner = QocCompositeModelCreate();
        composites.push_back(inner);
        QocCompositeModelAddElement(inner, model(kConvex, none), (QoMatrix4Ptr)rel);
        QocCompositeModelID top = inner;
        if (nested) {
            poses.emplace_back();
            setIdentity(poses.back().tm);
            QocModelSetTransformPtr(inner, poses.back().tm);
            top = QocCompositeModelCreate();
            composites.push_back(top);
            QocCompositeModelAddElement(top, inner, (QoMatrix4Ptr)rel);
        }
        poses.emplace_back();
        setIdentity(poses.back().tm);
        QocModelSetTransformPtr(top, poses.back().tm);
        QocModelSetVelocityPtr(top, v, none, none);
        QocCompositeModelBuild(top);
        return top;
    }
    /// Tests pair i forty times on worker i, all workers at once, each with its own result,
    /// pool and copy of the shared threaded data.
    void testOnEightWorkers(std::vector<QocModelPair>& pairs)
    {
        std::vector<QocIntersectThreadedData> perThread(kWorkers, data);
        std::vector<std::thread> threads;
        for (int i = 0; i < kWorkers; ++i)
            threads.emplace_back([&, i] {
                QoPool pool;
                QoPoolInit(&pool, 2, 16 * (int)sizeof(QocContact), 8);
                QocContact contacts[4];
                for (int k = 0; k < 40; ++k) {
                    QocIntersectResult r = {};
                    r.contacts = contacts;
                    r.contactMaxCount = 4;
                    r.contactPool = &pool;
                    r.threadedData = &perThread[i];
                    QocPathIntersect(&pairs[i], &r, 0.1);
                }
                QoPoolTerm(&pool);
            });
        for (std::thread& t : threads)
            t.join();
    }
};

// Workers 0-3 pair their composite with a box, 4-7 with a convex-typed model; of each four,
// the last two are fast and share one partner, the first two stand still.
TEST_F(QocCompositeThreaded, ConvexChildTestsNeverRunTogether)
{
    QocModelID fastBox = model(kBox, fast), fastConvex = model(kConvex, fast);
    fastBox->mFastMoving = fastConvex->mFastMoving = true;
    std::vector<QocModelPair> pairs(kWorkers);
    for (int i = 0; i < kWorkers; ++i) {
        const QoI16 type = i < 4 ? kBox : kConvex;
        const bool isFast = i % 4 >= 2;
        QocModelID other = isFast ? (type == kBox ? fastBox : fastConvex) : model(type, still);
        QocCompositeModelID c = composite(i % 2 == 1, still);
        QoReal lo[3], hi[3];
        QocModelGetAABB(c, lo, hi);
        QocModelGetAABB(other, lo, hi);
        memset(&pairs[i], 0, sizeof pairs[i]);
        QocModelPairReset(&pairs[i], other, c);
        QocHelloWithRequest(&pairs[i], &request);
        ASSERT_NE(pairs[i].m_intersectFn, nullptr) << i;
    }
    testOnEightWorkers(pairs);
    EXPECT_GT(sCalls.load(), 8 * 40 - 1);
    EXPECT_EQ(sMostAtOnce.load(), 1);

    // The swept pairs made each shared partner's mutex once: a second round keeps it.
    ASSERT_NE(fastBox->mMutex, nullptr);
    ASSERT_NE(fastConvex->mMutex, nullptr);
    Bk::BkMutex* boxMutex = fastBox->mMutex;
    Bk::BkMutex* convexMutex = fastConvex->mMutex;
    testOnEightWorkers(pairs);
    EXPECT_EQ(fastBox->mMutex, boxMutex);
    EXPECT_EQ(fastConvex->mMutex, convexMutex);
    EXPECT_EQ(sMostAtOnce.load(), 1);
    for (QocModelPair& p : pairs)
        QocGoodbye(&p);
}

} // namespace
