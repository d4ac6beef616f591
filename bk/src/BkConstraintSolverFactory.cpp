/*
 * Creates constraint solvers through a subclass hook and keeps a set of those it made, deleting
 * the remaining ones when it is destroyed. The factory is registered from construction to
 * destruction, and findFactoryCreatorOf searches the registered factories' sets to find a solver's
 * maker.
 */
#include "Bk/BkConstraintSolverFactory.h"

#include "Bk/BkConstraintSolverRegistry.h"
#include "Bk/BkMemory.h"

#include "constraint_solver.h"

namespace Bk {

// A null name is stored as an empty string.
BkConstraintSolverFactory::BkConstraintSolverFactory(const char* name) : mName(name ? name : "")
{
    BkConstraintSolverRegistry::instance().registerFactory(this);
}

BkConstraintSolverFactory::~BkConstraintSolverFactory()
{
    // Unregistering comes first, so lookups no longer reach this factory while its solvers are
    // being deleted.
    BkConstraintSolverRegistry::instance().unregisterFactory(this);
    destroyAll();
}

constraint_solver* BkConstraintSolverFactory::create()
{
    constraint_solver* cs = createImpl();
    if (cs) {
        mConstraintList.insert(cs);
    }
    return cs;
}

void BkConstraintSolverFactory::destroyAll()
{
    // The list is emptied first: the solvers' destructors then find no creator and
    // nothing changes the list while it is walked.
    ConstraintList doomed;
    std::swap(doomed, mConstraintList);
    for (constraint_solver* cs : doomed) {
        delete cs;
    }
}

bool BkConstraintSolverFactory::onConstraintSolverDestroyed(constraint_solver* cs)
{
    // False for a solver this factory does not hold, which includes those destroyAll is deleting,
    // since they were swapped out beforehand.
    return mConstraintList.erase(cs) != 0;
}

BkConstraintSolverFactory* BkConstraintSolverFactory::findFactoryCreatorOf(const constraint_solver* cs)
{
    const BkConstraintSolverRegistry::FactoryList& factories = BkConstraintSolverRegistry::instance().getFactories();
    constraint_solver* key = const_cast<constraint_solver*>(cs);
    for (BkConstraintSolverFactory* f : factories) {
        if (f && f->mConstraintList.find(key) != f->mConstraintList.end()) {
            return f;
        }
    }
    return nullptr;
}

void* BkConstraintSolverFactory::operator new(size_t bytes) noexcept { return BkMemory::create(bytes); }

void BkConstraintSolverFactory::operator delete(void* block) { BkMemory::destroy(block); }

} // namespace Bk
