// Contact reduction runs for every pair every step. QocContactSimplify reduces 8, 48 and 400
// candidates of one contact patch to 4, beside Bullet's btPersistentManifold fed the same
// points (it keeps 4 by area) when Bullet is installed; "ratio" is the reduction's time over
// the manifold's, in the same run.
//
// A swept test of 20 sub-steps runs the pair's intersect function at each of them; its own
// work is the pose and box of each model per sub-step. "ratio" is the sweep's time over its
// 20 tests run one by one at the same poses, computed beforehand.

#include "QoMath.h"
#include "QocContact.h"
#include "QocFramework.h"
#include "QocGeometry.h"
#include "QocInteractions.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRequest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <math.h>
#include <random>
#include <string.h>
#include <vector>

#if BRAKAN_BENCH_BULLET
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// One patch: points scattered over a 1 × 1 face, penetrating up to 1 cm, normal +z.
struct Patch {
    std::vector<QocContact> candidates, scratch;
    QocContact out[4];
    QocRequest request;
    QocModelPair pair;
    QocIntersectResult result = {};

    explicit Patch(int n) : candidates((size_t)n), scratch((size_t)n)
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        for (QocContact& c : candidates) {
            QocContactInit(&c);
            c.position[0] = u(random);
            c.position[1] = u(random);
            c.normal[2] = 1.0;
            c.separation = -0.01 * u(random);
            c.dims = 0x0202;
        }
        QocRequestInit(&request);
        QocModelPairReset(&pair, nullptr, nullptr);
        pair.request = &request;
        result.pair = &pair;
        result.contacts = out;
        result.contactMaxCount = 4;
    }
    int reduce()
    {
        memcpy(scratch.data(), candidates.data(), sizeof(QocContact) * candidates.size());
        double n[3] = {0, 0, 1};
        return QocContactSimplify(n, scratch.data(), (int)scratch.size(), &result);
    }
};

void BM_QocContactSimplify(benchmark::State& state)
{
    Patch patch((int)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(patch.reduce());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QocContactSimplify)->Arg(8)->Arg(48)->Arg(400);

#if BRAKAN_BENCH_BULLET
// The manifold as a pair test feeds it: a point close to a cached one replaces it, others are
// added, and a full manifold keeps the four that span the largest area.
struct Manifold {
    btPersistentManifold manifold{nullptr, nullptr, 0, 0.01, 1e30};
    std::vector<btManifoldPoint> points;

    explicit Manifold(const Patch& patch)
    {
        for (const QocContact& c : patch.candidates) {
            const btVector3 onB(c.position[0], c.position[1], c.position[2]);
            const btVector3 normal(0, 0, 1);
            points.emplace_back(onB - normal * c.separation, onB, normal, c.separation);
        }
    }
    int feed()
    {
        manifold.clearManifold();
        for (const btManifoldPoint& p : points) {
            const int entry = manifold.getCacheEntry(p);
            if (entry >= 0)
                manifold.replaceContactPoint(p, entry);
            else
                manifold.addManifoldPoint(p);
        }
        return manifold.getNumContacts();
    }
};

void BM_BulletManifold(benchmark::State& state)
{
    Patch patch((int)state.range(0));
    Manifold m(patch);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.feed());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BulletManifold)->Arg(8)->Arg(48)->Arg(400);

// Both, interleaved in batches; an iteration is one batch of reductions.
void BM_QocContactSimplifyOverBullet(benchmark::State& state)
{
    Patch patch((int)state.range(0));
    Manifold m(patch);
    const int batch = 200;
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            benchmark::DoNotOptimize(m.feed());
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i)
            benchmark::DoNotOptimize(patch.reduce());
        const auto t2 = Clock::now();
        theirs += std::chrono::duration<double>(t1 - t0).count();
        ours += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
}
BENCHMARK(BM_QocContactSimplifyOverBullet)->Arg(8)->Arg(48)->Arg(400)->UseManualTime();
#endif

// ---------------------------------------------------------------------------
// Sweep

// A box of the benchmark's own whose world box has a margin of 0.1, over a slab whose top is
// z = 0: the boxes overlap all along the path while the box hovers 0.05 above the slab.
struct Block {
    QocGeometry header;
    QoReal half[3];
    QoReal margin;
};

void blockDestroy(QocGeometryID) {}
void blockAABB(QocGeometryID g, const QoMatrix4 tm, QoReal lo[3], QoReal hi[3], QoReal bounds[6])
{
    const Block* b = (const Block*)g;
    for (int j = 0; j < 3; ++j) {
        QoReal e = b->margin;
        for (int i = 0; i < 3; ++i)
            e += fabs(tm[i][j]) * b->half[i];
        lo[j] = bounds[2 * j] = tm[3][j] - e;
        hi[j] = bounds[2 * j + 1] = tm[3][j] + e;
    }
}
void blockXYAABB(QocGeometryID, const QoMatrix4, QoReal[4]) {}
void blockBSphere(QocGeometryID g, QoReal c[3], QoReal* r)
{
    const Block* b = (const Block*)g;
    c[0] = c[1] = c[2] = 0.0;
    *r = sqrt(b->half[0] * b->half[0] + b->half[1] * b->half[1] + b->half[2] * b->half[2]);
}
void blockMaximumPoint(QocGeometryID, const QoMatrix4, const QoReal[3], QoReal[3]) {}
QoI16 blockMass(QocGeometryID, QoMatrix4, QoReal[3][3], QoReal*) { return 0; }
QoBool blockPointInVolume(QocGeometryID, const QoMatrix4, const QoReal[3]) { return 0; }

// Block 1 against the slab's top face: the eight corners' heights, contacts for those within
// the tolerance, reduced.
__attribute__((noinline)) int blockOnSlab(QocModelPair* p, QocIntersectResult* r)
{
    const QocModel* m1 = p->model1;
    const Block* b = (const Block*)m1->mGeometry;
    const QoReal(*tm)[4] = m1->mGlobalTM;
    const QoReal top = p->model2->mGlobalTM[3][2] + ((const Block*)p->model2->mGeometry)->half[2];
    const QoReal tol = m1->mPadding + p->model2->mPadding;
    QocContact candidates[8];
    int n = 0;
    for (int k = 0; k < 8; ++k) {
        QoReal w[3];
        for (int j = 0; j < 3; ++j)
            w[j] = tm[3][j] + (k & 1 ? 1 : -1) * b->half[0] * tm[0][j] + (k & 2 ? 1 : -1) * b->half[1] * tm[1][j] +
                   (k & 4 ? 1 : -1) * b->half[2] * tm[2][j];
        const QoReal separation = w[2] - top;
        if (separation > tol)
            continue;
        QocContact& c = candidates[n++];
        QocContactInit(&c);
        memcpy(c.position, w, sizeof w);
        c.normal[2] = 1.0;
        c.separation = separation;
        c.dims = 0x0200;
    }
    r->contactCount = 0;
    r->groupCount = 0;
    if (n == 0)
        return 0;
    QoReal normal[3] = {0, 0, 1};
    QocContactSimplifyBufferToResult(normal, candidates, n, r);
    return 1;
}

struct SweepScene {
    Block block, slab;
    QoMatrix4 tm1, tm2;
    QoVector3 v = {10.0, 0.0, 0.0}, zero = {0.0, 0.0, 0.0};
    QocModelID m1, m2;
    QocRequest request;
    QocModelPair pair;
    QocContact contacts[4];
    QocIntersectResult result = {};
    QoReal savedFactor = gQocSubSteppingPenetrationFactor;

    SweepScene()
    {
        QocTerm();
        QocDefaultInit();
        QocGeometryRegisterType(kQocGeometryBox, "Block", blockDestroy, blockAABB, blockXYAABB, blockBSphere,
                                blockMaximumPoint, blockMass, blockPointInVolume);
        QocGeometryInitObject(&block.header, kQocGeometryBox);
        QocGeometryInitObject(&slab.header, kQocGeometryBox);
        block.half[0] = block.half[1] = block.half[2] = 0.5;
        block.margin = 0.1;
        slab.half[0] = 10.0, slab.half[1] = 10.0, slab.half[2] = 0.5;
        slab.margin = 0.0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                tm1[i][j] = tm2[i][j] = i == j ? 1.0 : 0.0;
        tm1[3][2] = 1.05; // 0.05 above the slab's top at z = 0.5
        m1 = QocModelCreate(&block.header);
        m2 = QocModelCreate(&slab.header);
        QocModelSetTransformPtr(m1, tm1);
        QocModelSetTransformPtr(m2, tm2);
        QocModelSetVelocityPtr(m1, v, zero, zero);
        m1->mFastMoving = true;
        QoReal lo[3], hi[3];
        QocModelGetAABB(m1, lo, hi);
        QocModelGetAABB(m2, lo, hi);
        QocRequestInit(&request);
        QocModelPairReset(&pair, m1, m2);
        pair.request = &request;
        pair.m_intersectFn = blockOnSlab;
        result.contacts = contacts;
        result.contactMaxCount = 4;
        // 20 sub-steps (10 m/s over 0.1 s, half extent 0.5, factor 0.1), every one examined.
        gQocSubSteppingPenetrationFactor = 0.0;
    }
    ~SweepScene()
    {
        gQocSubSteppingPenetrationFactor = savedFactor;
        QocTerm();
    }
    int sweep() { return QocPathIntersect(&pair, &result, 0.1); }
    // The same 20 tests at the same poses, computed beforehand.
    QoMatrix4 poses[20][2];
    void computePoses()
    {
        for (int i = 0; i < 20; ++i) {
            const QoReal t = i * 0.1 / 20;
            QoMatrix4TMUpdateFromVelocitiesAndLinearAccelAroundCOM(poses[i][0], 0.0001, t, v, zero, zero, tm1, nullptr,
                                                                   m1->mCOMOffset);
            QoMatrix4TMUpdateFromVelocitiesAndLinearAccelAroundCOM(poses[i][1], 0.0001, t, zero, zero, zero, tm2,
                                                                   nullptr, m2->mCOMOffset);
        }
    }
    int oneByOne()
    {
        int touch = 0;
        for (int i = 0; i < 20; ++i) {
            m1->mGlobalTM = poses[i][0];
            m2->mGlobalTM = poses[i][1];
            QocIntersect(&pair, &result);
            touch |= result.touch;
        }
        m1->mGlobalTM = tm1;
        m2->mGlobalTM = tm2;
        return touch;
    }
};

void BM_QocPathIntersect20SubSteps(benchmark::State& state)
{
    SweepScene s;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.sweep());
}
BENCHMARK(BM_QocPathIntersect20SubSteps);

void BM_QocPathIntersectOverTestsOneByOne(benchmark::State& state)
{
    SweepScene s;
    s.computePoses();
    const int batch = 200;
    double swept = 0.0, plain = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            benchmark::DoNotOptimize(s.oneByOne());
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i)
            benchmark::DoNotOptimize(s.sweep());
        const auto t2 = Clock::now();
        plain += std::chrono::duration<double>(t1 - t0).count();
        swept += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["ratio"] = plain > 0.0 ? swept / plain : 0.0;
}
BENCHMARK(BM_QocPathIntersectOverTestsOneByOne)->UseManualTime();

} // namespace
