#ifndef BRAKAN_COMPARE_RUNNER_H
#define BRAKAN_COMPARE_RUNNER_H

// The interface every engine's runner gives the comparison driver, and the
// one measuring loop they all go through.

#include "CompareScene.h"

#include <memory>
#include <string>
#include <vector>

namespace compare {

/// One engine's world built from a scene.
class Simulation {
public:
    virtual ~Simulation() = default;
    /// Advances the world by the scene's time step.
    virtual void step() = 0;
    /// Reads every body's pose, in scene order.
    virtual void poses(std::vector<Pose>* out) const = 0;
    /// System allocations made so far through the engine's memory table, or -1 when not counted.
    virtual long allocations() const { return -1; }
};

/// One engine set-up: a solver of one engine, with the thread counts it runs.
struct Engine {
    std::string name;        // used on the command line and in the table
    std::string solver;      // what is measured, in words
    bool dense;              // runs only the scenes marked dense
    std::vector<int> threads; // thread counts for threaded scenes; {1} for single-threaded engines
    std::unique_ptr<Simulation> (*make)(const Scene& scene, int threads);
    std::string (*parameters)(); // the joint softness and error reduction in force, in words
};

/// Engines compiled into this program.
std::vector<Engine> engines();

/// Registration hooks, each defined by the runner of one engine when it is built.
void addOdeEngines(std::vector<Engine>* out);
void addBulletEngines(std::vector<Engine>* out);
void addLibraryEngines(std::vector<Engine>* out);

struct Measurement {
    double msPerStep;          // median over the timed runs
    double largestGap;         // after the last step, metres
    double allocationsPerStep; // steady-state system allocations per step, -1 when not counted
    long peakKiB;              // peak resident memory of the measuring process
};

/// Runs the scene once untimed, then `runs` times from a fresh world each,
/// timing only the steps.
Measurement measure(const Engine& engine, const Scene& scene, int threads, int runs);

} // namespace compare

#endif
