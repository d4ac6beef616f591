#include "constraint_solver.h"

#include "Bk/BkConstraintSolverFactory.h"
#include "Bk/BkConstraintSolverFactoryImpl.h"
#include "LCPMatrix.h"
#include "QoMemoryAPI.h"
#include "QodsConstraints.h"

namespace {

// Made at load time; registering fixes the name's id at 0.
Bk::BkConstraintSolverFactoryImpl<std_constraint_solver> sStandardFactory("std_constraint_solver");

} // namespace

constraint_solver::~constraint_solver()
{
    Bk::BkConstraintSolverFactory* creator = Bk::BkConstraintSolverFactory::findFactoryCreatorOf(this);
    if (creator) {
        creator->onConstraintSolverDestroyed(this);
    }
}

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
    m->factorize();
}

int std_constraint_solver::solve() { return solve_lcp_system(m, c, p, lcp_solver); }

void std_constraint_solver::cleanup() {}

void StandardCtSolverInit() {}
