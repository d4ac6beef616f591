#ifndef BK_CONSTRAINT_FACTORY_H
#define BK_CONSTRAINT_FACTORY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkStdString.h"
#include "Bk/SortedVector.h"

#include <stddef.h>
#include <string>
#include <typeinfo>

namespace Bk {

class BkConstraint;

/// A named maker of constraints of one class, derived by code outside the library to
/// offer constraint kinds of its own. A factory is listed in the process-wide
/// BkConstraintRegistry for exactly its lifetime. It tracks the constraints it made
/// (sorted by address, without duplicates) and deletes those still tracked when it is
/// destroyed; a constraint deleted before that (by its universe, its assembly or the host)
/// takes itself off its factory's list in its destructor.
class BkConstraintFactory {
public:
    typedef SortedVector<BkConstraint*> ConstraintList;

    /// Deletes every constraint still tracked, then leaves the registry.
    virtual ~BkConstraintFactory();
    BkConstraintFactory(const BkConstraintFactory&) = delete;
    BkConstraintFactory& operator=(const BkConstraintFactory&) = delete;

    /// The run-time type of the constraint class the factory makes.
    virtual const std::type_info* getConstraintRTTI() const = 0;

    /// The name the factory is registered under and the constraints it made that still exist.
    const BkStdString& getName() const { return mName; }
    const ConstraintList& getConstraints() const { return mConstraints; }

    /// A new constraint, tracked as made by this factory; null when none could be made.
    BkConstraint* createConstraint();
    /// Empties the list, then deletes every constraint that was on it.
    void destroyAll();
    /// Stops tracking the constraint; answers whether it was tracked.
    bool onConstraintDestroyed(BkConstraint* constraint);

    /// The first registered factory (in address order) that tracks the constraint, or null.
    static BkConstraintFactory* findFactoryCreatorOf(const BkConstraint* constraint);

    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* block);

protected:
    /// Stores the name and registers the factory.
    explicit BkConstraintFactory(const std::string& name);

    /// A new constraint of the factory's class, or null.
    virtual BkConstraint* createConstraintImpl() = 0;

private:
    BkStdString mName;
    ConstraintList mConstraints;
};

} // namespace Bk

BK_API_END

#endif
