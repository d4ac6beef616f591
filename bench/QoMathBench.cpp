// Cost of the per-body transform operations that run every step.

#include "Bk/BkTransform.h"
#include "QoMath.h"

#include <benchmark/benchmark.h>

#include <string.h>

namespace {

// Fills the caller's array in place, since an array parameter is passed as a pointer; the shift
// sits in row 3, here one unit along x.
void initialTransform(QoMatrix4 tm)
{
    // The size comes from the type because sizeof tm would give only a pointer's size here.
    memset(tm, 0, sizeof(QoMatrix4));
    QoMatrix4TMSetRotationFromEulerAngles(tm, 0.3, -0.2, 1.1);
    tm[3][0] = 1.0;
    tm[3][3] = 1.0;
}

void BM_UpdateFromVelocities(benchmark::State& state)
{
    QoMatrix4 tm, out;
    initialTransform(tm);
    const QoVector3 v = {1, 0, 0}, w = {0.1, 0.2, 0.3};
    for (auto _ : state) {
        // The result goes to out and tm is never fed back, so each iteration integrates the same
        // starting pose over 1/60.
        QoMatrix4TMUpdateFromVelocities(out, 0.0, 1.0 / 60, v, w, tm, nullptr);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_UpdateFromVelocities);

void BM_UpdateFromVelocitiesAndAcceler(benchmark::State& state)
{
    QoMatrix4 tm, out;
    initialTransform(tm);
    const QoVector3 v = {1, 0, 0}, a = {0, 0, -9.8}, w = {0.1, 0.2, 0.3}, alpha = {0, 1, 0};
    for (auto _ : state) {
        QoMatrix4TMUpdateFromVelocitiesAndAcceler(out, 1e-12, 1.0 / 60, v, a, w, alpha, tm);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_UpdateFromVelocitiesAndAcceler);

void BM_Compound(benchmark::State& state)
{
    QoMatrix4 b, c, out;
    initialTransform(b);
    initialTransform(c);
    for (auto _ : state) {
        // Both operands hold equal values but are separate arrays, and neither is the output.
        QoMatrix4TMCompound(out, b, c);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Compound);

void BM_BkTransformPostCompound(benchmark::State& state)
{
    Bk::BkTransform a(Bk::BkVector3(1, 2, 3), Bk::BkVector3(0.3, -0.2, 1.1),
                      Bk::BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static);
    // A copy taken before the loop, so the operand keeps the starting value while a is worked on.
    const Bk::BkTransform b = a;
    for (auto _ : state) {
        // The reported time covers this call and the next together.
        a.postCompound(b);
        a.postCompoundWithInverse(b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_BkTransformPostCompound);

} // namespace
