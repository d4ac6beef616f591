#ifndef CONSTRAINT_SOLVER_H
#define CONSTRAINT_SOLVER_H

#include "QodsExport.h"
QODS_API_BEGIN

/// Constraint solvers: what turns a partition's rows into constraint forces. A
/// stepper model calls setup once the rows and the G M^-1 blocks are in the row
/// store, solve for the forces (lambda, and for the iterative solver the
/// per-block g_forces) and cleanup at the end of the step.
///
/// std_constraint_solver (registry id 0) builds and factorises the whole partition
/// matrix A = J M^-1 J^T + diag(epsilon) and solves one boxed LCP.
/// itr_constraint_solver (registry id 1) never forms A: it keeps the diagonal
/// block of each constraint and sweeps over the constraints (block Gauss-Seidel),
/// solving each block's boxed problem against the forces the other constraints
/// currently put on the shared bodies.
///
/// Solvers are made by the factories of the object layer's constraint-solver
/// registry; they allocate through the memory table (a refused allocation makes
/// the new-expression yield null). A solver belongs to one partition's frame and
/// is used by one thread at a time.

#include "LCPSolver.h"
#include "QoTypes.h"
#include "QodsBody.h"

#include <stddef.h>

class LCPMatrix;
class smv_matrix;
struct QodsConstraints;
struct QodsParameters;

class constraint_solver {
public:
    int n = 0;                                ///< number of rows
    QodsConstraints* c = nullptr;             ///< the partition's row store
    QodsParameters* p = nullptr;              ///< the partition's parameters
    LCPMatrix* m = nullptr;                   ///< the partition's matrix
    lcp_solver_function lcp_solver = nullptr; ///< the LCP function
    QodsBody** b = nullptr;                   ///< the partition's bodies
    int nb = 0;                               ///< number of bodies

    /// Tells the factory that made this solver, if any, that it is gone.
    virtual ~constraint_solver();
    /// Stores the arguments (user is not kept).
    virtual void setup(int n, LCPMatrix* m, QodsConstraints* c, QodsParameters* p, lcp_solver_function lcp,
                       QodsBody** b, int nb, void* user);
    /// Computes the forces; returns a solver-specific count.
    virtual int solve() = 0;
    /// Ends the step's use of the scratch memory.
    virtual void cleanup() = 0;

    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* block);
};

/// Share of its own diagonal entry by which an unconverged partition's bounded rows are softened.
const QoReal kUnconvergedSoftness = 1e-3;
class std_constraint_solver : public constraint_solver {
public:
    bool softened = false; ///< A was rebuilt softer since the last setup
    /// Stores the arguments, then sizes m for the rows and builds A; factorises it unless
    /// lcp is cycle_detect_lcp_solver, which factorises A when a solve needs all of it.
    void setup(int n, LCPMatrix* m, QodsConstraints* c, QodsParameters* p, lcp_solver_function lcp, QodsBody** b,
               int nb, void* user) override;
    /// One boxed LCP solve (with the scaled-box friction loop); returns the LCP iterations.
    /// When it does not converge (the LCP function leaves m's solver_error non-zero), A is
    /// rebuilt with the diagonal entry of every row with a force bound grown by
    /// kUnconvergedSoftness of itself and the problem solved once more from all rows free,
    /// at most once between two setups.
    int solve() override;
    /// Nothing.
    void cleanup() override;
};

class itr_constraint_solver : public constraint_solver {
public:
    smv_matrix* M = nullptr; ///< per constraint: its diagonal block of A (scratch pool)
    QoReal* Fb = nullptr;    ///< per body, 8 reals: force (0-2) and torque (4-6) of all constraints
    QoReal* w = nullptr;     ///< per row: residual scratch
    QoReal* Fr = nullptr;    ///< per body, 8 reals: the residual's body force, G^T lambda over its blocks
    int nc = 0;              ///< number of constraints

    /// Stores the arguments (the LCP function becomes smv_boxed_keller, whatever lcp
    /// is), takes Fb, w and M from the scratch pool and builds every block.
    void setup(int n, LCPMatrix* m, QodsConstraints* c, QodsParameters* p, lcp_solver_function lcp, QodsBody** b,
               int nb, void* user) override;
    /// Block Gauss-Seidel sweeps until the residual is below it_ct_solver_tol or
    /// stops changing, at most it_ct_solver_max_it + 1 sweeps (exactly that many
    /// with a tolerance of 0 or less). Blocks of more than 16 rows are not solved
    /// (their matrix could not be made). Returns 0.
    int solve() override;
    /// Gives the scratch arrays back to the pool.
    void cleanup() override;
    /// The sweep's convergence measure: w = J M^-1 J^T lambda - rhs (without the
    /// softness), then the norm of each row's box residual. Each body's force G^T lambda
    /// is summed once, over its blocks in chain order, into Fr.
    QoReal residual();

private:
    /// Scales the friction boxes of the constraint whose block this is (r rows from row0)
    /// from its normal forces and solves the block again against q.
    void solveScaled(smv_matrix& block, int r, int row0, QoReal* q);
};

/// Do nothing; calling them keeps the built-in solver factories linked in.
void StandardCtSolverInit();
void IterativeCtSolverInit();

QODS_API_END

#endif
