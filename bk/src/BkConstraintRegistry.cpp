/*
 * Keeps the set of live constraint factories in one object built on first use. Factories enter and
 * leave it from their own constructor and destructor, and isAlive can be asked without creating
 * the registry.
 */
#include "Bk/BkConstraintRegistry.h"

#include "Bk/BkConstraintFactory.h"

namespace Bk {

namespace {

// Plain flag, valid before the registry is made and after it is destroyed.
bool sRegistryAlive = false;

} // namespace

BkConstraintRegistry::BkConstraintRegistry() { sRegistryAlive = true; }

BkConstraintRegistry::~BkConstraintRegistry() { sRegistryAlive = false; }

bool BkConstraintRegistry::isAlive() { return sRegistryAlive; }

BkConstraintRegistry& BkConstraintRegistry::instance()
{
    // A factory's constructor calls this, so the registry is complete before a static factory is,
    // and is therefore destroyed after it.
    static BkConstraintRegistry registry;
    return registry;
}

void BkConstraintRegistry::registerFactory(BkConstraintFactory* factory)
{
    if (factory) {
        mFactories.insert(factory);
    }
}

bool BkConstraintRegistry::unregisterFactory(BkConstraintFactory* factory)
{
    return factory && mFactories.erase(factory) != 0;
}

BkConstraintFactory* BkConstraintRegistry::getFactory(const std::string& name) const
{
    for (BkConstraintFactory* f : mFactories) {
        const BkStdString& own = f->getName();
        // Equal length is required, so "hinge" does not match "hinge2".
        if (own.size() == name.size() && own.compare(0, own.size(), name.c_str(), name.size()) == 0) {
            return f;
        }
    }
    return nullptr;
}

} // namespace Bk
