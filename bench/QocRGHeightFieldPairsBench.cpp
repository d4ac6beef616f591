// A sphere, a box, a capsule and a cylinder resting 0.01 deep on a seeded 256 × 256 vertex height
// field of unit cells, and a box over 1, 10² and 10⁴ cells (the last past the default buffer, so
// its first call doubles it), beside Bullet on the same shapes against a btHeightfieldTerrainShape
// of the same heights. Each Bullet pair's algorithm is found once and run every call into a
// btManifoldResult, emptied afterwards as for a fresh pair. Bullet splits each cell along the
// other diagonal than ours, which changes neither the work nor the depths on these gentle
// heights. An iteration is a batch of calls; "ratio" is our time over Bullet's. "rawContacts"
// counts the box's contacts before reduction (it grows with the footprint, as Bullet's
// "peerContacts" does not: Bullet's manifold keeps four).

#include "QoMessage.h"
#include "QoPool.h"
#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocSphere.h"
#include "terrain/QocRGHeightFieldContacts.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <random>
#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kGrid = 256;
const double kDepth = 0.01, kAmplitude = 0.3;

// Seeded gentle heights within ±kAmplitude: a sum of a few waves of random phase.
const std::vector<QoReal>& heights()
{
    static const std::vector<QoReal> h = [] {
        std::mt19937 rng(79);
        std::uniform_real_distribution<double> u(0.0, 2.0 * M_PI);
        const double px = u(rng), py = u(rng), pxy = u(rng);
        std::vector<QoReal> out((size_t)kGrid * kGrid);
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i)
                out[(size_t)i + (size_t)j * kGrid] = kAmplitude * (0.5 * sin(0.11 * i + px) + 0.3 * sin(0.07 * j + py) +
                                                                   0.2 * sin(0.05 * (i + j) + pxy));
        return out;
    }();
    return h;
}

double heightAt(int i, int j) { return heights()[(size_t)i + (size_t)j * kGrid]; }

enum Shape { kSphereShape, kBoxShape, kCapsuleShape, kCylinderShape };
const char* const kShapeNames[] = {"sphere", "box", "capsule", "cylinder"};

// Our pair: the shape resting on the field at (x, y), found through the table once.
struct OurFieldPair {
    std::vector<QoReal> h = heights();
    QoPool pool;
    OurPair pair;
    QocIntersectFn fn = nullptr;

    OurFieldPair(QocGeometryID shape, double x, double y, double lowest)
        : pair(shape, QocRGHeightFieldCreate(h.data(), nullptr, kGrid, kGrid, 1.0, 1.0, 0.0, 0.0), 8)
    {
        QoPoolInit(&pool, 2, 1024 * (int)sizeof(QocContact), 8);
        pair.result.contactPool = &pool;
        pair.request.contactMaxCount = 4;
        QoReal z;
        QocRGHeightFieldGetHeightAtLocal(pair.m2.mGeometry, x, y, &z);
        pose(pair.tm2, 0, 0, 1, 0, 0, 0, 0);
        pose(pair.tm1, 0, 0, 1, 0.3, x, y, z + lowest - kDepth);
        fn = QocInteractionTableGetElementPtr(shape->mID, QocRGHeightFieldGetTypeId())->interactions.intersectFn;
    }
    ~OurFieldPair()
    {
        QoPoolTerm(&pool);
        QocGeometryDestroy(pair.m1.mGeometry);
        QocGeometryDestroy(pair.m2.mGeometry);
    }
    int run()
    {
        fn(&pair.p, &pair.result);
        return pair.result.contactCount;
    }
};

void startLayer()
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocRGHeightFieldRegisterType();
    QocRGHeightFieldPrimitivesRegisterInteractions();
}

#ifdef BRAKAN_BENCH_BULLET
// Bullet's field of the same heights, centred on its bounds, placed where ours lies.
struct BulletField {
    std::vector<double> h = heights();
    btHeightfieldTerrainShape shape{kGrid, kGrid, h.data(), -1.0, 1.0, 2, false};
    QoMatrix4 tm;
    BulletField()
    {
        const double c = 0.5 * (kGrid - 1);
        pose(tm, 0, 0, 1, 0, c, c, 0);
    }
};

// Times ours beside Bullet's shape at the same pose on the same field.
void compareWithPeer(benchmark::State& state, int calls, const std::function<void()>& run, btCollisionShape* shape,
                     const QoMatrix4 tm)
{
    BulletField field;
    PeerPair peer(shape, tm, &field.shape, field.tm);
    int peerContacts = 0;
    const auto peerRun = [&] {
        for (int i = 0; i < calls; ++i)
            peerContacts = peer.run();
        benchmark::DoNotOptimize(peerContacts);
    };
    peerRun();
    state.counters["peerContacts"] = peerContacts;
    compare(state, calls, run, peerRun);
}
#endif

// One shape resting on the field; the ratio is ours over Bullet's.
void BM_HeightFieldPrimitive(benchmark::State& state)
{
    const int calls = 1000;
    startLayer();
    const int kind = (int)state.range(0);
    QocGeometryID g = kind == kSphereShape    ? QocSphereCreate(0.5)
                      : kind == kBoxShape     ? QocBoxCreate(1, 1, 1)
                      : kind == kCapsuleShape ? QocCapsuleCreate(0.4, 1.0)
                                              : QocCylinderCreate(0.5, 1.0);
    // The capsule lies on its side; the others stand.
    OurFieldPair ours(g, 100.3, 120.6, kind == kCapsuleShape ? 0.4 : 0.5);
    if (kind == kCapsuleShape) {
        QoMatrix4& tm = ours.pair.tm1;
        const double x = tm[3][0], y = tm[3][1], z = tm[3][2];
        pose(tm, 0, 1, 0, M_PI / 2, x, y, z);
    }
    state.SetLabel(kShapeNames[kind]);
    const auto run = [&] {
        for (int i = 0; i < calls; ++i)
            benchmark::DoNotOptimize(ours.run());
    };
    run();
    state.counters["contacts"] = ours.pair.result.contactCount;
#ifdef BRAKAN_BENCH_BULLET
    btSphereShape sphere(0.5);
    btBoxShape box(btVector3(0.5, 0.5, 0.5));
    btCapsuleShapeZ capsule(0.4, 1.0);
    btCylinderShapeZ cylinder(btVector3(0.5, 0.5, 0.5));
    btCollisionShape* shapes[] = {&sphere, &box, &capsule, &cylinder};
    compareWithPeer(state, calls, run, shapes[kind], ours.pair.tm1);
#else
    compare(state, calls, run, nullptr);
#endif
}
BENCHMARK(BM_HeightFieldPrimitive)
    ->Arg(kSphereShape)
    ->Arg(kBoxShape)
    ->Arg(kCapsuleShape)
    ->Arg(kCylinderShape)
    ->UseManualTime();

// A box of footprint side s over s² cells; the 10⁴-cell box fills the default buffer at its first
// call and runs on the doubled one afterwards (its "bufferSize" counter).
void BM_HeightFieldBoxFootprint(benchmark::State& state)
{
    startLayer();
    QoShow show = QoSetWarningShow([](int, const char*) {}); // the doublings' warnings
    gQocBoxRGHeightFieldContactBufferSize = 512;
    const int side = (int)state.range(0);
    const int calls = side >= 100 ? 2 : side >= 10 ? 100 : 1000;
    const double s = side - 0.1;
    OurFieldPair ours(QocBoxCreate(s, s, 1.0), 128.5, 128.5, 0.5);
    pose(ours.pair.tm1, 0, 0, 1, 0, 128.5, 128.5, ours.pair.tm1[3][2]);
    // The lowest point of the box's footprint sets its height.
    double lowest = 1e300;
    for (int j = 128 - side / 2; j <= 129 + side / 2; ++j)
        for (int i = 128 - side / 2; i <= 129 + side / 2; ++i)
            lowest = fmin(lowest, heightAt(i, j));
    ours.pair.tm1[3][2] = lowest + 0.5 - kDepth;
    const auto run = [&] {
        for (int i = 0; i < calls; ++i)
            benchmark::DoNotOptimize(ours.run());
    };
    {
        std::vector<QocContact> raw(1 << 20);
        QocIntersectResult r = ours.pair.result;
        r.contacts = raw.data();
        r.contactMaxCount = raw.size();
        BoxRGHeightFieldFn(&r, &ours.pair.m1, &ours.pair.m2, 0.001, nullptr);
        state.counters["rawContacts"] = r.contactCount;
    }
    // Warm: the buffer doubles until the box's raw contacts fit, then stays.
    for (int last = 0; last != gQocBoxRGHeightFieldContactBufferSize.load();) {
        last = gQocBoxRGHeightFieldContactBufferSize.load();
        ours.run();
    }
    state.counters["contacts"] = ours.pair.result.contactCount;
    state.counters["bufferSize"] = gQocBoxRGHeightFieldContactBufferSize.load();
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape box(btVector3(0.5 * s, 0.5 * s, 0.5));
    compareWithPeer(state, calls, run, &box, ours.pair.tm1);
#else
    compare(state, calls, run, nullptr);
#endif
    gQocBoxRGHeightFieldContactBufferSize = 512;
    QoSetWarningShow(show);
}
BENCHMARK(BM_HeightFieldBoxFootprint)->Arg(1)->Arg(10)->Arg(100)->UseManualTime();

} // namespace
