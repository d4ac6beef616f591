// The pair dispatch runs once per colliding pair per step: QocIntersect on a registered
// pair against calling that pair's function directly, in the same run. What QocIntersect
// adds is the check for a cached function, the composite test and the stamping of the
// models into the contacts; the ratio counter states it.

#include "QocContact.h"
#include "QocFramework.h"
#include "QocGeometry.h"
#include "QocInteractions.h"
#include "QocModel.h"
#include "QocModelPair.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <math.h>

namespace {

// A ball of the benchmark's own: only its radius, centred on its frame's origin.
struct Ball {
    QocGeometry header;
    QoReal radius;
};

void ballDestroy(QocGeometryID) {}
void ballAABB(QocGeometryID g, const QoMatrix4 tm, QoReal lo[3], QoReal hi[3], QoReal bounds[6])
{
    const QoReal r = ((const Ball*)g)->radius;
    for (int i = 0; i < 3; ++i) {
        lo[i] = bounds[2 * i] = tm[3][i] - r;
        hi[i] = bounds[2 * i + 1] = tm[3][i] + r;
    }
}
void ballXYAABB(QocGeometryID, const QoMatrix4, QoReal[4]) {}
void ballBSphere(QocGeometryID g, QoReal c[3], QoReal* r)
{
    c[0] = c[1] = c[2] = 0.0;
    *r = ((const Ball*)g)->radius;
}
void ballMaximumPoint(QocGeometryID, const QoMatrix4, const QoReal[3], QoReal[3]) {}
QoI16 ballMass(QocGeometryID, QoMatrix4, QoReal[3][3], QoReal*) { return 0; }
QoBool ballPointInVolume(QocGeometryID, const QoMatrix4, const QoReal[3]) { return 0; }

// Ball against ball: one contact on the line of centres when they lie within the tolerance.
__attribute__((noinline)) int ballBall(QocModelPair* p, QocIntersectResult* r)
{
    const QocModel* m1 = p->model1;
    const QocModel* m2 = p->model2;
    const QoReal* c1 = m1->mGlobalTM[3];
    const QoReal* c2 = m2->mGlobalTM[3];
    const QoReal d[3] = {c1[0] - c2[0], c1[1] - c2[1], c1[2] - c2[2]};
    const QoReal len = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const QoReal r1 = ((const Ball*)m1->mGeometry)->radius, r2 = ((const Ball*)m2->mGeometry)->radius;
    const QoReal separation = len - r1 - r2;
    r->contactCount = 0;
    r->groupCount = 0;
    if (separation > m1->mPadding + m2->mPadding)
        return 0;
    if (r->contactMaxCount > 0 && p->request->contactMaxCount > 0 && len > 0.0) {
        QocContact& c = r->contacts[0];
        for (int i = 0; i < 3; ++i) {
            c.normal[i] = d[i] / len;
            c.position[i] = c2[i] + c.normal[i] * r2;
            r->normal[i] = c.normal[i];
        }
        c.separation = separation;
        c.dims = 0x0303;
        c.surfaceIndex = 1;
        c.indexElement1 = c.indexElement2 = -1;
        r->contactCount = 1;
    }
    return 1;
}

struct Scene {
    Ball balls[2];
    QoMatrix4 tms[2];
    QocModelID models[2];
    QocModelPair pair;
    QocContact contacts[4];
    QocIntersectResult result = {};

    Scene()
    {
        QocTerm();
        QocDefaultInit();
        QocGeometryRegisterType(kQocGeometrySphere, "Ball", ballDestroy, ballAABB, ballXYAABB, ballBSphere,
                                ballMaximumPoint, ballMass, ballPointInVolume);
        QocInteractions fns;
        QocInteractionsInit(&fns);
        fns.intersectFn = ballBall;
        QocInteractionTableSetElement(kQocGeometrySphere, kQocGeometrySphere, &fns, nullptr);
        for (int i = 0; i < 2; ++i) {
            QocGeometryInitObject(&balls[i].header, kQocGeometrySphere);
            balls[i].radius = 0.5;
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    tms[i][j][k] = j == k ? 1.0 : 0.0;
            tms[i][3][0] = 0.9 * i; // overlapping by 0.1
            models[i] = QocModelCreate(&balls[i].header);
            QocModelSetTransformPtr(models[i], tms[i]);
        }
        QocModelPairReset(&pair, models[0], models[1]);
        QocHello(&pair);
        result.contacts = contacts;
        result.contactMaxCount = 4;
    }
    ~Scene() { QocTerm(); }
};

void BM_PairFunctionDirect(benchmark::State& state)
{
    Scene s;
    QocIntersectFn fn = s.pair.m_intersectFn;
    benchmark::DoNotOptimize(fn);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn(&s.pair, &s.result));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PairFunctionDirect);

void BM_QocIntersect(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QocIntersect(&s.pair, &s.result));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QocIntersect);

// Both, interleaved in batches so that they share the machine's state; an iteration is one
// batch, its time QocIntersect's, and "ratio" is QocIntersect's total over the direct calls'.
void BM_QocIntersectOverDirect(benchmark::State& state)
{
    Scene s;
    QocIntersectFn fn = s.pair.m_intersectFn;
    benchmark::DoNotOptimize(fn);
    const int batch = 1000;
    double direct = 0.0, dispatched = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            benchmark::DoNotOptimize(fn(&s.pair, &s.result));
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            benchmark::DoNotOptimize(QocIntersect(&s.pair, &s.result));
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        direct += std::chrono::duration<double>(t1 - t0).count();
        dispatched += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["ratio"] = direct > 0.0 ? dispatched / direct : 0.0;
}
BENCHMARK(BM_QocIntersectOverDirect)->UseManualTime();

} // namespace
