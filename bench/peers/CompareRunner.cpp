/*
 * Gathers the engines selected by build macros and benchmarks one of them on one scene. Engines
 * are reached only through their factory pointer and the Simulation interface, so the same loop
 * serves them all. Pose and solver readbacks stay in a separate pass from the clocked steps, which
 * keeps their cost out of the timing. The per-run times are then reduced to a median.
 */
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
    // -1 marks a figure as not available; it stays unless a run below overwrites it.
    m.allocationsPerStep = -1;
    m.softenedShare = -1;
    m.unconvergedShare = -1;
    m.largestViolation = -1;
    for (int run = 0; run <= runs; ++run) {
        std::unique_ptr<Simulation> sim = engine.make(scene, threads);
        if (run == 0) {
            // The untimed run measures accuracy: the gap after the last step alone is
            // chaotic, so every step's gaps count.
            std::vector<Pose> poses;
            SolverHealth health;
            bool healthRead = true;
            double gapSum = 0;
            for (int i = 0; i < scene.steps; ++i) {
                sim->step();
                sim->poses(&poses);
                double sum, largest;
                jointGaps(scene, poses, &sum, &largest);
                gapSum += sum;
                m.largestGap = std::max(m.largestGap, largest);
                // The call stands left of && so that it still runs after an earlier step returned
                // false.
                healthRead = sim->addSolverHealth(&health) && healthRead;
            }
            m.meanGap = scene.joints.empty() ? 0 : gapSum / (double(scene.steps) * scene.joints.size());
            if (healthRead) {
                m.largestViolation = health.largestViolation;
                // Skips both a count of 0, which would divide by zero, and -1 for uncounted
                // solves.
                if (health.solves > 0) {
                    m.softenedShare = double(health.softened) / health.solves;
                    m.unconvergedShare = double(health.unconverged) / health.solves;
                }
            }
            continue;
        }
        long before = -1;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < scene.steps; ++i) {
            // With 600 steps the count is read before step 300, so the difference covers the last
            // 300 steps.
            if (i == steadyFrom)
                before = sim->allocations();
            sim->step();
        }
        const auto stop = std::chrono::steady_clock::now();
        const long after = sim->allocations();
        perStep.push_back(std::chrono::duration<double, std::milli>(stop - start).count() / scene.steps);
        // Each timed run overwrites this figure, so the last one is reported.
        if (before >= 0 && after >= 0)
            m.allocationsPerStep = double(after - before) / (scene.steps - steadyFrom);
    }
    m.msPerStep = median(&perStep);
    // The peak covers the whole process so far, including the untimed run.
    m.peakKiB = peakResidentKiB();
    return m;
}

double median(std::vector<double>* values)
{
    std::sort(values->begin(), values->end());
    const size_t n = values->size();
    // An even count averages the middle two: 1, 2, 4, 10 gives 3.
    return n % 2 ? (*values)[n / 2] : 0.5 * ((*values)[n / 2 - 1] + (*values)[n / 2]);
}

long peakResidentKiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace compare
