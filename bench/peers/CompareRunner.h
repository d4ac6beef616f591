#ifndef BRAKAN_COMPARE_RUNNER_H
#define BRAKAN_COMPARE_RUNNER_H

// The interface every engine's runner gives the comparison driver, and the
// one measuring loop they all go through.

#include "CompareScene.h"

#include <memory>
#include <string>
#include <vector>

namespace compare {

/// What an engine's constraint solver says about the steps so far.
struct SolverHealth {
    long solves = 0;             // LCP solves counted, -1 when the engine does not count them
    long softened = 0;           // of those, the ones solved again softer after not converging
    long unconverged = 0;        // of those, the ones that still ended at the iteration cap or on a repeat
    double largestViolation = 0; // largest distance of a constraint force outside its bounds
};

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
    /// Adds the last step's solves and bound violations to health; false when the
    /// engine's forces and bounds cannot be read back.
    virtual bool addSolverHealth(SolverHealth*) const { return false; }
};

/// One engine set-up: a solver of one engine, with the thread counts it runs.
struct Engine {
    std::string name;         // used on the command line and in the table
    std::string solver;       // what is measured, in words
    bool dense;               // runs only the scenes marked dense
    std::vector<int> threads; // thread counts for threaded scenes; {1} for single-threaded engines
    std::unique_ptr<Simulation> (*make)(const Scene& scene, int threads);
    std::string (*parameters)();                    // the joint softness and error correction in force, in words
    std::string (*errorReduction)(double timeStep); // share of a joint error removed in one step of that size
};

/// Engines compiled into this program.
std::vector<Engine> engines();

/// Registration hooks, each defined by the runner of one engine when it is built.
void addOdeEngines(std::vector<Engine>* out);
void addBulletEngines(std::vector<Engine>* out);
void addLibraryEngines(std::vector<Engine>* out);

struct Measurement {
    double msPerStep;          // median over the timed runs
    double meanGap;            // joint gap over every joint and step of the run, metres
    double largestGap;         // largest joint gap at any step of the run, metres
    double softenedShare;      // share of LCP solves re-solved softer, -1 when not counted
    double unconvergedShare;   // share of LCP solves that did not converge even so, -1 when not counted
    double largestViolation;   // largest force outside its bounds over the run, -1 when not read
    double allocationsPerStep; // steady-state system allocations per step, -1 when not counted
    long peakKiB;              // peak resident memory of the measuring process
};

/// The median of the timed runs' figures (sorts them).
double median(std::vector<double>* values);

/// Peak resident memory of this process, KiB.
long peakResidentKiB();

/// Runs the scene once untimed, measuring the joint gaps and the solver's health
/// after every step, then `runs` times from a fresh world each, timing only the
/// steps.
Measurement measure(const Engine& engine, const Scene& scene, int threads, int runs);

} // namespace compare

#endif
