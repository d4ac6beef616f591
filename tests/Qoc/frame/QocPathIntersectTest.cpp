// Swept intersection, safe time and distance queries, with a pair function that records every
// pose it is shown: which sub-steps a sweep examines, with which request, and what it returns.

#include "Qoc/frame/QocTestTypes.h"
#include "QocComposite.h"
#include "QocContact.h"
#include "QocConvexMesh.h"
#include "QocPathIntersect.h"
#include "QocSpace.h"

#include "Bk/BkThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string.h>
#include <float.h>
#include <math.h>
#include <thread>
#include <vector>

namespace {

using namespace qoctest;

// What the recording pair function saw and how it answers.
struct Recorder {
    std::vector<QoReal> x;          ///< model 1's x at each call
    std::vector<uint64_t> requests; ///< the contactMaxCount of the request in use at each call
    bool touchAlways = false;       ///< touch at every call, not only where the boxes meet on x
    std::atomic<int> running{0};    ///< calls under way at once
    std::atomic<int> mostAtOnce{0};
    bool slow = false; ///< linger in the call, so that overlapping calls would meet
};

// Touches where the two boxes overlap on x at the poses it is shown, writing one contact
// there when the request and the result allow.
int recordingIntersect(QocModelPair* p, QocIntersectResult* r)
{
    Recorder* rec = (Recorder*)p->userData;
    const int now = ++rec->running;
    for (int seen = rec->mostAtOnce; now > seen && !rec->mostAtOnce.compare_exchange_weak(seen, now);) {
    }
    const TestBox* b1 = (const TestBox*)p->model1->mGeometry;
    const TestBox* b2 = (const TestBox*)p->model2->mGeometry;
    const QoReal x1 = p->model1->mGlobalTM[3][0], x2 = p->model2->mGlobalTM[3][0];
    if (!rec->slow) {
        rec->x.push_back(x1);
        rec->requests.push_back(p->request->contactMaxCount);
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const QoReal gap = fabs(x2 - x1) - b1->half[0] - b2->half[0];
    const int touch = rec->touchAlways || gap <= 0.0;
    r->contactCount = 0;
    r->groupCount = 0;
    if (touch && p->request->contactMaxCount > 0 && r->contactMaxCount > 0) {
        QocContact& c = r->contacts[0];
        QocContactInit(&c);
        c.position[0] = x1 + b1->half[0];
        c.normal[0] = -1.0;
        c.separation = gap;
        r->contactCount = 1;
    }
    --rec->running;
    return touch;
}

// A safe time the test sets.
QoReal sSafeTime = 0.0;
int fixedSafeTime(QocModelPair* p, QoReal, QocSafeTimeResult* r)
{
    r->pair = p;
    r->time = sSafeTime;
    return 1;
}

// A fast box of half extents 0.5 at the origin moving along +x, and a resting partner.
class QocSweep : public FrameworkTest {
protected:
    static const QoI16 kType = 2;
    TestBox box1 = {}, box2 = {};
    QoMatrix4 tm1, tm2;
    QoVector3 v1 = {10.0, 0.0, 0.0}, v2 = {0.0, 0.0, 0.0}, w1 = {0.0, 0.0, 0.0}, w2 = {0.0, 0.0, 0.0};
    QoVector3 a1 = {0.0, 0.0, 0.0}, a2 = {0.0, 0.0, 0.0};
    QocModelID m1 = nullptr, m2 = nullptr;
    QocModelPair pair;
    Recorder rec;
    QocContact contacts[4];
    QocIntersectResult result = {};
    QocRequest request;
    QocSpaceID space = nullptr;

    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerTestBox(kType);
        box1 = makeBox(kType, 0.5, 0.5, 0.5);
        box2 = makeBox(kType, 0.5, 0.5, 0.5);
        setIdentity(tm1);
        setIdentity(tm2);
        m1 = QocModelCreate(&box1.header);
        m2 = QocModelCreate(&box2.header);
        QocModelSetTransformPtr(m1, tm1);
        QocModelSetTransformPtr(m2, tm2);
        QocModelSetVelocityPtr(m1, v1, w1, a1);
        QocModelSetVelocityPtr(m2, v2, w2, a2);
        m1->mFastMoving = true;
        QocRequestInit(&request);
        QocModelPairReset(&pair, m1, m2);
        pair.request = &request;
        pair.userData = &rec;
        pair.m_intersectFn = recordingIntersect;
        result.contacts = contacts;
        result.contactMaxCount = 4;
    }
    void TearDown() override
    {
        if (space) {
            QocSpaceRemoveModel(m1);
            QocSpaceRemoveModel(m2);
            QocSpaceDestroy(space);
        }
        FrameworkTest::TearDown();
    }
    /// Places the partner and refreshes both models' bounds.
    void placePartner(QoReal x)
    {
        tm2[3][0] = x;
        refreshBounds();
    }
    void refreshBounds()
    {
        QoReal lo[3], hi[3];
        QocModelGetAABB(m1, lo, hi);
        QocModelGetAABB(m2, lo, hi);
    }
    /// Both models in a space as dynamic models, so that sweeps recompute their bounds.
    void intoSpace()
    {
        space = QocSpaceAxisSortCreate(QocAllAxes, 8, 8, false);
        ASSERT_TRUE(QocSpaceInsertModel(space, m1));
        ASSERT_TRUE(QocSpaceInsertModel(space, m2));
    }
    /// Freezes the partner in a space where it stands now: its bounds stay as they are.
    void freezePartner()
    {
        space = QocSpaceAxisSortCreate(QocAllAxes, 8, 8, false);
        ASSERT_TRUE(QocSpaceInsertModel(space, m2));
        ASSERT_TRUE(QocSpaceFreezeModel(m2));
    }
    /// The sub-step indices the pair function saw, for a sweep of n sub-steps over time.
    std::vector<int> indices(int n, QoReal time) const
    {
        std::vector<int> out;
        for (QoReal x : rec.x)
            out.push_back((int)lround(x / (v1[0] * time / n)));
        return out;
    }
};

TEST_F(QocSweep, PairsWithoutFastModelsAreTestedOnceWhereTheyStand)
{
    m1->mFastMoving = false;
    placePartner(0.9);
    EXPECT_EQ(QocPathIntersect(&pair, &result, 0.1), 1);
    EXPECT_EQ(rec.x, std::vector<QoReal>{0.0});
    EXPECT_EQ(result.touch, 1);
    EXPECT_EQ(result.safeTime, 0.0);
    ASSERT_EQ(result.contactCount, 1);
    EXPECT_EQ(contacts[0].model1, m1);
    EXPECT_EQ(contacts[0].model2, m2);

    pair.m_intersectFn = nullptr;
    result.touch = 1;
    EXPECT_EQ(QocPathIntersect(&pair, &result, 0.1), 0);
    EXPECT_EQ(result.touch, 0);
    EXPECT_EQ(result.contactCount, 0);
}

TEST_F(QocSweep, SubStepsCoverTheFastestPointsTravel)
{
    // n = (rotation speed + relative speed) · time / (half extent · factor), per axis.
    struct Case {
        const char* name;
        bool fast1, fast2;
        QoReal half2, w1z, a1x, factor;
        int n;
    } cases[] = {
        {"fast box, resting partner", true, false, 0.5, 0, 0, 0.1, 20}, // 10·0.1/(0.5·0.1)
        {"only the partner fast", false, true, 1.0, 0, 0, 0.1, 10},     // 10·0.1/(1·0.1)
        {"both fast", true, true, 1.0, 0, 0, 0.1, 40},                  // 10·0.1/(½·0.5·0.1)
        {"spinning", true, false, 0.5, 20, 0, 0.1, 40},                 // (0.5·20 + 10)·0.1/0.05
        {"accelerating", true, false, 0.5, 0, 100, 0.1, 30},            // (10 + 100·0.05)·0.1/0.05
        {"large factor", true, false, 0.5, 0, 0, 0.6, 3},               // 10·0.1/(0.5·0.6) = 3.3
        {"zero factor", true, false, 0.5, 0, 0, 0.0, kQocPathIntersectMaxSubSteps},
    };
    for (const Case& c : cases) {
        m1->mFastMoving = c.fast1;
        m2->mFastMoving = c.fast2;
        box2.half[0] = box2.half[1] = box2.half[2] = c.half2;
        w1[2] = c.w1z;
        a1[0] = c.a1x;
        placePartner(3.0);
        EXPECT_EQ(QocGetPathIntersectSubStep(m1, m2, 0.1, c.factor), c.n) << c.name;
    }
    // A model without size, or velocities that are not numbers, end at the cap; no motion needs
    // one sub-step whatever the size.
    box1.half[0] = box1.half[1] = box1.half[2] = 0.0;
    refreshBounds();
    EXPECT_EQ(QocGetPathIntersectSubStep(m1, m2, 0.1, 0.1), kQocPathIntersectMaxSubSteps);
    v1[0] = 0.0;
    w1[2] = 0.0;
    a1[0] = 0.0;
    EXPECT_EQ(QocGetPathIntersectSubStep(m1, m2, 0.1, 0.1), 1);
    v1[1] = NAN;
    EXPECT_EQ(QocGetPathIntersectSubStep(m1, m2, 0.1, 0.1), kQocPathIntersectMaxSubSteps);
    v1[1] = INFINITY;
    EXPECT_EQ(QocGetPathIntersectSubStep(m1, m2, 0.1, 0.1), kQocPathIntersectMaxSubSteps);
}

TEST_F(QocSweep, AFastBoxStopsAtTheFirstSubStepThatTouches)
{
    // The partner's face at 1.12: the mover's face reaches it at x = 0.62, within sub-step 13
    // of 20 (x = 13 · 0.05). Coarse strides of 5 see the boxes meet first at 15, walk back to
    // 11 and stop at 13, with the contacts there.
    intoSpace();
    placePartner(1.62);
    ASSERT_EQ(QocPathIntersect(&pair, &result, 0.1), 1);
    EXPECT_EQ(indices(20, 0.1), (std::vector<int>{15, 13}));
    EXPECT_EQ(rec.requests, (std::vector<uint64_t>{0, 4}));
    EXPECT_EQ(result.touch, 1);
    EXPECT_DOUBLE_EQ(result.safeTime, 13 * 0.1 / 20);
    ASSERT_EQ(result.contactCount, 1);
    EXPECT_DOUBLE_EQ(contacts[0].position[0], 13 * 0.05 + 0.5);
    EXPECT_EQ(contacts[0].model1, m1);
    // The transforms and the request are the pair's own again.
    EXPECT_EQ(m1->mGlobalTM, (QoMatrix4Ptr)tm1);
    EXPECT_EQ(m2->mGlobalTM, (QoMatrix4Ptr)tm2);
    EXPECT_EQ(pair.request, &request);
}

TEST_F(QocSweep, StridesFollowThePenetrationFactors)
{
    // The partner's bounds, taken where it overlaps the whole path and then held frozen: the
    // pair function sees every sub-step the sweep examines, and touches where the boxes meet
    // at the poses it is shown, x1 ≥ x2 − 1.
    placePartner(0.0);
    freezePartner();
    struct Case {
        QoReal factor;
        QoReal x2;
        std::vector<int> seen;
        int n;
    } cases[] = {
        // Default factors: k = ⌊(1/0.1)·0.5⌋ = 5; a touch at 10 (x1 = 0.5) walks back to 6.
        {0.1, 1.49, {0, 5, 10, 6, 7, 8, 9, 10}, 20},
        // No touch at all: every fifth.
        {0.1, 1000.0, {0, 5, 10, 15}, 20},
        // Above 0.5, k = 0: every sub-step.
        {0.6, 1000.0, {0, 1, 2}, 3},
    };
    for (const Case& c : cases) {
        rec.x.clear();
        request.maxPenetrationFactor = c.factor;
        tm2[3][0] = c.x2;
        QocPathIntersect(&pair, &result, 0.1);
        EXPECT_EQ(indices(c.n, 0.1), c.seen) << c.factor << " " << c.x2;
    }
}

TEST_F(QocSweep, AStartTimeSkipsTheSubStepsBeforeIt)
{
    request.maxPenetrationFactor = 0.2; // 10 sub-steps, strides of 2
    placePartner(0.0);
    freezePartner();
    tm2[3][0] = 1000.0; // frozen overlapping bounds, no touch
    ASSERT_EQ(QocGetPathIntersectSubStep(m1, m2, 0.1, 0.2), 10);
    QocGenericPathIntersectFn(&pair, &result, 0.1, 0.04);
    EXPECT_EQ(indices(10, 0.1), (std::vector<int>{4, 6, 8}));
}

TEST_F(QocSweep, ASafeTimeStartReturnsThatSubStepsContacts)
{
    // The safe time lands on sub-step 2 of 20, below the stride of 5: the probe there ran
    // without contacts, and the test runs again with the pair's own request.
    rec.touchAlways = true;
    placePartner(0.5);
    pair.m_safetimeFn = fixedSafeTime;
    sSafeTime = 2 * 0.1 / 20;
    EXPECT_EQ(QocGenericPathIntersectWithSafeTime(&pair, &result, 0.1), 1);
    EXPECT_EQ(indices(20, 0.1), (std::vector<int>{2, 2}));
    EXPECT_EQ(rec.requests, (std::vector<uint64_t>{0, 4}));
    ASSERT_EQ(result.contactCount, 1);
    EXPECT_DOUBLE_EQ(result.safeTime, sSafeTime);
    EXPECT_EQ(contacts[0].model2, m2);

    // No contact within the step: nothing is tested.
    rec.x.clear();
    sSafeTime = 0.0;
    pair.m_safetimeFn = [](QocModelPair*, QoReal, QocSafeTimeResult*) { return 0; };
    EXPECT_EQ(QocGenericPathIntersectWithSafeTime(&pair, &result, 0.1), 0);
    EXPECT_TRUE(rec.x.empty());
    EXPECT_EQ(result.contactCount, 0);
}

TEST_F(QocSweep, VelocitiesThatAreNotNumbersEndAtTheCap)
{
    // Poses that are not numbers compare as overlapping: the sweep tests its capped sub-steps
    // in strides and gives the pair its own transforms back.
    placePartner(0.0);
    freezePartner();
    tm2[3][0] = 1000.0; // no touch at the start
    v1[0] = NAN;
    w1[2] = INFINITY;
    QocPathIntersect(&pair, &result, 0.1);
    EXPECT_GT(rec.x.size(), 1u);
    EXPECT_LE(rec.x.size(), (size_t)kQocPathIntersectMaxSubSteps);
    EXPECT_EQ(m1->mGlobalTM, (QoMatrix4Ptr)tm1);
    EXPECT_EQ(pair.request, &request);
    EXPECT_LE(result.contactCount, 1);
}

TEST_F(QocSweep, SafeTimeNeedsAFunctionAndVelocities)
{
    QocSafeTimeResult r = {nullptr, -1.0};
    EXPECT_EQ(QocSafeTime(&pair, 0.25, &r), 0);
    EXPECT_EQ(r.time, 0.25);
    pair.m_safetimeFn = fixedSafeTime;
    sSafeTime = 0.125;
    EXPECT_EQ(QocSafeTime(&pair, 0.25, &r), 1);
    EXPECT_EQ(r.time, 0.125);
    m2->angularVelocity = nullptr;
    r.time = -1.0;
    EXPECT_EQ(QocSafeTime(&pair, 0.25, &r), 1);
    EXPECT_EQ(r.time, 0.25);
}

TEST_F(QocSweep, IntersectAtMovesTheModelsForOneTest)
{
    placePartner(0.9);
    EXPECT_EQ(QocIntersectAt(&pair, &result, 0.02), 1);
    ASSERT_EQ(rec.x.size(), 1u);
    EXPECT_DOUBLE_EQ(rec.x[0], v1[0] * 0.02);
    EXPECT_EQ(result.safeTime, 0.02);
    EXPECT_EQ(m1->mGlobalTM, (QoMatrix4Ptr)tm1);
    EXPECT_EQ(tm1[3][0], 0.0);
}

// Distances: the function of a registered order runs on the models in that order.
QocModelID sDistanceModel1 = nullptr;
void recordingDistance(QocModelPair* p, QocDistanceResult* r)
{
    sDistanceModel1 = p->model1;
    r->distanceLB = r->distanceUB = 1.5;
}

TEST_F(QocSweep, DistanceQueriesPutTheModelsInTheRegisteredOrder)
{
    registerTestBox(3, "Other");
    TestBox other = makeBox(3, 1, 1, 1);
    QocModelID m3 = QocModelCreate(&other.header);
    QocModelSetTransformPtr(m3, tm2);
    QocInteractions fns;
    QocInteractionsInit(&fns);
    QocInteractionTableSetElement(3, kType, &fns, nullptr); // written for (Other, box)
    QocInteractionTableRegisterDistanceFn(3, kType, recordingDistance);
    QocModelPair p;
    QocModelPairReset(&p, m1, m3);
    QocDistanceResult r = {};
    EXPECT_EQ(QocDistance(&p, &r), 1);
    EXPECT_EQ(sDistanceModel1, m3);
    EXPECT_EQ(p.model1, m3);
    EXPECT_EQ(r.pair, &p);
    EXPECT_EQ(r.distanceLB, 1.5);

    // Without functions both bounds are the largest double.
    QocModelPair q;
    QocModelPairReset(&q, m1, m2);
    EXPECT_EQ(QocDistance(&q, &r), 0);
    EXPECT_EQ(r.distanceLB, DBL_MAX);
    EXPECT_EQ(r.distanceUB, DBL_MAX);
    QocDistanceRequest request;
    QocDistanceRequestInit(&request);
    EXPECT_EQ(request.min, 0.0);
    EXPECT_EQ(request.max, DBL_MAX);
    EXPECT_EQ(QocApproximateDistance(&q, &request, &r), 0);
    QocModelDestroy(m3);
}

// Threaded sweeps work on copies of their models: what they write stays private, and the real
// models are stamped into the contacts.
class QocPathIntersectThreaded : public QocSweep {
protected:
    QocIntersectThreadedData data = {};
    void SetUp() override
    {
        QocSweep::SetUp();
        data.convexMutex = Bk::BkMutexCreate();
        data.fastMovingMutexGen = Bk::BkMutexCreate();
        data.responseMutex = Bk::BkMutexCreate();
    }
    void TearDown() override
    {
        Bk::BkMutexDestroy(data.convexMutex);
        Bk::BkMutexDestroy(data.fastMovingMutexGen);
        Bk::BkMutexDestroy(data.responseMutex);
        QocSweep::TearDown();
    }
    /// Tests pair i twenty times on thread i, all threads at once, each with its own result
    /// and a copy of the shared threaded data.
    void testEachPairOnItsOwnThread(std::vector<QocModelPair>& pairs)
    {
        const size_t n = pairs.size();
        std::vector<QocContact> buffers(n * 4);
        std::vector<QocIntersectThreadedData> perThread(n, data);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < n; ++i)
            threads.emplace_back([&, i] {
                for (int k = 0; k < 20; ++k) {
                    QocIntersectResult r = {};
                    r.contacts = &buffers[4 * i];
                    r.contactMaxCount = 4;
                    r.threadedData = &perThread[i];
                    QocPathIntersect(&pairs[i], &r, 0.1);
                }
            });
        for (std::thread& t : threads)
            t.join();
    }
};

TEST_F(QocPathIntersectThreaded, SweepsLeaveTheRealModelsUntouched)
{
    intoSpace();
    placePartner(1.62);
    QoReal bounds1[6], bounds2[6];
    memcpy(bounds1, m1->mBounds, sizeof bounds1);
    memcpy(bounds2, m2->mBounds, sizeof bounds2);
    result.threadedData = &data;
    ASSERT_EQ(QocPathIntersect(&pair, &result, 0.1), 1);
    EXPECT_EQ(indices(20, 0.1), (std::vector<int>{15, 13}));
    EXPECT_EQ(memcmp(bounds1, m1->mBounds, sizeof bounds1), 0);
    EXPECT_EQ(memcmp(bounds2, m2->mBounds, sizeof bounds2), 0);
    EXPECT_EQ(m1->mGlobalTM, (QoMatrix4Ptr)tm1);
    EXPECT_EQ(pair.model1, m1);
    EXPECT_EQ(pair.model2, m2);
    ASSERT_EQ(result.contactCount, 1);
    EXPECT_EQ(contacts[0].model1, m1);
    EXPECT_EQ(contacts[0].model2, m2);
    EXPECT_EQ(m1->mMutex, nullptr);
}

TEST_F(QocPathIntersectThreaded, PairsThatShareAFastModelSweepAtOnce)
{
    // Eight partners in a row, each swept against the one fast model on its own thread.
    intoSpace();
    const int kThreads = 8;
    std::vector<TestBox> partners(kThreads, makeBox(kType, 0.5, 0.5, 0.5));
    struct Pose {
        QoMatrix4 tm;
    };
    std::vector<Pose> tms(kThreads);
    std::vector<QocModelID> models(kThreads);
    std::vector<QocModelPair> pairs(kThreads);
    std::vector<Recorder> recorders(kThreads);
    refreshBounds();
    for (int i = 0; i < kThreads; ++i) {
        setIdentity(tms[i].tm);
        tms[i].tm[3][0] = 1.62 - 0.05 * i;
        models[i] = QocModelCreate(&partners[i].header);
        QocModelSetTransformPtr(models[i], tms[i].tm);
        ASSERT_TRUE(QocSpaceInsertModel(space, models[i]));
        QocModelPairReset(&pairs[i], m1, models[i]);
        pairs[i].request = &request;
        pairs[i].userData = &recorders[i];
        pairs[i].m_intersectFn = recordingIntersect;
    }
    std::vector<std::thread> threads;
    std::vector<QocContact> buffers(kThreads * 4);
    std::vector<QocIntersectResult> results(kThreads);
    std::vector<QocIntersectThreadedData> perThread(kThreads, data);
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            QocIntersectResult& r = results[i];
            r = {};
            r.contacts = &buffers[4 * i];
            r.contactMaxCount = 4;
            r.threadedData = &perThread[i];
            QocPathIntersect(&pairs[i], &r, 0.1);
        });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        // Partner i is reached at x = 0.62 − 0.05·i, within sub-step 13 − i.
        EXPECT_DOUBLE_EQ(results[i].safeTime, (13 - i) * 0.005) << i;
        ASSERT_EQ(results[i].contactCount, 1) << i;
        EXPECT_EQ(buffers[4 * i].model1, m1);
        EXPECT_EQ(buffers[4 * i].model2, models[i]);
        QocSpaceRemoveModel(models[i]);
        QocModelDestroy(models[i]);
    }
}

TEST_F(QocPathIntersectThreaded, ConvexPairsNeverRunTogether)
{
    // A test type stands for the convex mesh.
    const QoI16 convexId = 9;
    registerTestBox(convexId, "Convex");
    const QoI16 saved = gCxConvexTypeId;
    gCxConvexTypeId = convexId;
    const int kThreads = 8;
    std::vector<TestBox> hulls(kThreads, makeBox(convexId, 0.5, 0.5, 0.5));
    std::vector<QocModelID> models(kThreads);
    std::vector<QocModelPair> pairs(kThreads);
    Recorder shared;
    shared.slow = true;
    m1->mFastMoving = false;
    for (int i = 0; i < kThreads; ++i) {
        models[i] = QocModelCreate(&hulls[i].header);
        QocModelSetTransformPtr(models[i], tm2);
        QocModelPairReset(&pairs[i], m1, models[i]);
        pairs[i].request = &request;
        pairs[i].userData = &shared;
        pairs[i].m_intersectFn = recordingIntersect;
    }
    testEachPairOnItsOwnThread(pairs);
    EXPECT_EQ(shared.mostAtOnce.load(), 1);
    for (QocModelID m : models)
        QocModelDestroy(m);
    gCxConvexTypeId = saved;
}

// Counts the calls under way at once and lingers, so that calls allowed to overlap would meet.
int overlapCountingIntersect(QocModelPair* p, QocIntersectResult* r)
{
    Recorder* rec = (Recorder*)p->userData;
    const int now = ++rec->running;
    for (int seen = rec->mostAtOnce; now > seen && !rec->mostAtOnce.compare_exchange_weak(seen, now);) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    r->contactCount = 0;
    r->groupCount = 0;
    --rec->running;
    return 0;
}

TEST_F(QocPathIntersectThreaded, CompositesHoldingAConvexMeshNeverRunTogether)
{
    // A composite's child tests reach the convex code too: a composite with a convex child,
    // one level down or two, takes the convex lock for its whole pair.
    const QoI16 convexId = 9;
    registerTestBox(convexId, "Convex");
    const QoI16 saved = gCxConvexTypeId;
    gCxConvexTypeId = convexId;
    const int kThreads = 8;
    std::vector<TestBox> hulls(kThreads, makeBox(convexId, 0.5, 0.5, 0.5));
    std::vector<QocModelID> hullModels(kThreads), inner(kThreads), outer(kThreads);
    std::vector<QocModelPair> pairs(kThreads);
    QoMatrix4 rel;
    setIdentity(rel);
    Recorder shared;
    m1->mFastMoving = false;
    for (int i = 0; i < kThreads; ++i) {
        hullModels[i] = QocModelCreate(&hulls[i].header);
        inner[i] = QocCompositeModelCreate();
        ASSERT_NE(inner[i], nullptr);
        QocCompositeModelAddElement(inner[i], hullModels[i], rel);
        // Odd threads nest the composite once more, as a hole of the outer one.
        outer[i] = inner[i];
        if (i % 2) {
            outer[i] = QocCompositeModelCreate();
            QocCompositeModelAddElementHole(outer[i], inner[i], rel);
        }
        QocModelSetTransformPtr(outer[i], tm2);
        QocModelPairReset(&pairs[i], m1, outer[i]);
        pairs[i].request = &request;
        pairs[i].userData = &shared;
        pairs[i].m_intersectFn = overlapCountingIntersect;
    }
    testEachPairOnItsOwnThread(pairs);
    EXPECT_EQ(shared.mostAtOnce.load(), 1);
    for (int i = 0; i < kThreads; ++i) {
        if (outer[i] != inner[i])
            QocCompositeModelDestroy(outer[i]);
        QocCompositeModelDestroy(inner[i]);
        QocModelDestroy(hullModels[i]);
    }
    gCxConvexTypeId = saved;
}

} // namespace
