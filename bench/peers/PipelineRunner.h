#ifndef BRAKAN_PIPELINE_RUNNER_H
#define BRAKAN_PIPELINE_RUNNER_H

// The interface every engine's whole-pipeline runner gives the comparison
// driver, and the one measuring loop they all go through.

#include "CompareScene.h"
#include "PipelineScene.h"

#include <memory>
#include <string>
#include <vector>

namespace compare {

/// One engine's world of shaped bodies built from a case.
class PipelineSimulation {
public:
    virtual ~PipelineSimulation() = default;
    /// Advances the world by the case's time step: collision, contacts, solve, integration.
    virtual void step() = 0;
    /// Reads every body's pose, in case order.
    virtual void poses(std::vector<Pose>* out) const = 0;
    /// The deepest contact penetration of the last step, metres.
    virtual double deepestPenetration() const = 0;
    /// The speed of a body in the horizontal plane, m/s.
    virtual double horizontalSpeed(int body) const = 0;
    /// System allocations made so far by the engine, or -1 when not counted.
    virtual long allocations() const { return -1; }
};

struct PipelineEngine {
    std::string name;         // used on the command line and in the table
    std::string settings;     // what is measured, in words
    bool continuous;          // runs the cases that need continuous collision detection
    std::vector<int> threads; // thread counts for threaded cases
    std::unique_ptr<PipelineSimulation> (*make)(const PipelineScene& scene, int threads);
};

/// Engines compiled into this program.
std::vector<PipelineEngine> pipelineEngines();

void addLibraryPipelineEngines(std::vector<PipelineEngine>* out);
void addOdePipelineEngines(std::vector<PipelineEngine>* out);
void addBulletPipelineEngines(std::vector<PipelineEngine>* out);

struct PipelineMeasurement {
    double msPerStep;          // median over the timed runs
    double quality;            // the case's quality figure over the untimed run
    double allocationsPerStep; // steady-state system allocations per step, -1 when not counted
    long peakKiB;              // peak resident memory of the measuring process
};

/// Runs the case once untimed for its quality figure, then times `runs` blocks of
/// its timed steps going on from there (or, for a short case, `runs` whole runs
/// from a fresh world each), timing only the steps.
PipelineMeasurement measurePipeline(const PipelineEngine& engine, const PipelineScene& scene, int threads, int runs);

} // namespace compare

#endif
