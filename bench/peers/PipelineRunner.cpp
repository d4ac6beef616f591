#include "PipelineRunner.h"

#include "CompareRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace compare {

std::vector<PipelineEngine> pipelineEngines()
{
    std::vector<PipelineEngine> out;
#ifdef BRAKAN_COMPARE_LIBRARY
    addLibraryPipelineEngines(&out);
#endif
#ifdef BRAKAN_COMPARE_ODE
    addOdePipelineEngines(&out);
#endif
#ifdef BRAKAN_COMPARE_BULLET
    addBulletPipelineEngines(&out);
#endif
    return out;
}

namespace {

double largestDrift(const PipelineScene& scene, const std::vector<Pose>& poses)
{
    double largest = 0;
    for (size_t i = 0; i < scene.bodies.size(); ++i) {
        const ShapedBody& b = scene.bodies[i];
        if (b.mass <= 0)
            continue;
        double d2 = 0;
        for (int k = 0; k < 3; ++k)
            d2 += (poses[i].position[k] - b.rest[k]) * (poses[i].position[k] - b.rest[k]);
        if (std::isnan(d2))
            return d2; // a world that has come apart
        largest = std::max(largest, std::sqrt(d2));
    }
    return largest;
}

// A shot has tunnelled when it ends beyond the plane of its target's centre, x = 0.
int tunnelled(const PipelineScene& scene, const std::vector<Pose>& poses)
{
    int count = 0;
    for (size_t i = 0; i < scene.bodies.size(); ++i)
        if (scene.bodies[i].fastMoving && poses[i].position[0] > 0)
            ++count;
    return count;
}

} // namespace

PipelineMeasurement measurePipeline(const PipelineEngine& engine, const PipelineScene& scene, int threads, int runs)
{
    // The untimed run measures the quality figure; penetrations count over its
    // second half, once the bodies have landed.
    const int settledFrom = scene.steps / 2;
    std::vector<double> perStep;
    PipelineMeasurement m{};
    m.allocationsPerStep = -1;
    std::unique_ptr<PipelineSimulation> sim = engine.make(scene, threads);
    double deepest = 0, gap = 0;
    std::vector<Pose> poses;
    for (int i = 0; i < scene.steps; ++i) {
        sim->step();
        if (i >= settledFrom)
            deepest = std::max(deepest, sim->deepestPenetration());
        if (!scene.joints.empty()) {
            sim->poses(&poses);
            // A world that has come apart keeps its NaN.
            const double g = largestJointGap(scene, poses);
            if (!std::isnan(gap) && !(g <= gap))
                gap = g;
        }
    }
    sim->poses(&poses);
    switch (scene.quality) {
    case Quality::LargestDrift: m.quality = largestDrift(scene, poses); break;
    case Quality::TunnelledCount: m.quality = tunnelled(scene, poses); break;
    case Quality::LargestJointGap: m.quality = gap; break;
    case Quality::SpeedError:
        m.quality = std::fabs(sim->horizontalSpeed(1) - scene.targetSpeed) / scene.targetSpeed;
        break;
    default: m.quality = deepest; break;
    }
    // Each timed run is a block of steps that goes on from the settled world, where
    // every pool and scratch buffer has reached its working size, so its allocations
    // are the steady state's; a short case instead times its whole length from a
    // fresh world each run.
    const bool fresh = scene.timedBlock == 0;
    const int block = fresh ? scene.steps : scene.timedBlock;
    long allocated = 0, counted = 0;
    for (int run = 0; run < runs; ++run) {
        if (fresh) {
            // The old world goes first: the library's holds the process's one frame.
            sim.reset();
            sim = engine.make(scene, threads);
        }
        const long before = sim->allocations();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < block; ++i)
            sim->step();
        const auto stop = std::chrono::steady_clock::now();
        const long after = sim->allocations();
        perStep.push_back(std::chrono::duration<double, std::milli>(stop - start).count() / block);
        if (!fresh && before >= 0 && after >= 0) {
            allocated += after - before;
            counted += block;
        }
    }
    if (counted > 0)
        m.allocationsPerStep = double(allocated) / counted;
    m.msPerStep = median(&perStep);
    m.peakKiB = peakResidentKiB();
    return m;
}

} // namespace compare
