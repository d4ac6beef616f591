/*
 * Creates constraints through a subclass hook and remembers each one, so that a factory can delete
 * what it made. A constraint enters the set on creation and leaves it through
 * onConstraintDestroyed. The factory registers itself for its whole life, which lets
 * findFactoryCreatorOf trace a constraint to its maker by searching the registered sets.
 */
#include "Bk/BkConstraintFactory.h"

#include "Bk/BkConstraint.h"
#include "Bk/BkConstraintRegistry.h"
#include "Bk/BkMemory.h"

#include <utility>

namespace Bk {

BkConstraintFactory::BkConstraintFactory(const std::string& name) : mName(name.c_str(), name.size())
{
    BkConstraintRegistry::instance().registerFactory(this);
}

BkConstraintFactory::~BkConstraintFactory()
{
    // The factory is still registered while its constraints die, but its set is already empty, so
    // a lookup no longer finds them here.
    destroyAll();
    BkConstraintRegistry::instance().unregisterFactory(this);
}

BkConstraint* BkConstraintFactory::createConstraint()
{
    BkConstraint* c = createConstraintImpl();
    if (c) {
        mConstraints.insert(c);
    }
    return c;
}

void BkConstraintFactory::destroyAll()
{
    // The list is emptied first: a constraint's destructor then finds nothing to take off it.
    ConstraintList doomed;
    std::swap(doomed, mConstraints);
    for (BkConstraint* c : doomed) {
        delete c;
    }
}

bool BkConstraintFactory::onConstraintDestroyed(BkConstraint* constraint)
{
    return mConstraints.erase(constraint) != 0;
}

BkConstraintFactory* BkConstraintFactory::findFactoryCreatorOf(const BkConstraint* constraint)
{
    // Without a registry there is no factory: nothing was made by one.
    if (!constraint || !BkConstraintRegistry::isAlive()) {
        return nullptr;
    }
    // The set is keyed by non-const pointers; the constraint itself is not changed.
    BkConstraint* key = const_cast<BkConstraint*>(constraint);
    for (BkConstraintFactory* f : BkConstraintRegistry::instance().getFactories()) {
        if (f && f->mConstraints.find(key) != f->mConstraints.end()) {
            return f;
        }
    }
    return nullptr;
}

// Being noexcept, a null block makes the new expression yield null without running the
// constructor.
void* BkConstraintFactory::operator new(size_t bytes) noexcept { return BkMemory::create(bytes); }

void BkConstraintFactory::operator delete(void* block) { BkMemory::destroy(block); }

} // namespace Bk
