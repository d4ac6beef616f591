/*
 * Builds a scene of n pendulums once, outside the timed loop, and then times stepWorld on it, so
 * that each iteration starts from the state the last one left.
 */
#include <benchmark/benchmark.h>

#include "../tests/Qod/QodPendulumScene.h"
#include "Bk/BkFrame.h"

// One frame (kinematic update, step, integration) of n independent user-kind pendulums,
// with the solver serial (0) or threaded (1).
static void BM_QodWorldStepPendulums(benchmark::State& state)
{
    const int n = (int)state.range(0);
    Bk::BkFrame::instance();
    QodWorld* w = QodWorldCreate((unsigned)n, (unsigned)n);
    QodWorldSetGravity(w, 0, 0, -9.80665);
    QodWorldSetSolverThreaded(w, (int)state.range(1));
    double* lengths = (double*)QoMemoryAPI_create(sizeof(double) * (size_t)n);
    for (int i = 0; i < n; ++i) {
        double pivot[3] = {2.0 * i, 0, 0}, bob[3] = {2.0 * i + 0.5, 0, -1.0};
        addPendulum(w, pivot, bob, &lengths[i]);
    }
    for (auto _ : state)
        stepWorld(w);
    state.SetItemsProcessed(state.iterations() * n);
    // The world goes before the array, because each pendulum was given the address of a slot in
    // it.
    QodWorldDestroy(w);
    QoMemoryAPI_destroy(lengths);
}
BENCHMARK(BM_QodWorldStepPendulums)->Args({1, 0})->Args({100, 0})->Args({100, 1})->Args({1000, 0})->Args({1000, 1});
