#ifndef BK_CONSTRAINT_SOLVER_FACTORY_H
#define BK_CONSTRAINT_SOLVER_FACTORY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkStdString.h"
#include "Bk/SortedVector.h"

#include <stddef.h>
#include <typeinfo>

class constraint_solver;

namespace Bk {

/// A named maker of constraint solvers. A factory registers itself with the
/// process-wide registry when it is constructed, which gives its name an id;
/// every solver frame made later asks each registered factory for one solver and
/// files it under that id. The factory lists the solvers it made (sorted by
/// address, without duplicates) and deletes those still listed when it goes; a
/// solver deleted first takes itself off the list.
class BkConstraintSolverFactory {
public:
    typedef SortedVector<constraint_solver*> ConstraintList;

    /// Stores the name and registers the factory.
    explicit BkConstraintSolverFactory(const char* name);
    /// Unregisters the factory, then deletes every solver it still lists.
    virtual ~BkConstraintSolverFactory();
    BkConstraintSolverFactory(const BkConstraintSolverFactory&) = delete;
    BkConstraintSolverFactory& operator=(const BkConstraintSolverFactory&) = delete;

    /// The run-time type of the solver class the factory makes.
    virtual const std::type_info& getRTTI() const = 0;

    /// The name the factory is registered under and the solvers it made that it still lists.
    const BkStdString& getName() const { return mName; }
    const ConstraintList& getConstraintList() const { return mConstraintList; }

    /// A new solver, listed as made by this factory; null when none could be made.
    constraint_solver* create();
    /// Empties the list, then deletes every solver that was on it.
    void destroyAll();
    /// Takes a solver off the list; returns whether it was listed.
    bool onConstraintSolverDestroyed(constraint_solver* cs);

    /// The first registered factory whose list holds cs, or null.
    static BkConstraintSolverFactory* findFactoryCreatorOf(const constraint_solver* cs);

    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* block);

protected:
    /// A new solver of the factory's class, or null.
    virtual constraint_solver* createImpl() = 0;

private:
    BkStdString mName;
    ConstraintList mConstraintList;
};

} // namespace Bk

BK_API_END

#endif
