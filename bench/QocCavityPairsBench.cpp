// The box, capsule and cylinder inside a cylinder hole with its +H end open, posed about the
// rim of the opening so that the rim searches run, beside the same object's test against a
// box in the same poses (box-box, box-capsule, box-cylinder). The two interleave in batches;
// an iteration is one batch of the cavity pair, and the "ratio" counter is the cavity pair's
// total time over the box pair's (below 1: the cavity pair is faster).

#include "QocBoxCapsulePairs.h"
#include "QocFramework.h"
#include "QocHolePairs.h"
#include "QocPrimitives.h"

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#endif
#include "QocBenchCompare.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <random>
#include <string.h>
#include <vector>

namespace {

typedef int (*IntersectFn)(QocModelPair*, QocIntersectResult*);

/// One model pair of a fixed first geometry and a moving second one, with its result.
struct Bench {
    QoMatrix4 tm1, tm2;
    QocModel m1, m2;
    QocModelPair pair;
    QocRequest request;
    QocContact contacts[16];
    QocIntersectResult result;
    QoPool pool;

    Bench(QocGeometryID a, QocGeometryID b)
    {
        memset(tm1, 0, sizeof tm1);
        for (int i = 0; i < 4; ++i)
            tm1[i][i] = 1;
        memcpy(tm2, tm1, sizeof tm1);
        memset(&m1, 0, sizeof m1);
        memset(&m2, 0, sizeof m2);
        m1.mGeometry = a;
        m2.mGeometry = b;
        m1.mGlobalTM = tm1;
        m2.mGlobalTM = tm2;
        m1.mPadding = m2.mPadding = 0.001;
        QocModelPairReset(&pair, &m1, &m2);
        QocRequestInit(&request);
        pair.request = &request;
        QoPoolInit(&pool, 1, 32 * (int)sizeof(QocContact), 8);
        memset(&result, 0, sizeof result);
        result.pair = &pair;
        result.contacts = contacts;
        result.contactMaxCount = 16;
        result.contactPool = &pool;
    }
    ~Bench() { QoPoolTerm(&pool); }
};

/// Poses about the rim of the +H opening of a hole of radius 1 and half height 1: tilted up
/// to 40 degrees from upright, centred between radii 0.6 and 1 and heights 0.6 and 1.2.
std::vector<std::vector<double>> rimPoses(int n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> az(0, 2 * M_PI), tilt(0, 0.7), rad(0.6, 1.0), z(0.6, 1.2);
    std::vector<std::vector<double>> poses;
    for (int i = 0; i < n; ++i) {
        const double a = az(rng), t = tilt(rng), b = az(rng), r = rad(rng);
        // The axis tilted by t towards azimuth b; the cross axes completed around it.
        const double u[3] = {sin(t) * cos(b), sin(t) * sin(b), cos(t)};
        double x[3] = {cos(t) * cos(b), cos(t) * sin(b), -sin(t)};
        const double y[3] = {u[1] * x[2] - u[2] * x[1], u[2] * x[0] - u[0] * x[2], u[0] * x[1] - u[1] * x[0]};
        poses.push_back({x[0], x[1], x[2], y[0], y[1], y[2], u[0], u[1], u[2], r * cos(a), r * sin(a), z(rng)});
    }
    return poses;
}

void place(QoMatrix4 tm, const std::vector<double>& p)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j)
            tm[i][j] = p[3 * i + j];
        tm[i][3] = i == 3 ? 1.0 : 0.0;
    }
}

void cavityVsBox(benchmark::State& state, QocGeometryID (*make)(), IntersectFn cavity, IntersectFn box)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocGeometryID object = make(), objectForBox = make();
    QocGeometryID hole = QocCylinderHoleCreate(1, 2);
    ((QocCylinderHole*)hole)->mFlags = QocCylinderHoleFlagZp;
    QocGeometryID solid = QocBoxCreate(2, 2, 2);
    {
        Bench inHole(hole, object), onBox(solid, objectForBox);
        const std::vector<std::vector<double>> poses = rimPoses(256);
        int64_t contacts = 0, tests = 0;
        const auto batch = [&](Bench& b, IntersectFn fn, bool count) {
            for (const auto& p : poses) {
                place(b.tm2, p);
                b.result.contactCount = b.result.groupCount = 0;
                benchmark::DoNotOptimize(fn(&b.pair, &b.result));
                if (count)
                    contacts += b.result.contactCount, ++tests;
            }
        };
        qocbench::compare(
            state, (int)poses.size(), [&] { batch(inHole, cavity, true); }, [&] { batch(onBox, box, false); });
        state.counters["contacts/test"] = tests ? (double)contacts / (double)tests : 0.0;
    }
    QocGeometryDestroy(hole);
    QocGeometryDestroy(solid);
    QocGeometryDestroy(object);
    QocGeometryDestroy(objectForBox);
    QocTerm();
}

void BM_QocCylinderHoleBox(benchmark::State& state)
{
    cavityVsBox(
        state, [] { return QocBoxCreate(0.6, 0.4, 0.8); }, QocCylinderHoleBoxIntersect, QocBoxBoxIntersect);
}
BENCHMARK(BM_QocCylinderHoleBox)->UseManualTime();

void BM_QocCylinderHoleCapsule(benchmark::State& state)
{
    cavityVsBox(
        state, [] { return QocCapsuleCreate(0.2, 1.0); }, QocCylinderHoleCapsuleIntersect, QocBoxCapsuleIntersect);
}
BENCHMARK(BM_QocCylinderHoleCapsule)->UseManualTime();

void BM_QocCylinderHoleCylinder(benchmark::State& state)
{
    cavityVsBox(
        state, [] { return QocCylinderCreate(0.3, 1.0); }, QocCylinderHoleCylinderIntersect, QocBoxCylinderIntersect);
}
BENCHMARK(BM_QocCylinderHoleCylinder)->UseManualTime();

} // namespace
