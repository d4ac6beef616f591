/*
 * Runs one simulation step for a group of bodies and constraints. setup records the inputs,
 * refreshes inertia, momenta and inverse masses, and builds rhs0, the part of the right-hand side
 * that stays fixed for the step. Rounds of pre_sync_forces, get_forces and post_sync_forces
 * follow, exchanging forces with other partitions through the body accumulators cf and ct.
 * computeAcceleration and integrate then move the bodies, and cleanup returns the memory. The two
 * steppers at the end differ in how they build the inverse masses and in the non-inertial term.
 */
#include "WorldStepper.h"

#include "LCPMatrix.h"
#include "LCPMatrixInternal.h"
#include "QoMemoryPool.h"
#include "QodsConstraints.h"
#include "QodsParameters.h"
#include "constraint_solver.h"
#include "qoreal_vector.h"

#include <stddef.h>

namespace {

// Byte offsets of the body vectors the Jacobian products read: each is the linear
// 4-vector directly followed by its angular one.
const int kMomentumOffset = (int)offsetof(QodsBody, linearMomentum);
const int kForceOffset = (int)offsetof(QodsBody, force);
const int kCouplingOffset = (int)offsetof(QodsBody, cf);

} // namespace

// Call before the first pre_sync_forces of a step: at pass zero this partition has added nothing
// to the accumulators, so nothing may be subtracted.
void WorldStepper::initialize() { pass = 0; }

void WorldStepper::setup(int nbBodies, QodsConstraints* constraints, QodsParameters* parameters, QodsBody** bodies,
                         lcp_solver_function func, LCPMatrix* matrix, constraint_solver* solver)
{
    nb = nbBodies;
    c = constraints;
    p = parameters;
    b = bodies;
    lcp_solver = func;
    m = matrix;
    ctsol = solver;
    h = p->stepsize;
    // The step size must be non-zero.
    h_inv = 1 / h;
    if (m) {
        m->memory_handler = p->memory_pool_handler;
    }
}

void WorldStepper::check_collisions(int, int*, QoReal) {}

void WorldStepper::computeAcceleration() { body_update_accelerations(b, nb); }

void WorldStepper::integrate()
{
    const QoReal step = p->stepsize;
    body_update_velocity(b, nb, step);
    body_update_position(b, nb, step);
    // Velocities come first so that position and rotation advance with the new ones; the rotation
    // matrices are rebuilt last, from the updated quaternions.
    body_update_quaternion(b, nb, step, kQodsRotationFinite);
    body_update_rotation(b, nb);
}

// Clears only the coupling accumulators, not the applied forces. Whatever they still hold at the
// first pre_sync_forces counts as force from other partitions.
void WorldStepper::resetBodyForces()
{
    for (int i = 0; i < nb; ++i) {
        for (int k = 0; k < 4; ++k) {
            b[i]->cf[k] = 0;
            b[i]->ct[k] = 0;
        }
    }
}

bool WorldStepper::has_rows() const { return c && c->n_constraints > 0; }

void WorldStepper::build_rhs_and_setup_solver()
{
    jacobian_mass_mm(c, invI);
    const int n = c->n_constraint_rows;
    // Rows ask for the velocity v0 and remove the fraction gamma of the error phi
    // per step; the momenta and applied forces are what the bodies would do freely.
    for (int i = 0; i < n; ++i) {
        // With h = 0.01, v0 = 0, gamma = 0.2 and phi = 0.005 this gives -10000 * 0.2 * 0.005 =
        // -10, the acceleration that reaches a velocity of -0.1 within one step.
        rhs0[i] = c->v0[i] * h_inv - h_inv * h_inv * c->xgamma[i] * c->phi[i];
    }
    // Momentum over h has the unit of a force, hence the factor h_inv here and plain -1 for the
    // applied forces.
    jacobian_with_body_vector_mv(-h_inv, c, c->GM, nullptr, kMomentumOffset, 1, rhs0, 1);
    jacobian_with_body_vector_mv(-1, c, c->GM, nullptr, kForceOffset, 1, rhs0, 1);
    if (ctsol) {
        ctsol->setup(n, m, c, p, lcp_solver, b, nb, nullptr);
    }
}

void WorldStepper::solve_rows()
{
    if (has_rows() && ctsol) {
        ctsol->solve();
    }
}

void WorldStepper::pre_sync_forces()
{
    if (!has_rows()) {
        return;
    }
    // Every round restarts from rhs0, so coupling terms of earlier rounds do not pile up in
    // c->rhs.
    qoreal_copy(c->n_constraint_rows, rhs0, 1, c->rhs, 1);
    if (pass > 0) {
        // The multipliers still hold this partition's previous solution.
        jacobian_get_forces(c, -1);
    }
    // What is left in the accumulators comes from the other partitions on these bodies.
    jacobian_with_body_vector_mv(-1, c, c->GM, nullptr, kCouplingOffset, 1, c->rhs, 1);
}

void WorldStepper::post_sync_forces()
{
    if (has_rows()) {
        jacobian_get_forces(c, 1);
    }
    ++pass;
}

void WorldStepper::cleanup()
{
    if (ctsol) {
        ctsol->cleanup();
    }
    QoMemoryPool* pool = p ? p->memory_pool_handler : nullptr;
    if (!pool) {
        return;
    }
    lcp_assembly::giveBack(pool, invI);
    lcp_assembly::giveBack(pool, rhs0);
    pool->cleanup();
    p->memory_pool_needed += pool->extra_bytes_needed();
}

void StableStepper::setup(int nbBodies, QodsConstraints* constraints, QodsParameters* parameters, QodsBody** bodies,
                          lcp_solver_function func, LCPMatrix* matrix, constraint_solver* solver)
{
    // The base setup must run first, since the calls below read b, nb and p.
    WorldStepper::setup(nbBodies, constraints, parameters, bodies, func, matrix, solver);
    body_update_inertia_tensor(b, nb, false);
    body_update_momentum(b, nb);
    invI = mass_matrix_build_stabilized_inverse(b, nb, p, 1.0);
    // The torques take the non-inertial term before the right-hand side reads them.
    add_non_inertial_forces(b, nb, 1.0);
    if (has_rows()) {
        rhs0 = lcp_assembly::takeAligned<QoReal>(p->memory_pool_handler, (size_t)c->n_constraint_rows, "rhs0");
        build_rhs_and_setup_solver();
    }
}

void StableStepper::get_forces() { solve_rows(); }

const char* StableStepper::get_name() { return "stable rotational model: very stable with non-inertial forces"; }

void zor_model::setup(int nbBodies, QodsConstraints* constraints, QodsParameters* parameters, QodsBody** bodies,
                      lcp_solver_function func, LCPMatrix* matrix, constraint_solver* solver)
{
    rhs0 = nullptr;
    WorldStepper::setup(nbBodies, constraints, parameters, bodies, func, matrix, solver);
    body_update_inertia_tensor(b, nb, true);
    body_update_momentum(b, nb);
    invI = mass_matrix_build_inverse(p, b, nb, 1);
    if (has_rows()) {
        // Rounds the size up to a multiple of 16 bytes: five 8-byte values take 40 bytes and
        // become 48.
        const size_t bytes = ((size_t)c->n_constraint_rows * sizeof(QoReal) + 15) / 16 * 16;
        rhs0 = static_cast<QoReal*>(p->memory_pool_handler->create_aligned_zeroed(bytes, 16, "rhs0"));
        build_rhs_and_setup_solver();
    }
}

void zor_model::get_forces() { solve_rows(); }

const char* zor_model::get_name() { return "vintage zor model: very stable but without non-inertial forces"; }
