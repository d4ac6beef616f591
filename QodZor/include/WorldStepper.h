#ifndef WORLD_STEPPER_H
#define WORLD_STEPPER_H

#include "QodsExport.h"
QODS_API_BEGIN

/// Stepper models: what turns one partition's bodies and rows into solved
/// constraint forces. A model prepares the bodies (world inertia, momenta, the
/// step's inverse mass matrices), builds the partition's base right-hand side,
/// hands the rows to the partition's constraint solver, and exchanges constraint
/// forces with the bodies' coupling accumulators (cf, ct) during the coupling
/// iterations between partitions that share bodies.
///
/// One partition over a step: setup, initialize; per coupling iteration
/// pre_sync_forces, get_forces, post_sync_forces; computeAcceleration for a
/// primary partition; cleanup. Between setup and cleanup the model points into
/// the partition's row store, parameters, bodies and scratch memory.
///
/// Every solver frame holds one object of each model by value and registers them
/// as stepper models 0 (StableStepper) and 1 (zor_model).

#include "LCPSolver.h"
#include "QoTypes.h"
#include "QodsBody.h"

class LCPMatrix;
class constraint_solver;
struct QodsConstraints;
struct QodsParameters;

class WorldStepper {
public:
    QoReal* rhs0 = nullptr;                   ///< per row: the base right-hand side (scratch pool)
    QodsConstraints* c = nullptr;             ///< the partition's row store
    QodsParameters* p = nullptr;              ///< the partition's parameters
    QodsBody** b = nullptr;                   ///< the partition's bodies
    LCPMatrix* m = nullptr;                   ///< the partition's linear solver
    int nb = 0;                               ///< number of bodies
    QoReal h = 1;                             ///< step, the stepsize of p
    QoReal h_inv = 1;                         ///< 1 / h
    lcp_solver_function lcp_solver = nullptr; ///< the partition's LCP function
    MassMatrix* invI = nullptr;               ///< the step's inverse mass matrices (scratch pool)
    constraint_solver* ctsol = nullptr;       ///< the partition's constraint solver
    int pass = 0;                             ///< force synchronisations since initialize

    /// pass = 0; called right after setup.
    virtual void initialize();
    /// Stores its arguments, h from the stepsize of parameters, and points the
    /// matrix's memory handler at the partition's scratch pool.
    virtual void setup(int nbBodies, QodsConstraints* constraints, QodsParameters* parameters, QodsBody** bodies,
                       lcp_solver_function func, LCPMatrix* matrix, constraint_solver* solver);
    /// Nothing.
    virtual void check_collisions(int partition, int* indicators, QoReal v0);
    /// Solves the partition's rows (when it has any).
    virtual void get_forces() = 0;
    /// The bodies' accelerations from their applied and constraint forces.
    virtual void computeAcceleration();
    /// Integrates velocity, position, orientation (finite rotation) and axes over the stepsize of p.
    virtual void integrate();
    /// Clears cf and ct of every body.
    virtual void resetBodyForces();
    /// rhs = rhs0, less this partition's forces of the previous synchronisation
    /// (from the second one on), less G M^-1 (cf, ct): the right-hand side against
    /// what the other partitions put on the shared bodies. Nothing without rows.
    virtual void pre_sync_forces();
    /// Adds the new forces to the bodies' cf and ct (with rows); pass + 1 in every case.
    virtual void post_sync_forces();
    /// Ends the solver's step, releases the model's scratch arrays, cleans the pool
    /// and adds the heap bytes it had to borrow to memory_pool_needed of p.
    virtual void cleanup();
    /// The model's description.
    virtual const char* get_name() = 0;

protected:
    /// rhs0 (taken by the caller) = v0 / h - gamma phi / h^2 - G M^-1 (momentum / h + force),
    /// then the solver's setup.
    void build_rhs_and_setup_solver();
    /// The constraint solver's solve, when the row store holds any constraint.
    void solve_rows();
    /// Whether the row store holds any constraint.
    bool has_rows() const;
};

/// The stable rotational model: gyroscopically stabilised inverse mass and the
/// non-inertial torque of Euler's equations.
class StableStepper : public WorldStepper {
public:
    void setup(int nbBodies, QodsConstraints* constraints, QodsParameters* parameters, QodsBody** bodies,
               lcp_solver_function func, LCPMatrix* matrix, constraint_solver* solver) override;
    void get_forces() override;
    /// "stable rotational model: very stable with non-inertial forces"
    const char* get_name() override;
};

/// The older model: spherical inertia for every body, damping but no gyroscopic
/// term in the inverse mass, and no non-inertial torque.
class zor_model : public WorldStepper {
public:
    void setup(int nbBodies, QodsConstraints* constraints, QodsParameters* parameters, QodsBody** bodies,
               lcp_solver_function func, LCPMatrix* matrix, constraint_solver* solver) override;
    /// Solves only, as the stable model does: the step's pre_sync_forces and
    /// post_sync_forces around it do the synchronisation, so doing it here as well
    /// would count the partition's forces twice.
    void get_forces() override;
    /// "vintage zor model: very stable but without non-inertial forces"
    const char* get_name() override;
};

QODS_API_END

#endif
