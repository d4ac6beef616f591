#ifndef BK_CONSTRAINT_SOLVER_REGISTRY_H
#define BK_CONSTRAINT_SOLVER_REGISTRY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkStdAllocator.h"
#include "Bk/BkStdString.h"
#include "Bk/SortedVector.h"

#include <functional>
#include <map>
#include <utility>

namespace Bk {

class BkConstraintSolverFactory;

/// The process-wide registry of constraint-solver factories. It maps each
/// registered name to a small id: "std_constraint_solver" is always 0,
/// "itr_constraint_solver" always 1, and every other registration takes the next
/// id from 2 on. A solver partition selects its constraint solver by that id.
/// Registration and look-up take no lock: factories are registered at load time
/// or from one thread.
class BkConstraintSolverRegistry {
public:
    typedef SortedVector<BkConstraintSolverFactory*> FactoryList;
    typedef std::map<BkStdString, unsigned int, std::less<BkStdString>,
                     BkStdAllocator<std::pair<const BkStdString, unsigned int>>>
        IdMap;

    /// The id of no registered name.
    static constexpr unsigned int INVALID_ID = 0xFFFFFFFFu;

    /// The registry, made on the first call and destroyed at process exit; it
    /// deletes no factory.
    static BkConstraintSolverRegistry& instance();

    /// Lists f and gives its name an id; a name already listed is reported but
    /// accepted. Null does nothing.
    void registerFactory(BkConstraintSolverFactory* f);
    /// Takes f off the list and erases its name's id (even when f was not listed). Null does nothing.
    void unregisterFactory(BkConstraintSolverFactory* f);

    /// The first listed factory (in address order) of that name, or null.
    BkConstraintSolverFactory* getFactory(const char* name) const;
    const FactoryList& getFactories() const { return mFactories; }
    /// The id of a registered name; INVALID_ID with a warning for any other.
    unsigned int getId(const char* name) const;
    /// Whether some registered name has that id.
    bool isIdValid(unsigned int id) const;

private:
    BkConstraintSolverRegistry() : mNextId(2) {}
    BkConstraintSolverRegistry(const BkConstraintSolverRegistry&) = delete;
    BkConstraintSolverRegistry& operator=(const BkConstraintSolverRegistry&) = delete;

    FactoryList mFactories;
    IdMap mIds;
    unsigned int mNextId;
};

} // namespace Bk

BK_API_END

#endif
