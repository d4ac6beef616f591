// The bridge's threaded pair tests seen by a host: when a batch goes to the pool, where and
// in which order outcomes arrive, overruns and buffer growth, changing thread counts, and
// results that do not depend on the thread count.

#include "Bk/BkBridge.h"
#include "Bk/BkIntersect.h"
#include "Bk/BkIntersectResult.h"
#include "BkGroundScene.h"
#include "MessageCapture.h"
#include "QocContact.h"
#include "QocTriangleList.h"

#include <string.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Bk;

namespace {

const char* const kThreadedInfo = "BkBridge::handleCollisions running in threaded mode.\n";

// Records where and in which order outcomes arrive, and whether two calls overlapped.
struct Witness : BkUniverse::IntersectSubscriber {
    void notifyDisjoint(BkUniverse::eIntersectEventType t, BkIntersectResult* r) override { add(t, r); }
    void notifyIntersect(BkUniverse::eIntersectEventType t, BkIntersectResult* r, BkDynamicsResponseInput*) override
    {
        add(t, r);
    }
    void add(BkUniverse::eIntersectEventType t, BkIntersectResult* r)
    {
        if (busy.exchange(true))
            overlapped = true;
        BkPart *a = nullptr, *b = nullptr;
        r->getEntityPair(&a, &b);
        parts.push_back(a == ground ? b : a);
        types.push_back(t);
        if (std::this_thread::get_id() != host)
            ++onWorkers;
        if (query)
            BkIntersect::intersect(a == ground ? b : a, nullptr, true);
        busy = false;
    }
    std::thread::id host = std::this_thread::get_id();
    std::atomic<bool> busy{false};
    bool overlapped = false;
    int onWorkers = 0;
    bool query = false;
    BkPart* ground = nullptr;
    std::vector<BkPart*> parts;
    std::vector<int> types;
};

class BridgeThreads : public GroundScene {
protected:
    void SetUp() override
    {
        GroundScene::SetUp();
        universe->setAutoSleep(false);
        universe->setCollisionMultithreaded(true);
        witness.ground = ground;
    }
    void TearDown() override
    {
        if (listening)
            for (BkUniverse::eIntersectEventType e : {BkUniverse::kEventFirst, BkUniverse::kEventActive})
                universe->removeIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, e, &witness);
        GroundScene::TearDown();
    }
    // n resting boxes in a row, 2 m apart: n box-ground pairs.
    std::vector<BkPart*> row(int n)
    {
        std::vector<BkPart*> made;
        for (int i = 0; i < n; ++i)
            made.push_back(box(2.0 * i, 0, 0.49));
        return made;
    }
    void listen()
    {
        for (BkUniverse::eIntersectEventType e : {BkUniverse::kEventFirst, BkUniverse::kEventActive})
            universe->addIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, e, &witness, 0);
        listening = true;
    }
    static int count(const MessageCapture& c, const char* text)
    {
        int n = 0;
        for (const MessageCapture::Message& m : c.infos)
            n += m.text == text ? 1 : 0;
        return n;
    }
    // Each part's outcomes per step: exactly one for every resting box.
    void expectOncePerStep(const std::vector<BkPart*>& boxes, int steps)
    {
        std::map<BkPart*, int> n;
        for (BkPart* p : witness.parts)
            ++n[p];
        for (BkPart* p : boxes)
            EXPECT_EQ(n[p], steps);
    }
    Witness witness;
    bool listening = false;
};

TEST_F(BridgeThreads, NineStartingPairsGoToThePoolAndArriveOnTheHostInPairOrder)
{
    frame->setMaxThreadCount(4);
    // Serial order of the outcomes, from a run on the host thread.
    std::vector<BkPart*> boxes = row(8);
    listen();
    {
        MessageCapture capture;
        steps(2);
        EXPECT_EQ(count(capture, kThreadedInfo), 0);
    }
    boxes.push_back(box(16, 0, 0.49));
    universe->setCollisionIntersectMultithreaded(false);
    steps(1);
    witness.parts.clear();
    steps(2);
    const std::vector<BkPart*> serial = witness.parts;
    universe->setCollisionIntersectMultithreaded(true);
    witness.parts.clear();
    MessageCapture capture;
    steps(2);
    EXPECT_EQ(count(capture, kThreadedInfo), 1);
    EXPECT_EQ(witness.parts, serial);
    EXPECT_EQ(witness.onWorkers, 0);
    EXPECT_FALSE(witness.overlapped);
}

// Four contacts a pair, eight a buffer: a unit's outcomes outgrow the room it starts with,
// and still arrive on the host thread in the serial order.
TEST_F(BridgeThreads, FullUnitsKeepTheirOutcomesForTheHostInPairOrder)
{
    frame->setMaxThreadCount(4);
    universe->setContactBufferSize(8, 2);
    const std::vector<BkPart*> boxes = row(16);
    listen();
    MessageCapture quiet; // the buffers' growth is reported
    universe->setCollisionIntersectMultithreaded(false);
    steps(1); // the pairs start
    witness.parts.clear();
    steps(1);
    const std::vector<BkPart*> serial = witness.parts;
    universe->setCollisionIntersectMultithreaded(true);
    witness.parts.clear();
    steps(3);
    EXPECT_EQ(witness.onWorkers, 0);
    EXPECT_FALSE(witness.overlapped);
    expectOncePerStep(boxes, 3);
    ASSERT_EQ(witness.parts.size(), 3 * serial.size());
    for (size_t i = 0; i < witness.parts.size(); ++i)
        EXPECT_EQ(witness.parts[i], serial[i % serial.size()]) << i;
}

TEST_F(BridgeThreads, GrowingABufferInAWorkerKeepsEveryOutcome)
{
    frame->setMaxThreadCount(4);
    universe->setContactBufferSize(4, 2);
    const std::vector<BkPart*> boxes = row(12);
    listen();
    MessageCapture capture;
    steps(2);
    EXPECT_TRUE(capture.fatals.empty());
    bool grew = false;
    for (const MessageCapture::Message& m : capture.warnings)
        grew = grew || m.text.find("ContactBuffer size has been increased to 8") != std::string::npos;
    EXPECT_TRUE(grew);
    EXPECT_FALSE(witness.overlapped);
    expectOncePerStep(boxes, 2);
    unsigned int size = 0, buffers = 0;
    universe->getContactBufferSize(size, buffers);
    EXPECT_EQ(size, 8u);
}

TEST_F(BridgeThreads, ThreadCountsChangeBetweenStepsAndZeroRunsOnTheHost)
{
    frame->setMaxThreadCount(2);
    BkUniverse* made = new BkUniverse(200, 1000, nullptr);
    frame->addUniverse(made);
    made->setCollisionMultithreaded(true);
    made->setAutoSleep(false);
    BkPart* floor = new BkPart();
    floor->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
    floor->setControl(BkPart::kControlStatic);
    made->addPart(floor);
    for (int i = 0; i < 20; ++i)
        box(2.0 * i, 3, 0.49, made);
    const std::vector<BkPart*> boxes = row(20);
    listen();
    int stepsRun = 0;
    for (int t : {8, 16, 2, 0}) {
        frame->setMaxThreadCount(t);
        steps(2);
        stepsRun += 2;
    }
    expectOncePerStep(boxes, stepsRun);
    EXPECT_EQ(witness.onWorkers, 0);
}

TEST_F(BridgeThreads, APoolWithoutWorkersLeavesTheBatchToTheHost)
{
    frame->setMaxThreadCount(0);
    frame->getThreadPool(); // made with no worker
    frame->setMaxThreadCount(4);
    const std::vector<BkPart*> boxes = row(12);
    listen();
    steps(2);
    expectOncePerStep(boxes, 2);
}

TEST_F(BridgeThreads, QueriesFromHandOnsNeitherAssertNorChangeTheStep)
{
    // The same scene with and without a query from every outcome: positions after three steps.
    std::vector<double> heights[2];
    for (int withQueries = 0; withQueries < 2; ++withQueries) {
        if (withQueries) {
            TearDown();
            SetUp();
        }
        frame->setMaxThreadCount(4);
        universe->setContactBufferSize(8, 2);
        const std::vector<BkPart*> boxes = row(16);
        witness.query = withQueries == 1;
        witness.parts.clear();
        witness.onWorkers = 0;
        listen();
        MessageCapture capture;
        steps(3);
        EXPECT_TRUE(capture.fatals.empty());
        EXPECT_EQ(witness.onWorkers, 0);
        EXPECT_FALSE(witness.overlapped);
        expectOncePerStep(boxes, 3);
        for (BkPart* b : boxes)
            heights[withQueries].push_back(b->getPosition()[2]);
    }
    EXPECT_EQ(heights[0], heights[1]);
}

// A pair test's scratch triangle list names the worker that runs it, so that a triangle-list
// generator reading per-thread caches takes its own worker's; outside threaded work it
// names none (-1). Heard for every outcome: the list's index and the worker's id.
TEST_F(BridgeThreads, EachWorkersScratchListNamesThatWorker)
{
    struct Ids : BkUniverse::IntersectSubscriber {
        void notifyDisjoint(BkUniverse::eIntersectEventType, BkIntersectResult* r) override { add(r); }
        void notifyIntersect(BkUniverse::eIntersectEventType, BkIntersectResult* r, BkDynamicsResponseInput*) override
        {
            add(r);
        }
        void add(BkIntersectResult* r)
        {
            const QocIntersectResult* q = r->getQocIntersectResult();
            seen.push_back({q->userTriangleList ? q->userTriangleList->cacheIndex : -2,
                            q->threadedData ? q->threadedData->threadID : -1});
        }
        std::vector<std::pair<int, int>> seen; // (the list's index, the worker)
    } ids;
    for (BkUniverse::eIntersectEventType e : {BkUniverse::kEventFirst, BkUniverse::kEventActive})
        universe->addIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, e, &ids, 0);
    frame->setMaxThreadCount(2);
    row(20);
    steps(2);
    std::set<int> workers;
    for (const auto& s : ids.seen) {
        EXPECT_EQ(s.first, s.second);
        workers.insert(s.second);
    }
    EXPECT_EQ(workers, (std::set<int>{0, 1}));

    universe->setCollisionIntersectMultithreaded(false);
    ids.seen.clear();
    steps(1);
    ASSERT_FALSE(ids.seen.empty());
    for (const auto& s : ids.seen)
        EXPECT_EQ(s, std::make_pair(-1, -1));
    universe->getBridge()->removeAllIntersectSubscriber();
}

// The bodies' transforms after each step, and the contact count of each step.
struct Trace {
    std::vector<double> transforms;
    std::vector<int> contacts;
};

// A scene to run: a stack, a heap or a grid of boxes, its steps, and the room of the
// bridge's buffers (0: the universe's defaults). In the grid every box touches the ground and
// its neighbours in a row, so a box's pairs fall to different units. Small contact buffers make the
// units fill their outcomes' contact room; a small pair capacity, grown once the first batch
// overflows, makes them fill their outcome arrays.
struct Scene {
    enum Layout { kStack, kHeap, kGrid } layout;
    int steps;
    unsigned int bufferContacts;
    int pairCapacity;
};

class BridgeThreadsBitIdentity : public GroundScene {
protected:
    Trace run(int threads, bool batching, const Scene& scene)
    {
        TearDown();
        SetUp();
        frame->setMaxThreadCount(threads > 0 ? threads : 1);
        BkUniverse* u = universe;
        if (scene.pairCapacity > 0) {
            u = new BkUniverse(400, scene.pairCapacity, nullptr);
            frame->addUniverse(u);
            BkPart* floor = new BkPart();
            floor->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
            floor->setControl(BkPart::kControlStatic);
            u->addPart(floor);
        }
        u->setAutoSleep(false);
        u->setCollisionMultithreaded(threads > 0);
        u->setDynamicsMultithreaded(threads > 0);
        u->setPartPairContactMergingEnabled(batching);
        if (scene.bufferContacts > 0)
            u->setContactBufferSize(scene.bufferContacts, 2);
        std::vector<BkPart*> bodies;
        if (scene.layout == Scene::kHeap) {
            for (int k = 0; k < 100; ++k)
                bodies.push_back(box(1.1 * (k % 5) + 0.01 * k, 1.1 * ((k / 5) % 5), 0.5 + 1.05 * (k / 25), u));
        } else if (scene.layout == Scene::kGrid) {
            // Rows of four boxes side by side, each row a partition of its own.
            for (int k = 0; k < 160; ++k)
                bodies.push_back(box(0.999 * (k % 4) + 5.0 * ((k / 4) % 8), 3.0 * (k / 32), 0.499 + 0.3 * (k % 3), u));
        } else {
            for (int k = 0; k < 10; ++k)
                bodies.push_back(box(0, 0, 0.5 + 1.001 * k, u));
        }
        Trace t;
        MessageCapture quiet; // the buffers' growth is reported
        for (int s = 0; s < scene.steps; ++s) {
            frame->step();
            int n = 0;
            for (auto it = u->dynamicsContactBegin(); it != u->dynamicsContactEnd(); ++it)
                ++n;
            t.contacts.push_back(n);
        }
        for (BkPart* p : bodies) {
            const double* m = reinterpret_cast<const double*>(&p->getTransform());
            t.transforms.insert(t.transforms.end(), m, m + 16);
        }
        return t;
    }
};

TEST_F(BridgeThreadsBitIdentity, ResultsDoNotDependOnTheThreadCount)
{
    for (const Scene& scene : {Scene{Scene::kStack, 600, 0, 0}, Scene{Scene::kHeap, 200, 0, 0},
                               Scene{Scene::kGrid, 60, 8, 0}, Scene{Scene::kGrid, 60, 0, 100}}) {
        const std::string name = std::string(scene.layout == Scene::kStack  ? "stack"
                                             : scene.layout == Scene::kHeap ? "heap"
                                                                            : "grid") +
                                 " buffer " + std::to_string(scene.bufferContacts) + " pairs " +
                                 std::to_string(scene.pairCapacity);
        for (bool batching : {false, true}) {
            const Trace serial = run(0, batching, scene);
            for (int threads : {1, 2, 4, 8}) {
                const Trace threaded = run(threads, batching, scene);
                ASSERT_EQ(threaded.transforms.size(), serial.transforms.size());
                EXPECT_EQ(memcmp(threaded.transforms.data(), serial.transforms.data(),
                                 serial.transforms.size() * sizeof(double)),
                          0)
                    << name << " batching " << batching << " threads " << threads;
                EXPECT_EQ(threaded.contacts, serial.contacts)
                    << name << " batching " << batching << " threads " << threads;
            }
        }
    }
}

} // namespace
