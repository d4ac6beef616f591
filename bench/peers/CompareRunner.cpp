#include "CompareRunner.h"

#include <algorithm>
#include <chrono>
#include <sys/resource.h>

namespace compare {

std::vector<Engine> engines()
{
    std::vector<Engine> out;
#ifdef BRAKAN_COMPARE_LIBRARY
    addLibraryEngines(&out);
#endif
#ifdef BRAKAN_COMPARE_ODE
    addOdeEngines(&out);
#endif
#ifdef BRAKAN_COMPARE_BULLET
    addBulletEngines(&out);
#endif
    return out;
}

Measurement measure(const Engine& engine, const Scene& scene, int threads, int runs)
{
    // Allocations are counted over the second half of a run, when every pool
    // and scratch buffer has reached its working size.
    const int steadyFrom = scene.steps / 2;
    std::vector<double> perStep;
    Measurement m{};
    m.allocationsPerStep = -1;
    for (int run = 0; run <= runs; ++run) {
        std::unique_ptr<Simulation> sim = engine.make(scene, threads);
        long before = -1;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < scene.steps; ++i) {
            if (i == steadyFrom) before = sim->allocations();
            sim->step();
        }
        const auto stop = std::chrono::steady_clock::now();
        const long after = sim->allocations();
        if (run == 0) continue; // warm-up
        perStep.push_back(std::chrono::duration<double, std::milli>(stop - start).count() / scene.steps);
        std::vector<Pose> poses;
        sim->poses(&poses);
        m.largestGap = largestJointGap(scene, poses);
        if (before >= 0 && after >= 0) m.allocationsPerStep = double(after - before) / (scene.steps - steadyFrom);
    }
    std::sort(perStep.begin(), perStep.end());
    const size_t n = perStep.size();
    m.msPerStep = n % 2 ? perStep[n / 2] : 0.5 * (perStep[n / 2 - 1] + perStep[n / 2]);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    m.peakKiB = usage.ru_maxrss;
    return m;
}

} // namespace compare
