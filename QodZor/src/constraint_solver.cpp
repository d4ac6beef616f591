#include "constraint_solver.h"

#include "LCPMatrix.h"
#include "QoMemoryAPI.h"
#include "QodsConstraints.h"
#include "QodsParameters.h"
#include "QodsServices.h"

constraint_solver::~constraint_solver() { QodsForgetSolver(this); }

void constraint_solver::setup(int n_, LCPMatrix* m_, QodsConstraints* c_, QodsParameters* p_, lcp_solver_function lcp,
                              QodsBody** b_, int nb_, void*)
{
    n = n_;
    m = m_;
    c = c_;
    p = p_;
    lcp_solver = lcp;
    b = b_;
    nb = nb_;
}

void* constraint_solver::operator new(size_t bytes) noexcept { return QoMemoryAPI.create(bytes); }

void constraint_solver::operator delete(void* block) { QoMemoryAPI.destroy(block); }

void std_constraint_solver::setup(int n_, LCPMatrix* m_, QodsConstraints* c_, QodsParameters* p_,
                                  lcp_solver_function lcp, QodsBody** b_, int nb_, void* user)
{
    constraint_solver::setup(n_, m_, c_, p_, lcp, b_, nb_, user);
    m->allocate(c->n_constraint_rows);
    m->calcJinvMJT(c);
    // The pivoting solver factorises A itself, and only when a solve needs the whole of
    // it: rows fixed at an empty box leave its problem. Any other LCP function is handed
    // a factorised A.
    if (lcp != cycle_detect_lcp_solver) {
        m->factorize();
    }
    softened = false;
}

int std_constraint_solver::solve()
{
    int it = solve_lcp_system(m, c, p, lcp_solver);
    if (m->solver_error == 0 || softened) {
        return it;
    }
    // The pivoting did not converge. It happens where bounded rows (contacts, friction,
    // limits) hold the bodies where other rows already do (a jointed link with joint
    // friction lying on contacts): A is then nearly singular, soft only by the rows' small
    // default softness, and its tight sets swing from one extreme to the next. Every
    // bounded row is made softer by a small share of its own diagonal entry, which bounds
    // A's condition number while the joints stay as stiff as they were, and the problem is
    // solved once more from all rows free; the partition keeps that matrix for the rest of
    // the step.
    softened = true;
    LCPMatrixRebuildSofter(m, c, kUnconvergedSoftness);
    for (int i = 0; i < c->n_constraint_rows; ++i) {
        c->index_set[i] = 0;
    }
    const int warm = p->lcp_parameters.warm_start;
    p->lcp_parameters.warm_start = 0;
    it += solve_lcp_system(m, c, p, lcp_solver);
    // The scaled-box loop leaves warm starts on; otherwise they are as they were.
    if (p->lcp_parameters.warm_start == 0) {
        p->lcp_parameters.warm_start = warm;
    }
    return it;
}

void std_constraint_solver::cleanup() {}

void StandardCtSolverInit() {}
