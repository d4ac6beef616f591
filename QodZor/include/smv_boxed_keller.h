#ifndef SMV_BOXED_KELLER_H
#define SMV_BOXED_KELLER_H

#include "QodsExport.h"
QODS_API_BEGIN

/// Boxed pivoting solver for small blocks (at most 16 rows) in the manner of Keller: it
/// keeps the inverse of the current basis of the tableau w = M z + q explicitly, drives one
/// violated bound variable at a time and runs a ratio test against the box of every basic
/// variable. Everything lives in fixed arrays; a solve allocates nothing.

#include "LCPSolver.h"

/// Values of smv_mlcp::index: the row states of the partition LCP (free_variable,
/// tight_lower, tight_upper, discard, set_zero).
typedef index_state mlcp_index;

/// The problem w = M z + q, l <= z <= u, with boxed complementarity.
struct smv_mlcp {
    int _index[16]; ///< index storage of the caller's choice
    int n;          ///< rows
    QoReal* M;      ///< n x n row-major
    QoReal* q;
    QoReal* l;
    QoReal* u;
    QoReal* z;
    QoReal* w;
    int idx0[16]; ///< fallback index storage
    int* index;   ///< the index set in use
    int is_solved;
    int is_dirty;

    /// Clears the six pointers and is_solved.
    smv_mlcp();
    /// Stores the problem, is_solved = 0, then reset(_idx).
    smv_mlcp(int N, QoReal* _M, QoReal* _q, QoReal* _l, QoReal* _u, QoReal* _z, QoReal* _w, int* _idx);
    /// Stores the problem and calls reset(_idx); returns 0.
    int reset(int N, QoReal* _M, QoReal* _q, QoReal* _l, QoReal* _u, QoReal* _z, QoReal* _w, int* _idx);
    /// Zeroes idx0 and uses _idx as index when not null, otherwise idx0; returns 0.
    int reset(int* _idx);
    /// Sets every row's index from its bounds (+-10000 count as unbounded); returns 0.
    int reset_indices();
};

/// Kinds of exchange of the basis.
enum pivot_type { w_pivot = 0, z_pivot = 1 };

/// The pivoting solver over one smv_mlcp.
struct smv_boxed_keller_solver {
    bool get_errors;  ///< false; not read
    int n;            ///< problem size
    double tolerance; ///< 1e-12
    int F[16];        ///< free rows (z basic, w = 0), in row order
    int FSZ;
    int T[16]; ///< tight rows (z at a bound, w basic)
    int TSZ;
    int TL[16]; ///< tight at the lower bound
    int TLSZ;
    int TU[16]; ///< tight at the upper bound
    int TUSZ;
    double v[16];          ///< driving column B M[:, s]
    double x[16];          ///< work vector
    double y[16];          ///< work vector
    double B[256];         ///< inverse of the current basis, n x n row-major
    int pivot;             ///< kind of the last step, +-1 ... +-4 (sign = direction)
    QoReal t;              ///< the chosen step
    QoReal t0, t1, t2, t3; ///< candidate steps
    int s;                 ///< driving row
    int r;                 ///< row that left the basis in a blocking step, -1 otherwise
    int r2, r3;            ///< rows limiting t2 and t3
    QoReal mss;            ///< rate of the driving row's w per unit step
    double errs[32];       ///< error after each step (not read by the solver)
    int indicies[32][16];  ///< index set after each step
    int errsSZ;
    int iterations;
    int done;
    smv_mlcp* mlcp;
    double q1[16]; ///< basic values: z_f on F, w_i on T

    /// Binds the solver to a problem; get_errs is not read.
    smv_boxed_keller_solver(smv_mlcp* _mlcp, int get_errs);
    /// Solves the problem: z and w receive the solution, index the final states. Rows with
    /// equal bounds stay fixed at them. Returns 0.
    int solve();
    /// The same operations in the same order with the size fixed at compile time (N = n,
    /// at most 16; 0: the run-time n), so its results equal solve()'s bit for bit; errs
    /// and indicies are recorded only when record is set. Returns 0.
    template <int N> int solveSized(bool record);

private:
    template <int N> void exchange(const double* a, int p);
    template <int N> void zExchange(int p);
    template <int N> void wExchange(int p);
    template <int N> void splitRows();
    template <int N> void basicValues();
    double violation() const;
    template <int N> bool ratioTest(int direction);
};

/// LCP function for an smv_matrix: solves M z = q0 + w with l <= z <= u by the pivoting
/// solver; index_set receives the final states. pars, the pool and user are not read.
/// Returns 0.
int smv_boxed_keller_pivoting(LCPMatrix* M, QoReal* z, QoReal* q0, QoReal* l, QoReal* u, int* index_set,
                              QodsLCPSolverParameters* pars, QoMemoryPool* memory_pool_handler, void* user);

/// LCP function for an smv_matrix, the same problem as smv_boxed_keller_pivoting: it first
/// solves the block's open rows by a Cholesky factor, rows with equal bounds held at them,
/// and keeps that solution when it lies strictly inside every open box (every open row
/// free); otherwise it pivots. The two agree to round-off. Returns 0.
int smv_boxed_keller(LCPMatrix* M, QoReal* z, QoReal* q0, QoReal* l, QoReal* u, int* index_set,
                     QodsLCPSolverParameters* pars, QoMemoryPool* memory_pool_handler, void* user);

QODS_API_END

#endif
