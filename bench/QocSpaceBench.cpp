// The sort-and-sweep space on slowly moving boxes, one refresh and pair delivery per step,
// beside Bullet's incremental sort-and-sweep (bt32BitAxisSweep3) and its dynamic-tree broad
// phase (btDbvtBroadphase) fed the same boxes, when Bullet is built in. Each peer's benchmark
// states its time per step as a ratio to the space's ("ratio_to_space"), and every run checks
// that it finds the same pairs as a brute-force overlap test.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <math.h>
#include <random>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

#include "Bk/BkFrame.h"
#include "QoPool.h"
#include "QocModelPair.h"
#include "QocSpace.h"
#include "cx/CxSpace.h"

#if BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#endif

namespace {

/// Unit cubes drifting at constant speed in a cube they bounce off, dense enough that a box
/// has about one neighbour. The speed is set by the per cent of markers (box faces) that
/// pass a neighbouring marker on their axis each step: markers are extent / (2n) apart.
struct DriftingBoxes {
    std::vector<double> box; // min x, y, z, max x, y, z per box
    std::vector<double> velocity;
    double extent;

    DriftingBoxes(int n, int crossingPerCent) : box(6 * n), velocity(3 * n), extent(cbrt(n * 8.0 / 1.5))
    {
        std::mt19937 rng(1000 + n);
        const double spacing = extent / (2.0 * n);
        const double top = 2.0 * crossingPerCent / 100.0 * spacing; // mean speed crossingPerCent·spacing
        std::uniform_real_distribution<double> pos(0.0, extent - 1.0), speed(-top, top);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) {
                box[6 * i + k] = pos(rng);
                box[6 * i + k + 3] = box[6 * i + k] + 1.0;
                velocity[3 * i + k] = speed(rng);
            }
    }
    int count() const { return (int)velocity.size() / 3; }
    void step()
    {
        for (int i = 0; i < count(); ++i)
            for (int k = 0; k < 3; ++k) {
                double& v = velocity[3 * i + k];
                double* b = &box[6 * i];
                if ((b[k] + v < 0.0) || (b[k + 3] + v > extent))
                    v = -v;
                b[k] += v;
                b[k + 3] += v;
            }
    }
    bool overlap(int i, int j) const
    {
        const double* a = &box[6 * i];
        const double* b = &box[6 * j];
        for (int k = 0; k < 3; ++k)
            if (a[k] > b[k + 3] || b[k] > a[k + 3])
                return false;
        return true;
    }
    /// Overlapping pairs, by sweeping the boxes sorted on x.
    long bruteForcePairs() const
    {
        std::vector<int> order(count());
        for (int i = 0; i < count(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](int a, int b) { return box[6 * a] < box[6 * b]; });
        long pairs = 0;
        for (size_t a = 0; a < order.size(); ++a)
            for (size_t b = a + 1; b < order.size() && box[6 * order[b]] <= box[6 * order[a] + 3]; ++b)
                pairs += overlap(order[a], order[b]);
        return pairs;
    }
};

void storedBox(QocModelID m, QoReal lo[3], QoReal hi[3], QoReal)
{
    const double* b = (const double*)m->mBody;
    for (int k = 0; k < 3; ++k)
        lo[k] = b[k], hi[k] = b[k + 3];
}

/// A space holding one model per box, boxing each from the box array.
struct SpaceScene {
    QoPool pool = {};
    QocSpaceID space = nullptr;
    std::vector<QocModelID> models;
    QocModelPairContainer* container = QocModelPairContainerCreate(1024);

    SpaceScene(DriftingBoxes& boxes, bool multithreaded)
    {
        const int n = boxes.count();
        QoPoolInit(&pool, n + 1, (int)sizeof(QocModel), 0);
        space = QocSpaceAxisSortCreate(QocAllAxes, n + 1, 4 * n, false);
        QocSpaceSetAABBFn(space, storedBox);
        space->mMultithreaded = multithreaded;
        for (int i = 0; i < n; ++i) {
            QocModelID m = QocModelCreateInPool(nullptr, &pool);
            m->mBody = &boxes.box[6 * i];
            QocSpaceInsertModel(space, m);
            models.push_back(m);
        }
    }
    ~SpaceScene()
    {
        QocModelPairContainerDestroy(container);
        QocSpaceDestroy(space);
        QoPoolTerm(&pool);
    }
    /// One step of a universe's broad phase: refresh, close the phase, deliver every pair
    /// into the container, open the next phase. Returns the live pairs delivered.
    long step()
    {
        QocSpacePathUpdateAll(space, 1.0 / 60.0);
        QocSpaceEndChanges(space);
        QocSpacePairIterator iter;
        QocSpacePairIteratorBegin(space, &iter);
        long live = 0;
        int more;
        do {
            QocModelPairContainerReset(container);
            more = QocSpaceGetPairsIncludingFrozen(space, &iter, container);
            live += QocModelPairContainerGetHelloCount(container) + QocModelPairContainerGetStayingCount(container) +
                    QocModelPairContainerGetFrozenCount(container);
        } while (more);
        QocSpaceBeginChanges(space);
        return live;
    }
};

/// Every benchmark checks its pairs after the warm-up, when all have the same boxes (the
/// "pairs" counter), and again after its timed steps.
bool checkPairs(benchmark::State& state, long found, const DriftingBoxes& boxes, bool warmedUp)
{
    if (warmedUp)
        state.counters["pairs"] = (double)found;
    if (found == boxes.bruteForcePairs())
        return true;
    state.SkipWithError("pair count differs from the brute-force count");
    return false;
}

// Seconds per step of the space for each scene, for the peers' ratios.
double& spaceSecondsPerStep(const benchmark::State& state)
{
    static double sSeconds[4] = {0.0, 0.0, 0.0, 0.0};
    return sSeconds[(state.range(0) >= 10000 ? 2 : 0) + (state.range(1) > 50 ? 1 : 0)];
}
const int kWarmUp = 10;

double secondsPerStep(const benchmark::State& state, double seconds)
{
    return state.iterations() ? seconds / (double)state.iterations() : 0.0;
}

template <class F> double timedSteps(benchmark::State& state, F step)
{
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds;
}

// Arguments: boxes, per cent of markers passing a neighbour per step.
#define DRIFTING_SCENES ->Args({1000, 3})->Args({10000, 3})->Args({10000, 300})->Unit(benchmark::kMicrosecond)

/// Runs one serial or threaded space over the scene; its seconds per step.
double runSpace(benchmark::State& state, bool multithreaded)
{
    DriftingBoxes boxes((int)state.range(0), (int)state.range(1));
    SpaceScene scene(boxes, multithreaded);
    long live = 0;
    for (int i = 0; i < kWarmUp; ++i)
        boxes.step(), live = scene.step();
    if (!checkPairs(state, live, boxes, true))
        return 0.0;
    const double seconds = timedSteps(state, [&] {
        boxes.step();
        live = scene.step();
    });
    checkPairs(state, live, boxes, false);
    return secondsPerStep(state, seconds);
}

void BM_SpaceDriftingBoxes(benchmark::State& state) { spaceSecondsPerStep(state) = runSpace(state, false); }
BENCHMARK(BM_SpaceDriftingBoxes) DRIFTING_SCENES;

#if BRAKAN_BENCH_BULLET

/// One of Bullet's broad phases with one proxy per box.
struct BulletScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btBroadphaseInterface* broadphase;
    std::vector<btBroadphaseProxy*> proxies;

    BulletScene(btBroadphaseInterface* b, const DriftingBoxes& boxes) : broadphase(b)
    {
        for (int i = 0; i < boxes.count(); ++i) {
            const double* x = &boxes.box[6 * i];
            proxies.push_back(broadphase->createProxy(btVector3(x[0], x[1], x[2]), btVector3(x[3], x[4], x[5]),
                                                      BOX_SHAPE_PROXYTYPE, (void*)(intptr_t)i, 1, -1, &dispatcher));
        }
        broadphase->calculateOverlappingPairs(&dispatcher);
    }
    ~BulletScene()
    {
        for (btBroadphaseProxy* p : proxies)
            broadphase->destroyProxy(p, &dispatcher);
        delete broadphase;
    }
    void step(const DriftingBoxes& boxes)
    {
        for (size_t i = 0; i < proxies.size(); ++i) {
            const double* x = &boxes.box[6 * i];
            broadphase->setAabb(proxies[i], btVector3(x[0], x[1], x[2]), btVector3(x[3], x[4], x[5]), &dispatcher);
        }
        broadphase->calculateOverlappingPairs(&dispatcher);
    }
    /// Reported pairs whose boxes overlap exactly: the axis sweep quantises its boxes outwards
    /// and the tree fattens its leaves, so both may report a few near misses besides.
    long exactPairs(const DriftingBoxes& boxes)
    {
        btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        long exact = 0;
        for (int i = 0; i < cache->getNumOverlappingPairs(); ++i)
            exact += boxes.overlap((int)(intptr_t)pairs[i].m_pProxy0->m_clientObject,
                                   (int)(intptr_t)pairs[i].m_pProxy1->m_clientObject);
        return exact;
    }
};

void runBullet(benchmark::State& state, btBroadphaseInterface* broadphase, DriftingBoxes& boxes)
{
    BulletScene scene(broadphase, boxes);
    for (int i = 0; i < kWarmUp; ++i)
        boxes.step(), scene.step(boxes);
    state.counters["reported"] = (double)scene.broadphase->getOverlappingPairCache()->getNumOverlappingPairs();
    if (!checkPairs(state, scene.exactPairs(boxes), boxes, true))
        return;
    const double seconds = timedSteps(state, [&] {
        boxes.step();
        scene.step(boxes);
    });
    // The space's time per step over the peer's: at most 1.5 is the space's target against
    // the axis sweep.
    const double space = spaceSecondsPerStep(state);
    if (space > 0.0)
        state.counters["space_over_peer"] = space / secondsPerStep(state, seconds);
    checkPairs(state, scene.exactPairs(boxes), boxes, false);
}

void BM_Bullet32BitAxisSweep3DriftingBoxes(benchmark::State& state)
{
    DriftingBoxes boxes((int)state.range(0), (int)state.range(1));
    const btScalar e = (btScalar)boxes.extent;
    runBullet(state, new bt32BitAxisSweep3(btVector3(-1, -1, -1), btVector3(e + 1, e + 1, e + 1), boxes.count() + 1),
              boxes);
}
BENCHMARK(BM_Bullet32BitAxisSweep3DriftingBoxes) DRIFTING_SCENES;

void BM_BulletDbvtDriftingBoxes(benchmark::State& state)
{
    DriftingBoxes boxes((int)state.range(0), (int)state.range(1));
    runBullet(state, new btDbvtBroadphase(), boxes);
}
BENCHMARK(BM_BulletDbvtDriftingBoxes) DRIFTING_SCENES;

#endif

// The threaded refresh on 8 threads, as a ratio to the serial space above.
void BM_SpaceDriftingBoxesThreaded(benchmark::State& state)
{
    Bk::BkFrame::instance()->setMaxThreadCount(8);
    const double seconds = runSpace(state, true);
    const double serial = spaceSecondsPerStep(state);
    if (serial > 0.0 && seconds > 0.0)
        state.counters["threaded_over_serial"] = seconds / serial;
    Bk::BkFrame::release();
}
BENCHMARK(BM_SpaceDriftingBoxesThreaded) DRIFTING_SCENES;

// Inserting one model into a space of 10,000 and removing it again (the removal visits every
// occupied slot), with the phase that reports its pair closed and reopened.
void BM_SpaceInsertRemoveOne(benchmark::State& state)
{
    DriftingBoxes boxes(10000, 3);
    SpaceScene scene(boxes, false);
    scene.step();
    double extra[6];
    for (int k = 0; k < 3; ++k)
        extra[k] = boxes.box[k] + 0.5, extra[k + 3] = extra[k] + 1.0; // on box 0
    QocModelID m = QocModelCreateInPool(nullptr, &scene.pool);
    m->mBody = extra;
    for (auto _ : state) {
        QocSpaceInsertModel(scene.space, m);
        QocSpaceRemoveModel(m);
        QocSpaceEndChanges(scene.space);
        QocSpaceBeginChanges(scene.space);
    }
}
BENCHMARK(BM_SpaceInsertRemoveOne)->Unit(benchmark::kMicrosecond);

} // namespace
