#ifndef BK_CONSTRAINT_SOLVER_FACTORY_IMPL_H
#define BK_CONSTRAINT_SOLVER_FACTORY_IMPL_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The factory of one constraint-solver class T (derived from constraint_solver,
/// default-constructible).

#include "Bk/BkConstraintSolverFactory.h"

namespace Bk {

template <class T> class BkConstraintSolverFactoryImpl : public BkConstraintSolverFactory {
public:
    explicit BkConstraintSolverFactoryImpl(const char* name) : BkConstraintSolverFactory(name) {}

    const std::type_info& getRTTI() const override { return typeid(T); }

protected:
    /// The solver classes allocate through the memory table and yield null when it refuses.
    constraint_solver* createImpl() override { return new T(); }
};

} // namespace Bk

BK_API_END

#endif
