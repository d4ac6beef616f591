#ifndef BK_CONSTRAINT_REGISTRY_H
#define BK_CONSTRAINT_REGISTRY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/SortedVector.h"

#include <string>

namespace Bk {

class BkConstraintFactory;

/// The process-wide list of constraint factories, sorted by address. Every factory lists
/// itself on construction and leaves on destruction; the registry owns none of them.
/// No lock guards the list: factories are made and destroyed from one thread.
class BkConstraintRegistry {
public:
    typedef SortedVector<BkConstraintFactory*> FactoryList;

    /// The registry, made on the first call and destroyed at process exit.
    static BkConstraintRegistry& instance();

    /// Lists the factory once; null does nothing.
    void registerFactory(BkConstraintFactory* factory);
    /// Takes the factory off the list; false for null or an unlisted factory.
    bool unregisterFactory(BkConstraintFactory* factory);
    /// The first listed factory (in address order) whose name is exactly name, or null.
    BkConstraintFactory* getFactory(const std::string& name) const;
    const FactoryList& getFactories() const { return mFactories; }

    /// Whether the registry exists: made and not yet destroyed at process exit. Objects
    /// destroyed at exit after it ask this before looking a factory up.
    static bool isAlive();

private:
    BkConstraintRegistry();
    ~BkConstraintRegistry();
    BkConstraintRegistry(const BkConstraintRegistry&) = delete;
    BkConstraintRegistry& operator=(const BkConstraintRegistry&) = delete;

    FactoryList mFactories;
};

} // namespace Bk

BK_API_END

#endif
