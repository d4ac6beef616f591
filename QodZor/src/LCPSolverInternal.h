#ifndef LCP_SOLVER_INTERNAL_H
#define LCP_SOLVER_INTERNAL_H

// How cycle_detect_lcp_solver computes the iterate of an index set: from the factor of the
// tight rows' submatrix of A^-1, kept from one iteration to the next or made anew, or from
// the free rows' block of A. Internal to the library; the tests compare them.

#include "LCPSolver.h"

enum lcp_factor_mode {
    lcp_factor_update = 0,      // rank-one updates as rows join and leave the tight set
    lcp_factor_refactorize = 1, // a new factorisation at every iteration
    // No column of A^-1 and no tight factor: the free rows' block of A is factorised at each
    // iteration (cycle_detect_lcp_solver's choice). Taken for the rows not fixed at an
    // empty box of a tiled A built and not factorised, when the factor renumbers them;
    // other matrices take lcp_factor_update.
    lcp_factor_free_block = 2,
};

// cycle_detect_lcp_solver with the factor kept as factorMode says.
int cycle_detect_lcp_solver_factored(LCPMatrix* A, QoReal* x, QoReal* b, QoReal* lo, QoReal* hi, int* index,
                                     QodsLCPSolverParameters* params, QoMemoryPool* pool, void* user,
                                     lcp_factor_mode factorMode);

// Whether a solve whose first iterate already converges stops there without the pivoting
// machinery (on by default; the result is the same either way). The tests turn it off
// to compare the two paths.
void lcp_set_unconstrained_shortcut(bool on);

#endif
