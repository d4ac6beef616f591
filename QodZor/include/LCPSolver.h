#ifndef LCP_SOLVER_H
#define LCP_SOLVER_H

#include "QodsExport.h"
QODS_API_BEGIN

/// The boxed LCP of one partition: with the factorised partition matrix A, find x and w with
/// A x = b + w, lo <= x <= hi, w >= 0 where x sits at lo, w <= 0 where x sits at hi and
/// w = 0 where lo < x < hi. cycle_detect_lcp_solver solves it by principal pivoting on
/// index sets over columns of A^-1 (LCP function 0); solve_lcp_system drives it for a
/// partition, including the scaled-box friction re-solves.

#include "QoTypes.h"

#include <stdint.h>

class LCPMatrix;
class QoMemoryHandler;
class QoMemoryPool;
struct QodsConstraints;
struct QodsLCPSolverParameters;
struct QodsParameters;

/// State of one row in the index set.
enum index_state {
    free_variable = 0, ///< lo < x < hi, w = 0
    tight_lower = 2,   ///< x = lo
    tight_upper = 4,   ///< x = hi
    discard = 16,      ///< excluded from the complementarity test, w taken as 0
    set_zero = 32,     ///< x = 0
};

/// How many rows change state per iteration.
enum pivot_mode {
    block_pivot = 0,  ///< every violated row at once
    single_pivot = 1, ///< the first violated row only
};

/// Signature of every LCP function: solves the boxed LCP of A (factorised) for x (n values),
/// reading (warm start) and writing index; scratch comes from pool; user is not read.
typedef int (*lcp_solver_function)(LCPMatrix* A, QoReal* x, QoReal* b, QoReal* lo, QoReal* hi, int* index,
                                   QodsLCPSolverParameters* params, QoMemoryPool* pool, void* user);

/// Record of the index sets visited by one solve.
struct lcp_simple_hash_tbl {
    QoMemoryHandler* mem; ///< source of keys
    size_t sz;            ///< capacity in keys
    size_t n;             ///< keys stored
    unsigned int* keys;   ///< the keys, in insertion order

    /// Empties the table.
    void reset();
    /// Appends key when absent and returns it; returns 0xFFFFFFFF when it is present.
    /// A table already holding sz - 1 keys reports a fatal error and stores nothing.
    unsigned int insert(unsigned int key);
};

/// Solves the boxed LCP by block principal pivoting with cycle detection. A must be
/// factorised with a freshly reset inverse-column cache, or built and not yet factorised:
/// the solver then factorises it, or, for a tiled matrix (bvbCholRRT) with rows fixed at
/// an empty box, solves on the principal submatrix of the rows not fixed and leaves A as
/// it is. Returns the iterations run when
/// converged within max_iterations; -max_iterations when the limit was reached; 0 when
/// max_iterations is 0 (x = A^-1 b); 1 - k when an index set recurred in single-pivot
/// mode in iteration k. A pool of null takes scratch from the system heap.
int cycle_detect_lcp_solver(LCPMatrix* A, QoReal* x, QoReal* b, QoReal* lo, QoReal* hi, int* index,
                            QodsLCPSolverParameters* params, QoMemoryPool* pool, void* user);

/// Solves the partition held in c with lcp (x = lambda, b = rhs, bounds lower/upper),
/// runs the scaled-box friction loop when c has such rows, clears non-finite forces,
/// adds the summed iteration results to c's lcp_iteration_count and returns them.
int solve_lcp_system(LCPMatrix* A, QodsConstraints* c, QodsParameters* p, lcp_solver_function lcp);

/// Bob Jenkins' lookup2 hash of length bytes at k, in 64-bit unsigned arithmetic.
uint64_t jenkins_hash__(const unsigned char* k, uint64_t length, uint64_t initval);

QODS_API_END

#endif
